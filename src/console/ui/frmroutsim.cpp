/*
 * Builds and runs the simulator's main window: banner, button row, status row and tool tips around
 * a text view of the console model. The constructor lays the widgets out, creates and loads the
 * model, attaches the view to it and records the network's text as the baseline. Later edits are
 * found by building that text again and comparing, which decides whether closing asks to save and
 * when the status report is cleared. Button clicks go to hooks that may be empty, and an empty one
 * ends in a message. Closing runs from the save question through unloading the model to handing
 * control back to the main window.
 */
#include "console/ui/frmroutsim.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <optional>

#include "common/devclock.h"
#include "common/paths.h"
#include "console/ui/consoleview.h"
#include "console/ui/netfilebuttons.h"
#include "networkfiles/confile.h"
#include "formkit/formface.h"
#include "formkit/modresize.h"
#include "formkit/placement.h"
#include "formkit/programicon.h"

namespace velmora {

namespace {

// Positions and sizes below are in twips, and integer division by 15 gives pixels: the designed
// window of 11880 by 8460 becomes 792 by 564.
constexpr int kTwips = 15;  // twips to the pixel
constexpr int kDesignWidth = 11880;
constexpr int kDesignHeight = 8460;

const QColor kBannerDark(20, 60, 120);
const QColor kBannerLight(40, 120, 180);

// A banner picture: a colour run with a title, drawn at whatever size the
// window gives its box, so that the two pictures always fill the banner.
class BannerPicture : public QLabel {
public:
    BannerPicture(const QColor& from, const QColor& to, QWidget* parent) : QLabel(parent), from_(from), to_(to) {}
    // The title is the label's text, drawn by the picture itself.
    void set_title(const QString& title) {
        setText(title);
        update();
    }

protected:
    // The label's own painting is not called, as it would draw the title a second time in the
    // label's font.
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        QLinearGradient grad(0, 0, width(), height());
        grad.setColorAt(0, from_);
        grad.setColorAt(1, to_);
        g.fillRect(rect(), grad);
        // The title grows and shrinks with the box: 24 pixels in the designed 86.
        QFont f = form_face(18, true);
        // The product comes before the division, since 24 / 86 in integers is 0. A box 43 pixels
        // high gives 12; one of 28 gives 7, which is raised to 8.
        f.setPixelSize(std::max(8, height() * 24 / 86));
        g.setFont(f);
        g.setPen(Qt::white);
        // The left margin scales with the width, 16 pixels at the designed 417, and does not fall
        // below 4.
        const int margin = std::max(4, width() * 16 / 417);
        g.drawText(rect().adjusted(margin, 0, -margin, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QColor from_, to_;
};

}  // namespace

FrmRoutSim::FrmRoutSim(App& app, QWidget* main_window)
    : app_(app), main_window_(main_window) {
    setObjectName("frmRoutSim");
    // Closing deletes the form, so it has to be created with new, and a pointer kept elsewhere is
    // invalid once the close is done. The closed signal is sent while the form still exists.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(program_icon());
    setMouseTracking(true);
    setFont(form_face(11.25, true));
    resize(kDesignWidth / kTwips, kDesignHeight / kTwips);
    move(60 / kTwips, 345 / kTwips);

    const QFont button_font = form_face(9.75, false);
    // Positions are passed on in twips. The event filter is installed as soon as a button exists,
    // so eventFilter already runs while the constructor is still at work.
    auto button = [&](const char* name, const char* caption, int l, int t, int w, int h) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        b->setFont(button_font);
        b->setMouseTracking(true);
        b->installEventFilter(this);
        place(b, l, t, w, h);
        return b;
    };
    auto* picture1 = new BannerPicture(kBannerDark, kBannerLight, this);
    picture1->setObjectName("Picture1");
    place(picture1, 0, 0, 6255, 1300);
    auto* picture2 = new BannerPicture(kBannerLight, kBannerDark, this);
    picture2_ = picture2;
    picture2->setObjectName("Picture2");
    // The second run reverses the first, so the light ends meet in the middle. The two boxes
    // overlap by a pixel: the first is 417 wide and this one starts at 6240 / 15 = 416.
    place(picture2, 6240, 0, 5625, 1300);
    picture2->set_title("Zelta OS 12.x");

    Command1 = button("Command1", "Supported &Commands", 6360, 0, 2160, 460);
    Command1->setToolTip("List Of Supported Commands.");
    Command1->hide();
    cmdOpenExp = button("cmdOpenExp", "&Open Exported File", 0, 1320, 1920, 460);
    Command2 = button("Command2", "&Save Config", 1920, 1320, 1920, 460);
    Command5 = button("Command5", "&Load Config", 3840, 1320, 1920, 460);
    Command3 = button("Command3", "N/W &Diagram", 5760, 1320, 2045, 460);
    Command6 = button("Command6", "Lab &Manual", 7800, 1320, 2160, 460);
    Command4 = button("Command4", "E&xit", 9960, 1320, 1935, 460);
    // These wait until the console is loaded; apply_mode_buttons then settles the first four and
    // the constructor enables Command6 itself. Exit stays usable.
    for (QPushButton* b : {cmdOpenExp, Command2, Command5, Command3, Command6}) b->setEnabled(false);

    // This label spans nearly the whole row. The clock and the status label lie over it because
    // they are created later, and later siblings stack on top.
    Label1 = new QLabel("Console", this);
    Label1->setObjectName("Label1");
    place(Label1, 0, 1800, 11775, 405);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(Label2, 7080, 1800, 4335, 375);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setFont(form_face(9.75, false));
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps a report that holds characters such as < from being read as markup.
    lblStatus->setTextFormat(Qt::PlainText);
    place(lblStatus, 1200, 1800, 5760, 375);
    for (QWidget* w : {static_cast<QWidget*>(picture1), static_cast<QWidget*>(picture2),
                       static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    struct Tip {
        int left, width, height;
        const char* text;
    };
    // The order must match the buttons array in eventFilter, which pairs tool tip and button by
    // index. The left edges are those of the buttons, so a tip opens right under its own.
    const Tip tips[6] = {
        {0, 1935, 1335, "Use this option to open a file that has been exported previously using Network Designer"},
        {1920, 1935, 855, "Use this option to save the configuration for use at a later stage."},
        {3840, 1935, 855, "Use this option for loading a previously saved configuration."},
        {5760, 2055, 615, "Displays the network diagram being used."},
        {7800, 2175, 1095, "Use this option to load a lab exercise. Note that any unsaved configuration will be lost."},
        {9960, 1935, 855, "This will exit the router simulator and return to the parent window."},
    };
    const QFont tip_font = form_face(8.5, false);
    for (int i = 0; i < 6; ++i) {
        auto* t = new QLabel(QString::fromUtf8(tips[i].text), this);
        t->setObjectName(QString("rtxttooltip%1").arg(i + 1));
        t->setFont(tip_font);
        t->setWordWrap(true);
        t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        t->setAutoFillBackground(true);
        t->setStyleSheet("QLabel { background: #ffffe1; border: 1px solid #808080; padding: 2px; }");
        place(t, tips[i].left, 1800, tips[i].width, tips[i].height);
        t->hide();
        t->installEventFilter(this);
        tooltips.push_back(t);
    }

    text1_ = new ConsoleView(this);
    place(text1_, 0, 2040, 11895, 6135);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    place(ProgressBar1, 0, 8160, 3255, 375);
    ProgressBar1->hide();
    // The console view was created after the tips and would cover them. The first tip runs from
    // pixel 120 to 209 while the console starts at 136, so the tips must be raised above it.
    for (QWidget* w : {static_cast<QWidget*>(tooltips[0]), static_cast<QWidget*>(tooltips[1]),
                       static_cast<QWidget*>(tooltips[2]), static_cast<QWidget*>(tooltips[3]),
                       static_cast<QWidget*>(tooltips[4]), static_cast<QWidget*>(tooltips[5])})
        w->raise();

    // The hook is looked up at the click, not here, so it can be assigned after this connection is
    // made. The same holds for the handlers that follow.
    connect(cmdOpenExp, &QPushButton::clicked, this, [this] {
        if (open_exported_file) open_exported_file();
        else missing("Open Exported File");
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (save_config) save_config();
        else missing("Save Config");
    });
    connect(Command5, &QPushButton::clicked, this, [this] {
        if (load_config) load_config();
        else missing("Load Config");
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (app_.hooks.windows.show_network_diagram) app_.hooks.windows.show_network_diagram(app_);
        else missing("The network diagram");
    });
    connect(Command6, &QPushButton::clicked, this, [this] { lab_manual_click(); });
    connect(Command4, &QPushButton::clicked, this, &QWidget::close);
    connect(text1_, &ConsoleView::mouseActivity, this, &FrmRoutSim::hide_tooltips);
    // The report of the last load or save holds until the network changes.
    connect(text1_, &ConsoleView::lineEntered, this, [this] {
        // The test for an empty label comes first because network_changed builds the text of the
        // whole network. That work is then done after Enter just while a report is showing.
        if (!lblStatus->text().isEmpty() && network_changed()) show_status(QString());
    });

    // Form_Load.
    restore_window_placement();
    console_ = std::make_unique<console::Console>(app_);
    console_->hide_tooltips = [this] { hide_tooltips(); };
    timer1_ = new QTimer(this);
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, [this] { Label2->setText(clock_text()); });
    // Set once by hand, or the clock would stay blank until the timer's first tick a second later.
    Label2->setText(clock_text());
    timer1_->start();
    // Loading comes before attach, which copies the model's screen into the view. Attached first,
    // the view would show the state before the load.
    console_->load();
    apply_mode_buttons();
    text1_->attach(console_.get());
    Command6->setEnabled(true);
    wire_network_file_buttons(*this, app_);
    // The baseline is taken after the load, so that what loading did to the network does not count
    // as an unsaved change.
    mark_network_saved();
    resize_form();
    // The caption follows the simulator mode, and the banner says it too.
    const QString caption = app_.state.session.router_sim_mode   ? "Router Simulator"
                            : app_.state.session.switch_sim_mode ? "Switch Simulator"
                                                                 : "Network Simulator";
    // The router flag is tested first and decides the caption if both flags are set.
    setWindowTitle(caption);
    picture1->set_title(caption);
    text1_->setFocus();
}

FrmRoutSim::~FrmRoutSim() = default;

// The division drops the remainder: a height of 1300 twips becomes 86 pixels, not 87.
void FrmRoutSim::place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

// Every control keeps its designed place in proportion to the window's size.
void FrmRoutSim::resize_form() {
    // The resizer sets the geometry in proportion first; the tips are corrected after it, or their
    // new height would be overwritten. Here a tip can grow but not shrink, while fit_tooltip sets
    // the exact height.
    form_resizer(app_).resize_form(*this);
    // A tool tip grows to show its whole text in the font this machine has.
    for (QLabel* t : tooltips) {
        const int need = t->heightForWidth(t->width());
        if (need > t->height()) t->resize(t->width(), need);
    }
}

void FrmRoutSim::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    resize_form();
}

void FrmRoutSim::apply_mode_buttons() {
    // File and diagram buttons work when neither single-device mode is set. The state of Command2
    // also tells ask_to_save_changes whether saving is possible, so disabling it turns off the
    // question on closing.
    const bool network = !app_.state.session.router_sim_mode && !app_.state.session.switch_sim_mode;
    for (QPushButton* b : {cmdOpenExp, Command2, Command5, Command3}) b->setEnabled(network);
    Command4->setEnabled(true);
}

QString FrmRoutSim::clock_text() const {
    // The time is that of the device the console is on, so the clock can jump when the console
    // moves to another device.
    const std::tm now = device_time(app_.state, app_.state.device.current_device, local_time_of(app_.hooks.shows.local_time));
    QLocale loc = QLocale::system();
    QString time_format = loc.timeFormat(QLocale::LongFormat);
    // The long format of a locale can end in a zone mark: "h:mm:ss AP t" becomes "h:mm:ss AP".
    time_format.remove(QRegularExpression("\\s*t+"));  // no time zone
    // A tm counts years from 1900 and months from 0, whereas QDate takes the full year and months
    // from 1.
    return loc.toString(QTime(now.tm_hour, now.tm_min, now.tm_sec), time_format) + QString(5, ' ') +
           loc.toString(QDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday), QLocale::ShortFormat);
}

// A tool tip keeps its place and width and is as high as its text in the
// font in use.
void FrmRoutSim::fit_tooltip(QLabel* tip) {
    // heightForWidth gives -1 when a label's height does not depend on its width; such a label is
    // left alone.
    const int need = tip->heightForWidth(tip->width());
    if (need > 0) tip->resize(tip->width(), need);
}

namespace {
// The network as Save Config would write it, or nothing when it cannot be
// read (it is then taken as changed). Reading it changes no state.
std::optional<std::string> network_text(App& app) {
    // The path is held and put back after success and failure alike, so a comparison cannot leave
    // a different export path behind.
    const std::string exported = app.state.net.exported_file_path;
    std::optional<std::string> text;
    try {
        text = config_file_text(app);
    } catch (const std::exception&) {
    }
    app.state.net.exported_file_path = exported;
    return text;
}
}  // namespace

void FrmRoutSim::mark_network_saved() { saved_network_ = network_text(app_); }

// A network whose text could not be read when it was loaded cannot be told
// changed or not: nothing is asked then.
bool FrmRoutSim::network_changed() {
    if (!saved_network_) return false;
    const auto now = network_text(app_);
    // A network that was readable at the baseline and no longer is counts as changed, so the user
    // is asked rather than losing work silently.
    return !now || *now != *saved_network_;
}

// True means the caller may go on. That is the answer without a question when saving is not
// possible, nothing changed or there is no user interface; No gives it too. Cancel gives false.
bool FrmRoutSim::ask_to_save_changes() {
    if (!Command2->isEnabled() || !save_config || !network_changed()) return true;
    if (!app_.ui) return true;
    const UiPort::Answer a = app_.ui->message(console::text::reload_question, kApplicationTitle,
                                              UiPort::Buttons::YesNoCancel, UiPort::Icon::Question);
    if (a == UiPort::Answer::No) return true;
    if (a != UiPort::Answer::Yes) return false;
    save_config();
    // A Yes counts when the save took effect. The save hook has to lead to mark_network_saved, for
    // without a new baseline the network still differs and the close is refused, as it is after a
    // save that was abandoned.
    return !network_changed();
}

void FrmRoutSim::network_loaded(const QString& report) {
    // The new baseline comes first: with the old one, the next Enter would find the loaded network
    // changed and clear the report at once.
    mark_network_saved();
    show_status(report);
    show_loaded_network_prompt();
}

void FrmRoutSim::show_status(const QString& text) {
    lblStatus->setText(text);
    // The label is 384 pixels wide by design, so a long report can be cut off; its tool tip holds
    // the full text.
    lblStatus->setToolTip(text);
}

void FrmRoutSim::show_loaded_network_prompt() {
    console_->show_loaded_network_prompt();
    // The view does not follow the model by itself. Without this call the new prompt would stay
    // unseen until the next key or click.
    text1_->sync();
}

void FrmRoutSim::hide_tooltips() {
    for (QLabel* t : tooltips) t->hide();
}

// Returning true keeps the event from the widget and from the form behind it, whose mouseMoveEvent
// hides the tips; false lets it through.
bool FrmRoutSim::eventFilter(QObject* o, QEvent* e) {
    // A tool tip placed anew by a resize of the window fits its text again.
    if (e->type() == QEvent::Resize) {
        for (QLabel* t : tooltips)
            if (o == t) {
                // Fitting resizes the tip and so can bring another Resize event here. It ends
                // there: the width is unchanged, the same height results, and a resize to the
                // current size does nothing.
                fit_tooltip(t);
                return false;
            }
    }
    // Disabling the buttons in the constructor already sends EnabledChange events here, when the
    // list of tips is still empty and indexing it would run past its end.
    if (tooltips.size() < 6) return QWidget::eventFilter(o, e);  // still being built
    const QPushButton* buttons[6] = {cmdOpenExp, Command2, Command5, Command3, Command6, Command4};
    // A button that is disabled gets no more mouse moves to hide its tool
    // tip (the Lab Manual button disables itself when it opens the manual).
    if (e->type() == QEvent::EnabledChange) {
        for (int i = 0; i < 6; ++i)
            if (o == buttons[i] && !buttons[i]->isEnabled()) tooltips[i]->hide();
        return QWidget::eventFilter(o, e);
    }
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        for (int i = 0; i < 6; ++i)
            if (o == buttons[i]) {
                // A disabled button shows no tool tip.
                if (!buttons[i]->isEnabled()) {
                    tooltips[i]->hide();
                    return false;
                }
                if (!tooltips[i]->isVisible()) fit_tooltip(tooltips[i]);
                // Shows the tip of this button and hides the other five in one pass, so moving
                // straight from one button to the next leaves a single tip.
                for (int j = 0; j < 6; ++j) tooltips[j]->setVisible(i == j);
                // A move over the button is not the form's (which would hide the tip).
                return e->type() == QEvent::MouseMove &&
                       static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton;
            }
        // Over the pictures and labels a shown tool tip stays.
        if (e->type() == QEvent::MouseMove) return true;
    }
    return QWidget::eventFilter(o, e);
}

// Behind the banner pictures: the colour of the banner's right end, so that
// the banner reaches the window's edge at every size.
void FrmRoutSim::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    // The fill shows where the pictures do not reach: by design they end at pixel 416 + 375 = 791
    // in a window 792 wide.
    if (!picture2_) return;
    QPainter g(this);
    g.fillRect(QRect(0, 0, width(), picture2_->geometry().bottom() + 1), kBannerDark);
}

void FrmRoutSim::mousePressEvent(QMouseEvent* e) {
    hide_tooltips();
    QWidget::mousePressEvent(e);
}

// Reached by moves over the form's bare surface, as eventFilter takes those over the pictures and
// labels.
void FrmRoutSim::mouseMoveEvent(QMouseEvent* e) {
    hide_tooltips();
    QWidget::mouseMoveEvent(e);
}

void FrmRoutSim::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!app_.state.session.lab_manual_open) Command6->setEnabled(true);
}

// Returning to this window makes the manual button usable again, unless a manual is still marked
// as open.
void FrmRoutSim::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !app_.state.session.lab_manual_open)
        Command6->setEnabled(true);
}

void FrmRoutSim::lab_manual_click() {
    SimState& s = app_.state;
    if (s.session.lab_manual_from_main) {
        if (app_.ui) app_.ui->message("Lab Manual is already opened , it's in minimized mode");
        return;
    }
    if (!app_.hooks.windows.open_lab_manual) {
        missing("The lab manual");
        return;
    }
    // Set before the call, so that the hook can already read where the manual was opened from.
    s.session.lab_manual_from_console = true;
    app_.hooks.windows.open_lab_manual(app_);
    s.session.lab_manual_open = true;
}

void FrmRoutSim::missing(const char* what) {
    if (app_.ui)
        app_.ui->message(std::string(what) + " is not available in this build.", kApplicationTitle,
                         UiPort::Buttons::Ok, UiPort::Icon::Information);
}

void FrmRoutSim::restore_window_placement() {
    // The qualified name is needed: inside the class the plain name finds this method, not the
    // free function. The key must be spelled as in save_window_placement, or the saved place is
    // not found.
    velmora::restore_window_placement(*this, "frmRoutsim", settings_file("velmora"), form_resizer(app_));
}

void FrmRoutSim::save_window_placement() {
    velmora::save_window_placement(*this, "frmRoutsim", settings_file("velmora"));
}

void FrmRoutSim::closeEvent(QCloseEvent* e) {
    // The question comes before anything is torn down, so a refusal leaves the form, its clock and
    // its console running. Once unloaded_ is set, a further close event is accepted without a
    // question or a second unload.
    if (!unloaded_ && !ask_to_save_changes()) {
        e->ignore();
        return;
    }
    if (!unloaded_) {
        unloaded_ = true;
        timer1_->stop();
        try {
            console_->unload();
        } catch (const std::exception& ex) {
            // A failed unload does not keep the window open. The mode flags are cleared here, the
            // error is shown, and the steps below still run, so the main window does not stay
            // disabled.
            app_.state.session.router_sim_mode = false;
            app_.state.session.switch_sim_mode = false;
            if (app_.ui)
                app_.ui->message(ex.what(), kApplicationTitle, UiPort::Buttons::Ok, UiPort::Icon::Warning);
        }
        save_window_placement();
        if (main_window_) {
            main_window_->setEnabled(true);
            main_window_->show();
        }
        if (app_.hooks.windows.close_other_windows) app_.hooks.windows.close_other_windows(app_);
        // Sent after the main window is enabled and the other windows are told to close, so a
        // receiver finds both steps done.
        emit closed();
    }
    e->accept();
}

}  // namespace velmora
