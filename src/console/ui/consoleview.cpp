#include "console/ui/consoleview.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace velmora {

using console::Key;
using console::KeyCode;

ConsoleView::ConsoleView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("Text1");
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(11);
    f.setBold(true);
    setFont(f);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    setTabChangesFocus(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setMouseTracking(true);

    // The console box's context menu: only Copy and Select All are enabled.
    // Both work on the text shown; neither touches the typed line. The menu
    // is no child of the box, which is disabled while the menu is up.
    menu_ = new QMenu;
    menu_->setObjectName("mnutext1pop");
    menu_->addAction("&Undo")->setEnabled(false);
    menu_->addSeparator();
    menu_->addAction("Cu&t")->setEnabled(false);
    QAction* copy_item = menu_->addAction("&Copy");
    menu_->addAction("&Paste")->setEnabled(false);
    menu_->addAction("&Delete")->setEnabled(false);
    menu_->addSeparator();
    QAction* select_all = menu_->addAction("Select &All");
    connect(copy_item, &QAction::triggered, this, &QPlainTextEdit::copy);
    connect(select_all, &QAction::triggered, this, &QPlainTextEdit::selectAll);
}

ConsoleView::~ConsoleView() { delete menu_; }

void ConsoleView::attach(console::Console* model) {
    model_ = model;
    fit_page_to_view();
    setPlainText(QString());
    if (model_) {
        model_->box().take_changed_from();
        setPlainText(QString::fromUtf8(model_->screen()));
        sync();
    }
}

void ConsoleView::sync() {
    if (!model_) return;
    console::ConsoleBox& box = model_->box();
    std::size_t from = box.take_changed_from();
    QTextDocument* doc = document();
    if (from != console::ConsoleBox::npos) {
        // Changes always begin at a line start, and the lines before it are
        // the document's blocks before it.
        std::size_t line = box.line_of(from);
        QTextCursor cur(doc);
        QTextBlock block = doc->findBlockByNumber(static_cast<int>(line));
        if (block.isValid()) {
            cur.setPosition(block.position());
        } else {
            cur.movePosition(QTextCursor::End);
            if (doc->characterCount() > 1) cur.insertText(QStringLiteral("\n"));
        }
        cur.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        std::string tail;
        const std::string& t = box.text();
        tail.reserve(t.size() - box.line_start(line));
        for (std::size_t i = box.line_start(line); i < t.size(); ++i)
            if (!(t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')) tail += t[i];
        cur.insertText(QString::fromUtf8(tail));
    }
    std::size_t caret_line = box.line_of(box.caret());
    std::string_view l = box.line(caret_line);
    std::size_t col = box.caret() - box.line_start(caret_line);
    QTextBlock cb = doc->findBlockByNumber(static_cast<int>(caret_line));
    QTextCursor c(doc);
    if (cb.isValid()) {
        int pos = cb.position() + static_cast<int>(QString::fromUtf8(l.data(), static_cast<qsizetype>(col)).size());
        c.setPosition(std::min(pos, doc->characterCount() - 1));
    } else {
        c.movePosition(QTextCursor::End);
    }
    setTextCursor(c);
    ensureCursorVisible();
}

std::optional<Key> ConsoleView::map_key(const QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return Key::of(KeyCode::Enter);
        case Qt::Key_Backspace: return Key::of(KeyCode::Backspace);
        case Qt::Key_Tab: return Key::of(KeyCode::Tab);
        case Qt::Key_Up: return Key::of(KeyCode::Up);
        case Qt::Key_Down: return Key::of(KeyCode::Down);
        case Qt::Key_Left: return Key::of(KeyCode::Left);
        case Qt::Key_Right: return Key::of(KeyCode::Right);
        case Qt::Key_Delete: return Key::of(KeyCode::Delete);
        case Qt::Key_End: return Key::of(KeyCode::End);
        default: break;
    }
    if (ctrl) {
        if (e->key() == Qt::Key_Z) return Key::of(KeyCode::CtrlZ);
        // Ctrl+^ is Ctrl+Shift+6 on most layouts; Ctrl+6 is taken as well.
        if (e->key() == Qt::Key_AsciiCircum || e->key() == Qt::Key_6 || e->text() == QString(QChar(30)))
            return Key::of(KeyCode::CtrlCaret);
        return std::nullopt;
    }
    const QString t = e->text();
    if (t.size() == 1) {
        const char16_t u = t.at(0).unicode();
        if (u >= 32 && u < 127) return Key::character(static_cast<char>(u));
        if (u == 26) return Key::of(KeyCode::CtrlZ);
        if (u == 30) return Key::of(KeyCode::CtrlCaret);
    }
    return std::nullopt;
}

bool ConsoleView::event(QEvent* e) {
    // Alt with a key is the window's (the buttons' access keys), not the console's.
    if (e->type() == QEvent::ShortcutOverride && (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier)) {
        e->ignore();
        return false;
    }
    return QPlainTextEdit::event(e);
}

void ConsoleView::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() & Qt::AltModifier) {
        e->ignore();
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier)) {
        e->accept();
        pop_context_menu(viewport()->mapToGlobal(cursorRect().bottomLeft()));
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        e->accept();
        selectAll();
        return;
    }
    e->accept();
    if (!model_) return;
    // Characters of one event (a paste by the input method, auto-repeat) each
    // make a key of their own.
    const QString t = e->text();
    if (t.size() > 1 && !(e->modifiers() & Qt::ControlModifier)) {
        for (QChar ch : t) {
            char16_t u = ch.unicode();
            if (u >= 32 && u < 127) model_->press(Key::character(static_cast<char>(u)));
        }
    } else if (auto k = map_key(e)) {
        model_->press(*k);
        if (k->code == KeyCode::Enter) {
            sync();
            emit lineEntered();
            return;
        }
    } else {
        // A key the console ignores (Shift, Ctrl on the way to Ctrl+C) hides
        // the tool tips and leaves a selection as it is.
        emit mouseActivity();
        return;
    }
    sync();
}

// The left button selects text as in any text box (a press inside a selection
// starts a new one rather than dragging the text away), from the character
// under the pointer, wherever the view is scrolled. A click that selected
// nothing is the console's click: the caret goes back to the end of the text.
// The right button pops up the context menu.
void ConsoleView::mousePressEvent(QMouseEvent* e) {
    emit mouseActivity();
    setFocus();
    pressed_ = e->button() == Qt::LeftButton;
    if (pressed_) {
        // The caret goes where the pointer is, which is in view: the view
        // does not scroll.
        setTextCursor(cursorForPosition(e->position().toPoint()));
        QPlainTextEdit::mousePressEvent(e);
    } else if (e->button() == Qt::RightButton) {
        pop_context_menu(e->globalPosition().toPoint());
    }
    e->accept();
}

void ConsoleView::mouseReleaseEvent(QMouseEvent* e) {
    if (pressed_ && e->button() == Qt::LeftButton) {
        QPlainTextEdit::mouseReleaseEvent(e);
        if (model_ && !textCursor().hasSelection()) {
            model_->click();
            sync();
        }
    }
    e->accept();
    pressed_ = false;
}

void ConsoleView::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    pressed_ = false;
    if (model_) {
        model_->double_click();
        sync();
    }
}

void ConsoleView::mouseMoveEvent(QMouseEvent* e) {
    emit mouseActivity();
    if (pressed_ && (e->buttons() & Qt::LeftButton)) QPlainTextEdit::mouseMoveEvent(e);
    e->accept();
}

// The mouse's menu comes with the right button's press, the keyboard's (the
// menu key, Shift+F10) with the key.
void ConsoleView::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

void ConsoleView::pop_context_menu(const QPoint& at) {
    emit mouseActivity();
    // The console is disabled while its menu is up.
    setEnabled(false);
    menu_->exec(at);
    setEnabled(true);
    setFocus();
}

void ConsoleView::inputMethodEvent(QInputMethodEvent* e) {
    if (model_) {
        for (QChar ch : e->commitString()) {
            char16_t u = ch.unicode();
            if (u >= 32 && u < 127) model_->press(Key::character(static_cast<char>(u)));
        }
        sync();
    }
    e->accept();
}

void ConsoleView::fit_page_to_view() {
    // A console not on screen yet has no rows to fit.
    if (!model_ || !isVisible()) return;
    const int line = std::max(1, fontMetrics().lineSpacing());
    const int rows = viewport()->height() / line;
    // Besides the page: the reply's blank line, the marker and the caret's line.
    model_->set_page_rows(static_cast<std::size_t>(std::max(1, rows - 3)));
}

// Whatever the size, the prompt line stays in view.
void ConsoleView::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    fit_page_to_view();
    ensureCursorVisible();
}

void ConsoleView::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        fit_page_to_view();
        ensureCursorVisible();
    }
}

void ConsoleView::dragEnterEvent(QDragEnterEvent* e) { e->ignore(); }
void ConsoleView::dropEvent(QDropEvent* e) { e->ignore(); }

}  // namespace velmora
