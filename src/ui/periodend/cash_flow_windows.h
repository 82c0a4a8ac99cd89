#pragma once
// Wires the cash-flow windows into the main window: "现金流量代码设置" (F8 of
// the books page), "现金流量拆分" (F7), "现金流量初值" (F9), and the
// voucher window's "拆分&C".

namespace chenglan::ui {

class MainWindow;

void installCashFlowWindows(MainWindow& window);

}  // namespace chenglan::ui
