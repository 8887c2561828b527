// Window placement kept between runs. Each program keeps its own settings
// file (`settings_file(program)`), one group per window, five text values:
// `Left`, `Top`, `Width`, `Height` (the outer geometry in twips) and `Max`
// ("0" after a close in the normal state, "2" after a maximised close). A
// maximised close writes only `Max`; a minimised close writes nothing.
#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

class QRect;
class QWidget;

namespace velmora {

class FormResizer;

// A stored geometry value: the decimal text of a number of twips, rounded to
// a whole number (ties to even). Nothing for empty text, text that is not a
// number, or a value outside the 16-bit range.
std::optional<std::int16_t> placement_value(const QString& text);

// Applies the stored placement of `section` to the form, in its load before
// the first show. Nothing stored: the designed placement stays and the form
// is not rescaled. `Max` 2: maximised, then rescaled (so the resizer records
// the designed size). `Max` 1: nothing. Otherwise, with all four geometry
// values present and valid: rescaled first, then moved and sized. A missing,
// non-numeric or out-of-range value keeps the whole designed placement.
void restore_window_placement(QWidget& form, const QString& section, const std::filesystem::path& settings,
                              FormResizer& resizer);

// Places a window by its outer geometry, frame and title bar included: the
// frame's top left corner at `outer.topLeft()`, the whole window
// `outer.size()`. Before the window manager has framed the window its frame
// is not known; the size is then corrected once the frame is there.
void set_outer_geometry(QWidget& window, const QRect& outer);

// The outer geometry a window would have at `outer`, moved so that its title
// bar lies on a screen: a title bar that lies wholly on one of the screens
// stays; otherwise the window moves onto the screen nearest to it, just far
// enough to show its title bar.
QRect title_bar_on_screen(const QRect& outer);

// Always On Top of the manual windows: on, a topmost strip 800 x 150 at the
// left edge 100 pixels down; off, the window back where it stood and as large
// as it was before it went on top (maximised again when it was), or a plain
// 500 x 500 window at the top left when it never went on top.
void set_always_on_top(QWidget& window, bool on);
// Puts a window that is on top back where it stood before, without showing it
// (before its placement is saved at a close); nothing for a window not on top.
void leave_always_on_top_quietly(QWidget& window);

// Writes the form's placement into `section`, as described above.
void save_window_placement(const QWidget& form, const QString& section, const std::filesystem::path& settings);

}  // namespace velmora
