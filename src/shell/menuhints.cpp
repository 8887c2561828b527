/*
 * Shows a sentence for the highlighted menu item in a label. Installation walks the menu bar and,
 * recursively, each submenu, connecting the hovered signals to a lookup by caption. An event
 * filter on each menu covers the pointer positions for which no hovered signal comes. Only menus
 * and submenus present at installation are followed, so the bar must be complete by then.
 */
#include "shell/menuhints.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>

namespace velmora {

// The caption is the only link between menu and hint: when a menu text changes, its entry here
// must change too, or the panel silently stays empty.
QString menu_hint_text(const QString& caption) {
    static const std::pair<const char*, const char*> hints[] = {
        {"&Router Simulator",
         "Opens Router Simulator window, where in you can practice commands using a single router interface. "
         "Useful for beginners."},
        {"&Switch Simulator",
         "Opens Switch Simulator window, where in you can practice commands using a single switch interface. "
         "Useful for beginners."},
        {"&Network Simulator",
         "Opens a Network Simulator window, which may consist of a network of routers and switches. Several labs "
         "are also available."},
        {"E&xit", "Exits the application"},
        {"Open Network Designer",
         "Opens Network Designer window wherein you can design your own network consisting of routers,switches, "
         "and work stations."},
        {"&Networking Essentials",
         "Opens networking essentials manual. It consists of important information useful for beginners."},
        {"&Lab Exercises", "Opens Lab Manual. You will find several pre-defined labs for hands-on practice."},
        {"&Contents", "Contents"},
        {"&Disclaimer", "Disclaimer"},
        {"&About", "Displays the about window"},
    };
    for (const auto& [c, h] : hints)
        if (caption == QLatin1String(c)) return QString::fromLatin1(h);
    return {};
}

namespace {

// Empties the panel when the pointer moves onto a separator or off the
// items: the menu reports only items it can highlight.
class SeparatorWatch : public QObject {
public:
    // The menu becomes the parent and deletes the watcher with itself, which is why follow() can
    // create one without keeping the pointer.
    SeparatorWatch(QMenu* menu, QLabel* panel) : QObject(menu), menu_(menu), panel_(panel) {
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == menu_ && e->type() == QEvent::MouseMove && panel_) {
            const QAction* a = menu_->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (!a || a->isSeparator()) panel_->clear();
        }
        // False lets the menu handle the event as usual; true would swallow the mouse move and
        // stop the highlighting.
        return false;
    }

private:
    QMenu* menu_;
    // Turns null when the label is destroyed, so a mouse move arriving after that does nothing.
    QPointer<QLabel> panel_;
};

void follow(QMenu* menu, QLabel* panel) {
    // The panel is also the context object of the connection, so the lambda is disconnected when
    // the panel goes and its captured pointer is not used afterwards.
    QObject::connect(menu, &QMenu::hovered, panel, [panel](QAction* a) {
        panel->setText(a->isSeparator() ? QString() : menu_hint_text(a->text()));
    });
    QObject::connect(menu, &QMenu::aboutToHide, panel, [panel] { panel->clear(); });
    new SeparatorWatch(menu, panel);
    for (QAction* a : menu->actions())
        if (QMenu* sub = a->menu()) follow(sub, panel);
}

}  // namespace

void install_menu_hints(QMenuBar& bar, QLabel& panel) {
    QLabel* p = &panel;
    // A top-level title has no hint of its own.
    QObject::connect(&bar, &QMenuBar::hovered, p, [p](QAction* a) { p->setText(menu_hint_text(a->text())); });
    for (QAction* a : bar.actions())
        if (QMenu* m = a->menu()) follow(m, p);
}

}  // namespace velmora
