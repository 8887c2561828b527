// velmorastart: starts the simulator from its sub-folder and ends.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

#include "common/paths.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString program = QDir(QString::fromStdString(velmora::executable_folder().string()))
                                .filePath(QString(velmora::kProgramSubfolder) + "/velmora");
    const QString folder = QFileInfo(program).absolutePath();
    if (!QProcess::startDetached(program, {}, folder)) {
        std::fprintf(stderr, "velmorastart: cannot start %s\n", program.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
