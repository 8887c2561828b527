// Placement and rescaling of the design window, in one place so that the
// window keeps no knowledge of how either is done.
#pragma once

#include <filesystem>

class QWidget;

namespace velmora::designer {

// Restores the placement of section "frmdesmain" from the designer's
// settings file, in the load steps before the first show.
void restore_designer_placement(QWidget& form, const std::filesystem::path& settings);
// Saves it in the closing steps.
void save_designer_placement(const QWidget& form, const std::filesystem::path& settings);
// Rescales the window's controls to its current size.
void rescale_designer_form(QWidget& form);

}  // namespace velmora::designer
