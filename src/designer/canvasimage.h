// What the design canvas draws, on an image: the device icons with their
// host names, the interface labels and the link lines. The design window's
// canvas and the headless driver's offscreen canvas both draw through these
// functions, so a lab exported either way gets the same picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <filesystem>
#include <map>
#include <string>

#include "designer/model.h"

namespace velmora::designer {

// The canvas as the design window lays it out (8175 x 6735 twips).
inline constexpr int kCanvasWidth = 545;
inline constexpr int kCanvasHeight = 449;

// The canvas's font and colours.
struct CanvasLook {
    QFont font;
    QColor background;     // the canvas itself
    QColor text;           // host names and labels
    QColor template_line;  // a link drawn in the template's colour
};

// A device's icon scaled to the device box with its top left corner at x,y,
// and its host name under it.
void paint_device(QImage& image, const CanvasLook& look, const QPixmap& icon, int x, int y,
                  const std::string& hostname);
// A label with its top left corner at x,y; and the same place wiped.
void paint_label(QImage& image, const CanvasLook& look, int x, int y, const std::string& text);
void wipe_label(QImage& image, const CanvasLook& look, int x, int y, const std::string& text);
// The width and height of a label as paint_label draws it.
std::pair<int, int> label_size(const CanvasLook& look, const std::string& text);
// The visible link lines 1 to link_count of the design, one pixel wide for
// the export's picture or as wide as each line is.
void paint_link_lines(QPainter& p, const DesignModel& model, const CanvasLook& look, bool one_pixel);

// An image as the bytes of a picture file in the format that the file's
// name says: ".jpg" and ".jpeg" a JPEG, ".png" a PNG, ".bmp" and any other
// name a bitmap (case ignored); throws std::runtime_error when it cannot be
// drawn.
std::string picture_file_bytes(const QImage& image, const std::filesystem::path& file);

// The canvas without a window (the headless driver's): the image that the
// design window's canvas keeps, at the canvas's laid-out size; larger when
// the driver places a device beyond it (the window refuses such a drop).
// Needs a QGuiApplication (fonts, icons).
class OffscreenCanvas : public CanvasSink {
public:
    // Reads the device icons from the program folder; throws
    // std::runtime_error when one cannot be read.
    OffscreenCanvas(const DesignModel& model, const std::filesystem::path& program_folder);

    void clear() override;
    void draw_device(Kind kind, int x, int y, const std::string& hostname) override;
    void print_label(int x, int y, const std::string& text) override;
    void erase_label(int x, int y, const std::string& text) override;
    std::pair<int, int> label_extent(const std::string& text) const override { return label_size(look_, text); }

    const QImage& image() const { return image_; }
    // The export's picture: a copy of the image with the link lines drawn
    // into it one pixel wide; the canvas keeps its own image.
    QImage picture() const;
    // The picture as the bytes of the file named `file`.
    std::string picture_bytes(const std::filesystem::path& file) const { return picture_file_bytes(picture(), file); }

private:
    // Makes the image reach at least to (right, bottom), keeping what it holds.
    void cover(int right, int bottom);

    const DesignModel& model_;
    CanvasLook look_;
    std::map<Kind, QPixmap> icons_;
    QImage image_;
};

}  // namespace velmora::designer
