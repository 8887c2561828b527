/*
 * Runs the network map's design window: a tree of device models, a canvas that holds the drawing,
 * two text boxes and the menus and buttons around them. Mouse events become calls on the design
 * model, which draws devices and labels back through the canvas; link lines are not stored but
 * painted from the model at each repaint. Drags from the tree and on the canvas end in one shared
 * release routine of the window. The constructor's order matters: model, widgets, canvas hookup,
 * model load, icons, tree, placement. Closing runs the model's exit steps, while cancelling skips
 * them.
 */
#include "designer/ui/frmdesmain.h"

#include <QApplication>
#include <QDir>
#include <QStatusBar>
#include <QCloseEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>

#include <cmath>

#include "designer/canvasimage.h"
#include "designer/ui/devprops.h"
#include "designer/ui/dialogs.h"
#include "designer/ui/placement.h"
#include "formkit/programicon.h"
#include "designer/ui/remcon.h"
#include "formkit/formface.h"

namespace velmora::designer {

namespace {

// The canvas's font and colours, as its drawing uses them.
CanvasLook look(const QWidget& canvas) {
    // Read afresh at each call, so drawing, wiping and measuring a label agree on font and colours
    // as long as the canvas's font and palette stay the same.
    const QPalette& p = canvas.palette();
    return {canvas.font(), p.color(QPalette::Base), p.color(QPalette::Text), p.color(QPalette::ButtonText)};
}

// Throws DesignerLoadError with the file and the reader's reason instead of returning an empty
// pixmap. Since the window's constructor loads its pictures this way, one unreadable picture stops
// the window from being constructed.
QPixmap read_picture(const std::filesystem::path& file) {
    QImageReader r(QString::fromStdString(file.string()));
    QImage img = r.read();
    if (img.isNull())
        throw DesignerLoadError("The picture file " + file.string() + " cannot be read: " +
                                r.errorString().toStdString());
    return QPixmap::fromImage(img);
}

}  // namespace

// ------------------------------------------------------------------ canvas

DesignCanvas::DesignCanvas(FrmDesMain& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("picNetwork");
    setAutoFillBackground(false);
    // Without tracking, Qt sends moves only while a button is held, and the model could not change
    // the pointer as it passes over the drawing.
    setMouseTracking(true);
    // Set here so that label sizes on the canvas do not follow the form's own font.
    setFont(QFont("Arial", 8));
}

// Wipes the stored drawing only. Link lines come back at the next repaint for as long as the model
// still has the links.
void DesignCanvas::clear() {
    surface().fill(palette().color(QPalette::Base));
    update();
}

// Each drawing call goes through here, so the image covers the whole canvas before anything is
// drawn. It grows but never shrinks: a 545 by 449 image on a canvas resized to 400 by 600 becomes
// 545 by 600, and what was drawn beyond the narrower edge is kept.
QImage& DesignCanvas::surface() {
    // The image keeps what was drawn; a larger canvas gets a larger image.
    const int w = std::max({width(), image_.width(), 1}), h = std::max({height(), image_.height(), 1});
    if (image_.width() == w && image_.height() == h) return image_;
    QImage bigger(w, h, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the added area has to be filled before the old
    // drawing is copied to the top left corner.
    bigger.fill(palette().color(QPalette::Base));
    if (!image_.isNull()) {
        QPainter p(&bigger);
        p.drawImage(0, 0, image_);
    }
    image_ = bigger;
    return image_;
}

void DesignCanvas::resizeEvent(QResizeEvent*) { surface(); }

// Draws into the stored image, not on the widget. The drawing reaches the screen in the paint
// event that update() asks for, and it stays until something is drawn over it or clear() is
// called.
void DesignCanvas::draw_device(Kind kind, int x, int y, const std::string& hostname) {
    paint_device(surface(), look(*this), form_.icon(kind), x, y, hostname);
    update();
}

void DesignCanvas::print_label(int x, int y, const std::string& text) {
    paint_label(surface(), look(*this), x, y, text);
    update();
}

// Position and text must be those given to print_label, because the image keeps no record of its
// labels and the area to wipe can only be worked out again from them.
void DesignCanvas::erase_label(int x, int y, const std::string& text) {
    wipe_label(surface(), look(*this), x, y, text);
    update();
}

std::pair<int, int> DesignCanvas::label_extent(const std::string& text) const { return label_size(look(*this), text); }

// Lines are kept out of the stored image, so a link that moves or goes away leaves no trace to
// erase.
void DesignCanvas::paint_lines(QPainter& p, bool one_pixel) const {
    paint_link_lines(p, form_.model(), look(*this), one_pixel);
}

QImage DesignCanvas::snapshot(bool one_pixel_lines) const {
    // Cuts the picture to the canvas's present size, since the stored image may be larger. The
    // lines go on the copy, so the stored drawing stays free of them.
    QImage copy = image_.copy(0, 0, width(), height());
    QPainter p(&copy);
    paint_lines(p, one_pixel_lines);
    return copy;
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The image goes first and the lines over it. Parts of the image beyond the widget's edge are
    // clipped.
    p.drawImage(0, 0, image_);
    paint_lines(p);
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    // The model gets canvas coordinates and the tree's selected text, which is empty when nothing
    // is selected. Its answer decides on the pointer and on the devices that get a popup menu.
    auto r = form_.model().mouse_down(e->button() == Qt::LeftButton, e->button() == Qt::RightButton, pt.x(), pt.y(),
                                      form_.selected_node());
    if (r.pointer == Pointer::Icon) setCursor(form_.icon_cursor(form_.model().drag_model));
    // The menu needs screen coordinates, unlike the model. The call returns only after the last
    // menu has closed, so the update below also shows what the menu actions changed.
    if (!r.popup_devices.empty()) form_.open_popup(r.popup_devices, e->globalPosition().toPoint());
    update();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    // Once the model has reported a drag, further moves are ignored and the pointer keeps its
    // shape until the button is released.
    if (dragging_) return;
    const QPoint pt = e->position().toPoint();
    Pointer pointer = Pointer::Default;
    if (form_.model().mouse_move(e->buttons() & Qt::LeftButton, pt.x(), pt.y(), pointer)) dragging_ = true;
    switch (pointer) {
        case Pointer::Default: unsetCursor(); break;
        case Pointer::Icon: setCursor(form_.icon_cursor(form_.model().drag_model)); break;
        case Pointer::Cross: setCursor(form_.cross_cursor()); break;
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e) {
    unsetCursor();
    if (!dragging_) return;
    // Cleared before the drop is handled, so that events arriving while the drop runs do not see a
    // drag still under way.
    dragging_ = false;
    // Qt keeps sending mouse events to the pressed widget, so the point may lie outside the
    // canvas. Screen coordinates let the form test it against both canvas and frame; true marks
    // the move of a placed device.
    form_.drag_released(mapToGlobal(e->position().toPoint()), true);
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent*) { form_.show_properties_at_press(); }

// ------------------------------------------------------------------ tree

DeviceTree::DeviceTree(FrmDesMain& form, QWidget* parent) : QTreeWidget(parent), form_(form) {
    setObjectName("treDevices");
    setHeaderHidden(true);
    // Qt's own drag and drop stays off because the tree follows the drag itself, through dragging_
    // and the mouse events.
    setDragEnabled(false);
}

bool DeviceTree::begin_drag() {
    QTreeWidgetItem* item = currentItem();
    // Only a selected child row can be dragged. Group headings have no parent and are refused.
    if (!item || !item->parent() || !item->isSelected()) return false;
    // The row's text is the model name. The canvas also reads drag_model when it builds its icon
    // pointer.
    form_.model().drag_model = item->text(0).toStdString();
    dragging_ = true;
    viewport()->setCursor(QCursor(item->icon(0).pixmap(32, 32)));
    return true;
}

void DeviceTree::mousePressEvent(QMouseEvent* e) {
    QTreeWidgetItem* item = itemAt(e->position().toPoint());
    if (!item) {
        // A press on empty space drops the old choice, so selected_node() gives an empty string
        // afterwards.
        clearSelection();
        setCurrentItem(nullptr);
    }
    // The base class has to run first: it makes the pressed row current and selected, which is
    // what begin_drag() looks at.
    QTreeWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) begin_drag();
}

void DeviceTree::mouseMoveEvent(QMouseEvent* e) {
    // Keeping moves from the base class stops the selection from wandering to other rows during a
    // drag.
    if (dragging_) return;
    if ((e->buttons() & Qt::LeftButton) && e->buttons() == Qt::LeftButton && begin_drag()) return;
    QTreeWidget::mouseMoveEvent(e);
}

void DeviceTree::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_) {
        QTreeWidget::mouseReleaseEvent(e);
        return;
    }
    dragging_ = false;
    viewport()->unsetCursor();
    // An item view gets its mouse positions relative to its viewport, so the viewport does the
    // mapping. False marks a new device from the tree.
    form_.drag_released(viewport()->mapToGlobal(e->position().toPoint()), false);
}

// ------------------------------------------------------------------ text boxes

void TitleBox::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    const bool editing = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Return ||
                         e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    // Control characters such as Backspace and Return carry text of their own, so they are let
    // through before the title filter can judge them.
    if (t.isEmpty() || editing || e->modifiers() & Qt::ControlModifier) {
        // Keys that type nothing (arrows, deletion, shortcuts) and the allowed
        // editing keys pass.
        if (editing || t.isEmpty() || e->modifiers() & Qt::ControlModifier) QTextEdit::keyPressEvent(e);
        return;
    }
    // The key counts only if the filter removes nothing from it. Both sizes are in UTF-8 bytes:
    // "é" is one QString unit but two bytes, so comparing with t.size() would refuse it even if
    // the filter kept it.
    if (filter_title(t.toStdString()).size() == static_cast<std::size_t>(t.toUtf8().size())) QTextEdit::keyPressEvent(e);
}

// Handles pasted and dropped text. Unlike typing, it keeps what passes the filter and leaves out
// the rest, and formatting is lost.
void TitleBox::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    insertPlainText(QString::fromStdString(filter_title(source->text().toStdString())));
}

void TitleBox::mousePressEvent(QMouseEvent* e) {
    // The base class places the cursor first; the click handler may then empty the box.
    QTextEdit::mousePressEvent(e);
    if (on_click) on_click();
}

void DescriptionBox::mousePressEvent(QMouseEvent* e) {
    QTextEdit::mousePressEvent(e);
    if (on_click) on_click();
}

// ------------------------------------------------------------------ window

FrmDesMain::FrmDesMain(Db& db, UiPort& ui, std::mt19937& random, std::filesystem::path program_folder,
                       std::filesystem::path marker, std::filesystem::path settings,
                       std::filesystem::path folder_settings, DesignerDialogs* dialogs)
    : ui_(ui), settings_(std::move(settings)) {
    // A caller's dialogs object is used by pointer and not owned, so it must outlive the window.
    // The window creates and owns its own set only when none is given.
    if (!dialogs) {
        own_dialogs_ = std::make_unique<QtDesignerDialogs>(this, ui, std::move(folder_settings));
        dialogs = own_dialogs_.get();
    }
    end_process = [] { QCoreApplication::exit(0); };
    // Must come before build(), whose text handlers write to the model.
    model_ = std::make_unique<DesignModel>(db, ui, random, *dialogs);
    model_->set_marker(std::move(marker));
    build();
    // The canvas exists only after build(), and it is attached before the model's load step so
    // that the model has a surface to draw on.
    model_->set_canvas(picNetwork);
    // The export's picture: the canvas's image with the links one pixel wide,
    // drawn on a copy, in the format its file's name says.
    model_->picture_bytes = [this](const std::filesystem::path& file) {
        return picture_file_bytes(picNetwork->snapshot(true), file);
    };
    model_->focus_box = [this](bool title) {
        QTextEdit* box = title ? static_cast<QTextEdit*>(txtnetlabel) : static_cast<QTextEdit*>(Text1);
        // Clearing emits textChanged, so the matching text in the model becomes empty too.
        box->clear();
        box->setFocus();
    };
    export_lab = [](FrmDesMain& f) {
        // When the model reports that nothing was exported, the status line keeps its earlier
        // text.
        if (!f.model().export_lab()) return;
        const QString file = QString::fromStdString(f.model().last_written_file);
        f.show_status(QString("Lab exported to %1").arg(QDir::toNativeSeparators(file)));
    };
    // The dialogs need the model and the model needs the dialogs, so this link is closed only now.
    // The cast gives null when the caller supplied the dialogs, and they are then left as they
    // are.
    if (auto* own = dynamic_cast<QtDesignerDialogs*>(own_dialogs_.get())) own->model = model_.get();
    remove_device = [](FrmDesMain& f) { f.model().remove_device(); };
    device_properties = showdevprop;
    remove_connection = remove_connection_popup;
    configure_device = [dialogs](FrmDesMain& f) {
        dialogs->configure_device(f.model().selected_hostname, f.model().selected_model);
    };
    save_map = [](FrmDesMain& f) {
        if (!f.model().save_network()) return;
        const QString file = QString::fromStdString(f.model().last_written_file);
        f.show_status(QString("Network saved to %1").arg(QDir::toNativeSeparators(file)));
    };
    model_->texts_changed = [this] {
        // Setting the text fires textChanged, which writes the same text back to the model.
        txtnetlabel->setPlainText(QString::fromStdString(model_->title_text));
        Text1->setPlainText(QString::fromStdString(model_->description_text));
    };

    // Load steps.
    model_->load();
    // The tree's icons below are built from these pixmaps, so they must be loaded first.
    load_icons(program_folder);
    // Indexed by each group's image number, which must lie between 0 and 4. Number 0 gives a row
    // without a picture.
    const QIcon images[5] = {QIcon(), QIcon(icons_[Kind::Router]), QIcon(icons_[Kind::Switch]),
                             QIcon(icons_[Kind::Host]), QIcon(connector_icon_)};
    for (const TreeGroup& g : device_tree()) {
        auto* top = new QTreeWidgetItem(treDevices, QStringList(g.text));
        top->setIcon(0, images[g.image]);
        for (const char* c : g.children) {
            auto* child = new QTreeWidgetItem(top, QStringList(c));
            child->setIcon(0, images[g.image]);
        }
    }
    treDevices->collapseAll();
    // Nothing is chosen at the start, so selected_node() is empty until the user picks a row.
    treDevices->setCurrentItem(nullptr);
    treDevices->clearSelection();
    restore_designer_placement(*this, settings_);
    reset_scrollbars();
}

FrmDesMain::~FrmDesMain() {
    // This runs before the members are destroyed, and the canvas, a child widget, is deleted later
    // still by the base class. The model lets go of it while both exist.
    if (model_) model_->set_canvas(nullptr);
}

void FrmDesMain::build() {
    setObjectName("frmdesmain");
    setWindowTitle("Network Map Designer");
    setWindowIcon(program_icon());
    move(tw(165), tw(450));
    auto* area = new QWidget(this);
    area->setObjectName("client");
    setCentralWidget(area);
    setFont(form_face(9.75));

    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnufile");
    // The handlers are replaceable functions and are tested before use, because calling an empty
    // std::function throws. Without open_map the menu passes false to open_network, while the
    // button passes true.
    mnufileopen = file->addAction("&Open Config File", this, [this] {
        if (open_map) open_map(*this);
        else model_->open_network(false);
    });
    mnufileopen->setObjectName("mnufileopen");
    mnufilesave = file->addAction("&Save Configuration", this, [this] { if (save_map) save_map(*this); });
    mnufilesave->setObjectName("mnufilesave");
    mnuExpCon = file->addAction("&Export Configuration", this, [this] { if (export_lab) export_lab(*this); });
    mnuExpCon->setObjectName("mnuExpCon");
    file->addSeparator();
    // Goes through closeEvent, so the model can still refuse the exit.
    mnuExit = file->addAction("E&xit", this, &QWidget::close);
    mnuExit->setObjectName("mnuExit");

    mnupopup = new QMenu("popupmenu", this);
    mnupopup->setObjectName("mnupopup");
    mnupopup->addAction("Configure Device", this, [this] { if (configure_device) configure_device(*this); })
        ->setObjectName("mnucondev");
    mnupopup->addAction("Device Properties", this, &FrmDesMain::show_properties_at_press)
        ->setObjectName("mnudevprop");
    mnupopup->addAction("Remove Connection", this, [this] { if (remove_connection) remove_connection(*this); })
        ->setObjectName("mnuremcon");
    mnupopup->addAction("Remove Device", this, [this] { if (remove_device) remove_device(*this); })
        ->setObjectName("mnuremdev");

    auto button = [&](const char* name, const char* caption, int left, int width, const char* tip) {
        auto* b = new QPushButton(caption, area);
        b->setObjectName(name);
        b->setGeometry(tw(left), tw(120), tw(width), tw(495));
        b->setToolTip(tip);
        return b;
    };
    // Spans pixels 0 to 153, while the next button starts at tw(2160) = 144, an overlap of 9
    // pixels.
    cmdopen = button("cmdopen", "&Open Configuration File", 0, 2295, "Open an existing network in design view");
    cmdsave = button("cmdsave", "&Save Configuration", 2160, 2295, "Save the current network design.");
    cmdexport = button("cmdexport", "&Export Configuration", 4440, 2295,
                       "Export the current network design for use with the router simulator.");
    cmdcancel = button("cmdcancel", "&Cancel && Exit", 6720, 2535, "Dont Save and exit.");
    cmdexit = button("cmdexit", "E&xit", 9240, 2535, "Exit the network Designer window");
    // The first button lies over the edge of the second, which would cut
    // its caption short; a caption wider than its button takes a smaller face.
    cmdopen->raise();
    for (QPushButton* b : {cmdopen, cmdsave, cmdexport, cmdcancel, cmdexit}) {
        QFont f = b->font();
        const QString caption = b->text().remove('&');
        // Shrinks the face in quarter points until the caption fits with 12 pixels to spare or the
        // size reaches 6. From 9.75 points that is at most 15 steps.
        while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(caption) + 12 > b->width())
            f.setPointSizeF(f.pointSizeF() - 0.25);
        b->setFont(f);
    }
    connect(cmdopen, &QPushButton::clicked, this, [this] {
        if (open_map) open_map(*this);
        else model_->open_network(true);
    });
    connect(cmdsave, &QPushButton::clicked, this, [this] { if (save_map) save_map(*this); });
    connect(cmdexport, &QPushButton::clicked, this, [this] { if (export_lab) export_lab(*this); });
    connect(cmdcancel, &QPushButton::clicked, this, &FrmDesMain::cmdcancel_Click);
    connect(cmdexit, &QPushButton::clicked, this, &QWidget::close);

    auto* rule = new QFrame(area);
    rule->setObjectName("Line2");
    rule->setGeometry(0, 0, tw(11970), 3);
    rule->setAutoFillBackground(true);
    rule->setBackgroundRole(QPalette::Highlight);

    auto* heading = new QLabel(
        "Devices And Connectors:                          Network Design Area:", area);
    heading->setObjectName("Label1");
    heading->setGeometry(0, tw(720), tw(11850), tw(375));

    treDevices = new DeviceTree(*this, area);
    treDevices->setGeometry(0, tw(1200), tw(3135), tw(2775));

    lblnetlabel = new QLabel("Lab Title :", area);
    lblnetlabel->setObjectName("lblnetlabel");
    lblnetlabel->move(0, tw(4080));
    lblnetlabel->adjustSize();

    txtnetlabel = new TitleBox(area);
    txtnetlabel->setObjectName("txtnetlabel");
    txtnetlabel->setProperty("controlKind", "richtext");
    txtnetlabel->setAcceptRichText(false);
    txtnetlabel->setGeometry(0, tw(4560), tw(3135), tw(1215));
    txtnetlabel->setFont(form_face(9));
    // Set before textChanged is connected, so the hint is shown without becoming the model's title
    // text.
    txtnetlabel->setPlainText(kTitleHint);
    txtnetlabel->on_click = [this] {
        // Only the first click empties the box; later clicks leave typed text alone. The flag
        // lives in the model, so code there can set it as well.
        if (model_->title_hint_cleared) return;
        model_->title_hint_cleared = true;
        txtnetlabel->clear();
    };
    connect(txtnetlabel, &QTextEdit::textChanged, this,
            [this] { model_->title_text = txtnetlabel->toPlainText().toStdString(); });

    auto* l2 = new QLabel("Lab Description:", area);
    l2->setObjectName("Label2");
    l2->setGeometry(0, tw(5880), tw(3135), tw(375));

    Text1 = new DescriptionBox(area);
    Text1->setObjectName("Text1");
    Text1->setProperty("controlKind", "richtext");
    Text1->setAcceptRichText(false);
    Text1->setGeometry(0, tw(6360), tw(3135), tw(2055));
    Text1->setFont(form_face(9));
    // As with the title, the hint goes in before the connection and so does not reach
    // description_text.
    Text1->setPlainText(kDescriptionHint);
    Text1->on_click = [this] {
        if (model_->description_hint_cleared) return;
        model_->description_hint_cleared = true;
        Text1->clear();
    };
    connect(Text1, &QTextEdit::textChanged, this,
            [this] { model_->description_text = Text1->toPlainText().toStdString(); });

    Framnetwork = new QFrame(area);
    Framnetwork->setObjectName("Framnetwork");
    Framnetwork->setGeometry(tw(3240), tw(1200), tw(8535), tw(7215));
    Framnetwork->setAutoFillBackground(true);
    Framnetwork->setBackgroundRole(QPalette::Base);
    Framnetwork->setFrameShape(QFrame::NoFrame);

    picNetwork = new DesignCanvas(*this, Framnetwork);
    picNetwork->setGeometry(tw(120), tw(240), tw(8175), tw(6735));
    picNetwork->setProperty("controlKind", "picture");
    // Needs the geometry set above: the first image is made here at the canvas's size, tw(8175) by
    // tw(6735), or 545 by 449 pixels.
    picNetwork->clear();

    hscrnetwork = new QScrollBar(Qt::Horizontal, Framnetwork);
    hscrnetwork->setObjectName("hscrnetwork");
    hscrnetwork->setGeometry(0, tw(7080), tw(8535), tw(135));
    // Scroll values are twips, not pixels. One step from 0 to 360 moves the canvas's left edge
    // from tw(100) = 7 to tw(-260) = -16.
    hscrnetwork->setSingleStep(360);
    hscrnetwork->setPageStep(360);
    vscrnetwork = new QScrollBar(Qt::Vertical, Framnetwork);
    vscrnetwork->setObjectName("vscrnetwork");
    vscrnetwork->setGeometry(tw(8400), tw(120), tw(135), tw(6975));
    vscrnetwork->setSingleStep(360);
    vscrnetwork->setPageStep(360);
    connect(hscrnetwork, &QScrollBar::valueChanged, this,
            [this](int v) { picNetwork->move(tw(100 - v), picNetwork->y()); });
    connect(vscrnetwork, &QScrollBar::valueChanged, this,
            [this](int v) { picNetwork->move(picNetwork->x(), tw(220 - v)); });

    lblStatus = new QLabel(this);
    lblStatus->setObjectName("lblStatus");
    statusBar()->addWidget(lblStatus, 1);
    // The status line comes below the designed client area.
    resize(tw(11775), tw(8505) + statusBar()->sizeHint().height());
}

void FrmDesMain::show_status(const QString& text) {
    lblStatus->setText(text);
    // The tooltip still gives the whole text when a long path does not fit the status line.
    lblStatus->setToolTip(text);
}

void FrmDesMain::load_icons(const std::filesystem::path& folder) {
    icons_[Kind::Router] = read_picture(folder / icon_file(Kind::Router));
    icons_[Kind::Switch] = read_picture(folder / icon_file(Kind::Switch));
    icons_[Kind::Host] = read_picture(folder / icon_file(Kind::Host));
    connector_icon_ = read_picture(folder / "serial.ico");
    // The cross pointer's hot spot is the middle of its square.
    QPixmap cross = read_picture(folder / "Cross03.cur");
    cross_ = QCursor(cross, cross.width() / 2, cross.height() / 2);
}

QPixmap FrmDesMain::icon(Kind kind) const {
    auto it = icons_.find(kind);
    // A kind without a loaded picture gives a null pixmap rather than an error.
    return it == icons_.end() ? QPixmap() : it->second;
}

QCursor FrmDesMain::icon_cursor(const std::string& model) const {
    Kind k = model_kind(model);
    // For a model of no known kind the form's present pointer is kept.
    if (k == Kind::None) return cursor();
    return QCursor(icon(k));
}

std::string FrmDesMain::selected_node() const {
    QTreeWidgetItem* item = treDevices->currentItem();
    // The current row may be unselected, so both are checked. Group headings are returned too,
    // unlike in begin_drag().
    if (!item || !item->isSelected()) return {};
    return item->text(0).toStdString();
}

void FrmDesMain::drag_released(const QPoint& global, bool move) {
    const QPoint on_canvas = picNetwork->mapFromGlobal(global);
    const QPoint on_frame = Framnetwork->mapFromGlobal(global);
    if (picNetwork->rect().contains(on_canvas) && picNetwork->isVisible()) {
        // A tree drag always drops here. A canvas drag does so only if the model has a device in
        // motion.
        if (!move || model_->moving_device) model_->drop(selected_node(), on_canvas.x(), on_canvas.y());
    } else if (Framnetwork->rect().contains(on_frame)) {
        // Reached when the release is on the frame but off the canvas. A release outside both
        // drops nothing.
        model_->drop_beyond_canvas();
    }
    // Runs wherever the release fell, so no move stays open in the model.
    model_->end_move();
    picNetwork->unsetCursor();
    picNetwork->update();
}

void FrmDesMain::open_popup(const std::vector<int>& devices, const QPoint& global) {
    for (int i : devices) {
        // Menu actions act on the model's selection, so it is set before the menu opens. The menus
        // come one after another, as exec() waits for each to close.
        model_->select_for_popup(i);
        mnupopup->exec(global);
    }
}

void FrmDesMain::show_properties_at_press() {
    // Every device whose box holds the point of the last press, in table
    // order (boxes of placed devices do not overlap).
    for (int i : model_->double_click()) {
        // The properties handler may shorten the device table while this list is being worked
        // through, so each index is checked again.
        if (i >= model_->device_count()) break;
        // A copy, so the entry's values do not depend on the table after this line.
        const DeviceEntry d = model_->devices()[i];
        model_->selected_model = d.model;
        model_->selected_hostname = d.hostname;
        if (device_properties) device_properties(*this);
    }
}

void FrmDesMain::reset_scrollbars() {
    // A changed value moves the canvas through valueChanged, so the bars are returned to 0 before
    // they are hidden.
    hscrnetwork->setValue(0);
    vscrnetwork->setValue(0);
    hscrnetwork->hide();
    vscrnetwork->hide();
}

void FrmDesMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    form_resize();
}

void FrmDesMain::form_resize() {
    // Rescaling comes first, since the tests below read the geometry it leaves.
    rescale_designer_form(*this);
    lblnetlabel->adjustSize();
    // In twips, as the controls were designed.
    const int pic_bottom = (picNetwork->y() + picNetwork->height()) * 15;
    const int pic_right = (picNetwork->x() + picNetwork->width()) * 15;
    // Both sides are in twips. At the designed size the canvas ends at (16 + 449) * 15 = 6975 and
    // the frame at 481 * 15 = 7215, so no vertical bar is needed.
    if (pic_bottom > Framnetwork->height() * 15) {
        vscrnetwork->show();
        Framnetwork->setFrameShape(QFrame::Box);
        vscrnetwork->setMaximum(pic_bottom);
    } else {
        vscrnetwork->setValue(0);
        vscrnetwork->hide();
        Framnetwork->setFrameShape(QFrame::NoFrame);
    }
    if (pic_right > Framnetwork->width() * 15) {
        hscrnetwork->show();
        Framnetwork->setFrameShape(QFrame::Box);
        // The range is the part that sticks out: a right edge at 8295 in a frame of 7500 gives
        // 795.
        hscrnetwork->setMaximum(pic_right - Framnetwork->width() * 15);
    } else {
        hscrnetwork->setValue(0);
        hscrnetwork->hide();
        Framnetwork->setFrameShape(QFrame::NoFrame);
    }
}

void FrmDesMain::cmdcancel_Click() {
    model_->delete_designer_marker();
    // Set before the process is told to end, so that a close event arriving later is accepted at
    // once, without saving the placement or running the exit steps.
    ended_ = true;
    if (end_process) end_process();
}

void FrmDesMain::closeEvent(QCloseEvent* e) {
    if (ended_) {
        e->accept();
        return;
    }
    // Saved before the model is asked, so the placement is kept even if the user then stays.
    save_designer_placement(*this, settings_);
    if (model_->exit_steps() == DesignModel::ExitOutcome::Stay) {
        // The window stays open and ended_ stays false, so the next close asks again.
        e->ignore();
        return;
    }
    ended_ = true;
    e->accept();
    if (end_process) end_process();
}

}  // namespace velmora::designer
