/*
 * Rescales a window's controls in proportion to its client area. When a window is first measured,
 * its size and those of its named controls are recorded in twips under their object names. Later
 * calls turn the current client size into whole percentages of that record and apply them to the
 * recorded values, not the current ones, so rounding does not build up over many resizes.
 * resize_form drives this through width_percent, height_percent and apply. Line widgets take part
 * with their end points instead of a rectangle.
 */
#include "formkit/modresize.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <cmath>
#include <limits>

#include "common/app.h"

namespace velmora {

// Rounds to the nearest pixel, with halves going away from zero.
int twips_to_px(std::int32_t twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

// ------------------------------------------------------------------- lines

LineControl::LineControl(QWidget* parent) : QWidget(parent) {
    // Clicks on the line reach the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setProperty("controlKind", "line");
}

void LineControl::set_line(int x1, int y1, int x2, int y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    place();
}

void LineControl::set_border_width(int w) {
    // A width below 1 is raised to 1, so place never gives a flat line a height or width of zero.
    border_ = std::max(1, w);
    place();
}

void LineControl::set_color(const QColor& c) {
    color_ = c;
    update();
}

// The widget covers the line's bounds; a wide line is drawn inside them.
void LineControl::place() {
    const int l = std::min(x1_, x2_), r = std::max(x1_, x2_);
    const int t = std::min(y1_, y2_), b = std::max(y1_, y2_);
    // A horizontal line from (10, 20) to (110, 20) with border 3 gets a widget at (10, 20) of 100
    // by 3 pixels; without the border as a minimum its height would be 0.
    setGeometry(l, t, std::max(r - l, border_), std::max(b - t, border_));
    update();
}

void LineControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The end points are kept in the parent's coordinates, while the painter works from the
    // widget's own corner, so the corner is subtracted.
    const QPoint o = geometry().topLeft();
    const QPoint a(x1_ - o.x(), y1_ - o.y()), b(x2_ - o.x(), y2_ - o.y());
    if (a.y() == b.y()) {
        p.fillRect(QRect(std::min(a.x(), b.x()), 0, std::abs(b.x() - a.x()), border_), color_);
    } else if (a.x() == b.x()) {
        p.fillRect(QRect(0, std::min(a.y(), b.y()), border_, std::abs(b.y() - a.y())), color_);
    } else {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color_, border_));
        p.drawLine(a, b);
    }
}

// ---------------------------------------------------------------- helpers

namespace {

// a × b ÷ d with a 32-bit product, truncated toward zero; nothing when the
// product does not fit 32 bits (the step is then skipped).
std::optional<std::int32_t> scaled(std::int32_t a, int b, int d) {
    // The product is formed in 64 bits so that the range test itself cannot overflow. 4500 at 150
    // percent gives 675000 / 100 = 6750; at 150 percent a value above 14316557 gives nothing.
    const std::int64_t prod = static_cast<std::int64_t>(a) * b;
    if (prod < std::numeric_limits<std::int32_t>::min() || prod > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(prod / d);
}

std::int32_t whole_points(const QFont& f) {
    const double pt = f.pointSizeF();
    // Qt reports -1 for a font sized in pixels; the 0 returned here makes apply leave that font
    // alone. Otherwise 9.75 becomes 10, and 10.5 also becomes 10.
    if (pt <= 0) return 0;
    return static_cast<std::int32_t>(std::nearbyint(pt));  // ties to even
}

bool has_font(ControlKind k) { return k != ControlKind::Line; }

// The number of a control that shares its name with others; nothing when the property is absent or
// is not a number.
std::optional<int> control_index(const QWidget& w) {
    const QVariant v = w.property("index");
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? std::optional<int>(i) : std::nullopt;
}

bool is_control(const QWidget* w) {
    const QString name = w->objectName();
    // An object name is what records are found by, so unnamed widgets are left out, as are Qt's
    // internal children, whose names start with "qt_".
    return !name.isEmpty() && !name.startsWith("qt_") && !w->isWindow() && !w->property("resizerSkip").toBool();
}

// Containers whose children are controls too: plain widgets, frames and
// group boxes, and what marks itself as a container.
bool is_container(const QWidget* w) {
    if (w->property("resizerContainer").toBool()) return true;
    const char* cls = w->metaObject()->className();
    // The class name is compared exactly because labels, text boxes and lists also derive from
    // QFrame, and their inner widgets must not be scaled. A derived class with its own meta-object
    // needs "resizerContainer" to be entered, unless it is a group box.
    return qstrcmp(cls, "QWidget") == 0 || qstrcmp(cls, "QFrame") == 0 || qobject_cast<const QGroupBox*>(w);
}

void collect(QWidget* parent, std::vector<QWidget*>& out) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        if (is_control(w)) out.push_back(w);
        // An unnamed container is not scaled itself, but its children are still gathered.
        // "resizerSkip" cuts off the whole branch below a widget.
        if (is_container(w) && !w->property("resizerSkip").toBool()) collect(w, out);
    }
}

}  // namespace

// The "controlKind" property wins over the widget's class, so a custom widget can declare what it
// should be treated as; an unknown word there gives Other without trying the class. The kind
// decides how apply treats the font and the height.
ControlKind FormResizer::control_kind(const QWidget& w) {
    const QString k = w.property("controlKind").toString();
    if (!k.isEmpty()) {
        static const std::pair<const char*, ControlKind> names[] = {
            {"line", ControlKind::Line},         {"label", ControlKind::Label},
            {"button", ControlKind::CommandButton}, {"option", ControlKind::OptionButton},
            {"check", ControlKind::CheckBox},     {"frame", ControlKind::Frame},
            {"text", ControlKind::TextBox},       {"combo", ControlKind::ComboBox},
            {"richtext", ControlKind::RichTextBox}, {"list", ControlKind::ListBox},
            {"drive", ControlKind::DriveListBox}, {"picture", ControlKind::PictureBox},
        };
        for (const auto& [n, kind] : names)
            if (k == QLatin1String(n)) return kind;
        return ControlKind::Other;
    }
    if (qobject_cast<const LineControl*>(&w)) return ControlKind::Line;
    if (qobject_cast<const QLabel*>(&w)) return ControlKind::Label;
    if (qobject_cast<const QRadioButton*>(&w)) return ControlKind::OptionButton;
    if (qobject_cast<const QCheckBox*>(&w)) return ControlKind::CheckBox;
    if (qobject_cast<const QPushButton*>(&w)) return ControlKind::CommandButton;
    if (qobject_cast<const QGroupBox*>(&w)) return ControlKind::Frame;
    if (qobject_cast<const QComboBox*>(&w)) return ControlKind::ComboBox;
    if (qobject_cast<const QLineEdit*>(&w)) return ControlKind::TextBox;
    if (qobject_cast<const QPlainTextEdit*>(&w)) return ControlKind::TextBox;
    if (qobject_cast<const QTextEdit*>(&w)) return ControlKind::RichTextBox;
    if (qobject_cast<const QListView*>(&w)) return ControlKind::ListBox;
    return ControlKind::Other;
}

// For a main window the area that counts is the central widget, so menu and status bars do not
// enter the percentages.
QWidget* FormResizer::form_client(QWidget& form) {
    if (auto* mw = qobject_cast<QMainWindow*>(&form)) {
        if (QWidget* c = mw->centralWidget()) {
            // Before the first show the layout has not placed the client yet.
            if (!form.isVisible() && form.layout()) form.layout()->activate();
            return c;
        }
    }
    return &form;
}

std::vector<QWidget*> FormResizer::form_controls(QWidget& form) {
    std::vector<QWidget*> out;
    collect(form_client(form), out);
    return out;
}

// Keeps zero sizes out of the records, since the recorded client size is the divisor in both
// percent methods.
bool FormResizer::measurable(QWidget& form) {
    if (form.isMinimized()) return false;
    const QWidget* c = form_client(form);
    return c->width() > 0 && c->height() > 0;
}

// ---------------------------------------------------------------- records

int FormResizer::find_form_record(const QWidget& form) const {
    const std::string name = form.objectName().toStdString();
    for (std::size_t i = 0; i < windows_.size(); ++i)
        if (windows_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The size at this moment becomes the window's 100 percent. Only the two scale fields feed the
// percentages; the outer frame is stored beside them.
int FormResizer::register_form(QWidget& form) {
    GeometryRecord r;
    r.name = form.objectName().toStdString();
    const QRect outer = form.frameGeometry();
    r.top = px_to_twips(outer.y());
    r.left = px_to_twips(outer.x());
    r.height = px_to_twips(outer.height());
    r.width = px_to_twips(outer.width());
    const QWidget* client = form_client(form);
    r.scale_height = px_to_twips(client->height());
    r.scale_width = px_to_twips(client->width());
    windows_.push_back(std::move(r));
    const int pos = static_cast<int>(windows_.size()) - 1;
    // The window's record goes in first because its name is passed on by reference;
    // register_control adds to controls_ only, so that reference stays valid.
    for (QWidget* c : form_controls(form))
        if (find_control_record(*c, windows_[pos].name) == -1) register_control(*c, windows_[pos].name);
    return pos;
}

int FormResizer::find_control_record(const QWidget& control, const std::string& form_name) const {
    const std::string name = control.objectName().toStdString();
    const std::optional<int> index = control_index(control);
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const GeometryRecord& r = controls_[i];
        // A control without an index matches the first record of its name; one with an index needs
        // its own.
        if (r.form_name == form_name && r.name == name && (!index || r.index == *index))
            return static_cast<int>(i);
    }
    return -1;
}

int FormResizer::register_control(QWidget& control, const std::string& form_name) {
    GeometryRecord r;
    r.name = control.objectName().toStdString();
    r.index = control_index(control).value_or(0);
    r.form_name = form_name;
    // For a line the four size fields hold end points: top and left are y1 and x1, height and
    // width are y2 and x2. apply reads them back the same way.
    if (auto* line = qobject_cast<LineControl*>(&control)) {
        r.top = px_to_twips(line->y1());
        // Horizontal positions go through offscreen_left, and apply takes kOffscreenShift off for
        // a control whose current x is negative.
        r.left = offscreen_left(px_to_twips(line->x1()));
        r.height = px_to_twips(line->y2());
        r.width = offscreen_left(px_to_twips(line->x2()));
    } else {
        const QRect g = control.geometry();
        r.top = px_to_twips(g.y());
        r.left = offscreen_left(px_to_twips(g.x()));
        r.height = px_to_twips(g.height());
        r.width = px_to_twips(g.width());
        if (has_font(control_kind(control))) r.font_size = whole_points(control.font());
    }
    controls_.push_back(std::move(r));
    return static_cast<int>(controls_.size()) - 1;
}

// Registers the window if it has no record yet, so the first answer is 100. A client recorded at
// 6000 twips and now 9000 wide gives 900000 / 6000 = 150; fractions of a percent are cut off.
std::optional<int> FormResizer::width_percent(QWidget& form) {
    if (!measurable(form)) return std::nullopt;
    int pos = find_form_record(form);
    if (pos < 0) pos = register_form(form);
    const std::int64_t now = static_cast<std::int64_t>(px_to_twips(form_client(form)->width())) * 100;
    return static_cast<int>(now / windows_[pos].scale_width);
}

std::optional<int> FormResizer::height_percent(QWidget& form) {
    if (!measurable(form)) return std::nullopt;
    int pos = find_form_record(form);
    if (pos < 0) pos = register_form(form);
    const std::int64_t now = static_cast<std::int64_t>(px_to_twips(form_client(form)->height())) * 100;
    return static_cast<int>(now / windows_[pos].scale_height);
}

// --------------------------------------------------------------- rescaling

void FormResizer::resize_form(QWidget& form) {
    // Moving controls can raise resize events that lead back here; the flag turns such nested
    // calls away.
    if (resizing_) return;
    if (!measurable(form)) return;  // a window at zero size is not registered
    const std::vector<QWidget*> controls = form_controls(form);
    if (controls.empty()) return;
    resizing_ = true;
    // Both percentages are taken before any control moves, and the first of these calls also
    // creates the records that the loop looks up.
    const std::optional<int> pw = width_percent(form);
    const std::optional<int> ph = height_percent(form);
    if (pw && ph) {
        const std::string form_name = form.objectName().toStdString();
        for (QWidget* c : controls) {
            const int r = find_control_record(*c, form_name);
            // A control added after the window was registered has no record of its own and, unless
            // its name matches one, keeps its geometry.
            if (r >= 0) apply(*c, controls_[r], *pw, *ph);
        }
    }
    resizing_ = false;
}

void FormResizer::apply(QWidget& control, const GeometryRecord& r, int pw, int ph) {
    const ControlKind kind = control_kind(control);

    if (auto* line = qobject_cast<LineControl*>(&control)) {
        int x1 = line->x1(), y1 = line->y1(), x2 = line->x2(), y2 = line->y2();
        if (auto v = scaled(r.left, pw, 100)) x1 = twips_to_px(line->x1() < 0 ? *v - kOffscreenShift : *v);
        if (auto v = scaled(r.top, ph, 100)) y1 = twips_to_px(*v);
        if (auto v = scaled(r.width, pw, 100)) x2 = twips_to_px(line->x2() < 0 ? *v - kOffscreenShift : *v);
        if (auto v = scaled(r.height, ph, 100)) y2 = twips_to_px(*v);
        line->set_line(x1, y1, x2, y2);
        return;
    }

    const QRect now = control.geometry();
    // Starting from the current geometry means that a value whose scaling is skipped simply stays
    // as it is.
    int left = now.x(), top = now.y(), width = now.width(), height = now.height();
    if (auto v = scaled(r.left, pw, 100)) left = twips_to_px(now.x() < 0 ? *v - kOffscreenShift : *v);
    if (auto v = scaled(r.top, ph, 100)) top = twips_to_px(*v);
    if (auto v = scaled(r.width, pw, 100)) width = twips_to_px(*v);
    if (auto v = scaled(r.height, ph, 100)) height = twips_to_px(*v);
    const bool designer = variant_ == ResizerVariant::Designer;
    // Fonts follow the width percentage only. A recorded 10 points at 150 percent gives 15 in the
    // designer, but 1500 / 110 = 13 elsewhere; even at 100 percent the other variant sets 9.
    const std::optional<std::int32_t> font = scaled(r.font_size, pw, designer ? 100 : 110);

    // The device pictures of the diagram window are placed by that window.
    if (!designer && control.objectName() == QLatin1String("Image1")) {
        left = now.x();
        top = now.y();
        width = now.width();
        height = now.height();
    }

    bool scale_font = false;
    switch (kind) {
        case ControlKind::Label:
        case ControlKind::CommandButton:
        case ControlKind::OptionButton:
        case ControlKind::CheckBox:
        case ControlKind::Frame:
        case ControlKind::TextBox:
        case ControlKind::ComboBox:
        case ControlKind::DriveListBox: scale_font = true; break;
        case ControlKind::RichTextBox: scale_font = !designer; break;
        default: break;
    }
    // A small font can be cut to 0, as 8 points at 10 percent is, and is then left unchanged
    // because Qt needs a size above zero.
    if (font && *font > 0) {
        if (scale_font) {
            QFont f = control.font();
            f.setPointSize(*font);
            control.setFont(f);
        } else if (designer && kind == ControlKind::ListBox) {
            // In the designer, lists are given a fixed-pitch bold face instead of a scaled copy of
            // their own font.
            QFont f("Courier New");
            f.setBold(true);
            f.setPointSize(*font);
            control.setFont(f);
        }
    }

    if (kind == ControlKind::ComboBox) {
        control.move(left, top);
        // A combo box keeps its current height; only its position and width follow the window.
        control.resize(std::max(0, width), control.height());
    } else {
        control.setGeometry(left, top, std::max(0, width), std::max(0, height));
    }
}

namespace {

// The program's one set of rescaling records, made by the first window that
// rescales.
struct ProgramResizer {
    std::unique_ptr<FormResizer> resizer;
};

}  // namespace

// Created on first use and kept in the App's caches, so windows passing the same App share one set
// of records. The designer window uses a separate resizer of its own variant.
FormResizer& form_resizer(App& app) {
    auto& r = app.caches.get<ProgramResizer>().resizer;
    if (!r) r = std::make_unique<FormResizer>(ResizerVariant::Simulator);
    return *r;
}

}  // namespace velmora
