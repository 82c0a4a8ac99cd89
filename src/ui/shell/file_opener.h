#pragma once
// Opening an exported file (a spreadsheet, a report) with the desktop's
// program for its type. Without such a program the user is told where the
// file was written, so that the export is not lost from sight.

#include <QString>
#include <functional>

namespace chenglan::ui {

class MessageBoxes;

// Hands `path` to the desktop; false when no program takes files of its type.
bool openWithDesktop(const QString& path);

// The UiContext::openFile of the program: `launch` (the desktop by default)
// and, when it fails, an information box naming the file.
std::function<void(const QString& path)> fileOpener(
    MessageBoxes& boxes, std::function<bool(const QString& path)> launch = openWithDesktop);

}  // namespace chenglan::ui
