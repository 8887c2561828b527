/*
 * Lets the user take links off one device, interface by interface. The dialog fills its list from
 * the model when it is built; choosing a row tries the subinterface dialog first, and a row with
 * nothing to show there waits for the Remove button. After either way of removing, no row is left
 * selected or current, so the next step needs a fresh choice. The popup function runs the dialog
 * modally and then has the model repaint.
 */
#include "designer/ui/remcon.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "designer/ui/devprops.h"
#include "designer/ui/dialogs.h"
#include "designer/ui/frmdesmain.h"
#include "formkit/formface.h"

namespace velmora::designer {

FrmRemcon::FrmRemcon(DesignModel& model, const std::string& hostname, QWidget* parent)
    : QDialog(parent), model_(model), hostname_(hostname) {
    setObjectName("frmRemcon");
    setWindowTitle("Remove Connection");
    // Closed by its button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(tw(5640), tw(2865));
    setFont(form_face(9.75));
    lblInterface = new QLabel("Select the interface for which the connection has to be removed", this);
    lblInterface->setObjectName("lblInterface");
    lblInterface->setFont(form_face(11.25));
    lblInterface->setWordWrap(true);
    lblInterface->setGeometry(tw(360), tw(120), tw(5055), tw(480));
    lstRemInt = new QListWidget(this);
    lstRemInt->setObjectName("lstRemInt");
    lstRemInt->setFont(form_face(9.75));
    lstRemInt->setGeometry(tw(360), tw(840), tw(5055), tw(1260));
    cmdRemove = new QPushButton("Remove", this);
    cmdRemove->setObjectName("cmdRemove");
    cmdRemove->setGeometry(tw(1800), tw(2280), tw(1755), tw(450));
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->setGeometry(tw(3720), tw(2280), tw(1755), tw(450));
    connect(cmdRemove, &QPushButton::clicked, this, &FrmRemcon::cmdRemove_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // A row chosen by the mouse or the keys; handled once the event that
    // chose it is over.
    connect(lstRemInt, &QListWidget::itemSelectionChanged, this, &FrmRemcon::lstRemInt_Click, Qt::QueuedConnection);

    // Sorted by name.
    for (const auto& i : model_.connected_interfaces(hostname_)) lstRemInt->addItem(QString::fromStdString(i));
}

void FrmRemcon::lstRemInt_Click() {
    // This slot runs queued, so the selection may have gone by the time it is reached; a current
    // row that is no longer selected is ignored too.
    QListWidgetItem* item = lstRemInt->currentItem();
    if (!item || !item->isSelected()) return;
    model_.remove_interface = item->text().toStdString();
    // A plain link shows nothing and stays selected for "Remove".
    FrmSubintProp d(model_, hostname_, model_.remove_interface, this, this);
    if (d.empty()) return;
    d.move(tw(2000), tw(2000));
    // Set only when the subinterface list has entries, and before exec, which does not return
    // until that dialog is closed.
    model_.remove_via_dialog = true;
    d.exec();
}

void FrmRemcon::subinterfaces_closed(bool links_left) {
    // Without the blocker the changes below would emit itemSelectionChanged and queue another
    // lstRemInt_Click.
    const QSignalBlocker block(lstRemInt);
    QListWidgetItem* item = lstRemInt->currentItem();
    // takeItem passes ownership of the row to the caller, hence the delete.
    if (item && item->isSelected() && !links_left) delete lstRemInt->takeItem(lstRemInt->row(item));
    lstRemInt->clearSelection();
    lstRemInt->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
    lstRemInt->viewport()->update();
}

void FrmRemcon::cmdRemove_Click() {
    QListWidgetItem* item = lstRemInt->currentItem();
    // A row can be current without being selected; that counts as no choice, and the model is then
    // asked with an empty name. When it answers false the list stays as it was.
    const std::string interface = item && item->isSelected() ? item->text().toStdString() : std::string();
    if (!model_.remove_connection(hostname_, interface)) return;
    const QSignalBlocker block(lstRemInt);
    delete lstRemInt->takeItem(lstRemInt->row(item));
    lstRemInt->clearSelection();
    // Taking a row out can make its neighbour current, so the current item is dropped as well as
    // the selection.
    lstRemInt->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
    lstRemInt->viewport()->update();
}

void remove_connection_popup(FrmDesMain& form) {
    DesignModel& m = form.model();
    {
        // The inner block destroys the dialog before the canvas is repainted.
        FrmRemcon d(m, m.selected_hostname, &form);
        d.move(tw(2200), tw(2500));
        d.exec();
    }
    // The canvas shows what the tables now hold.
    m.repaint_from_tables = true;
    // Runs however the dialog was closed, since links may already have been removed by then; the
    // flag has to be set before this call.
    m.repaint();
}

}  // namespace velmora::designer
