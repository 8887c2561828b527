// "Network Map Designer": the designer's main window. A view over the
// design model: the device tree, the canvas with its persistent image and
// link lines, the lab title and description boxes and the leaving buttons.
#pragma once

#include <QCursor>
#include <QFrame>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QTextEdit>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "designer/model.h"

class QLabel;
class QPushButton;
class QScrollBar;

namespace velmora::designer {

class FrmDesMain;

// A picture file of the load steps is missing or unreadable.
class DesignerLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// picNetwork: keeps what is drawn on it in an image; the link lines are
// drawn over the image.
class DesignCanvas : public QWidget, public CanvasSink {
    Q_OBJECT
public:
    DesignCanvas(FrmDesMain& form, QWidget* parent);
    void clear() override;
    void draw_device(Kind kind, int x, int y, const std::string& hostname) override;
    void print_label(int x, int y, const std::string& text) override;
    void erase_label(int x, int y, const std::string& text) override;
    std::pair<int, int> label_extent(const std::string& text) const override;
    void lines_changed() override { update(); }
    const QImage& image() const { return image_; }
    // The image with the link lines drawn on it (one pixel wide for the
    // export's picture); the canvas keeps its own image.
    QImage snapshot(bool one_pixel_lines = false) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void paint_lines(QPainter& p, bool one_pixel = false) const;
    // The image covers at least the canvas (a hidden canvas gets no resize
    // events).
    QImage& surface();
    FrmDesMain& form_;
    QImage image_;
    bool dragging_ = false;
};

// treDevices: its own drag of the model and connector nodes, so that a drag
// runs the same way under the mouse and under test events.
class DeviceTree : public QTreeWidget {
    Q_OBJECT
public:
    DeviceTree(FrmDesMain& form, QWidget* parent);
    bool dragging() const { return dragging_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool begin_drag();
    FrmDesMain& form_;
    bool dragging_ = false;
};

// The lab title box: letters, digits, ".", blank, Tab, Backspace and Enter.
class TitleBox : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;
    std::function<void()> on_click;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void mousePressEvent(QMouseEvent* e) override;
};

class DescriptionBox : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;
    std::function<void()> on_click;

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

class FrmDesMain : public QMainWindow {
    Q_OBJECT
public:
    // Runs the load steps; throws DesignerLoadError when an icon file cannot
    // be read. `dialogs` answers the model's questions (the Qt dialogs when
    // null); `settings` is the designer's settings file, `folder_settings`
    // the one that keeps the folder the file dialogs start in.
    FrmDesMain(Db& db, UiPort& ui, std::mt19937& random, std::filesystem::path program_folder,
               std::filesystem::path marker, std::filesystem::path settings, std::filesystem::path folder_settings,
               DesignerDialogs* dialogs = nullptr);
    ~FrmDesMain() override;

    DesignModel& model() { return *model_; }
    UiPort& ui() { return ui_; }
    // What ends the designer's process (the exit paths call it).
    std::function<void()> end_process;
    // Commands of the popup menu and the double click: filled by the
    // dialogs that own them.
    std::function<void(FrmDesMain&)> configure_device, device_properties, remove_connection, remove_device;
    std::function<void(FrmDesMain&)> open_map, save_map, export_lab;

    // The node the tree has selected ("" for none).
    std::string selected_node() const;
    // The pointer of a model's icon, and the cross pointer of a pending link.
    QCursor icon_cursor(const std::string& model) const;
    QCursor cross_cursor() const { return cross_; }
    QPixmap icon(Kind kind) const;

    // A drag released at a global point: over the canvas it drops there,
    // over the rest of the design area it is refused, elsewhere nothing.
    void drag_released(const QPoint& global, bool move);

    DeviceTree* treDevices = nullptr;
    DesignCanvas* picNetwork = nullptr;
    QFrame* Framnetwork = nullptr;
    QScrollBar* hscrnetwork = nullptr;
    QScrollBar* vscrnetwork = nullptr;
    TitleBox* txtnetlabel = nullptr;
    DescriptionBox* Text1 = nullptr;
    QLabel* lblnetlabel = nullptr;
    QPushButton *cmdopen = nullptr, *cmdsave = nullptr, *cmdexport = nullptr, *cmdcancel = nullptr,
                *cmdexit = nullptr;
    QAction *mnufileopen = nullptr, *mnufilesave = nullptr, *mnuExpCon = nullptr, *mnuExit = nullptr;
    QMenu* mnupopup = nullptr;
    QLabel* lblStatus = nullptr;  // the status line: where the last save or export went

    // Shows a short report (a completed save or export) in the status line.
    void show_status(const QString& text);

public slots:
    void cmdcancel_Click();
    // "Device Properties" and the double click on the canvas: the properties
    // of the device under the last press.
    void show_properties_at_press();
    void reset_scrollbars();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class DesignCanvas;
    void build();
    void load_icons(const std::filesystem::path& program_folder);
    void form_resize();
    void open_popup(const std::vector<int>& devices, const QPoint& global);

    UiPort& ui_;
    std::unique_ptr<DesignerDialogs> own_dialogs_;
    std::unique_ptr<DesignModel> model_;
    std::filesystem::path settings_;
    std::map<Kind, QPixmap> icons_;
    QPixmap connector_icon_;
    QCursor cross_;
    bool ended_ = false;
};

}  // namespace velmora::designer
