#pragma once
// Wires the chart-of-accounts and opening-balance windows into the main window.

namespace chenglan::ui {

class MainWindow;

// "科目字典维护" and "科目年初数据".
void installSetupWindows(MainWindow& window);

}  // namespace chenglan::ui
