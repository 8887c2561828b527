// The launcher's splash window: shown for a moment before the simulator
// starts from the program folder below the launcher.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;

namespace velmora {

class LineControl;

// The simulator program below the launcher's folder.
QString simulator_program(const QString& launcher_folder);

// Starts the simulator detached, with its own folder as working folder and no
// arguments. Empty on success, else the message naming the program's path.
QString start_simulator(const QString& program);

class FrmMain : public QWidget {
    Q_OBJECT
public:
    explicit FrmMain(QWidget* parent = nullptr);

    // How long the splash stays before the simulator starts.
    static constexpr int kSplashMilliseconds = 500;

    QFrame* Frame1 = nullptr;
    QLabel* Picture1 = nullptr;
    LineControl* Line1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

signals:
    // The splash has been shown long enough.
    void elapsed();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool started_ = false;
};

}  // namespace velmora
