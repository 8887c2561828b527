// One simulator per user: the running simulator listens on a local socket in
// its data folder; a second start that finds the folder in use asks it to
// bring its window forward and ends without a word.
#pragma once

#include <QObject>
#include <QString>

#include <filesystem>

class QLocalServer;

namespace velmora {

// The socket of the simulator that holds `data_folder`.
QString running_simulator_socket(const std::filesystem::path& data_folder);

// Asks the simulator listening on `socket` to come forward; true when it
// answered.
bool ask_running_simulator_forward(const QString& socket);

// Listens on `socket` for the requests of later starts, while it lives; each
// brings the simulator's front window (the active one, else the last one
// shown) forward, restored when it was minimised.
class RunningSimulator : public QObject {
    Q_OBJECT
public:
    explicit RunningSimulator(const QString& socket, QObject* parent = nullptr);
    ~RunningSimulator() override;
    bool listening() const;

signals:
    void broughtForward(QWidget* window);

private:
    void come_forward();
    QLocalServer* server_ = nullptr;
};

}  // namespace velmora
