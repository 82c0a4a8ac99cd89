#pragma once
// Wires the windows of the shell's commands into the main window.

#include <functional>

#include "ui/shell/ui_context.h"

namespace chenglan::ui {

class MainWindow;

// Registers the handlers of the operators, password, log, backup, restore and
// compaction commands and the backups on closing.
void installStandardWindows(MainWindow& window);

// Writes the error to Errlog.ini and shows the error window.
std::function<void(QWidget*, const QString&)> standardErrorReporter(UiContext& ui);

}  // namespace chenglan::ui
