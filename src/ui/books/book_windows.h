#pragma once
// Wires the book windows into the main window: 日记帐查询, 明细帐查询,
// 多栏帐查询, 总帐查询, 科目余额, 科目数量查询, 试算平衡表, 科目汇总 and 丁字账 (menus
// 帐本查询 and 日常帐务, and the navigator).

namespace chenglan::ui {

class MainWindow;

void installBookWindows(MainWindow& window);

}  // namespace chenglan::ui
