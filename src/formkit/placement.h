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
// values present and valid: rescaled first, then moved and sized within the
// work area of the screen it is on. A missing, non-numeric or out-of-range
// value, a size too small to use (`kLeastPlacedSize`) or a place off every
// screen keeps the whole designed placement. Whatever it applies, the form
// is kept within the work area when it shows (keep_in_work_area).
void restore_window_placement(QWidget& form, const QString& section, const std::filesystem::path& settings,
                              FormResizer& resizer);

// The least outer size a stored placement may give a window.
inline constexpr int kLeastPlacedWidth = 160, kLeastPlacedHeight = 120;

// The work area (the screen less its panels) of the screen that holds the
// largest part of `outer`, else of the screen nearest to it.
QRect work_area_of(const QRect& outer);
// `outer` made to lie wholly within `area`: no larger than the area, moved
// the least way.
QRect within_area(const QRect& outer, const QRect& area);

// Keeps a top-level window within the work area of its screen each time it
// is shown (and once more when the window manager has framed it): a window
// partly off the work area moves onto it, one larger than it shrinks to it.
// `centred`: the window is centred in the work area instead.
void keep_in_work_area(QWidget& window, bool centred = false);

// The place beside `other` (left or right of its frame, in the work area of
// its screen) with room for `window`'s frame at its width, else at the least
// `least_width`; the outer geometry for the window, or an empty rectangle
// when there is no such room.
QRect place_beside(const QWidget& window, const QWidget& other, int least_width);

// Places a window by its outer geometry, frame and title bar included: the
// frame's top left corner at `outer.topLeft()`, the whole window
// `outer.size()`. Before the window manager has framed the window its frame
// is not known; the size is then corrected once the frame is there.
void set_outer_geometry(QWidget& window, const QRect& outer);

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
