#pragma once
// Wires the sixteen auxiliary ledgers of the 辅助核算 menu (and its navigator
// page) into the main window: each command asks its conditions in "条件选择"
// and shows the rows in its ledger window.

namespace chenglan::ui {

class MainWindow;

void installAuxLedgerWindows(MainWindow& window);

}  // namespace chenglan::ui
