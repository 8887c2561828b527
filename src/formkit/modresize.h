// Proportional form resizer. The first time a window is rescaled, the
// resizer records the window's inner size and the position, size and font
// size of each of its controls; every later rescale sets each control from
// that record, scaled by the ratio of the current inner width and height to
// the recorded ones. Records are kept for the life of the program: a window
// that is closed and opened again is scaled against its first records.
//
// Geometry is kept in twips (15 to the logical pixel) with whole-number
// arithmetic: percentages of the recorded inner size, products truncated
// toward zero, fonts by the width ratio only.
#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct App;

inline constexpr int kTwipsPerPixel = 15;
inline constexpr std::int32_t kOffscreenShift = 75000;

// Twips of a pixel value, and the pixel of a twips value (to the nearest).
constexpr std::int32_t px_to_twips(int px) { return px * kTwipsPerPixel; }
int twips_to_px(std::int32_t twips);

// A line control: a rule from (x1, y1) to (x2, y2) in its container's
// coordinates (pixels), drawn inside its bounds `border_width` wide.
class LineControl : public QWidget {
    Q_OBJECT
public:
    explicit LineControl(QWidget* parent = nullptr);
    void set_line(int x1, int y1, int x2, int y2);
    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }
    void set_border_width(int w);
    void set_color(const QColor& c);
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void place();
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    int border_ = 1;
    QColor color_ = Qt::black;
};

// One record of a window or a control.
struct GeometryRecord {
    std::string name;
    std::int32_t index = 0;   // index within a control array; 0 otherwise
    std::string form_name;    // the control's window; empty for a window record
    std::int32_t top = 0;     // window: outer top; control: Top (line: Y1)
    std::int32_t left = 0;    // window: outer left; control: Left (line: X1), through offscreen_left
    std::int32_t height = 0;  // window: outer height; control: Height (line: Y2)
    std::int32_t width = 0;   // window: outer width; control: Width (line: X2), through offscreen_left
    std::int32_t scale_height = 0;  // window: inner height
    std::int32_t scale_width = 0;   // window: inner width
    std::int32_t font_size = 0;     // control: font size in whole points; 0 without a font
};

// The two copies of the resizer: the simulator's, and the designer's, which
// keeps fonts at their recorded size (÷100), sets list boxes to bold
// "Courier New", moves a control named "Image1" like any other and leaves
// the font of rich-text boxes alone.
enum class ResizerVariant { Simulator, Designer };

// Kinds of controls as the resizer tells them apart. A widget's kind comes
// from its class, or from its "controlKind" property when it sets one
// ("label", "button", "option", "check", "frame", "text", "combo",
// "richtext", "list", "drive", "picture", "line").
enum class ControlKind {
    Line, Label, CommandButton, OptionButton, CheckBox, Frame, TextBox, ComboBox, RichTextBox, ListBox,
    DriveListBox, PictureBox, Other
};

class FormResizer {
public:
    explicit FormResizer(ResizerVariant variant = ResizerVariant::Simulator) : variant_(variant) {}

    // Rescales every control of the form. Does nothing while another rescale
    // runs, while the form is minimised or has no inner width or height, and
    // for a form without controls.
    void resize_form(QWidget& form);

    // The current inner width and height as whole-number percentages of the
    // recorded ones; each registers the form first when it has no record.
    // Nothing when the form has no inner size to measure.
    std::optional<int> width_percent(QWidget& form);
    std::optional<int> height_percent(QWidget& form);

    int find_form_record(const QWidget& form) const;
    int register_form(QWidget& form);
    int find_control_record(const QWidget& control, const std::string& form_name) const;
    int register_control(QWidget& control, const std::string& form_name);

    static std::int32_t offscreen_left(std::int32_t value) { return value < 0 ? value + kOffscreenShift : value; }

    // The controls of a form in collection order: every named widget below
    // the form's client area, containers before what they hold. Qt's own
    // parts of a widget ("qt_" names), windows of their own and widgets
    // marked with the property "resizerSkip" are no controls.
    static std::vector<QWidget*> form_controls(QWidget& form);
    // The widget whose size is the form's inner size: the central widget of
    // a main window, else the form itself.
    static QWidget* form_client(QWidget& form);
    static ControlKind control_kind(const QWidget& w);

    const std::vector<GeometryRecord>& window_geometry() const { return windows_; }
    const std::vector<GeometryRecord>& control_geometry() const { return controls_; }
    bool resizing() const { return resizing_; }
    ResizerVariant variant() const { return variant_; }

private:
    void apply(QWidget& control, const GeometryRecord& r, int pw, int ph);
    static bool measurable(QWidget& form);

    ResizerVariant variant_;
    std::vector<GeometryRecord> windows_;
    std::vector<GeometryRecord> controls_;
    bool resizing_ = false;
};

// The simulator's one resizer, kept with the application.
FormResizer& form_resizer(App& app);

}  // namespace velmora
