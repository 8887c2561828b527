/*
 * Shows a lab's picture in a window and lets the user pick a device to continue with in the
 * console. The constructor builds the widgets, loads the hot spots unless the network is in
 * coordinate mode, then reads the picture and fits it to the frame. DiagramCanvas scales the
 * picture and reports the mouse in picture pixels, so stored positions stay unscaled. A hot spot
 * click, a canvas press and the Select & Exit button all end in select(), which moves the console
 * to the device and closes the window. Closing hands the keyboard back to the console and saves
 * the placement.
 */
#include "shell/frmnetdgm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

#include "common/paths.h"
#include "common/text.h"
#include "console/ui/consoleview.h"
#include "console/ui/frmroutsim.h"
#include "formkit/formface.h"
#include "formkit/modresize.h"
#include "formkit/placement.h"
#include "formkit/programicon.h"
#include "shell/netdiagram.h"
#include "shell/shellwindows.h"

namespace velmora {

namespace {

constexpr const char* kSection = "frmnetdgm1";
// Both edges count: a device stored at x = 100 is hit from 100 to 130.
constexpr int kDeviceSquare = 30;  // pixels of a device's click square in coordinate mode

void place(QWidget* w, int l, int t, int wd, int h) {
    w->setGeometry(twips_to_px(l), twips_to_px(t), twips_to_px(wd), twips_to_px(h));
}

}  // namespace

// ------------------------------------------------------------ the canvas

DiagramCanvas::DiagramCanvas(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends moves while a button is held and at no other time, and the cursor
    // would not change on hovering.
    setMouseTracking(true);
    setProperty("controlKind", "picture");
}

// Starts the new picture at its own size and scale 1; fit() must follow to bring it into the
// frame. A null picture leaves the canvas size as it was.
void DiagramCanvas::set_picture(const QPixmap& p) {
    picture_ = p;
    scale_ = 1.0;
    if (!picture_.isNull()) resize(picture_.size());
    update();
}

// The canvas keeps its size and scale and paints plain background from here on.
void DiagramCanvas::release_picture() {
    picture_ = QPixmap();
    update();
}

// The tighter direction sets the scale. A 400x200 picture in a 200x200 area gets min(0.5, 1.0) =
// 0.5, becomes 200x100 and stands 50 pixels down. A null picture or an empty area changes neither
// geometry nor scale, which also spares a division by zero and keeps the upper clamp bounds at 1
// or more.
void DiagramCanvas::fit(const QRect& area) {
    if (picture_.isNull() || area.width() <= 0 || area.height() <= 0) return;
    scale_ = std::min(static_cast<double>(area.width()) / picture_.width(),
                      static_cast<double>(area.height()) / picture_.height());
    // Rounding may not push a side past the area, and a very thin picture still keeps one pixel.
    const QSize size(std::clamp(static_cast<int>(std::lround(picture_.width() * scale_)), 1, area.width()),
                     std::clamp(static_cast<int>(std::lround(picture_.height() * scale_)), 1, area.height()));
    setGeometry(QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                      size));
    update();
}

// Inverse of the scaling: at scale 0.5, canvas x 99 is picture x 198. Flooring sends a position
// just left of or above the canvas to -1, not to pixel 0, as a cast alone would.
QPoint DiagramCanvas::to_picture(QPointF canvas) const {
    return QPoint(static_cast<int>(std::floor(canvas.x() / scale_)), static_cast<int>(std::floor(canvas.y() / scale_)));
}

// Position and size are scaled separately and rounded; the minimum of 1 keeps a tiny hot spot
// clickable on a much reduced picture.
QRect DiagramCanvas::to_canvas(const QRect& picture) const {
    auto px = [this](int v) { return static_cast<int>(std::lround(v * scale_)); };
    return QRect(px(picture.x()), px(picture.y()), std::max(1, px(picture.width())), std::max(1, px(picture.height())));
}

void DiagramCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (picture_.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches to the whole widget, so the proportions hold because fit() chose the widget's
    // size.
    p.drawPixmap(rect(), picture_);
}

// Whichever button is pressed is reported; the receiver is not told which one.
void DiagramCanvas::mousePressEvent(QMouseEvent* e) { emit pressed(to_picture(e->position())); }

void DiagramCanvas::mouseMoveEvent(QMouseEvent* e) { emit moved(to_picture(e->position())); }

HotSpotArea::HotSpotArea(QWidget* parent, int index) : QWidget(parent), index_(index) {
    // The hot spots share one object name; the index property tells them apart.
    setObjectName("Image1");
    setProperty("index", index);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Acts on release inside the area, so a press can be called off by dragging away before letting
// go.
void HotSpotArea::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked(index_);
}

void DeviceCombo::showPopup() {
    // The connected handler runs directly, so the list is refilled before the popup measures and
    // shows it.
    emit dropDown();
    QComboBox::showPopup();
}

// ------------------------------------------------------------ the window

FrmNetDgm1::FrmNetDgm1(ShellWindows& shell) : QWidget(nullptr, Qt::Window), shell_(shell) {
    setObjectName("frmnetdgm1");
    // Closing also deletes the window. Qt defers the deletion, so a handler that calls close() can
    // still return normally.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Network Diagram");
    setWindowIcon(program_icon());
    setFont(form_face(9.75));
    move(twips_to_px(60), twips_to_px(345));
    // Qt holds back the resize event of a hidden window until it is shown. resizeEvent uses the
    // list, the frame and the canvas, so they must all exist by then.
    resize(twips_to_px(12420), twips_to_px(8445));

    auto banner = [this](const char* name, const QString& text, int l, int w) {
        auto* b = new QLabel(text, this);
        b->setObjectName(name);
        // A label paints no background of its own; without this the palette's blue would not show.
        b->setAutoFillBackground(true);
        QPalette p = b->palette();
        p.setColor(QPalette::Window, QColor(16, 52, 102));
        p.setColor(QPalette::WindowText, Qt::white);
        b->setPalette(p);
        b->setFont(form_face(14.25, true));
        b->setAlignment(Qt::AlignCenter);
        place(b, l, 0, w, 1300);
        return b;
    };
    Picture1 = banner("Picture1", "Network Simulator", 0, 6255);
    Picture2 = banner("Picture2", "Network Diagram", 6120, 6375);
    // The banners overlap by 135 twips (6120 to 6255); the left one is to lie on top.
    Picture2->lower();

    Label5 = new QLabel("Lab Description:", this);
    Label5->setObjectName("Label5");
    Label5->setFont(form_face(9.75, true));
    Label5->setWordWrap(true);
    place(Label5, 0, 1800, 1700, 300);
    txtdescription = new QTextEdit(this);
    txtdescription->setObjectName("txtdescription");
    txtdescription->setReadOnly(true);
    txtdescription->setProperty("controlKind", "richtext");
    place(txtdescription, 1800, 1800, 10575, 615);
    lblnetlabel = new QLabel("Netdiagram Label", this);
    lblnetlabel->setObjectName("lblnetlabel");
    lblnetlabel->setFont(form_face(14.25));
    lblnetlabel->setAlignment(Qt::AlignCenter);
    lblnetlabel->move(twips_to_px(4680), twips_to_px(1350));
    lblnetlabel->adjustSize();
    lblnetlabel->hide();

    framnetdgm = new QFrame(this);
    framnetdgm->setObjectName("framnetdgm");
    framnetdgm->setFrameShape(QFrame::Box);
    place(framnetdgm, 0, 2520, 8055, 5775);
    picnetdgm = new DiagramCanvas(framnetdgm);
    picnetdgm->setObjectName("picnetdgm");
    // A provisional place that lasts only when no picture can be read; otherwise fit_picture()
    // replaces it.
    picnetdgm->move(twips_to_px(120), twips_to_px(240));
    picnetdgm->resize(twips_to_px(735), twips_to_px(735));
    hscrnetdgm = new QScrollBar(Qt::Horizontal, framnetdgm);
    hscrnetdgm->setObjectName("hscrnetdgm");
    // The bars meet the frame's border, so the picture never shows past them.
    place(hscrnetdgm, 15, 5575, 8025, 185);
    vscrnetdgm = new QScrollBar(Qt::Vertical, framnetdgm);
    vscrnetdgm->setObjectName("vscrnetdgm");
    place(vscrnetdgm, 7855, 15, 185, 5560);
    // The bars count in twips, like the overflow that update_scroll_bars() gives them as maximum.
    for (QScrollBar* s : {hscrnetdgm, vscrnetdgm}) {
        s->setSingleStep(1000);
        s->setPageStep(2500);
    }
    connect(hscrnetdgm, &QScrollBar::valueChanged, this, &FrmNetDgm1::hscrnetdgm_Change);
    connect(vscrnetdgm, &QScrollBar::valueChanged, this, &FrmNetDgm1::vscrnetdgm_Change);
    connect(picnetdgm, &DiagramCanvas::pressed, this, &FrmNetDgm1::picnetdgm_MouseDown);
    connect(picnetdgm, &DiagramCanvas::moved, this, &FrmNetDgm1::picnetdgm_MouseMove);

    Label1 = new QLabel("Select Device to Configure:", this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    place(Label1, 8160, 2880, 1500, 480);
    Combo1 = new DeviceCombo(this);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(true);
    // The text can be typed freely, but Enter must not add it to the device list.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setEditText("Device list");
    place(Combo1, 9720, 2880, 2235, 360);
    connect(Combo1, &DeviceCombo::dropDown, this, &FrmNetDgm1::Combo1_DropDown);
    // activated comes from the user's choice and not from changes made in code, so refilling the
    // list does not trigger it.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    Command1 = new QPushButton("Select && Exit", this);
    Command1->setObjectName("Command1");
    Command1->setToolTip("Select the Device And Exit Network Diagram.");
    place(Command1, 9720, 3360, 2235, 450);
    connect(Command1, &QPushButton::clicked, this, &FrmNetDgm1::Command1_Click);
    Label2 = new QLabel("Device Configuration Details", this);
    Label2->setObjectName("Label2");
    place(Label2, 8160, 4200, 4000, 300);
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    place(List1, 8160, 4680, 4215, 2670);
    // Taken before the first resize, as the base from which scale_details_font() computes its
    // sizes.
    list_font_points_ = List1->font().pointSizeF();
    Command2 = new QPushButton("Close", this);
    Command2->setObjectName("Command2");
    Command2->setToolTip("Exit Network Diagram.");
    place(Command2, 10320, 7800, 1718, 450);
    connect(Command2, &QPushButton::clicked, this, &FrmNetDgm1::Command2_Click);

    // Form_Load.
    App& app = shell_.app();
    const NetworkState& net = app.state.net;
    coordinates_ = net.diagram_from_coordinates;
    lblnetlabel->setText(QString());
    // In coordinate mode there are no hot spots and placement_file_path_ stays empty; device_at()
    // finds the devices instead.
    if (!coordinates_) load_diagram_images();
    // closeEvent() saves under the same section and file.
    restore_window_placement(*this, kSection, settings_file("velmora"), form_resizer(app));
    list_device_details();
    {
        const std::string& d = net.lab_description;
        // The first '#' parts the description from the title: "Static routes#Lab 3" gives the text
        // "Static routes" and the label "Lab 3". Further '#' stay in the title; with none, the
        // whole text is description and the label stays hidden.
        const auto hash = d.find('#');
        const std::string description = hash == std::string::npos ? d : d.substr(0, hash);
        const std::string title = hash == std::string::npos ? std::string() : d.substr(hash + 1);
        txtdescription->clear();
        txtdescription->setPlainText(QString::fromStdString(description));
        if (!title.empty()) {
            lblnetlabel->setText(QString::fromStdString(title));
            lblnetlabel->adjustSize();
            lblnetlabel->show();
        }
    }
    QImageReader reader(QString::fromStdString(net.diagram_picture_path));
    reader.setDecideFormatFromContent(true);  // earlier designer pictures are bitmaps named .jpg
    const QImage image = reader.read();
    // An unreadable picture is no error: the canvas stays blank and the rest of the window works.
    if (!image.isNull()) picnetdgm->set_picture(QPixmap::fromImage(image));
    fit_picture();
    update_scroll_bars(true);
    // The keys start at the device list: Enter is Select & Exit, Escape is
    // Close; the description is read, not typed in.
    txtdescription->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(Combo1);
    Combo1->setFocus();
}

// The numeric pad's Enter arrives with KeypadModifier, hence the two accepted states. Going
// through click() means a disabled button does nothing.
void FrmNetDgm1::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Escape) {
            Command2->click();
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // A focused button is pressed; elsewhere Enter selects.
            if (auto* b = qobject_cast<QPushButton*>(focusWidget())) b->click();
            else Command1->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void FrmNetDgm1::fit_picture() {
    const int margin = twips_to_px(120);
    // contentsRect() leaves out the frame's border. The hot spots come after the fit because they
    // are placed with the scale it has just set.
    picnetdgm->fit(framnetdgm->contentsRect().adjusted(margin, margin, -margin, -margin));
    place_hot_spots();
}

// Starts from the unscaled rectangles each time, so rounding errors do not add up over many
// resizes.
void FrmNetDgm1::place_hot_spots() {
    for (std::size_t k = 0; k < Image1.size() && k < spot_rects_.size(); ++k)
        Image1[k]->setGeometry(picnetdgm->to_canvas(spot_rects_[k]));
}

void FrmNetDgm1::load_diagram_images() {
    App& app = shell_.app();
    std::string rel = app.state.net.exported_file_path;
    // The stored path may use backslashes; "\labs\net.txt" becomes "labs/net.txt".
    for (char& c : rel)
        if (c == '\\') c = '/';
    while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
    // The leading slashes had to go first: joining a folder with an absolute path drops the
    // folder.
    placement_file_path_ = (app.program_folder / rel).string();
    const auto spots = read_hot_spots(read_text_lines(placement_file_path_));
    // The position k becomes the hot spot's index, and Image1_Click() looks the device up in the
    // same file by it, so no entry may be skipped or reordered here. The file's measures are twips
    // and are kept as picture pixels.
    for (std::size_t k = 0; k < spots.size(); ++k) {
        auto* h = new HotSpotArea(picnetdgm, static_cast<int>(k));
        spot_rects_.emplace_back(static_cast<int>(std::lround(spots[k].left / kTwipsPerPixel)),
                                 static_cast<int>(std::lround(spots[k].top / kTwipsPerPixel)),
                                 static_cast<int>(std::lround(spots[k].width / kTwipsPerPixel)),
                                 static_cast<int>(std::lround(spots[k].height / kTwipsPerPixel)));
        h->setGeometry(spot_rects_.back());
        h->show();
        connect(h, &HotSpotArea::clicked, this, &FrmNetDgm1::Image1_Click);
        Image1.push_back(h);
    }
}

void FrmNetDgm1::show_details(const std::vector<std::string>& lines) {
    List1->clear();
    for (const std::string& l : lines) List1->addItem(QString::fromStdString(l));
}

void FrmNetDgm1::list_device_details() {
    std::string hostname;
    const auto lines = first_device_details(shell_.app(), hostname);
    // The first device's hostname, even an empty one, replaces the "Device list" text.
    Combo1->setEditText(QString::fromStdString(hostname));
    show_details(lines);
}

// Rebuilds the list at each opening, so it follows the current devices. Clearing and refilling an
// editable combo box changes its text, so the text is kept and put back, and signals are blocked
// so that nobody reacts to the states in between.
void FrmNetDgm1::Combo1_DropDown() {
    Combo1->blockSignals(true);
    const QString text = Combo1->currentText();
    Combo1->clear();
    for (const DeviceColumn& c : device_columns(shell_.app())) Combo1->addItem(QString::fromStdString(c.hostname));
    Combo1->setEditText(text);
    Combo1->blockSignals(false);
}

void FrmNetDgm1::Combo1_Click() {
    List1->clear();
    show_details(details_of_hostname(shell_.app(), Combo1->currentText().toStdString()));
}

// False means the device was not selected and the window is still open; the caller decides what
// follows. On success the view is synced before close(), whose handler gives the console the
// focus. Without a console the selection is made with a null one.
bool FrmNetDgm1::select(const std::string& hostname) {
    FrmRoutSim* console = shell_.console();
    if (!select_device(shell_.app(), console ? &console->console() : nullptr, hostname)) return false;
    if (console && console->consoleView()) console->consoleView()->sync();
    close();
    return true;
}

void FrmNetDgm1::Command1_Click() {
    // An empty text or a name of no device closes without a selection.
    if (!select(Combo1->currentText().toStdString())) close();
}

void FrmNetDgm1::Command2_Click() { close(); }

// Reads the placement file anew and takes the entry at k. A hot spot whose device has no hostname
// is ignored and the window stays open.
void FrmNetDgm1::Image1_Click(int k) {
    std::string device;
    if (!placement_file_path_.empty()) device = hot_spot_device(read_text_lines(placement_file_path_), k);
    const std::string hostname(trim(device_hostname(shell_.app(), device)));
    if (hostname.empty()) return;
    select(hostname);
}

QPoint FrmNetDgm1::canvas_scale(QPoint px) const {
    return coordinates_ ? px : QPoint(px.x() * kTwipsPerPixel, px.y() * kTwipsPerPixel);
}

// Returns the device whose square contains the position, or an empty string. Where squares
// overlap, the lowest rowid wins. A device at (100, 40) answers to x 100 to 130 and y 40 to 70.
std::string FrmNetDgm1::device_at(QPoint at) {
    // Device positions are the designer's pixels: tested in coordinate mode only.
    if (!coordinates_) return {};
    const QPoint p = canvas_scale(at);
    // A database error counts as no device here: a press does nothing and the cursor stays an
    // arrow.
    try {
        Stmt s = shell_.app().db.prepare("SELECT hostname, xpos, ypos FROM devicenames ORDER BY rowid");
        while (s.next()) {
            const auto x = s.integer(1), y = s.integer(2);
            if (x <= p.x() && p.x() <= x + kDeviceSquare && y <= p.y() && p.y() <= y + kDeviceSquare)
                return s.is_null(0) ? std::string() : s.text(0);
        }
    } catch (const DbError&) {
    }
    return {};
}

// The name found in the table is still resolved through device_hostname(); if either step gives
// nothing, the press is ignored.
void FrmNetDgm1::picnetdgm_MouseDown(QPoint at) {
    const std::string device = device_at(at);
    if (device.empty()) return;
    const std::string hostname = device_hostname(shell_.app(), device);
    if (hostname.empty()) return;
    select(hostname);
}

// Outside coordinate mode this sets the arrow; the hot spots bring their own hand cursor.
void FrmNetDgm1::picnetdgm_MouseMove(QPoint at) {
    picnetdgm->setCursor(device_at(at).empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// Scrolling moves the canvas under the frame, which clips it: value 0 puts the left edge at 100
// twips, value 1000 at -900.
void FrmNetDgm1::hscrnetdgm_Change(int value) {
    picnetdgm->move(twips_to_px(100 - value), picnetdgm->y());
}

void FrmNetDgm1::vscrnetdgm_Change(int value) {
    picnetdgm->move(picnetdgm->x(), twips_to_px(220 - value));
}

// The overflow is how far the canvas reaches past the frame's far edge, in twips: a bottom at 6000
// in a frame of 5775 gives the vertical bar a maximum of 225. Both are measured before either bar
// is touched, since a changed value moves the canvas. A fitted picture lies inside the frame, so
// both bars are then hidden.
void FrmNetDgm1::update_scroll_bars(bool reset) {
    const int ch = px_to_twips(picnetdgm->y() + picnetdgm->height()) - px_to_twips(framnetdgm->height());
    const int cw = px_to_twips(picnetdgm->x() + picnetdgm->width()) - px_to_twips(framnetdgm->width());
    if (reset) {
        for (QScrollBar* s : {hscrnetdgm, vscrnetdgm}) {
            // Unblocked, the reset would run the change handlers and move the canvas from where
            // fit_picture() put it.
            s->blockSignals(true);
            s->setValue(0);
            s->blockSignals(false);
            s->hide();
        }
    }
    auto apply = [](QScrollBar* s, int overflow) {
        if (overflow > 0) {
            s->setMaximum(overflow);
            s->show();
            s->raise();
        } else {
            s->setValue(0);
            s->hide();
        }
    };
    apply(vscrnetdgm, ch);
    apply(hscrnetdgm, cw);
}

void FrmNetDgm1::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The resizer goes first: the font is measured from the list's new size, the picture from the
    // frame's new size, and the bars from the fitted canvas.
    form_resizer(shell_.app()).resize_form(*this);
    scale_details_font();
    fit_picture();
    if (lblnetlabel->isVisible()) lblnetlabel->adjustSize();
    update_scroll_bars(false);
}

// The resizer keeps a list box's font; the details grow and shrink with
// their box, so that its lines read alike at every size of the window.
void FrmNetDgm1::scale_details_font() {
    // Qt reports -1 for a font set in pixels; such a font is left alone.
    if (list_font_points_ <= 0) return;
    const double across = List1->width() / static_cast<double>(twips_to_px(4215));
    const double down = List1->height() / static_cast<double>(twips_to_px(2670));
    // The tighter direction counts: a box twice as wide and 1.5 times as high turns 10 points into
    // 15.
    const double scale = std::min(across, down);
    if (scale <= 0) return;
    QFont f = List1->font();
    // Scaled from the designed size and not from the current font, which would compound with each
    // resize. Five points is the floor.
    f.setPointSizeF(std::max(5.0, list_font_points_ * scale));
    List1->setFont(f);
}

void FrmNetDgm1::give_console_focus() {
    FrmRoutSim* console = shell_.console();
    if (!console) return;
    // Enabling comes first, since a disabled widget cannot take the focus. The view is synced last
    // so that it shows the state after the End key.
    console->setEnabled(true);
    if (console->consoleView()) {
        console->consoleView()->setFocus();
        console->console().press(console::Key::of(console::KeyCode::End));
        console->consoleView()->sync();
    }
}

void FrmNetDgm1::closeEvent(QCloseEvent* e) {
    // Qt can deliver more than one close event; the focus, the picture and the saved placement are
    // handled on the first.
    if (!closed_) {
        closed_ = true;
        give_console_focus();
        picnetdgm->release_picture();
        save_window_placement(*this, kSection, settings_file("velmora"));
    }
    e->accept();
}

}  // namespace velmora
