// The lab chooser "Router Simulator - Labs": names the lab clicked in the lab
// manual and offers to view it in the manual, to load it into the simulator,
// or to go back to the manual.
#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace velmora {

class ShellWindows;

class FrmViewAndLoadLab : public QWidget {
    Q_OBJECT
public:
    explicit FrmViewAndLoadLab(ShellWindows& shell);

    QPlainTextEdit* txtlabname = nullptr;
    QLabel* lblnote = nullptr;
    QPushButton* cmdviewlab = nullptr;
    QPushButton* cmdloadlab = nullptr;
    QPushButton* cmdcancel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    static QString note();

    // Jumps the lab manual to the page of the selected lab, showing it first.
    void open_lab_in_manual();

public slots:
    void cmdviewlab_Click();
    void cmdloadlab_Click();
    void cmdcancel_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void unload();

    ShellWindows& shell_;
    bool leaving_ = false;  // closed by a button: the close box's Cancel is not wanted
};

}  // namespace velmora
