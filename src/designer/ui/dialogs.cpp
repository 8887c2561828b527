#include "designer/ui/dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace velmora::designer {

namespace {

QFont arial(double points) {
    QFont f("Arial");
    f.setPointSizeF(points);
    return f;
}

}  // namespace

// ------------------------------------------------------------------ slots

FrmSlotSel::FrmSlotSel(const std::vector<SlotRow>& rows, QWidget* parent) : QDialog(parent) {
    setObjectName("frmSlotSel");
    setWindowTitle("Slot Selection");
    setFixedSize(tw(7635), tw(6420));
    setFont(arial(9.75));
    auto* frame = new QGroupBox("SLOT Selection", this);
    frame->setObjectName("Frame1");
    frame->setFont(arial(9));
    frame->setGeometry(tw(240), tw(240), tw(7215), tw(5535));
    const int label_top[5] = {480, 1560, 2640, 3720, 4680};
    const int combo_top[5] = {960, 2040, 3120, 4080, 5040};
    const char* captions[5] = {"WAN 1", "WAN 2", "Slot 0", "WAN 3", "WAN 4"};
    const QColor shade = palette().color(QPalette::Inactive, QPalette::Highlight);
    rows_ = static_cast<int>(std::min<std::size_t>(rows.size(), 5));
    for (int i = 0; i < 5; ++i) {
        Label1[i] = new QLabel(captions[i], frame);
        Label1[i]->setObjectName(QString("Label1_%1").arg(i));
        Label1[i]->move(tw(240), tw(label_top[i]) - tw(240));
        Combo1[i] = new QComboBox(frame);
        Combo1[i]->setObjectName(QString("Combo1_%1").arg(i));
        Combo1[i]->setEditable(true);
        Combo1[i]->setGeometry(tw(240), tw(combo_top[i]) - tw(240), tw(2775), tw(360));
        Combo1[i]->setEditText("(empty)");
        Label1[i]->setVisible(false);
        Combo1[i]->setVisible(false);
    }
    Label2 = new QLabel(frame);
    Label2->setObjectName("Label2");
    Label2->setGeometry(tw(3960), tw(3960) - tw(240), tw(255), tw(255));
    Label2->setAutoFillBackground(true);
    QPalette lp = Label2->palette();
    lp.setColor(QPalette::Window, shade);
    Label2->setPalette(lp);
    Label2->setVisible(false);
    Label3 = new QLabel("Not Supported in This Version", frame);
    Label3->setObjectName("Label3");
    Label3->setGeometry(tw(4320), tw(3960) - tw(240), tw(2655), tw(255));
    Label3->setVisible(false);
    for (int i = 0; i < rows_; ++i) {
        const SlotRow& r = rows[i];
        if (r.shaded) {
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
        Combo1[i]->setCurrentIndex(-1);
        Combo1[i]->setEditText("(empty)");
        Combo1[i]->setVisible(true);
    }
    Close = new QPushButton("O K", this);
    Close->setObjectName("Close");
    Close->setGeometry(tw(5760), tw(5880), tw(1695), tw(495));
    connect(Close, &QPushButton::clicked, this, &QDialog::accept);
}

std::vector<std::string> FrmSlotSel::texts() const {
    std::vector<std::string> out;
    for (int i = 0; i < rows_; ++i) out.push_back(Combo1[i]->currentText().toStdString());
    return out;
}

// ------------------------------------------------------------------ interfaces

FrmInterfaces::FrmInterfaces(const std::vector<std::string>& offered, bool show_conn_type, UiPort& ui,
                             QWidget* parent)
    : QDialog(parent), ui_(ui) {
    setObjectName("frminterfaces");
    setWindowTitle("frminterfaces");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(arial(9));
    lblInterface = new QLabel("Select the interface for which the connection has to be established", this);
    lblInterface->setObjectName("lblInterface");
    lblInterface->setWordWrap(true);
    lblInterface->setGeometry(tw(360), tw(120), tw(5175), tw(495));
    lstFreeInterfaces = new QListWidget(this);
    lstFreeInterfaces->setObjectName("lstFreeInterfaces");
    lstFreeInterfaces->setGeometry(tw(360), tw(720), tw(5295), tw(1740));
    for (const auto& o : offered) lstFreeInterfaces->addItem(QString::fromStdString(o));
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
    fracontype->setVisible(show_conn_type);
    const int top = show_conn_type ? 4320 : 2640;
    setFixedSize(tw(6100), tw(show_conn_type ? 5190 : 3600) - 30);
    cmdClose = new QPushButton("Cancel", this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->setGeometry(tw(2160), tw(top), tw(1755), tw(450));
    cmdSelect = new QPushButton("Select and close", this);
    cmdSelect->setObjectName("cmdSelect");
    cmdSelect->setGeometry(tw(4080), tw(top), tw(1755), tw(450));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSelect, &QPushButton::clicked, this, &FrmInterfaces::cmdSelect_Click);
}

void FrmInterfaces::cmdSelect_Click() {
    QListWidgetItem* item = lstFreeInterfaces->currentItem();
    if (!item || !item->isSelected()) {
        ui_.message("Please Select the interface", kDesignerTitle, UiPort::Buttons::Ok, UiPort::Icon::None);
        return;
    }
    InterfaceChoice c;
    c.interface = item->text().toStdString();
    c.conn_type = (optdce->isChecked() ? optdce : optdte)->text().toStdString();
    choice_ = c;
    accept();
}

// ------------------------------------------------------------------ answers

std::string QtDesignerDialogs::ask_hostname(const std::string& proposed) {
    QInputDialog d(parent_);
    d.setWindowTitle("Host Name");
    d.setLabelText("Enter The Hostname:");
    d.setTextValue(QString::fromStdString(proposed));
    if (d.exec() != QDialog::Accepted) return {};
    return d.textValue().toStdString();
}

std::optional<std::vector<std::string>> QtDesignerDialogs::choose_slots(const std::vector<SlotRow>& rows) {
    FrmSlotSel d(rows, parent_);
    if (parent_) d.move(parent_->pos() + QPoint(tw(2700), tw(1800)));
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.texts();
}

std::optional<InterfaceChoice> QtDesignerDialogs::choose_interface(const std::vector<std::string>& offered,
                                                                   bool show_conn_type, bool) {
    FrmInterfaces d(offered, show_conn_type, ui_, parent_);
    if (parent_) d.move(parent_->pos() + QPoint(tw(2200), tw(2500)));
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.choice();
}

std::string QtDesignerDialogs::open_network_file() {
    QString file = QFileDialog::getOpenFileName(parent_, "Open Network File", QString::fromStdString(file_folder_.string()),
                                                "netmap(*.dgm)", nullptr, QFileDialog::DontUseNativeDialog);
    return file.toStdString();
}

std::string QtDesignerDialogs::export_as() {
    // No default extension: a name typed without one is used as typed.
    QString file = QFileDialog::getSaveFileName(parent_, "Export As", QString::fromStdString(file_folder_.string()),
                                                "export(*.exp)", nullptr, QFileDialog::DontUseNativeDialog);
    return file.toStdString();
}

std::string QtDesignerDialogs::save_network_as() {
    QString file = QFileDialog::getSaveFileName(parent_, "Save Network As", QString::fromStdString(file_folder_.string()),
                                                "netmap(*.dgm)", nullptr, QFileDialog::DontUseNativeDialog);
    return file.toStdString();
}

}  // namespace velmora::designer
