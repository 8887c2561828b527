/*
 * Lets a second start of the program hand over to the one already running, over a local socket.
 * The second start connects, sends one request line and blocks for the answer; the running one
 * listens, brings a window forward and replies from its event loop. Both sides must be given the
 * same socket name, which follows from the data folder.
 */
#include "shell/singlestart.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace velmora {

namespace {
constexpr const char* kForward = "forward\n";
// Applies to each wait separately: connecting, writing and reading can together take up to 6000 ms
// before the request is given up.
constexpr int kWaitMs = 2000;
}  // namespace

QString running_simulator_socket(const std::filesystem::path& data_folder) {
    return QString::fromStdString((data_folder / "velmora.sock").string());
}

bool ask_running_simulator_forward(const QString& socket) {
    QLocalSocket s;
    s.connectToServer(socket);
    if (!s.waitForConnected(kWaitMs)) return false;
    s.write(kForward);
    if (!s.waitForBytesWritten(kWaitMs)) return false;
    // The answer says the request was taken.
    if (!s.waitForReadyRead(kWaitMs)) return false;
    return s.readAll().startsWith("ok");
}

RunningSimulator::RunningSimulator(const QString& socket, QObject* parent) : QObject(parent) {
    server_ = new QLocalServer(this);
    // The option restricts the socket to the same user and has to be set before listen() to take
    // effect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the data folder's lock gets here: a socket file
    // there is one that an ended simulator left.
    QLocalServer::removeServer(socket);
    if (!server_->listen(socket)) return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is drained until it
        // returns null.
        while (QLocalSocket* c = server_->nextPendingConnection()) {
            connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
            connect(c, &QLocalSocket::readyRead, this, [this, c] {
                // A request may arrive in pieces; without a full line the handler returns, and the
                // next readyRead tries again. The line keeps its newline, which is why kForward
                // ends in one.
                if (!c->canReadLine()) return;
                const QByteArray request = c->readLine();
                if (request == kForward) {
                    come_forward();
                    c->write("ok\n");
                } else {
                    c->write("?\n");
                }
                c->flush();
                c->disconnectFromServer();
            });
        }
    });
}

RunningSimulator::~RunningSimulator() = default;

bool RunningSimulator::listening() const { return server_->isListening(); }

void RunningSimulator::come_forward() {
    QWidget* front = QApplication::activeWindow();
    if (!front) {
        // The last visible window made: the console over the main window,
        // a manual over both.
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (auto it = tops.rbegin(); it != tops.rend() && !front; ++it)
            if ((*it)->isVisible() && !(*it)->isMinimized() && (*it)->windowType() != Qt::Popup &&
                (*it)->windowType() != Qt::ToolTip)
                front = *it;
        // A minimised window is taken only when the first pass found nothing.
        for (auto it = tops.rbegin(); it != tops.rend() && !front; ++it)
            if ((*it)->isMinimized()) front = *it;
    }
    if (!front) return;
    // Only the minimised flag is cleared, so a maximised window comes back maximised.
    if (front->isMinimized()) front->setWindowState((front->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    front->show();
    front->raise();
    front->activateWindow();
    emit broughtForward(front);
}

}  // namespace velmora
