#pragma once
// Wires the windows of the voucher subsystem into the main window.

namespace chenglan::ui {

class MainWindow;

// "外币种类设置 ", "会计凭证录入" (menu and navigator F1) and "会计凭证查询"
// (navigator F2).
void installVoucherWindows(MainWindow& window);

}  // namespace chenglan::ui
