/*
 * Builds the modal property dialogs of a designed device and the dialog of subinterface links.
 * showdevprop picks the switch dialog or the router and host dialog from the model's port set, and
 * the latter opens the subinterface dialog for a chosen interface. The constructors read the rows
 * from DesignModel once and spread them over parallel lists, where the same row number means the
 * same interface or link. Given a FrmRemcon, the subinterface dialog also removes links; the flag
 * remove_via_dialog in the model then decides whether closing still has to report back.
 */
#include "common/marker.h"
#include "designer/ui/devprops.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <initializer_list>

#include "designer/ui/dialogs.h"
#include "designer/ui/frmdesmain.h"
#include "designer/ui/remcon.h"
#include "formkit/formface.h"

namespace velmora::designer {

namespace {

// Sized to its text at creation, so a longer text set later would need another adjustSize.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, double points = 11.25) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(form_face(points));
    l->move(tw(x), tw(y));
    l->adjustSize();
    return l;
}

// Starts without text and keeps a fixed box, so that whatever the dialog sets later stays centred
// in it.
QLabel* title(QWidget* parent, const char* name, int x, int y, int w, int h, bool bold) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(form_face(11.25, bold));
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return l;
}

QListWidget* list(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return b;
}

// Parallel lists: they scroll together, and a row chosen in one is shown
// chosen in the others, without running their click handlers. With
// `first_leads` only a row chosen in the first list is followed (a click
// there has its own meaning).
void keep_rows_together(std::initializer_list<QListWidget*> lists, bool first_leads = false) {
    // The list of pointers is copied because the handlers below outlive the call, and an
    // initializer_list does not own its elements beyond it. Each handler captures its own copy.
    std::vector<QListWidget*> all(lists);
    // Every list drives every other one. This does not run in circles, because a scroll bar set to
    // the value it already has emits no valueChanged.
    for (QListWidget* l : all)
        for (QListWidget* other : all)
            if (other != l)
                QObject::connect(l->verticalScrollBar(), &QScrollBar::valueChanged, other->verticalScrollBar(),
                                 &QScrollBar::setValue);
    for (QListWidget* l : all) {
        if (first_leads && l != all.front()) break;
        QObject::connect(l, &QListWidget::itemSelectionChanged, l, [l, all] {
            const auto chosen = l->selectedItems();
            const int row = chosen.isEmpty() ? -1 : l->row(chosen.front());
            for (QListWidget* other : all) {
                if (other == l) continue;
                // Blocked, the other list does not emit itemSelectionChanged while it follows.
                // Without this it would answer by setting the remaining lists again, and its own
                // click handler would run.
                const QSignalBlocker block(other);
                // No chosen row, or a row the other list does not have, clears the selection there
                // rather than leaving an old one standing.
                if (row < 0 || row >= other->count()) {
                    other->clearSelection();
                } else {
                    other->setCurrentRow(row);
                }
                other->viewport()->update();
            }
        });
    }
}

// An empty value and the stored marker are both shown as the word passed in `none`.
QString shown_address(const std::string& v, const char* none) {
    return QString::fromStdString(v.empty() || v == marker::unassigned ? std::string(none) : v);
}

// "Serial0.1": an interface and the number of one of its subinterfaces.
std::string fmt_subinterface(const std::string& interface, int number) {
    return interface + "." + std::to_string(number);
}

// A model counts as a switch when its port set has a management port; no model names are compared
// here.
bool is_switch(const std::string& model) { return !port_set(model).management.empty(); }

// Whole names are compared, so "FastEthernet1" matches but "FastEthernet10" and "FastEthernet0/1"
// do not and stay ordinary ports.
bool is_management(const std::string& interface) {
    return interface == "FastEthernet1" || interface == "Ethernet0" || interface == "GigabitEthernet1";
}

}  // namespace

// ------------------------------------------------------------------ subinterfaces

FrmSubintProp::FrmSubintProp(DesignModel& model, const std::string& hostname, const std::string& interface,
                             FrmRemcon* remcon, QWidget* parent)
    : QDialog(parent), model_(model), hostname_(hostname), interface_(interface), remcon_(remcon) {
    setObjectName("frmSubintProp");
    setWindowTitle("Sub Interface Configuration Details");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(7725), tw(4410));
    setFont(form_face(11.25));
    Label4 = title(this, "Label4", 0, 0, 7695, 255, true);
    Label4->setText("x");
    label(this, "Label1", "Interface.SubIf ", 240, 360);
    label(this, "Label2", "Connected Device Name", 2640, 360);
    label(this, "Label3", "Interface.SubIf ", 5640, 360);
    List1 = list(this, "List1", 240, 840, 2295, 2865);
    List2 = list(this, "List2", 2640, 840, 2415, 2865);
    List3 = list(this, "List3", 5160, 840, 2295, 2865);
    keep_rows_together({List1, List2, List3});
    Command2 = button(this, "Command2", "Remove", 3600, 3840, 1515, 450);
    // Stays hidden when the dialog only shows links; the removal branch below turns it on.
    Command2->setVisible(false);
    Command1 = button(this, "Command1", "Close", 5760, 3840, 1515, 450);
    connect(Command2, &QPushButton::clicked, this, &FrmSubintProp::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

    // One link adds one item to each list. Command2_Click relies on this when it deletes the same
    // row number from all three.
    for (const auto& l : model_.subinterface_links(hostname_, interface_)) {
        List1->addItem(QString::fromStdString(fmt_subinterface(interface_, l.number)));
        List2->addItem(QString::fromStdString(l.far_device));
        List3->addItem(QString::fromStdString(fmt_subinterface(l.far_interface, l.far_number)));
    }
    if (removing()) {
        // "Close" moves left of where it stands in the view; "Remove" goes
        // before it so that the two do not overlap.
        Command2->setVisible(true);
        Command2->move(tw(2520), tw(3840));
        Command1->move(tw(4200), tw(3840));
        Label4->setText("Please select the Subinterface to remove");
    } else {
        Label4->setText("Sub Interface Configuration Details");
    }
}

FrmSubintProp::~FrmSubintProp() {
    // Covers a dialog destroyed without having gone through done(), so that the model does not
    // stay in removal mode. The model must therefore outlive the dialog.
    if (removing()) model_.remove_via_dialog = false;
}

// Lets the caller drop the dialog unshown when the interface has no subinterface links.
bool FrmSubintProp::empty() const { return List1->count() == 0; }

void FrmSubintProp::Command2_Click() {
    if (!removing()) return;
    // The current item can be unselected, for instance after clearSelection below, so being
    // current is not enough to count as chosen.
    QListWidgetItem* item = List1->currentItem();
    int number = 0;
    if (item && item->isSelected()) {
        const QString text = item->text();
        // Takes the digits after the last dot: "Serial0.12" gives 12. Text that is no number gives
        // 0, the same as no choice.
        number = text.mid(text.lastIndexOf('.') + 1).toInt();
    }
    // The row is looked up while the item still exists, since it is deleted below. With number 0
    // the row is -1, for which takeItem returns null and the delete does nothing.
    const int row = number > 0 ? List1->row(item) : -1;
    // The lists change only after the model reports success, so a refused removal leaves the link
    // visible.
    if (!model_.remove_subinterface(hostname_, interface_, number)) return;
    // takeItem hands the item over to the caller, which has to delete it.
    for (QListWidget* l : {List1, List2, List3}) delete l->takeItem(row);
    // Removing a row can move the selection to a neighbour. Clearing it means that the next
    // "Remove" needs a new choice instead of taking that neighbour.
    for (QListWidget* l : {List1, List2, List3}) l->clearSelection();
}

void FrmSubintProp::close_steps() {
    // The flag makes this run once per removal: it is cleared at the end, and a further call
    // returns here. In view mode there is no FrmRemcon to report to.
    if (!removing() || !model_.remove_via_dialog) return;
    // Counts what is left in the database, not the rows in the list; no result counts as 0.
    const bool links_left = model_.db()
                                .scalar_int("SELECT count(*) FROM ip WHERE hostname = ?1 AND interfacetype = ?2 "
                                            "AND connected = 1",
                                            {hostname_, interface_})
                                .value_or(0) > 0;
    remcon_->subinterfaces_closed(links_left);
    model_.remove_via_dialog = false;
}

// Every way of closing (the button, the close box, Escape) runs the steps of
// "Close".
void FrmSubintProp::done(int r) {
    // Runs before QDialog::done, while the dialog is still open. The button and Escape arrive here
    // through reject(), which itself calls done().
    close_steps();
    QDialog::done(r);
}

// ------------------------------------------------------------------ router or host

FrmDevicestats::FrmDevicestats(DesignModel& model, const std::string& hostname, const std::string& device_model,
                               QWidget* parent)
    : QDialog(parent), model_(model), hostname_(hostname) {
    setObjectName("frmdevicestats");
    setWindowTitle("Device Properties");
    // Closed by its button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(tw(11025), tw(3660));
    setFont(form_face(9.75));
    lblDeviceName = title(this, "lblDeviceName", 0, 120, 10815, 255, true);
    label(this, "Label2", "Interface", 840, 600);
    label(this, "Label3", "IP Address", 2880, 600);
    label(this, "Label4", "Mask Address", 4560, 600);
    label(this, "Label5", "Connected to:", 7560, 600);
    lstInterfaces = list(this, "lstInterfaces", 120, 960, 2445, 1980);
    lstIpAddress = list(this, "lstIpAddress", 2640, 960, 1725, 1980);
    lstMaskAddress = list(this, "lstMaskAddress", 4440, 960, 1725, 1980);
    lstConnections = list(this, "lstConnections", 6240, 960, 4725, 1980);
    // Only the interface list leads. A row chosen among the addresses or connections is not
    // carried over to it, so such a click does not open the subinterface dialog.
    keep_rows_together({lstInterfaces, lstIpAddress, lstMaskAddress, lstConnections}, true);
    cmdClose = button(this, "cmdClose", "Close", 8640, 3120, 1515, 450);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // A row chosen by the mouse or the keys; handled once the event that
    // chose it is over.
    connect(lstInterfaces, &QListWidget::itemSelectionChanged, this, &FrmDevicestats::lstInterfaces_Click,
            Qt::QueuedConnection);

    for (const auto& r : model_.interface_rows(hostname_)) {
        lstInterfaces->addItem(QString::fromStdString(r.interface));
        lstIpAddress->addItem(shown_address(r.address, "unassigned"));
        lstMaskAddress->addItem(shown_address(r.mask, "unassigned"));
        std::string far;
        // The order of the tests matters: far ends are looked at only for connected rows. A direct
        // link to Serial0 of R2 reads "R2,Serial0"; a connected row without a named far device is
        // taken to run over subinterfaces.
        if (!r.connected) {
            far = "not connected";
        } else if (!r.far_device.empty() && r.far_device != marker::unassigned) {
            far = r.far_device + "," + r.far_interface;
        } else {
            // The links of this interface run over Frame Relay subinterfaces.
            far = "Please Click on the interface to view Subinterface details,";
            // The marker itself is not shown; the text then ends at its comma.
            if (r.far_interface != marker::unassigned) far += r.far_interface;
        }
        lstConnections->addItem(QString::fromStdString(far));
    }
    lblDeviceName->setText(QString::fromStdString(hostname_ + "(" + device_model + ")" +
                                                  " Interface Configuration Details "));
}

void FrmDevicestats::lstInterfaces_Click() {
    QListWidgetItem* item = lstInterfaces->currentItem();
    // The call is queued, so by the time it runs the selection may be gone or the dialog closed. A
    // cleared selection also raises the signal and is stopped here.
    if (!item || !item->isSelected() || !isVisible()) return;
    // The null FrmRemcon opens the dialog in view mode: no "Remove" button and nothing to report
    // on closing.
    FrmSubintProp d(model_, hostname_, item->text().toStdString(), nullptr, this);
    if (d.empty()) return;
    d.move(tw(2000), tw(2000));
    d.exec();
    // A second click on the same interface shows its links again.
    const QSignalBlocker block(lstInterfaces);
    // With signals blocked, clearing runs neither this handler nor the mirroring, so the three
    // other lists keep their highlighted row.
    lstInterfaces->clearSelection();
}

// ------------------------------------------------------------------ switch

FrmSwdevicestats::FrmSwdevicestats(DesignModel& model, const std::string& hostname, const std::string& device_model,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmSwdevicestats");
    setWindowTitle("Device Properties");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(tw(9735), tw(4455));
    setFont(form_face(9.75));
    lblDeviceName = title(this, "lblDeviceName", 0, 0, 9615, 375, true);
    label(this, "Label3", "IP Address:", 3480, 480, 9.75);
    label(this, "Label4", "Mask Address:", 3480, 960, 9.75);
    // The boxes are read-only line edits, from which the address can still be selected and copied.
    auto box = [this](const char* name, int y) {
        auto* t = new QLineEdit(this);
        t->setObjectName(name);
        t->setReadOnly(true);
        t->setGeometry(tw(5040), tw(y), tw(1575), tw(375));
        return t;
    };
    Text1 = box("Text1", 480);
    Text2 = box("Text2", 960);
    label(this, "Label2", "Port", 1320, 1440, 9.75);
    label(this, "Label1", "Connection Status", 3960, 1440, 9.75);
    label(this, "Label5", "Connected Host Name", 6840, 1440, 9.75);
    lstPorts = list(this, "lstPorts", 240, 1800, 3045, 1980);
    lstConStat = list(this, "lstConStat", 3360, 1800, 3045, 1980);
    lstConhost = list(this, "lstConhost", 6480, 1800, 3045, 1980);
    keep_rows_together({lstPorts, lstConStat, lstConhost});
    cmdClose = button(this, "cmdClose", "Close", 8040, 3960, 1515, 450);
    connect(cmdClose, &QPushButton::clicked, this, [this, &model] {
        // Only this button clears the selected model. The close box and Escape go straight to
        // reject() and leave it as it was.
        model.selected_model.clear();
        reject();
    });

    bool management_read = false;
    for (const auto& r : model.interface_rows(hostname)) {
        if (is_management(r.interface)) {
            // The first management row fills the two boxes. Further ones are skipped and do not
            // appear among the ports either: with FastEthernet1 read first, a later
            // GigabitEthernet1 is shown nowhere.
            if (management_read) continue;
            management_read = true;
            // Only an empty value is replaced here; other stored text is shown unchanged.
            Text1->setText(QString::fromStdString(r.address.empty() ? "unassigned" : r.address));
            Text2->setText(QString::fromStdString(r.mask.empty() ? "unassigned" : r.mask));
            continue;
        }
        lstPorts->addItem(QString::fromStdString(r.interface));
        lstConStat->addItem(r.connected ? "Connected" : "Not Connected");
        // An unconnected port still adds an empty item, which keeps the three lists the same
        // length and their rows matched.
        lstConhost->addItem(QString::fromStdString(r.connected ? r.far_device + "," + r.far_interface : ""));
    }
    // setText leaves the cursor at the end; moving it to the start shows a long value from its
    // beginning.
    for (QLineEdit* t : {Text1, Text2}) t->setCursorPosition(0);
    lblDeviceName->setText(QString::fromStdString(hostname + "(" + device_model + ")" + " Properties "));
}

// ------------------------------------------------------------------ opening

void showdevprop(FrmDesMain& form) {
    DesignModel& m = form.model();
    // Copies, because the switch dialog's Close button clears selected_model in the model while
    // that dialog is still running.
    const std::string hostname = m.selected_hostname, device_model = m.selected_model;
    if (is_switch(device_model)) {
        FrmSwdevicestats d(m, hostname, device_model, &form);
        d.move(tw(450), tw(2200));
        d.exec();
    } else {
        FrmDevicestats d(m, hostname, device_model, &form);
        d.move(tw(450), tw(2200));
        d.exec();
    }
}

}  // namespace velmora::designer
