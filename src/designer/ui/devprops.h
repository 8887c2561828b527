// The read-only views of one designed device: "devicestats" for a router or
// a host (interfaces, addresses, far ends), "devicestats" for a switch (its
// own address, then every port), and "Sub Interface Configuration Details",
// the Frame Relay subinterface links of one interface, which is also where
// such links are removed one by one.
#pragma once

#include <QDialog>

#include <string>

#include "designer/model.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmora::designer {

class FrmDesMain;
class FrmRemcon;

// "Sub Interface Configuration Details". Without `remcon` it only shows the
// links; with it, it is the removal dialog of "Remove Connection" and acts
// on that dialog's list when it closes (by its button or its close box).
class FrmSubintProp : public QDialog {
    Q_OBJECT
public:
    FrmSubintProp(DesignModel& model, const std::string& hostname, const std::string& interface,
                  FrmRemcon* remcon = nullptr, QWidget* parent = nullptr);
    ~FrmSubintProp() override;
    bool empty() const;
    bool removing() const { return remcon_ != nullptr; }

    QLabel* Label4 = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QListWidget* List3 = nullptr;
    QPushButton* Command2 = nullptr;  // "Remove"
    QPushButton* Command1 = nullptr;  // "Close"

public slots:
    void Command2_Click();
    void done(int r) override;

private:
    void close_steps();
    DesignModel& model_;
    std::string hostname_, interface_;
    FrmRemcon* remcon_;
};

// "devicestats" of a router or a host.
class FrmDevicestats : public QDialog {
    Q_OBJECT
public:
    FrmDevicestats(DesignModel& model, const std::string& hostname, const std::string& device_model,
                   QWidget* parent = nullptr);

    QLabel* lblDeviceName = nullptr;
    QListWidget* lstInterfaces = nullptr;
    QListWidget* lstIpAddress = nullptr;
    QListWidget* lstMaskAddress = nullptr;
    QListWidget* lstConnections = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    void lstInterfaces_Click();

private:
    DesignModel& model_;
    std::string hostname_;
};

// "devicestats" of a switch.
class FrmSwdevicestats : public QDialog {
    Q_OBJECT
public:
    FrmSwdevicestats(DesignModel& model, const std::string& hostname, const std::string& device_model,
                     QWidget* parent = nullptr);

    QLabel* lblDeviceName = nullptr;
    QLineEdit* Text1 = nullptr;  // address
    QLineEdit* Text2 = nullptr;  // mask
    QListWidget* lstPorts = nullptr;
    QListWidget* lstConStat = nullptr;
    QListWidget* lstConhost = nullptr;
    QPushButton* cmdClose = nullptr;
};

// Fills and shows the properties dialog of the device the window works on
// (its selected hostname and model), modally.
void showdevprop(FrmDesMain& form);

}  // namespace velmora::designer
