// Message boxes of the windows.
#pragma once

#include <QWidget>

#include "common/uiport.h"

namespace velmora {

// Shows QMessageBox dialogs. Every message is also written to standard error.
// With VELMORA_MESSAGES=stderr in the environment no dialog is shown (for runs
// without a user, such as the tests): questions are answered No, or Cancel when
// offered.
class QtUiPort : public UiPort {
public:
    explicit QtUiPort(QWidget* parent = nullptr) : parent_(parent) {}
    void set_parent(QWidget* p) { parent_ = p; }
    Answer message(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override;

private:
    QWidget* parent_;
};

}  // namespace velmora
