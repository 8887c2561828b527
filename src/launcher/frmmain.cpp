/*
 * Builds the frameless splash window and starts the simulator program as a separate process. The
 * constructor lays the window out from measures in twips, turned into pixels, and draws the banner
 * at run time. The first show event starts a timer whose end emits elapsed(). The window itself
 * launches nothing, so the receiver of that signal has to call start_simulator().
 */
#include "launcher/frmmain.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include "common/paths.h"
#include "formkit/modresize.h"
#include "formkit/programicon.h"

#ifndef VELMORA_VERSION_TEXT
#error "VELMORA_VERSION_TEXT comes from the project's version"
#endif

namespace velmora {

namespace {

const QColor kDarkBlue(0, 0, 128);

QRect twips(int left, int top, int width, int height) {
    return QRect(twips_to_px(left), twips_to_px(top), twips_to_px(width), twips_to_px(height));
}

QPixmap banner(const QSize& size, const QColor& background) {
    QPixmap p(size);
    p.fill(background);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The 16 pixels are the margins of 8 above and below the icon. A banner 73 pixels high gets a
    // 57 pixel icon, and its text starts at x = 57 + 24 = 81, 12 pixels right of the icon.
    const int icon = size.height() - 16;
    g.drawPixmap(12, 8, program_icon().pixmap(icon, icon));
    QFont f("Verdana");
    f.setPointSizeF(15);
    f.setBold(true);
    g.setFont(f);
    g.setPen(kDarkBlue);
    const QRect text = p.rect().adjusted(icon + 24, 0, -8, 0);
    g.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, "Network Simulator\nWith Designer");
    return p;
}

}  // namespace

QString simulator_program(const QString& launcher_folder) {
    return QDir(launcher_folder).filePath(QString(kProgramSubfolder) + "/velmora");
}

QString start_simulator(const QString& program) {
    const QFileInfo info(program);
    const QString failed = "Cannot start the simulator: " + QDir::toNativeSeparators(info.absoluteFilePath());
    // Checked before the start, so that a folder or a file without execute permission gives the
    // message too.
    if (!info.isFile() || !info.isExecutable()) return failed;
    if (!QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath())) return failed;
    return {};
}

FrmMain::FrmMain(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("frmMain");
    setWindowTitle("Network Simulator With Designer For Zelta");
    setWindowIcon(program_icon());
    setFixedSize(twips_to_px(6525), twips_to_px(3360));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kDarkBlue);
    setPalette(pal);

    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setGeometry(twips(30, 30, 6450, 3300));
    // The frame is smaller than the dark blue window and starts 30 twips inside it, so the
    // window's own background shows as a thin border.
    Frame1->setAutoFillBackground(true);
    QPalette fp = Frame1->palette();
    const QColor window_colour = QGuiApplication::palette().color(QPalette::Base);
    fp.setColor(QPalette::Window, window_colour);
    Frame1->setPalette(fp);

    Picture1 = new QLabel(Frame1);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(twips(0, 0, 6495, 1095));
    // Needs the geometry set above, since the pixmap is drawn at the label's size.
    Picture1->setPixmap(banner(Picture1->size(), window_colour));

    Line1 = new LineControl(Frame1);
    Line1->setObjectName("Line1");
    Line1->set_color(kDarkBlue);
    Line1->set_line(0, twips_to_px(1200), twips_to_px(6490), twips_to_px(1200));

    QFont label_font("Verdana");
    label_font.setPointSizeF(8.25);
    label_font.setItalic(true);
    auto label = [&](const char* name, const QString& text, QRect r) {
        auto* l = new QLabel(text, Frame1);
        l->setObjectName(name);
        l->setFont(label_font);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setAutoFillBackground(true);
        QPalette lp = l->palette();
        lp.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::HighlightedText));
        l->setPalette(lp);
        l->setGeometry(r);
        return l;
    };
    // Adjacent literals are joined at compile time, so the version macro has to expand to a string
    // literal.
    Label1 = label("Label1", "Version : " VELMORA_VERSION_TEXT, twips(4560, 2640, 1815, 255));
    Label2 = label("Label2", "A training suite for router and switch command lines",
                   twips(1200, 3000, 5175, 255));

    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void FrmMain::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window can be shown again after it was hidden; the flag keeps a second timer from emitting
    // elapsed() again.
    if (started_) return;
    started_ = true;
    // The splash stays painted while the timer runs; no busy wait.
    QTimer::singleShot(kSplashMilliseconds, this, &FrmMain::elapsed);
}

}  // namespace velmora
