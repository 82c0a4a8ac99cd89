#pragma once
// What every window of the program is handed: where the program lives, the
// message boxes and the error reporting. Passed explicitly, never global.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "core/ledgerdb/money.h"
#include "core/shell/error_log.h"
#include "core/shell/program_home.h"
#include "ui/ledgerdb/message_boxes.h"

class QWidget;

namespace chenglan {
class Database;
struct VoucherDraft;
struct AccountSetInfo;
enum class Dimension;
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
    // "部门期初&B" .. "统计期初&T" of the opening-balance window: an account's
    // year opening split by the codes of one dimension; the split's total
    // when confirmed. Set by the auxiliary windows, which build on the setup
    // windows.
    std::function<std::optional<Money>(QWidget* parent, Database& db, const AccountSetInfo& info,
                                       Dimension dimension, const std::string& account, int year)>
        editAuxOpening = {};

    ErrorSink errorSink(QWidget* parent) {
        return [this, parent](const std::string& t) {
            if (reportError) reportError(parent, QString::fromStdString(t));
        };
    }
};

}  // namespace chenglan::ui
