/*
 * Paints device icons, labels and link lines with free functions that take a CanvasLook, so two
 * canvases can share them. OffscreenCanvas adds the state: an image, the icons and the look.
 * Device calls first enlarge the image where needed and then paint into it, while label calls
 * paint into what is there. Link lines are read from the model when picture() runs and go onto a
 * copy, so the kept image stays free of them. A picture file's bytes are made in memory, and the
 * caller writes them.
 */
#include "designer/canvasimage.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QPalette>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "common/paths.h"

namespace velmora::designer {

namespace {

// The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0.
QColor rgb_colour(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

void paint_device(QImage& image, const CanvasLook& look, const QPixmap& icon, int x, int y,
                  const std::string& hostname) {
    QPainter p(&image);
    p.drawPixmap(QRect(x, y, kDeviceBox, kDeviceBox), icon);
    p.setFont(look.font);
    p.setPen(look.text);
    QFontMetrics m(look.font);
    // drawText takes the baseline, not the top, so the ascent is added to make the name start
    // directly below the icon box.
    p.drawText(x, y + kDeviceBox + m.ascent(), QString::fromStdString(hostname));
}

void paint_label(QImage& image, const CanvasLook& look, int x, int y, const std::string& text) {
    QPainter p(&image);
    p.setFont(look.font);
    p.setPen(look.text);
    QFontMetrics m(look.font);
    p.drawText(x, y + m.ascent(), QString::fromStdString(text));
}

void wipe_label(QImage& image, const CanvasLook& look, int x, int y, const std::string& text) {
    QPainter p(&image);
    // The size comes from the same font metrics that paint_label uses, so the text and font must
    // match the earlier print for the wipe to cover it.
    const auto [w, h] = label_size(look, text);
    p.fillRect(QRect(x, y, w, h), look.background);
}

std::pair<int, int> label_size(const CanvasLook& look, const std::string& text) {
    QFontMetrics m(look.font);
    return {m.horizontalAdvance(QString::fromStdString(text)), m.height()};
}

void paint_link_lines(QPainter& p, const DesignModel& model, const CanvasLook& look, bool one_pixel) {
    const auto& lines = model.lines();
    // Slot 0 of the list is skipped, as links count from 1. The second bound stops the loop when
    // the list is shorter than link_count says.
    for (int n = 1; n <= model.link_count() && n < static_cast<int>(lines.size()); ++n) {
        const LinkLine& l = lines[n];
        if (!l.visible) continue;
        QPen pen(l.template_colour ? look.template_line : rgb_colour(l.rgb));
        pen.setWidth(one_pixel ? 1 : l.width);
        p.setPen(pen);
        p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
}

std::string picture_file_bytes(const QImage& image, const std::filesystem::path& file) {
    const QString suffix = QString::fromStdString(file.extension().string()).toLower();
    const char* format = "BMP";
    // A quality of -1 leaves the setting to Qt.
    int quality = -1;
    if (suffix == ".jpg" || suffix == ".jpeg") {
        format = "JPEG";
        quality = 95;  // thin lines and small text stay clean
    } else if (suffix == ".png") {
        format = "PNG";
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality)) throw std::runtime_error("the picture could not be drawn");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

OffscreenCanvas::OffscreenCanvas(const DesignModel& model, const std::filesystem::path& program_folder)
    : model_(model) {
    // The colours follow the application's palette, so the picture depends on the palette in force
    // when the canvas is built.
    const QPalette palette = QGuiApplication::palette();
    look_ = {QFont("Arial", 8), palette.color(QPalette::Base), palette.color(QPalette::Text),
             palette.color(QPalette::ButtonText)};
    for (Kind k : {Kind::Router, Kind::Switch, Kind::Host}) {
        const std::filesystem::path file = program_folder / icon_file(k);
        QImageReader r(QString::fromStdString(file.string()));
        QImage icon = r.read();
        if (icon.isNull())
            throw std::runtime_error("The picture file " + file.string() + " cannot be read: " +
                                     r.errorString().toStdString());
        icons_[k] = QPixmap::fromImage(icon);
    }
    image_ = QImage(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before anything is drawn.
    image_.fill(look_.background);
}

void OffscreenCanvas::cover(int right, int bottom) {
    // The picture grows with the design, up to the design area's bounds; what
    // lies beyond is cut off.
    constexpr int kMost = kMaxDesignCoordinate + kDeviceBox;
    right = std::min(right, kMost);
    bottom = std::min(bottom, kMost);
    if (right <= image_.width() && bottom <= image_.height()) return;
    // Each side takes the larger of the old and the wanted size, so growing one way does not
    // shrink the other: 545 x 449 asked for (700, 300) becomes 700 x 449.
    QImage bigger(std::max(right, image_.width()), std::max(bottom, image_.height()), QImage::Format_RGB32);
    bigger.fill(look_.background);
    QPainter p(&bigger);
    p.drawImage(0, 0, image_);
    // The painter must let go of the image before the assignment, because QImage makes a deep copy
    // of an image that is still being painted.
    p.end();
    image_ = bigger;
}

void OffscreenCanvas::clear() { image_.fill(look_.background); }

void OffscreenCanvas::draw_device(Kind kind, int x, int y, const std::string& hostname) {
    // The far corner of the device's box, computed wide: a position near the
    // largest number does not wrap around.
    auto far = [](int v) {
        return static_cast<int>(std::min<std::int64_t>(std::int64_t{v} + kDeviceBox, std::numeric_limits<int>::max()));
    };
    // The image grows before the painting, since a painter clips whatever falls outside it.
    cover(far(x), far(y));
    auto it = icons_.find(kind);
    // A kind without an icon gets a null pixmap, which draws nothing; the host name still appears.
    paint_device(image_, look_, it == icons_.end() ? QPixmap() : it->second, x, y, hostname);
}

void OffscreenCanvas::print_label(int x, int y, const std::string& text) {
    paint_label(image_, look_, x, y, text);
}

void OffscreenCanvas::erase_label(int x, int y, const std::string& text) { wipe_label(image_, look_, x, y, text); }

QImage OffscreenCanvas::picture() const {
    QImage copy = image_.copy();
    QPainter p(&copy);
    paint_link_lines(p, model_, look_, true);
    return copy;
}

}  // namespace velmora::designer
