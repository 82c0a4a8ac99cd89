#pragma once
// Wires "结转损益" (menu 日常帐务 and the navigator's 损益结转F9) into the
// main window: the carry-forward dialog, then its voucher in the voucher
// window, unsaved.

namespace chenglan::ui {

class MainWindow;

void installCarryForwardWindows(MainWindow& window);

}  // namespace chenglan::ui
