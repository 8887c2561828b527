// Menu hints: while the learner moves through the main window's menus, the
// status bar's panel describes the highlighted item in a sentence.
#pragma once

#include <QString>

class QLabel;
class QMenuBar;

namespace velmora {

// The hint of a menu caption, compared whole and with case, the "&" of the
// access key included; empty for any other caption (separators, top-level
// menus).
QString menu_hint_text(const QString& caption);

// Follows the highlighted item of every menu of the bar: the panel shows its
// hint, and is emptied on a separator, on a top-level title and when a menu
// closes. Installed once, by the main window's load.
void install_menu_hints(QMenuBar& bar, QLabel& panel);

}  // namespace velmora
