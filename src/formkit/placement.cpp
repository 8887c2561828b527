#include "formkit/placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

#include "formkit/modresize.h"

namespace velmora {

namespace {

QSettings open_settings(const std::filesystem::path& settings) {
    return QSettings(QString::fromStdString(settings.string()), QSettings::IniFormat);
}

std::optional<double> number(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The stored size is the outer one, frame included, but only the inner size
// can be set. Once the window manager has framed the shown window (which it
// does a moment after the show), the inner size is set to the stored outer
// size less the frame. Without a frame nothing changes.
class OuterSizeFixer : public QObject {
public:
    OuterSizeFixer(QWidget* form, QSize outer) : QObject(form), form_(form), outer_(outer) {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != form_ || done_) return false;
        switch (e->type()) {
            case QEvent::Show:
                // Give up once the window has stood a while without a frame.
                QTimer::singleShot(3000, this, [this] { finish(); });
                check();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (form_->isVisible()) check();
                break;
            default: break;
        }
        return false;
    }

private:
    void check() {
        if (form_->isMaximized() || form_->isMinimized()) return finish();
        const QRect frame = form_->frameGeometry(), inner = form_->geometry();
        const QSize margins(frame.width() - inner.width(), frame.height() - inner.height());
        if (margins.width() <= 0 && margins.height() <= 0) return;
        done_ = true;
        form_->resize(outer_ - margins);
        finish();
    }
    void finish() {
        done_ = true;
        form_->removeEventFilter(this);
        deleteLater();
    }

    QWidget* form_;
    QSize outer_;
    bool done_ = false;
};

bool on_a_screen(const QRect& outer) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return true;
    for (QScreen* s : screens)
        if (s->availableGeometry().intersects(outer)) return true;
    return false;
}

// Keeps its window within the work area at each show; see keep_in_work_area.
class WorkAreaKeeper : public QObject {
public:
    WorkAreaKeeper(QWidget* window, bool centred) : QObject(window), window_(window), centred_(centred) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != window_) return false;
        switch (e->type()) {
            case QEvent::Show:
                framed_ = false;
                watching_ = true;
                apply();
                // The frame comes a moment after the show; past a while a
                // window without one is left as placed.
                QTimer::singleShot(3000, this, [this] { watching_ = false; });
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (watching_ && !framed_ && window_->isVisible() && has_frame()) {
                    framed_ = true;
                    watching_ = false;
                    QTimer::singleShot(0, this, [this] { apply(); });
                }
                break;
            default: break;
        }
        return false;
    }

private:
    bool has_frame() const { return window_->frameGeometry() != window_->geometry(); }
    void apply() {
        if (!window_->isWindow() || (window_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized |
                                                                 Qt::WindowFullScreen)))
            return;
        const QRect outer = window_->frameGeometry(), inner = window_->geometry();
        const QRect area = work_area_of(outer);
        QRect placed = within_area(outer, area);
        if (centred_) placed.moveCenter(area.center());
        if (placed == outer) return;
        window_->move(placed.topLeft());
        if (placed.size() != outer.size())
            window_->resize((placed.size() - (outer.size() - inner.size())).expandedTo(QSize(1, 1)));
    }

    QWidget* window_;
    bool centred_;
    bool framed_ = false, watching_ = false;
};

}  // namespace

QRect work_area_of(const QRect& outer) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return outer;
    QScreen* best_screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen() : screens.front();
    long best = -1;
    for (QScreen* s : screens) {
        const QRect area = s->availableGeometry();
        // The largest overlap, else the least distance.
        const QRect common = area.intersected(outer);
        const long overlap = common.isEmpty() ? 0 : static_cast<long>(common.width()) * common.height();
        const long score = overlap > 0 ? (1L << 40) + overlap : (1L << 40) - (area.center() - outer.center()).manhattanLength();
        if (score > best) {
            best = score;
            best_screen = s;
        }
    }
    return best_screen->availableGeometry();
}

QRect within_area(const QRect& outer, const QRect& area) {
    if (area.isEmpty()) return outer;
    const QSize size = outer.size().boundedTo(area.size());
    return QRect(QPoint(std::clamp(outer.left(), area.left(), area.right() + 1 - size.width()),
                        std::clamp(outer.top(), area.top(), area.bottom() + 1 - size.height())),
                 size);
}

void keep_in_work_area(QWidget& window, bool centred) {
    for (QObject* c : window.children())
        if (dynamic_cast<WorkAreaKeeper*>(c)) return;
    new WorkAreaKeeper(&window, centred);
}

QRect place_beside(const QWidget& window, const QWidget& other, int least_width) {
    const QRect beside = other.frameGeometry();
    const QRect area = work_area_of(beside);
    const QRect outer = window.frameGeometry();
    const int height = std::min(outer.height(), area.height());
    const int top = std::clamp(beside.top(), area.top(), area.bottom() + 1 - height);
    const int right_room = area.right() - beside.right();  // columns right of the frame
    const int left_room = beside.left() - area.left();
    const int room = std::max(right_room, left_room);
    if (room < std::min(outer.width(), least_width)) return QRect();
    const int width = std::min(outer.width(), room);
    if (right_room >= left_room) return QRect(beside.right() + 1, top, width, height);
    return QRect(beside.left() - width, top, width, height);
}

std::optional<std::int16_t> placement_value(const QString& text) {
    const std::optional<double> v = number(text);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);  // ties to even
    if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

void restore_window_placement(QWidget& form, const QString& section, const std::filesystem::path& settings,
                              FormResizer& resizer) {
    keep_in_work_area(form);
    QSettings st = open_settings(settings);
    st.beginGroup(section);
    const QString max_text = st.value("Max").toString();
    if (max_text.trimmed().isEmpty()) return;
    const std::optional<double> max = number(max_text);
    if (!max) return;
    if (*max == 2) {
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
        resizer.resize_form(form);
        return;
    }
    if (*max == 1) return;
    const QString keys[4] = {"Left", "Top", "Width", "Height"};
    std::optional<std::int16_t> v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = placement_value(st.value(keys[i]).toString());
        if (!v[i]) return;  // missing, not a number or out of range: the designed placement
    }
    QRect outer(twips_to_px(*v[0]), twips_to_px(*v[1]), twips_to_px(*v[2]), twips_to_px(*v[3]));
    // A size no one can use (a damaged file) or a place on a screen that went
    // away: the designed placement, on the current screen.
    if (outer.width() < kLeastPlacedWidth || outer.height() < kLeastPlacedHeight || !on_a_screen(outer)) return;
    // The first rescale records the designed size, not the stored one.
    resizer.resize_form(form);
    // A placement partly off the work area (a window closed while pushed
    // above the top, a screen that became smaller) comes wholly onto it.
    outer = within_area(outer, work_area_of(outer));
    form.move(outer.topLeft());
    form.resize(outer.size());
    new OuterSizeFixer(&form, outer.size());
}

void set_outer_geometry(QWidget& window, const QRect& outer) {
    // Moving a window places its frame; the size set is the inner one.
    const QRect frame = window.frameGeometry(), inner = window.geometry();
    const QSize margins(frame.width() - inner.width(), frame.height() - inner.height());
    window.move(outer.topLeft());
    window.resize((outer.size() - margins).expandedTo(QSize(1, 1)));
    if (margins.width() <= 0 && margins.height() <= 0) new OuterSizeFixer(&window, outer.size());
}

namespace {
// Where a window stood before it went on top: its outer geometry in the normal
// state and whether it was maximised.
constexpr const char* kBeforeOnTop = "velmora_before_on_top";
constexpr const char* kMaximisedBeforeOnTop = "velmora_maximised_before_on_top";
}  // namespace

void set_always_on_top(QWidget& window, bool on) {
    const bool was_on_top = window.windowFlags() & Qt::WindowStaysOnTopHint;
    if (on && !was_on_top) {
        QRect outer = window.frameGeometry();
        if (window.isMaximized() || window.isMinimized()) {
            const QRect frame = window.frameGeometry(), inner = window.geometry();
            outer = window.normalGeometry().adjusted(frame.left() - inner.left(), frame.top() - inner.top(),
                                                     frame.right() - inner.right(), frame.bottom() - inner.bottom());
        }
        window.setProperty(kBeforeOnTop, outer);
        window.setProperty(kMaximisedBeforeOnTop, window.isMaximized());
    }
    window.setAttribute(Qt::WA_ShowWithoutActivating, true);
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (window.isMaximized() || window.isMinimized()) window.showNormal();
    // The sizes are the whole window's, frame and title bar included.
    if (on) {
        set_outer_geometry(window, QRect(0, 100, 800, 150));
        window.show();
        return;
    }
    const QVariant before = window.property(kBeforeOnTop);
    const bool maximised = window.property(kMaximisedBeforeOnTop).toBool();
    window.setProperty(kBeforeOnTop, QVariant());
    window.setProperty(kMaximisedBeforeOnTop, QVariant());
    if (!before.isValid()) {
        set_outer_geometry(window, QRect(0, 0, 500, 500));
        window.show();
        return;
    }
    set_outer_geometry(window, before.toRect());
    if (maximised) window.showMaximized();
    else window.show();
}

void leave_always_on_top_quietly(QWidget& window) {
    const QVariant before = window.property(kBeforeOnTop);
    if (!(window.windowFlags() & Qt::WindowStaysOnTopHint) || !before.isValid()) return;
    set_outer_geometry(window, before.toRect());
    if (window.property(kMaximisedBeforeOnTop).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void save_window_placement(const QWidget& form, const QString& section, const std::filesystem::path& settings) {
    if (form.isMinimized()) return;
    QSettings st = open_settings(settings);
    st.beginGroup(section);
    if (form.isMaximized()) {
        st.setValue("Max", "2");
        return;
    }
    const QRect outer = form.frameGeometry();
    st.setValue("Left", QString::number(px_to_twips(outer.x())));
    st.setValue("Top", QString::number(px_to_twips(outer.y())));
    st.setValue("Width", QString::number(px_to_twips(outer.width())));
    st.setValue("Height", QString::number(px_to_twips(outer.height())));
    st.setValue("Max", "0");
}

}  // namespace velmora
