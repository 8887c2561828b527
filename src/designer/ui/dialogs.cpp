/*
 * Provides the designer's input dialogs: slots, interface choice, host name, address assignment
 * and file names. QtDesignerDialogs builds each form on the stack, runs it modally and turns the
 * outcome into plain values, with an empty result where the user backed out of the host name, slot
 * or interface question. Address assignment differs: FrmIpassign works on the DesignModel directly
 * while it is open, and its Label4 holds the name of the interface that the next assignment goes
 * to.
 */
#include "common/marker.h"
#include "designer/ui/dialogs.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "formkit/filefolder.h"
#include "formkit/formface.h"

namespace velmora::designer {

// ------------------------------------------------------------------ slots

FrmSlotSel::FrmSlotSel(const std::vector<SlotRow>& rows, QWidget* parent) : QDialog(parent) {
    setObjectName("frmSlotSel");
    setWindowTitle("Slot Selection");
    setFixedSize(tw(7635), tw(6420));
    setFont(form_face(9.75));
    auto* frame = new QGroupBox("SLOT Selection", this);
    frame->setObjectName("Frame1");
    frame->setFont(form_face(9));
    frame->setGeometry(tw(240), tw(240), tw(7215), tw(5535));
    // The caption sits on the frame's top line, which passes through its
    // middle; the controls inside are placed from the frame's outer corner.
    const int half_caption = QFontMetrics(frame->font()).height() / 2;
    // The top margin of half the caption's height puts the border line through the middle of the
    // caption: a font 16 pixels high gives a margin of 8.
    frame->setStyleSheet(QString("QGroupBox#Frame1 { border: 1px solid palette(mid); margin-top: %1px; }"
                                 "QGroupBox#Frame1::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                 " left: 8px; padding: 0px 2px; }")
                             .arg(half_caption));
    // The places belong to the position in the dialog, not to the slot, so the first row given
    // always takes the top pair.
    const int label_top[5] = {480, 1560, 2640, 3720, 4680};
    const int combo_top[5] = {960, 2040, 3120, 4080, 5040};
    const char* captions[5] = {"WAN 1", "WAN 2", "Slot 0", "WAN 3", "WAN 4"};
    const QColor shade = palette().color(QPalette::Inactive, QPalette::Highlight);
    // The dialog has room for five rows. Seven rows given show the first five, and texts() then
    // returns five entries; an empty vector gives none.
    rows_ = static_cast<int>(std::min<std::size_t>(rows.size(), 5));
    // All five pairs are created hidden, so every pointer in the arrays is valid; the loop over
    // the given rows then fills and reveals the ones in use.
    for (int i = 0; i < 5; ++i) {
        Label1[i] = new QLabel(captions[i], frame);
        Label1[i]->setObjectName(QString("Label1_%1").arg(i));
        Label1[i]->move(tw(240), tw(label_top[i]));
        Combo1[i] = new QComboBox(frame);
        Combo1[i]->setObjectName(QString("Combo1_%1").arg(i));
        // Being editable lets the box show "(empty)" without having it as an item. It also means
        // that texts() can return something typed that is not in the list.
        Combo1[i]->setEditable(true);
        Combo1[i]->setGeometry(tw(240), tw(combo_top[i]), tw(2775), tw(360));
        Combo1[i]->setEditText("(empty)");
        Label1[i]->setVisible(false);
        Combo1[i]->setVisible(false);
    }
    // A colour sample and its explanation, revealed only when at least one row is shaded.
    Label2 = new QLabel(frame);
    Label2->setObjectName("Label2");
    Label2->setGeometry(tw(3960), tw(3960), tw(255), tw(255));
    Label2->setAutoFillBackground(true);
    QPalette lp = Label2->palette();
    lp.setColor(QPalette::Window, shade);
    Label2->setPalette(lp);
    Label2->setVisible(false);
    Label3 = new QLabel("Not Supported in This Version", frame);
    Label3->setObjectName("Label3");
    Label3->setGeometry(tw(4320), tw(3960), tw(2655), tw(255));
    Label3->setVisible(false);
    for (int i = 0; i < rows_; ++i) {
        const SlotRow& r = rows[i];
        if (r.shaded) {
            // Both colour roles are set because a label paints its background with Window and an
            // input field with Base. Shading only marks the row; the box is not disabled.
            for (QWidget* w : {static_cast<QWidget*>(Label1[i]), static_cast<QWidget*>(Combo1[i])}) {
                QPalette p = w->palette();
                p.setColor(QPalette::Window, shade);
                p.setColor(QPalette::Base, shade);
                w->setAutoFillBackground(true);
                w->setPalette(p);
            }
            Label2->setVisible(true);
            Label3->setVisible(true);
        }
        Label1[i]->setText(QString::fromStdString(r.slot));
        Label1[i]->adjustSize();
        Label1[i]->setVisible(true);
        for (const auto& item : r.items) Combo1[i]->addItem(QString::fromStdString(item));
        // Adding the first item to an empty combo box selects it. The index is reset to -1, which
        // blanks the edit field, and only then is "(empty)" written back; in the other order it
        // would be lost.
        Combo1[i]->setCurrentIndex(-1);
        Combo1[i]->setEditText("(empty)");
        Combo1[i]->setVisible(true);
    }
    Close = new QPushButton("O K", this);
    Close->setObjectName("Close");
    Close->setGeometry(tw(5760), tw(5880), tw(1695), tw(495));
    connect(Close, &QPushButton::clicked, this, &QDialog::accept);
}

// One text per visible row, in the order of the rows given. An untouched row returns "(empty)"
// literally, so the caller has to know that word.
std::vector<std::string> FrmSlotSel::texts() const {
    std::vector<std::string> out;
    for (int i = 0; i < rows_; ++i) out.push_back(Combo1[i]->currentText().toStdString());
    return out;
}

// ------------------------------------------------------------------ interfaces

FrmInterfaces::FrmInterfaces(const std::vector<std::string>& offered, bool show_conn_type, UiPort& ui,
                             QWidget* parent, const std::string& device)
    : QDialog(parent), ui_(ui) {
    setObjectName("frminterfaces");
    setWindowTitle(device.empty() ? QString("Select Interface")
                                  : QString("Select Interface - %1").arg(QString::fromStdString(device)));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(form_face(9));
    lblInterface = new QLabel("Select the interface for which the connection has to be established", this);
    lblInterface->setObjectName("lblInterface");
    lblInterface->setWordWrap(true);
    lblInterface->setGeometry(tw(360), tw(120), tw(5175), tw(495));
    lstFreeInterfaces = new QListWidget(this);
    lstFreeInterfaces->setObjectName("lstFreeInterfaces");
    lstFreeInterfaces->setGeometry(tw(360), tw(720), tw(5295), tw(1740));
    // Items keep the order and the wording of `offered`; the chosen text itself is the answer, not
    // its position.
    for (const auto& o : offered) lstFreeInterfaces->addItem(QString::fromStdString(o));
    // The first interface is chosen as the dialog opens, so that Enter takes
    // the row the focus frame is on; the keys start in the list.
    if (lstFreeInterfaces->count() > 0) lstFreeInterfaces->setCurrentRow(0);
    lstFreeInterfaces->setFocus();
    fracontype = new QGroupBox("Select the Connection type", this);
    fracontype->setObjectName("fracontype");
    fracontype->setGeometry(tw(360), tw(2640), tw(5295), tw(1335));
    optdte = new QRadioButton(kDte, fracontype);
    optdte->setObjectName("optdte");
    optdte->setGeometry(tw(240), tw(360), tw(3855), tw(375));
    optdte->setChecked(true);
    optdce = new QRadioButton(kDce, fracontype);
    optdce->setObjectName("optdce");
    optdce->setGeometry(tw(240), tw(960), tw(4695), tw(375));
    // When hidden, the group still has the DTE button checked, so a choice made without asking for
    // the type carries the DTE text.
    fracontype->setVisible(show_conn_type);
    // Without the group the buttons move up to 2640, the place where the group would have begun.
    const int top = show_conn_type ? 4320 : 2640;
    setFixedSize(tw(6100), tw(show_conn_type ? 5190 : 3600) - 30);
    cmdClose = new QPushButton("Cancel", this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->setGeometry(tw(2160), tw(top), tw(1755), tw(450));
    cmdSelect = new QPushButton("Select and close", this);
    cmdSelect->setObjectName("cmdSelect");
    cmdSelect->setGeometry(tw(4080), tw(top), tw(1755), tw(450));
    // Enter selects; Cancel is only a click (or Escape) away.
    cmdClose->setAutoDefault(false);
    cmdSelect->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSelect, &QPushButton::clicked, this, &FrmInterfaces::cmdSelect_Click);
}

void FrmInterfaces::cmdSelect_Click() {
    QListWidgetItem* item = lstFreeInterfaces->currentItem();
    // The list may be empty, or its current row may have been deselected. The dialog then stays
    // open after the message, so that the user can still choose.
    if (!item || !item->isSelected()) {
        ui_.message("Please Select the interface", kDesignerTitle, UiPort::Buttons::Ok, UiPort::Icon::None);
        return;
    }
    InterfaceChoice c;
    c.interface = item->text().toStdString();
    // The answer is the button's own caption, built from kDte or kDce, so changing those texts
    // changes the value that callers receive.
    c.conn_type = (optdce->isChecked() ? optdce : optdte)->text().toStdString();
    // Stored before accept(), so that choice() is filled when exec() returns Accepted.
    choice_ = c;
    accept();
}

// ------------------------------------------------------------------ answers

std::string QtDesignerDialogs::ask_hostname(const std::string& proposed) {
    QInputDialog d(parent_);
    d.setWindowTitle("Host Name");
    d.setLabelText("Enter The Hostname:");
    d.setTextValue(QString::fromStdString(proposed));
    // Cancelling returns an empty string, exactly as confirming an empty box does; the caller
    // cannot tell the two apart.
    if (d.exec() != QDialog::Accepted) return {};
    return d.textValue().toStdString();
}

std::optional<std::vector<std::string>> QtDesignerDialogs::choose_slots(const std::vector<SlotRow>& rows) {
    FrmSlotSel d(rows, parent_);
    if (parent_) d.move(parent_->pos() + QPoint(tw(2700), tw(1800)));
    // Only the "O K" button accepts. Closing the window any other way gives no value, which
    // differs from a list of untouched "(empty)" rows.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.texts();
}

std::optional<InterfaceChoice> QtDesignerDialogs::choose_interface(const std::vector<std::string>& offered,
                                                                   bool show_conn_type, bool,
                                                                   const std::string& device) {
    // The unnamed bool parameter has no influence on the dialog.
    FrmInterfaces d(offered, show_conn_type, ui_, parent_, device);
    // The offset counts from the parent's position; without a parent the placement is left to Qt
    // and the window system.
    if (parent_) d.move(parent_->pos() + QPoint(tw(2200), tw(2500)));
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.choice();
}

// ------------------------------------------------------------------ addresses

FrmIpassign::FrmIpassign(DesignModel& model, const std::string& hostname, const std::string& device_model,
                         QWidget* parent)
    : QDialog(parent), model_(model), hostname_(hostname), device_model_(device_model) {
    setObjectName("frmIpassign");
    setWindowTitle("IP Address Assign");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(8295), tw(4755));
    setFont(form_face(9.75));
    auto label = [&](const char* name, const QString& text, int x, int y, int w, bool centred) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setFont(form_face(11.25));
        // A width of 0 means that the label is only placed and gets no fixed size.
        if (w) {
            l->setGeometry(tw(x), tw(y), tw(w), tw(255));
        } else {
            l->move(tw(x), tw(y));
        }
        if (centred) l->setAlignment(Qt::AlignCenter);
        return l;
    };
    label("Label1", "Please Select the Interface to assign I.P Address", 0, 0, 7695, true);
    // The device the addresses are for.
    lblDevice = label("lblDevice", "Device: " + QString::fromStdString(hostname_), 240, 360, 2300, false);
    lblDevice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // More than a caption: cmdIpAssign_Click passes this text to the model as the interface name.
    // The "x" stands until an interface is found or chosen.
    Label4 = label("Label4", "x", 0, 360, 7695, true);
    label("Label2", "Enter the Ip Address:", 240, 840, 0, false);
    label("Label3", "Enter the Mask Address:", 240, 1200, 0, false);
    label("Label5", "Interface Name", 480, 1680, 0, false);
    label("Label6", "I.P Address", 3600, 1680, 0, false);
    label("Label7", "Mask Address", 5880, 1680, 0, false);
    txtIp = new QLineEdit(this);
    txtIp->setObjectName("txtIp");
    // Fifteen characters hold the longest dotted address, 255.255.255.255.
    txtIp->setMaxLength(15);
    txtIp->setGeometry(tw(2640), tw(720), tw(2175), tw(405));
    txtMask = new QLineEdit(this);
    txtMask->setObjectName("txtMask");
    txtMask->setMaxLength(15);
    txtMask->setGeometry(tw(2640), tw(1200), tw(2175), tw(405));
    auto list = [&](const char* name, int x, int w) {
        auto* l = new QListWidget(this);
        l->setObjectName(name);
        l->setGeometry(tw(x), tw(2040), tw(w), tw(1980));
        return l;
    };
    List1 = list("List1", 240, 2775);
    List2 = list("List2", 3240, 2295);
    List3 = list("List3", 5760, 2295);
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->setGeometry(tw(4200), tw(4200), tw(1755), tw(450));
    cmdIpAssign = new QPushButton("Assign", this);
    cmdIpAssign->setObjectName("cmdIpAssign");
    cmdIpAssign->setGeometry(tw(6120), tw(4200), tw(1755), tw(450));
    // Enter assigns what was typed; Close is only a click (or Escape) away.
    cmdClose->setAutoDefault(false);
    cmdIpAssign->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        // Done by this button alone; the close box and Escape leave selected_model set.
        model_.selected_model.clear();
        reject();
    });
    connect(cmdIpAssign, &QPushButton::clicked, this, &FrmIpassign::cmdIpAssign_Click);
    // A row chosen by the mouse or the keys.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current item. item() then returns null, and the
        // earlier choice stays in force.
        QListWidgetItem* item = List1->item(row);
        if (!item || item->text().isEmpty()) return;
        Label4->setText(item->text());
        // Label4 and chosen_row_ change together, so the name being assigned and the row being
        // updated belong to the same interface.
        chosen_row_ = row;
    });
    // A chosen interface is followed by its address.
    connect(List1, &QListWidget::itemClicked, this, [this] { txtIp->setFocus(); });
    connect(List1, &QListWidget::itemActivated, this, [this] { txtIp->setFocus(); });

    // The first interface is preselected.
    auto first = model_.db().scalar_text("SELECT interfacetype FROM ip WHERE hostname = ?1 ORDER BY rowid", {hostname_});
    // Only the label is set, no row is selected; a device without rows in the table keeps the "x".
    if (first) Label4->setText(QString::fromStdString(*first));
    if (!port_set(device_model_).management.empty()) {
        // A device with a management port has one address for the whole device, so there is no
        // interface to pick. The lists stay empty and disabled, and for a host SW1 the label reads
        // "SW1 IP Configuration".
        List1->setEnabled(false);
        List2->setEnabled(false);
        List3->setEnabled(false);
        Label4->setText(QString::fromStdString(hostname_ + " IP Configuration"));
    } else {
        load_interfaces();
    }
}

// Appends without clearing, so it is meant to run once, from the constructor. The lists are filled
// in the same rowid order, which lets one row number serve all three.
void FrmIpassign::load_interfaces() {
    Stmt s = model_.db().prepare("SELECT interfacetype, ipadd, maskadd FROM ip WHERE hostname = ?1 ORDER BY rowid");
    s.bind(1, hostname_);
    auto shown = [](const Stmt& st, int i) {
        // Null is tested before the text is read; null, an empty text and the marker all end up as
        // "Unassigned".
        std::string v = st.is_null(i) ? "" : st.text(i);
        return QString::fromStdString(v.empty() || v == marker::unassigned ? "Unassigned" : v);
    };
    while (s.next()) {
        List1->addItem(QString::fromStdString(s.text(0)));
        List2->addItem(shown(s, 1));
        List3->addItem(shown(s, 2));
    }
}

void FrmIpassign::cmdIpAssign_Click() {
    // The row is read again at the click because the list may have a current item. Without one,
    // the row remembered earlier stays.
    if (auto* item = List1->currentItem(); item && !item->text().isEmpty()) chosen_row_ = List1->row(item);
    // The typed texts go to the model unchecked by the dialog; its answer says whether they were
    // stored, whether to empty the boxes and whether to return to the address.
    auto out = model_.assign_address(hostname_, device_model_, Label4->text().toStdString(),
                                     txtIp->text().toStdString(), txtMask->text().toStdString());
    // Copied before the boxes may be cleared, since the lists below still need what was typed.
    const QString address = txtIp->text(), mask = txtMask->text();
    if (out.clear_boxes) {
        txtIp->clear();
        txtMask->clear();
    }
    if (out.focus_address) txtIp->setFocus();
    // The disabled lists of a device with a management port have no rows to update, and the bound
    // keeps a remembered row from reaching beyond the list.
    if (out.stored && List1->isEnabled() && chosen_row_ < List2->count()) {
        // The rows show the text as typed; they are not read back from the database.
        List2->item(chosen_row_)->setText(address);
        List3->item(chosen_row_)->setText(mask);
    }
}

void QtDesignerDialogs::configure_device(const std::string& hostname, const std::string& device_model) {
    // Without a model there is nothing to assign to, and the request is dropped silently.
    if (!model) return;
    FrmIpassign dialog(*model, hostname, device_model, parent_);
    dialog.move(tw(2000), tw(2000));
    dialog.exec();
}

// The file dialogs start in the folder of the file last chosen (the user's
// documents the first time). A map or a lab named without an extension gets
// its own, so that the open dialogs list it; each dialog asks before it
// replaces a file.
std::string QtDesignerDialogs::open_network_file() {
    return open_file_name(parent_, "Open Network File", folder_settings_, "netmap(*.dgm)").toStdString();
}

std::string QtDesignerDialogs::export_as() {
    return save_file_name(parent_, "Export As", folder_settings_, "export(*.exp)", "exp").toStdString();
}

std::string QtDesignerDialogs::save_network_as() {
    // With "dgm" as the extension, a name typed as lab1 becomes lab1.dgm, which the filter in
    // open_network_file lists.
    return save_file_name(parent_, "Save Network As", folder_settings_, "netmap(*.dgm)", "dgm").toStdString();
}

}  // namespace velmora::designer
