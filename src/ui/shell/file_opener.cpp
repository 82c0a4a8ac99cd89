#include "ui/shell/file_opener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "ui/ledgerdb/message_boxes.h"

namespace chenglan::ui {
namespace {

constexpr const char* kMsgNoProgram = "没有找到打开此类文件的程序，文件已保存在：\n";

// Whether the desktop names a program for the file's type. The launcher
// itself starts in the background and cannot say so; without the query
// tool the launcher is trusted.
bool desktopHasProgramFor(const QString& path) {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) return true;
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                          QMimeDatabase().mimeTypeForFile(path).name()});
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return true;
    }
    return !process.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

bool openWithDesktop(const QString& path) {
    if (!desktopHasProgramFor(path)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::function<void(const QString& path)> fileOpener(
    MessageBoxes& boxes, std::function<bool(const QString& path)> launch) {
    return [&boxes, launch = std::move(launch)](const QString& path) {
        if (launch(path)) return;
        boxes.info(QApplication::activeWindow(),
                   QString::fromUtf8(kMsgNoProgram) + QDir::toNativeSeparators(path));
    };
}

}  // namespace chenglan::ui
