#pragma once
// Wires the book windows into the main window: 日记帐查询, 明细帐查询,
// 总帐查询, 科目余额 and 试算平衡表 (menu 帐本查询 and its navigator page).

namespace chenglan::ui {

class MainWindow;

void installBookWindows(MainWindow& window);

}  // namespace chenglan::ui
