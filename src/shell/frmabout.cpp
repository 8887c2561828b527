/*
 * Builds a fixed-size About box in its constructor: icon, title, version, description, a dividing
 * line and an OK button, each placed by hand without a layout. Positions are given in twips and
 * converted to pixels, so moving one item does not shift the others. The box is placed on the
 * screen last, once its size is set.
 */
#include "shell/frmabout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "common/uiport.h"
#include "formkit/modresize.h"
#include "formkit/placement.h"
#include "formkit/programicon.h"

#ifndef VELMORA_VERSION_TEXT
#error "VELMORA_VERSION_TEXT comes from the project's version"
#endif

namespace velmora {

// The version macro must be a string literal, since it is joined to the prefix at compile time.
QString program_version_text() { return QStringLiteral("Version " VELMORA_VERSION_TEXT); }

FrmAbout::FrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName("frmAbout");
    // The dialog deletes itself when closed, by OK or Escape as well, so it must be created with
    // new and its pointer not used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title = QString::fromLatin1(kApplicationTitle);
    setWindowTitle("About " + title);
    setFixedSize(twips_to_px(5730), twips_to_px(2310));

    auto* icon = new QLabel(this);
    icon->setObjectName("picIcon");
    // The icon's size is in pixels, not twips, so that the label matches the 32 by 32 pixmap
    // exactly.
    icon->setPixmap(program_icon().pixmap(32, 32));
    icon->setGeometry(twips_to_px(240), twips_to_px(240), 32, 32);

    lblTitle = new QLabel(title, this);
    lblTitle->setObjectName("lblTitle");
    QFont tf = lblTitle->font();
    tf.setPointSizeF(12);
    tf.setBold(true);
    lblTitle->setFont(tf);
    lblTitle->setGeometry(twips_to_px(1050), twips_to_px(180), twips_to_px(4500), twips_to_px(480));

    lblVersion = new QLabel(program_version_text(), this);
    lblVersion->setObjectName("lblVersion");
    lblVersion->setGeometry(twips_to_px(1050), twips_to_px(700), twips_to_px(4500), twips_to_px(285));

    lblDescription = new QLabel("Practice on simulated routers and switches.", this);
    lblDescription->setObjectName("lblDescription");
    lblDescription->setGeometry(twips_to_px(1050), twips_to_px(1080), twips_to_px(4500), twips_to_px(285));

    auto* rule = new QFrame(this);
    rule->setObjectName("Line1");
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    // Starting at 105 and 5520 wide, the line ends at 5625, which leaves the same 105 twips free
    // at the right of the 5730 wide box.
    rule->setGeometry(twips_to_px(105), twips_to_px(1500), twips_to_px(5520), 2);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdOK->setGeometry(twips_to_px(4245), twips_to_px(1680), twips_to_px(1260), twips_to_px(375));
    // OK is both the default and the cancel button: Enter and Escape unload the box.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // In the middle of the work area, frame and title bar included.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    keep_in_work_area(*this, true);
}

}  // namespace velmora
