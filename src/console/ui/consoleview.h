// The console box on screen: a plain text view over the console model. Keys
// go to the model, never to the document; after each key the view repaints
// the part of the text that changed and puts the caret where the model has it.
#pragma once

#include <QPlainTextEdit>

#include <optional>

#include "console/console.h"

class QMenu;

namespace velmora {

class ConsoleView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ConsoleView(QWidget* parent = nullptr);
    ~ConsoleView() override;

    void attach(console::Console* model);
    // Brings the document up to the model's text and caret.
    void sync();
    // The model key of a key event, or nothing for keys the console ignores.
    static std::optional<console::Key> map_key(const QKeyEvent* e);

    QMenu* contextMenu() const { return menu_; }

signals:
    void mouseActivity();
    // Enter went to the console: a command may have changed the network.
    void lineEntered();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    bool canInsertFromMimeData(const QMimeData*) const override { return false; }
    void insertFromMimeData(const QMimeData*) override {}
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // A page of paged output takes at most the rows in view, less the rows
    // around it.
    void fit_page_to_view();
    void pop_context_menu(const QPoint& at);

    console::Console* model_ = nullptr;
    QMenu* menu_ = nullptr;
    bool pressed_ = false;
};

}  // namespace velmora
