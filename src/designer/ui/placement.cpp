#include "designer/ui/placement.h"

#include <QWidget>

#include "formkit/modresize.h"
#include "formkit/placement.h"

namespace velmora::designer {

namespace {

constexpr const char* kSection = "frmdesmain";

// The designer's copy of the resizer: one for the life of the process.
FormResizer& designer_resizer() {
    static FormResizer resizer(ResizerVariant::Designer);
    return resizer;
}

}  // namespace

void restore_designer_placement(QWidget& form, const std::filesystem::path& settings) {
    restore_window_placement(form, kSection, settings, designer_resizer());
}

void save_designer_placement(const QWidget& form, const std::filesystem::path& settings) {
    save_window_placement(form, kSection, settings);
}

void rescale_designer_form(QWidget& form) { designer_resizer().resize_form(form); }

}  // namespace velmora::designer
