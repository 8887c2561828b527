/*
 * Logs each message to standard error, then either answers it at once from the environment setting
 * or asks the user in a modal box. Buttons and icon are translated to their QMessageBox
 * counterparts and the pressed button back to an Answer, so callers see no Qt types.
 */
#include "formkit/qtuiport.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace velmora {

UiPort::Answer QtUiPort::message(const std::string& text, const std::string& title, Buttons buttons, Icon icon) {
    fmt::print(stderr, "[{}] {}\n", title, text);
    const char* mode = std::getenv("VELMORA_MESSAGES");
    if (mode && std::strcmp(mode, "stderr") == 0) {
        switch (buttons) {
            case Buttons::Ok: return Answer::Ok;
            case Buttons::YesNo: return Answer::No;
            case Buttons::YesNoCancel:
            case Buttons::OkCancel: return Answer::Cancel;
        }
    }
    // exec() below blocks the caller but runs its own event loop, so timers and other events are
    // still handled while the box is open.
    QMessageBox box(parent_);
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    switch (icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    }
    // Escape counts as Cancel where that is offered, as No in a Yes/No box and as Ok when Ok is
    // the only button.
    switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Cancel: return Answer::Cancel;
        default: return Answer::Ok;
    }
}

}  // namespace velmora
