#include "designer/ui/placement.h"

#include <QSettings>
#include <QWidget>

#include <cmath>
#include <optional>

namespace velmora::designer {

namespace {

constexpr const char* kSection = "frmdesmain";

std::optional<int> twips(const QVariant& v) {
    bool ok = false;
    double d = v.toString().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    d = std::nearbyint(d);
    if (d < -32768 || d > 32767) return std::nullopt;
    return static_cast<int>(d);
}

}  // namespace

void restore_designer_placement(QWidget& form, const std::filesystem::path& settings) {
    QSettings s(QString::fromStdString(settings.string()), QSettings::IniFormat);
    s.beginGroup(kSection);
    const QString max = s.value("Max").toString();
    if (max.isEmpty()) return;
    bool ok = false;
    const double m = max.toDouble(&ok);
    if (!ok || m == 1) return;
    if (m == 2) {
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
        rescale_designer_form(form);
        return;
    }
    auto l = twips(s.value("Left")), t = twips(s.value("Top")), w = twips(s.value("Width")),
         h = twips(s.value("Height"));
    if (!l || !t || !w || !h || *w <= 0 || *h <= 0) return;
    rescale_designer_form(form);
    form.move(*l / 15, *t / 15);
    form.resize(*w / 15, *h / 15);
}

void save_designer_placement(const QWidget& form, const std::filesystem::path& settings) {
    if (form.isMinimized()) return;
    QSettings s(QString::fromStdString(settings.string()), QSettings::IniFormat);
    s.beginGroup(kSection);
    if (form.isMaximized()) {
        s.setValue("Max", "2");
        return;
    }
    const QRect g = form.frameGeometry();
    s.setValue("Left", QString::number(g.x() * 15));
    s.setValue("Top", QString::number(g.y() * 15));
    s.setValue("Width", QString::number(g.width() * 15));
    s.setValue("Height", QString::number(g.height() * 15));
    s.setValue("Max", "0");
}

void rescale_designer_form(QWidget&) {}

}  // namespace velmora::designer
