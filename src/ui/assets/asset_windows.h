#pragma once

namespace chenglan::ui {

class MainWindow;

// The fixed-asset commands of the main window: the dictionaries, cards and
// decreases, the workload, the monthly run, its reversal, the depreciation
// voucher and the queries.
void installAssetWindows(MainWindow& main);

}  // namespace chenglan::ui
