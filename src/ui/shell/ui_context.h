#pragma once
// What every window of the program is handed: where the program lives, the
// message boxes and the error reporting. Passed explicitly, never global.

#include <QString>
#include <functional>

#include "core/shell/error_log.h"
#include "core/shell/program_home.h"
#include "ui/ledgerdb/message_boxes.h"

class QWidget;

namespace chenglan {
class Database;
struct VoucherDraft;
}  // namespace chenglan

namespace chenglan::ui {

struct UiContext {
    ProgramHome home;
    MessageBoxes& boxes;
    // Writes a caught error ("Tclass.Handler--" + text) to Errlog.ini and shows
    // the error window; tests replace the showing part.
    std::function<void(QWidget* parent, const QString& taggedText)> reportError;
    QString accountSetName;  // for the error log key; empty before a set is open
    // Opens an exported file with the desktop's default application; tests
    // and headless runs replace it.
    std::function<void(const QString& path)> openFile;
    // "拆分&C" of the voucher window: checks the voucher and opens its
    // cash-flow split; true when the split was shown. Set by the cash-flow
    // windows, which build on the voucher windows.
    std::function<bool(QWidget* parent, Database& db, VoucherDraft& draft)> splitCashFlow = {};

    ErrorSink errorSink(QWidget* parent) {
        return [this, parent](const std::string& t) {
            if (reportError) reportError(parent, QString::fromStdString(t));
        };
    }
};

}  // namespace chenglan::ui
