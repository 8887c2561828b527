// The designer's modal dialogs: slot selection, interface choice, and the
// Qt answers to the model's questions.
#pragma once

#include <QDialog>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "designer/model.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace velmora::designer {

// Twips of the dialogs' designed geometry to pixels.
constexpr int tw(int twips) { return (twips + 7) / 15; }

// "Slot Selection": one label and one editable list per selectable slot.
class FrmSlotSel : public QDialog {
    Q_OBJECT
public:
    FrmSlotSel(const std::vector<SlotRow>& rows, QWidget* parent = nullptr);
    // The box texts of the shown rows, after "O K".
    std::vector<std::string> texts() const;

    QLabel* Label1[5]{};
    QComboBox* Combo1[5]{};
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Close = nullptr;

private:
    int rows_ = 0;
};

// "frminterfaces": the free interfaces of a device and the connection type.
class FrmInterfaces : public QDialog {
    Q_OBJECT
public:
    // `device`: the device whose end is chosen, named in the caption.
    FrmInterfaces(const std::vector<std::string>& offered, bool show_conn_type, UiPort& ui,
                  QWidget* parent = nullptr, const std::string& device = {});
    std::optional<InterfaceChoice> choice() const { return choice_; }

    QLabel* lblInterface = nullptr;
    QListWidget* lstFreeInterfaces = nullptr;
    QGroupBox* fracontype = nullptr;
    QRadioButton* optdte = nullptr;
    QRadioButton* optdce = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdSelect = nullptr;

public slots:
    void cmdSelect_Click();

private:
    UiPort& ui_;
    std::optional<InterfaceChoice> choice_;
};

// "IP Address Assign": an address and mask for one interface of a device,
// or a switch's own address.
class FrmIpassign : public QDialog {
    Q_OBJECT
public:
    FrmIpassign(DesignModel& model, const std::string& hostname, const std::string& device_model,
                QWidget* parent = nullptr);

    QLabel* Label4 = nullptr;
    QLabel* lblDevice = nullptr;
    QLineEdit* txtIp = nullptr;
    QLineEdit* txtMask = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QListWidget* List3 = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdIpAssign = nullptr;

public slots:
    void cmdIpAssign_Click();

private:
    void load_interfaces();
    DesignModel& model_;
    std::string hostname_, device_model_;
    int chosen_row_ = 0;
};

// The model's questions answered by the dialogs above.
class QtDesignerDialogs : public DesignerDialogs {
public:
    // `folder_settings`: the settings file that keeps the folder the file
    // dialogs start in.
    QtDesignerDialogs(QWidget* parent, UiPort& ui, std::filesystem::path folder_settings)
        : parent_(parent), ui_(ui), folder_settings_(std::move(folder_settings)) {}
    std::string ask_hostname(const std::string& proposed) override;
    std::optional<std::vector<std::string>> choose_slots(const std::vector<SlotRow>& rows) override;
    std::optional<InterfaceChoice> choose_interface(const std::vector<std::string>& offered, bool show_conn_type,
                                                    bool second_end, const std::string& device) override;
    std::string save_network_as() override;
    std::string export_as() override;
    std::string open_network_file() override;
    void configure_device(const std::string& hostname, const std::string& model) override;
    // The model the address dialog works on.
    DesignModel* model = nullptr;

private:
    QWidget* parent_;
    UiPort& ui_;
    std::filesystem::path folder_settings_;
};

}  // namespace velmora::designer
