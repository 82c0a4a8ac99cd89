#include "ui/shell/standard_windows.h"

#include "core/shell/error_log.h"
#include "ui/shell/main_window.h"

namespace chenglan::ui {

void installStandardWindows(MainWindow& window) { (void)window; }

std::function<void(QWidget*, const QString&)> standardErrorReporter(UiContext& ui) {
    return [&ui](QWidget* parent, const QString& text) {
        ErrorLog(ui.home.folder()).append(ui.accountSetName.toStdString(), text.toStdString());
        ui.boxes.information(parent, text, QStringLiteral("异常提示窗口"));
    };
}

}  // namespace chenglan::ui
