/*
 * Opens the database for the designer and carries the start-up handshake between the two programs
 * over a local socket. The simulator listens first, then launches the designer with the socket's
 * name, and runs a nested event loop until a line arrives, the connection ends or the timer fires.
 * The designer answers with one line ended by a newline, which the waiting side sorts by its first
 * word into a process number or an error text.
 */
#include "designer/start.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTimer>

#include <fmt/format.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>

#include "common/session.h"
#include "common/startup.h"
#include "common/paths.h"

namespace velmora::designer {

namespace fs = std::filesystem;

void open_designer_database(Db& db, const fs::path& program_folder, const fs::path& simulator_settings) {
    QSettings settings(QString::fromStdString(simulator_settings.string()), QSettings::IniFormat);
    const fs::path database = data_source_database(settings);
    if (database.empty())
        throw StartupError(SQLITE_CANTOPEN,
                           fmt::format("The data source {} is not defined. Start the simulator once before the "
                                       "network designer.",
                                       kDataSourceName));
    const std::string password = database_password(program_folder);
    if (!fs::exists(database))
        throw StartupError(SQLITE_CANTOPEN, fmt::format("The database {} of the data source {} does not exist.",
                                                        database.string(), kDataSourceName));
    open_session(db, database, password, data_source_engine(settings));
}

bool report_to_simulator(const std::string& socket_name, const std::string& line) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socket_name));
    if (!socket.waitForConnected(5000)) return false;
    // The newline is what ends the wait in start_designer_process before the connection closes.
    socket.write(QByteArray::fromStdString(line + "\n"));
    if (!socket.waitForBytesWritten(5000)) return false;
    socket.disconnectFromServer();
    // The disconnect may already be complete, in which case there is nothing to wait for. The
    // result is ignored because the line has been written by then.
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
    return true;
}

DesignerStartResult start_designer_process(const fs::path& program_folder, int timeout_ms) {
    static std::atomic<int> counter{0};
    DesignerStartResult result;
    // Process id and counter keep the names apart between processes and between starts: the second
    // start in process 812 listens on velmora-designer-812-2.
    const QString name = QString("velmora-designer-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    QLocalServer server;
    // On Unix a socket file left behind by a crashed process would make listen fail.
    QLocalServer::removeServer(name);
    // Takes effect only when set before listen.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    // Listening comes before the launch, so the designer finds the socket however quickly it
    // connects.
    if (!server.listen(name)) {
        result.error = "the handshake socket cannot be opened: " + server.errorString().toStdString();
        return result;
    }
    const fs::path program = program_folder / kDesignerProgram;
    qint64 pid = 0;
    if (!QProcess::startDetached(QString::fromStdString(program.string()), {"--desmaincall", name},
                                 QString::fromStdString(program_folder.string()), &pid)) {
        result.error = "the program " + program.string() + " cannot be started";
        return result;
    }

    QEventLoop loop;
    QByteArray received;
    // Declared after the server and so destroyed before it. The pending connection is a child of
    // the server, and deleting it first takes it off the server's list of children.
    std::unique_ptr<QLocalSocket> socket;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&server, &QLocalServer::newConnection, &loop, [&] {
        // Only the first connection is used; later ones are ignored.
        if (socket) return;
        socket.reset(server.nextPendingConnection());
        auto read = [&] {
            // A line can arrive in pieces, so the bytes are gathered until a newline is among
            // them.
            received += socket->readAll();
            if (received.contains('\n')) loop.quit();
        };
        QObject::connect(socket.get(), &QLocalSocket::readyRead, &loop, read);
        QObject::connect(socket.get(), &QLocalSocket::disconnected, &loop, [&] {
            if (socket->isOpen()) received += socket->readAll();  // closed: already read
            loop.quit();
        });
        // Data that arrived before readyRead was connected would raise no further signal, so it is
        // fetched once by hand.
        read();
    });
    timer.start(timeout_ms);
    loop.exec();

    std::string line = received.toStdString();
    if (auto nl = line.find('\n'); nl != std::string::npos) line.resize(nl);
    if (line.rfind("shown ", 0) == 0) {
        try {
            // "shown 4120" gives 4120. A text that is no number, or one out of range, throws and
            // leaves `started` false, as does a number of zero or less; the whole answer then goes
            // into the error.
            result.pid = std::stoll(line.substr(6));
            result.started = result.pid > 0;
        } catch (const std::exception&) {
        }
        if (!result.started) result.error = "the designer answered \"" + line + "\"";
    } else if (line.rfind("error ", 0) == 0) {
        result.error = line.substr(6);
    } else if (!timer.isActive()) {
        // A single-shot timer is inactive once it has fired, so this is the timeout; if it still
        // runs, the loop was ended by the connection.
        result.error = "the designer did not answer in time";
    } else {
        result.error = "the designer ended without showing its window";
    }
    return result;
}

}  // namespace velmora::designer
