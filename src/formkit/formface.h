// The face of the windows' captions and texts.
#pragma once

#include <QFont>

namespace velmora {

// Arial where it is installed, else its metric-compatible twin, so captions
// keep the widths they were laid out for.
inline QFont form_face(double points, bool bold = false) {
    QFont f;
    f.setFamilies({"Arial", "Liberation Sans"});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace velmora
