#pragma once
// Wires the windows of the voucher subsystem into the main window.

namespace chenglan::ui {

class MainWindow;

// "外币种类设置 ", "凭证摘要", "会计凭证录入" (menu and navigator F1), "会计凭证查询"
// (F2), "会计凭证复核" (F4), "凭证登帐" (F5), "反登帐", "凭证批量打印", "重排凭证号"
// and "数据校验".
void installVoucherWindows(MainWindow& window);

}  // namespace chenglan::ui
