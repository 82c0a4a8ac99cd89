#pragma once
// The payroll menu: 员工信息, 工资项目, 工资数据录入, 制作工资凭证, 打印工资条,
// 工资发放表 and 工资汇总表.

namespace chenglan::ui {

class MainWindow;

void installPayrollWindows(MainWindow& main);

}  // namespace chenglan::ui
