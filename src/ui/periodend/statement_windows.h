#pragma once
// The statements' menu command "会计报表管理" (also the navigator's
// "会计报表F6").

namespace chenglan::ui {

class MainWindow;

void installStatementWindows(MainWindow& main);

}  // namespace chenglan::ui
