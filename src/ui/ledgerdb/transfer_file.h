#pragma once
// The file of a dictionary's export or import: chosen in a dialog that
// proposes ".xls" (the name the exchanged text files have always had), and
// turned into a path the core can open whatever the file name's characters.

#include <QFileDialog>
#include <QString>
#include <filesystem>

namespace chenglan::ui {

// Empty when the user cancels. `filter` names the files, e.g. "科目字典 (*.xls *.txt)".
QString chooseTransferFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                           const QString& filter);

std::filesystem::path localPath(const QString& file);

}  // namespace chenglan::ui
