#pragma once

namespace chenglan::ui {

class MainWindow;

// The fixed-asset commands of the main window: the monthly depreciation
// run, its reversal and the depreciation voucher.
void installAssetWindows(MainWindow& main);

}  // namespace chenglan::ui
