#pragma once
// Wires the windows of the voucher subsystem into the main window.

namespace chenglan::ui {

class MainWindow;

// "外币种类设置 ", "凭证摘要", "会计凭证录入" (menu and navigator F1) and
// "凭证批量打印".
void installVoucherWindows(MainWindow& window);

}  // namespace chenglan::ui
