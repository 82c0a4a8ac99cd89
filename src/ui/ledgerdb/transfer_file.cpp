/*
 * Sets up a file dialog for dictionary export and import files and turns the chosen name into a
 * filesystem path through Qt's file-name encoding.
 */
#include "ui/ledgerdb/transfer_file.h"

#include <QFile>

namespace chenglan::ui {

QString chooseTransferFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                           const QString& filter) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(mode);
    // Opening accepts only an existing file; saving may name a new one.
    if (mode == QFileDialog::AcceptOpen) dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    dialog.setNameFilters({filter, QStringLiteral("所有文件 (*)")});
    if (dialog.exec() != QDialog::Accepted) return {};
    // value(0) gives an empty string if nothing was selected.
    return dialog.selectedFiles().value(0);
}

std::filesystem::path localPath(const QString& file) {
    // encodeName gives the bytes Qt uses for file names on this system.
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

}  // namespace chenglan::ui
