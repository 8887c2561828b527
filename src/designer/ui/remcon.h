// "Remove Connection": the connected interfaces of a device; a plain link is
// removed with "Remove", an interface carrying Frame Relay subinterface links
// opens their list, where they are removed one by one.
#pragma once

#include <QDialog>

#include <string>

#include "designer/model.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace velmora::designer {

class FrmDesMain;

class FrmRemcon : public QDialog {
    Q_OBJECT
public:
    FrmRemcon(DesignModel& model, const std::string& hostname, QWidget* parent = nullptr);

    QLabel* lblInterface = nullptr;
    QListWidget* lstRemInt = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdClose = nullptr;

    // After the subinterface dialog closed: the interface's entry goes when
    // it has no link left, else it stays unselected.
    void subinterfaces_closed(bool links_left);

public slots:
    void lstRemInt_Click();
    void cmdRemove_Click();

private:
    DesignModel& model_;
    std::string hostname_;
};

// The popup item: the dialog for the device the window works on, then the
// canvas repainted from the tables.
void remove_connection_popup(FrmDesMain& form);

}  // namespace velmora::designer
