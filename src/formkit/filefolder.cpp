/*
 * Chooses files for opening and saving, and carries the last used folder from one dialog to the
 * next through an INI settings file. Both dialogs start in file_dialog_folder and report the
 * chosen file to remember_file_folder.
 */
#include "formkit/filefolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace velmora {

namespace {
constexpr const char* kKey = "Files/Folder";

}  // namespace

QString file_dialog_folder(const std::filesystem::path& settings) {
    const QString last = QSettings(QString::fromStdString(settings.string()), QSettings::IniFormat).value(kKey).toString();
    // A remembered folder that has since been deleted or unmounted is passed over, then documents
    // is tried, and the home folder is the last resort.
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

void remember_file_folder(const std::filesystem::path& settings, const QString& file) {
    // A cancelled dialog gives an empty name, which must not replace the stored folder.
    if (file.isEmpty()) return;
    QSettings(QString::fromStdString(settings.string()), QSettings::IniFormat)
        .setValue(kKey, QFileInfo(file).absolutePath());
}

QString save_file_name(QWidget* parent, const QString& caption, const std::filesystem::path& settings,
                       const QString& filter, const QString& suffix) {
    QFileDialog d(parent, caption, file_dialog_folder(settings), filter);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    if (!suffix.isEmpty()) d.setDefaultSuffix(suffix);
    d.setOption(QFileDialog::DontUseNativeDialog);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    QString file = d.selectedFiles().front();
    if (file.isEmpty()) return {};
    // Covers a name that still has no extension: "lab" with suffix "con" becomes "lab.con", while
    // "lab.txt" stays as typed.
    if (!suffix.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += "." + suffix;
    remember_file_folder(settings, file);
    return file;
}

QString open_file_name(QWidget* parent, const QString& caption, const std::filesystem::path& settings,
                       const QString& filter) {
    const QString file = QFileDialog::getOpenFileName(parent, caption, file_dialog_folder(settings), filter, nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    remember_file_folder(settings, file);
    return file;
}

}  // namespace velmora
