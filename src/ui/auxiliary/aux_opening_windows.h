#pragma once
// Wires the auxiliary opening windows into the opening-balance window's
// "部门期初&B", "项目期初&X", "单位期初&D" and "统计期初&T".

namespace chenglan::ui {

class MainWindow;
struct UiContext;

void installAuxOpeningWindows(UiContext& ui);
void installAuxOpeningWindows(MainWindow& window);

}  // namespace chenglan::ui
