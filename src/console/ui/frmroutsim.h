// The console window: the console box, the file, diagram, lab manual and exit
// buttons with their tool-tip boxes, the clock and the load progress bar.
#pragma once

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"
#include "console/console.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace velmora {

class ConsoleView;

class FrmRoutSim : public QWidget {
    Q_OBJECT
public:
    FrmRoutSim(App& app, QWidget* main_window);
    ~FrmRoutSim() override;

    console::Console& console() { return *console_; }
    ConsoleView* consoleView() const { return text1_; }

    // The file buttons, wired by the network files' window part; the
    // diagram and lab manual buttons and the closing of the windows they
    // opened go through the registry's window hooks. A button whose action
    // is missing says so.
    std::function<void()> open_exported_file;
    std::function<void()> save_config;
    std::function<void()> load_config;

    QPushButton* cmdOpenExp = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblStatus = nullptr;  // the status line beside the console's caption
    std::vector<QLabel*> tooltips;  // rtxttooltip1 .. rtxttooltip6

    // A network was loaded: the console shows the new console device's prompt.
    void show_loaded_network_prompt();

    // The learner's work and the question before it is dropped. The network
    // as it was last loaded or saved is kept as the text Save Config would
    // write; a network whose text differs has changed.
    void mark_network_saved();
    bool network_changed();
    // Before the network goes (Exit, the close box, Load Lab, Load Config,
    // Open Exported File): when it changed
    // and Save Config is at hand, the reload's question. Yes runs Save Config
    // and goes on only when it saved; No goes on; Cancel stays. True: go on.
    bool ask_to_save_changes();

    // Shows a short report (the last load or save) in the status line; it
    // is cleared when a command changes the network.
    void show_status(const QString& text);
    // A load replaced the network: it is the one kept as saved, the status
    // line reports the load and the console shows the new device's prompt.
    void network_loaded(const QString& report);

    void hide_tooltips();
    void fit_tooltip(QLabel* tip);
    // The clock text: the console device's time, five blanks, its date; the
    // clock show reads the same clock.
    QString clock_text() const;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void restore_window_placement();
    void save_window_placement();
    void resize_form();
    void place(QWidget* w, int left, int top, int width, int height);
    void apply_mode_buttons();
    void lab_manual_click();
    void missing(const char* what);

    App& app_;
    QWidget* main_window_;
    std::unique_ptr<console::Console> console_;
    ConsoleView* text1_ = nullptr;
    QWidget* picture2_ = nullptr;
    QTimer* timer1_ = nullptr;
    bool unloaded_ = false;
    std::optional<std::string> saved_network_;
};

}  // namespace velmora
