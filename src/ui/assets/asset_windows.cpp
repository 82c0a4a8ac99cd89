/*
 * Registers the fixed-asset menu commands on the main window, each a handler keyed by its caption
 * text, and holds the steps behind the monthly depreciation run, its reversal and the depreciation
 * voucher. Each command reads the open account set's database and the session from the main window
 * when it runs. The run, reversal and voucher commands first check whether they may go ahead, log
 * the entry, ask for confirmation in a small text window, and only then call into the core.
 */
#include "ui/assets/asset_windows.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/assets/depreciation_run.h"
#include "core/assets/depreciation_voucher.h"
#include "core/shell/ini_file.h"
#include "core/shell/operation_log.h"
#include "core/shell/settings.h"
#include "ui/assets/asset_decrease_window.h"
#include "ui/assets/asset_dictionary_window.h"
#include "ui/assets/asset_list_windows.h"
#include "ui/assets/asset_query_windows.h"
#include "ui/assets/workload_window.h"
#include "ui/ledgerdb/message_boxes.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/shell/main_window.h"
#include "ui/vouchers/voucher_window.h"

namespace chenglan::ui {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// A window of explanatory text with "确定&Y" and "取消&Esc"; true on 确定.
bool confirmWindow(QWidget* parent, const QString& name, const QString& caption,
                   const QString& text) {
    QDialog dialog(parent);
    dialog.setObjectName(name);
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* ok = new QPushButton(QStringLiteral("确定&Y"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("取消&Esc"), &dialog);
    ok->setDefault(true);
    cancel->setShortcut(Qt::Key_Escape);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    layout->addLayout(okCancelRow(ok, cancel));
    dialog.resize(380, 160);
    // Closing the dialog any way but 确定 returns false.
    return dialog.exec() == QDialog::Accepted;
}

void runOrReverse(MainWindow& w, bool reverse) {
    Database& db = w.openSet()->db;
    const Session& session = *w.session();
    const int period = session.periodNumber();
    // A refusal text means the run or reversal may not happen this period; it is shown and nothing
    // is logged.
    const auto refusal = reverse ? reverseRefusal(db, period) : runRefusal(db, period);
    if (refusal) {
        w.ui().boxes.info(&w, qs(*refusal));
        return;
    }
    // The entry is logged before the confirmation, so a cancelled run still leaves a log line.
    appendOperationLog(db, session.operatorName, reverse ? kLogReverseEntry : kLogRunEntry);
    const bool go =
        reverse ? confirmWindow(&w, QStringLiteral("Tgdzc_fjtzj"), QStringLiteral("反计提折旧"),
                                QStringLiteral("只有本期已经作了计提折旧，才能进行反计提折旧。"))
                : confirmWindow(&w, QStringLiteral("Tgdzc_jtzj"), QStringLiteral("本月计提折旧"),
                                QStringLiteral("计提本月全部固定资产的折旧，并更新资产卡片。"));
    if (!go) return;
    // Errors raised during the run go to the main window's error sink; the outcome message is
    // shown either way.
    const ErrorSink sink = w.ui().errorSink(&w);
    const Outcome o =
        reverse ? reverseDepreciation(db, period, sink) : runDepreciation(db, period, sink);
    w.ui().boxes.info(&w, qs(o.message));
}

void makeVoucher(MainWindow& w) {
    Database& db = w.openSet()->db;
    const Session& session = *w.session();
    const Settings settings = readSettings(IniFile::load(w.ui().home.configFile()));
    EntryContext ctx = EntryContext::fromSession(db, session, settings, w.ui().errorSink(&w));
    const int period = session.periodNumber();
    // Checks for a gdzc_zjjl row whose yue is the current period; without one the voucher is
    // refused with kMsgVoucherNoRun.
    if (!db.queryInt("SELECT 1 FROM gdzc_zjjl WHERE yue = ? LIMIT 1", period)) {
        w.ui().boxes.info(&w, qs(kMsgVoucherNoRun));
        return;
    }
    // When the month's voucher was already saved, the user is told so and that stored voucher
    // opens for change instead of a new one being built; openMode and targetVoucher are set on the
    // main window first.
    if (auto key = savedDepreciationVoucher(db, period)) {
        w.ui().boxes.info(&w, qs(kMsgVoucherDone));
        w.openMode = 2;
        w.targetVoucher = {key->year, key->month, key->number};
        VoucherWindow voucher(w.ui(), db, session, settings, &w);
        // The voucher window is shown only when the stored voucher opens.
        if (voucher.openStored(*key, EntryMode::Change)) voucher.exec();
        return;
    }
    appendOperationLog(db, session.operatorName, kLogVoucherEntry);
    if (!confirmWindow(&w, QStringLiteral("Tgdzc_zzpz"), QStringLiteral("制作折旧凭证"),
                       QStringLiteral("自动生成折旧凭证\n前提条件：事先进行本月折旧。")))
        return;
    // The draft is built from the context read before the confirmation.
    DepreciationVoucherResult r = buildDepreciationVoucher(ctx);
    if (!r.outcome.ok) {
        w.ui().boxes.info(&w, qs(r.outcome.message));
        return;
    }
    if (!r.draft) return;  // every amount of the month is 0
    // openMode is 1 for a generated draft, against 2 for a stored voucher.
    w.openMode = 1;
    VoucherWindow voucher(w.ui(), db, session, settings, &w);
    voucher.startGenerated(*r.draft);
    voucher.exec();
}

}  // namespace

void installAssetWindows(MainWindow& main) {
    main.setHandler(QStringLiteral("固定资产增加"), [](MainWindow& w) {
        appendOperationLog(w.openSet()->db, w.session()->operatorName, "进入固资增加");
        AssetCardListWindow(w.ui(), w.openSet()->db, *w.session(), &w).exec();
    });
    main.setHandler(QStringLiteral("固定资产减少"), [](MainWindow& w) {
        appendOperationLog(w.openSet()->db, w.session()->operatorName, "进入固资减少");
        AssetDecreaseWindow(w.ui(), w.openSet()->db, *w.session(), &w).exec();
    });
    const std::pair<const char*, AssetDictionary> dictionaries[] = {
        {"固定资产类别", AssetDictionary::Category},
        {"增减方式", AssetDictionary::Way},
        {"使用状况", AssetDictionary::Condition}};
    for (const auto& [caption, dictionary] : dictionaries)
        main.setHandler(QString::fromUtf8(caption), [d = dictionary](MainWindow& w) {
            AssetDictionaryWindow(w.ui(), w.openSet()->db, d, &w).exec();
        });
    main.setHandler(QStringLiteral("工作量录入"), [](MainWindow& w) {
        // The workload window opens only when workloadRefusal gives no text for the current
        // period.
        if (auto refusal = workloadRefusal(w.openSet()->db, w.session()->periodNumber())) {
            w.ui().boxes.info(&w, qs(*refusal));
            return;
        }
        WorkloadWindow(w.ui(), w.openSet()->db, *w.session(), &w).exec();
    });
    const std::pair<const char*, AssetQueryKind> queries[] = {
        {"折旧查询（部门）", AssetQueryKind::DepreciationByDepartment},
        {"折旧查询（类别）", AssetQueryKind::DepreciationByCategory},
        {"资产查询（部门）", AssetQueryKind::AssetsByDepartment},
        {"资产查询（类别）", AssetQueryKind::AssetsByCategory},
        {"工作量查询", AssetQueryKind::Workload}};
    for (const auto& [caption, kind] : queries)
        main.setHandler(QString::fromUtf8(caption),
                        [k = kind](MainWindow& w) { runAssetQuery(w, k); });
    main.setHandler(QStringLiteral("月计提折旧"), [](MainWindow& w) { runOrReverse(w, false); });
    main.setHandler(QStringLiteral("反计提折旧"), [](MainWindow& w) { runOrReverse(w, true); });
    // makeVoucher already has the handler's signature, so it is passed directly.
    main.setHandler(QStringLiteral("制作折旧凭证"), makeVoucher);
}

}  // namespace chenglan::ui
