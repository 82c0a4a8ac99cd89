#pragma once
// Wires the windows of the voucher subsystem into the main window.

namespace chenglan::ui {

class MainWindow;

// "外币种类设置 ", "会计凭证录入" (menu and navigator F1), "重排凭证号" and "数据校验".
void installVoucherWindows(MainWindow& window);

}  // namespace chenglan::ui
