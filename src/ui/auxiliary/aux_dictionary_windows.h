#pragma once
// The main-menu commands of the code dictionaries: "部门编码维护", "项目编码维护",
// "往来单位编码" and "统计编码维护".

namespace chenglan::ui {

class MainWindow;

void installAuxDictionaryWindows(MainWindow& window);

}  // namespace chenglan::ui
