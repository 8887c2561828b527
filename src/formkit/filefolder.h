// The folder the file dialogs of a program start in: the folder of the file
// last chosen in any of them (kept in the program's settings between runs),
// the user's documents folder the first time.
#pragma once

#include <QString>

#include <filesystem>

class QWidget;

namespace velmora {

QString file_dialog_folder(const std::filesystem::path& settings);
// Keeps the folder of a chosen file for the next dialog.
void remember_file_folder(const std::filesystem::path& settings, const QString& file);

// A save dialog that adds `suffix` ("con") to a name typed without an
// extension (nothing when `suffix` is empty) and asks before it replaces a
// file; the empty text when cancelled.
QString save_file_name(QWidget* parent, const QString& caption, const std::filesystem::path& settings,
                       const QString& filter, const QString& suffix);
// An open dialog in the same folder; the empty text when cancelled.
QString open_file_name(QWidget* parent, const QString& caption, const std::filesystem::path& settings,
                       const QString& filter);

}  // namespace velmora
