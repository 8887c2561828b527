// The network diagram window: the lab's picture, with hot spots over its
// devices (or, for a designer export, the devices' positions), a device list
// and the addresses of the chosen device. Choosing a device moves the console
// to it.
#pragma once

#include <QComboBox>
#include <QPixmap>
#include <QWidget>

#include <string>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTextEdit;

namespace velmora {

class ShellWindows;

// The canvas: the picture scaled to the canvas's size. Presses and moves
// are reported in the picture's own pixels, whatever the scale.
class DiagramCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DiagramCanvas(QWidget* parent);
    void set_picture(const QPixmap& p);
    void release_picture();
    const QPixmap& picture() const { return picture_; }
    // Takes the largest size that keeps the picture's proportions within
    // `area` (in the parent's pixels) and stands in its middle.
    void fit(const QRect& area);
    // Canvas pixels per picture pixel.
    double scale() const { return scale_; }
    QPoint to_picture(QPointF canvas) const;
    QRect to_canvas(const QRect& picture) const;
signals:
    void pressed(QPoint at);
    void moved(QPoint at);
protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
private:
    QPixmap picture_;
    double scale_ = 1.0;
};

// A transparent click area over a device of the picture.
class HotSpotArea : public QWidget {
    Q_OBJECT
public:
    HotSpotArea(QWidget* parent, int index);
    int index() const { return index_; }
signals:
    void clicked(int index);
protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
private:
    int index_;
};

// The device list: filled when it opens.
class DeviceCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void dropDown();
};

class FrmNetDgm1 : public QWidget {
    Q_OBJECT
public:
    explicit FrmNetDgm1(ShellWindows& shell);

    QLabel* Picture1 = nullptr;
    QLabel* Picture2 = nullptr;
    QLabel* Label5 = nullptr;
    QTextEdit* txtdescription = nullptr;
    QLabel* lblnetlabel = nullptr;
    QFrame* framnetdgm = nullptr;
    DiagramCanvas* picnetdgm = nullptr;
    std::vector<HotSpotArea*> Image1;
    QScrollBar* hscrnetdgm = nullptr;
    QScrollBar* vscrnetdgm = nullptr;
    QLabel* Label1 = nullptr;
    DeviceCombo* Combo1 = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command2 = nullptr;

    bool coordinate_mode() const { return coordinates_; }
    const std::string& placement_file_path() const { return placement_file_path_; }

    // The handlers, callable from tests.
    void Command1_Click();
    void Command2_Click();
    void Combo1_DropDown();
    void Combo1_Click();
    void Image1_Click(int k);
    // A press on the canvas at a position in the picture's pixels.
    void picnetdgm_MouseDown(QPoint at);
    void picnetdgm_MouseMove(QPoint at);
    void hscrnetdgm_Change(int value);
    void vscrnetdgm_Change(int value);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void scale_details_font();
    void load_diagram_images();
    void list_device_details();
    void show_details(const std::vector<std::string>& lines);
    // Position in the canvas's scale: pixels in coordinate mode, twips else.
    QPoint canvas_scale(QPoint px) const;
    std::string device_at(QPoint at);
    bool select(const std::string& hostname);
    void update_scroll_bars(bool reset);
    // The picture fills the frame, inside a margin, at the largest scale
    // that shows all of it; the hot spots follow.
    void fit_picture();
    void place_hot_spots();
    void give_console_focus();

    ShellWindows& shell_;
    bool coordinates_ = false;
    std::string placement_file_path_;
    // The hot spots in the picture's pixels.
    std::vector<QRect> spot_rects_;
    bool closed_ = false;
    double list_font_points_ = 0;  // the details' font at the designed size
};

}  // namespace velmora
