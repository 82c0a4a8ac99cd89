/*
 * Registers the main window's handlers for the book queries. Most of them go through runBook. It
 * makes the book's window, asks for conditions in a BookConditionsDialog whose accept calls the
 * BookDef's fill function on that window, then shows the window. The window's conditions button
 * asks again, starting from the last accepted conditions. Each fill builds the book from the open
 * set's database, shows it, usually logs the query, and returns nullopt or a refusal. Row
 * callbacks chain the books: a balance-table row opens a general ledger, and a general-ledger
 * month row opens a detail ledger. 科目汇总 and 多栏帐 follow the same ask-show-reask pattern with their
 * own dialogs.
 */
#include "ui/books/book_windows.h"

#include <QDate>
#include <memory>

#include "core/books/balance_table.h"
#include "core/books/book_data.h"
#include "core/books/detail_ledger.h"
#include "core/books/general_ledger.h"
#include "core/books/quantity_tools.h"
#include "core/books/summary_reports.h"
#include "core/ledgerdb/book_layouts.h"
#include "core/shell/operation_log.h"
#include "core/shell/settings.h"
#include "ui/books/account_summary_dialog.h"
#include "ui/books/balance_table_window.h"
#include "ui/books/book_conditions_dialog.h"
#include "ui/books/book_window.h"
#include "ui/books/detail_ledger_window.h"
#include "ui/books/general_ledger_window.h"
#include "ui/books/multi_column_windows.h"
#include "ui/shell/main_window.h"

namespace chenglan::ui {

namespace {

QString yearText(const BookPeriod& p) {
    return QStringLiteral("%1年").arg(p.year);
}

// For example, firstMonth 3 and lastMonth 5 give "3月--5月".
QString periodText(const BookPeriod& p) {
    return QStringLiteral("%1月--%2月").arg(p.firstMonth).arg(p.lastMonth);
}

// One book: its window, its conditions dialog and how it fills the window
// (nullopt, or the refusal the dialog shows).
struct BookDef {
    // gridName is the name the window's column widths go under, and printSource is handed to the
    // window as its print source.
    QString dialogCaption, windowCaption, gridName;
    std::string printSource;
    BookDialogFields fields;
    // The fill writes into the window it is given, which is the same window each time the
    // conditions are asked again.
    std::function<std::optional<std::string>(MainWindow&, const BookConditions&, BookWindow&)> fill;
    // The book's own window; a plain book window when empty.
    std::function<std::unique_ptr<BookWindow>(MainWindow&)> makeWindow = {};
};

// The factory of a book's own window class; `extra` goes before the parent.
template <class Window, class... Extra>
std::function<std::unique_ptr<BookWindow>(MainWindow&)> ownWindow(Extra... extra) {
    // The lambda holds copies of `extra`, so the factory can run after ownWindow returns.
    return [=](MainWindow& m) -> std::unique_ptr<BookWindow> {
        return std::make_unique<Window>(m.ui(), m.openSet()->db, *m.session(), extra..., &m);
    };
}

// The dialog opens on `last` and, on accept, hands fill's result to the dialog. It returns false
// when the dialog is not accepted, leaving `last` unchanged; otherwise `last` keeps the accepted
// conditions for the next asking.
bool askConditions(MainWindow& w, const BookDef& def, BookConditions& last, BookWindow& window,
                   QWidget* parent) {
    BookConditionsDialog dialog(w.ui(), w.openSet()->db, def.dialogCaption, def.fields, last,
                                parent);
    // Captures by reference are sound because the dialog only lives during exec() in this call.
    dialog.onAccept = [&](const BookConditions& c) { return def.fill(w, c, window); };
    if (dialog.exec() != QDialog::Accepted) return false;
    last = dialog.conditions();
    return true;
}

void runBook(MainWindow& w, const BookDef& def) {
    const Session& session = *w.session();
    BookConditions last;
    // The first asking defaults to the session's current month alone: the first and last month are
    // the same.
    last.period = {session.info.currentYear, session.info.currentMonth, session.info.currentMonth};
    // There is one unchecked flag per option of the dialog. The fill functions read options by
    // index, so the count must match the def's option list.
    last.options.assign(def.fields.options.size(), false);
    // Without a makeWindow, a plain BookWindow is built from the def's captions, grid name and
    // print source.
    std::unique_ptr<BookWindow> made =
        def.makeWindow
            ? def.makeWindow(w)
            : std::make_unique<BookWindow>(w.ui(), w.openSet()->db, session, def.windowCaption,
                                           def.gridName, def.printSource, &w);
    BookWindow& window = *made;
    // When the first dialog is cancelled, the window is never shown and is destroyed on return.
    if (!askConditions(w, def, last, window, &w)) return;
    // The references to w, def and last stay valid because window.exec() blocks inside this call.
    // The reasked dialog is parented to the shown window.
    window.onConditions = [&](BookWindow& shown) { askConditions(w, def, last, shown, &shown); };
    window.exec();
}

// Set/Mxz in Config.ini: 1 keeps the older detail-ledger layout.
bool oldDetailLayout(MainWindow& w) {
    // The config file is read on every call, so a changed setting takes effect on the next query.
    try {
        return readSettings(IniFile::load(w.ui().home.configFile())).mxz == 1;
    } catch (const std::exception&) {
        return false;  // an unreadable file leaves the newer layout
    }
}

// The log text is the title followed by the year and month range, e.g. "总账查询:" then yearText and
// "3月--5月".
void logBook(MainWindow& w, const char* title, const BookPeriod& p) {
    appendOperationLog(w.openSet()->db, w.session()->operatorName,
                       std::string(title) + (yearText(p) + periodText(p)).toStdString());
}

std::vector<std::pair<std::string, std::string>> cashAndBankAccounts(MainWindow& w) {
    std::vector<std::pair<std::string, std::string>> out;
    // The (code, name) pairs become the journal dialog's account choices.
    for (const auto& a : journalAccounts(w.openSet()->db)) out.emplace_back(a.code, a.name);
    return out;
}

using Fill = std::optional<std::string>;

// A book opened from a row of another: its window alone, without a dialog.
void openDetailLedger(MainWindow& w, const BookPeriod& p, const std::string& code,
                      QWidget* parent) {
    // The window is built with the layout chosen by the current Set/Mxz setting.
    DetailLedgerWindow book(w.ui(), w.openSet()->db, *w.session(), oldDetailLayout(w), parent);
    // The account range is the single code. The flags equal those fillDetailLedger derives when
    // the first two options are unchecked and the third is checked, and format 0 is used below.
    const DetailLedger d =
        buildDetailLedger(w.openSet()->db, w.session()->info, {p, code, code, true, false, true});
    // On a refusal only an info box appears, and no window opens.
    if (d.refusal) {
        w.ui().boxes.info(parent, QString::fromStdString(*d.refusal));
        return;
    }
    book.showLedger(d, 0, yearText(p), periodText(p));
    book.enableChart(p.year);
    logBook(w, "明细账查询:", p);
    book.exec();
}

// A month row of a general ledger opens that account's detail ledger of that month.
void openDetailFromGeneral(MainWindow& w, const BookPeriod& p, BookWindow& general, int row) {
    const std::string code = general.fieldText(row, "yl3");
    const std::string month = general.fieldText(row, "yf");
    // Rows without an account code or month open nothing.
    if (code.empty() || month.empty()) return;
    const int m = std::stoi(month);
    // The period narrows to that row's month, e.g. month 4 gives {year, 4, 4}.
    openDetailLedger(w, {p.year, m, m}, code, &general);
}

// The opened ledger covers one account down to `level`, with 无发生不显示 off, and is always continuous,
// never paged.
void openGeneralLedger(MainWindow& w, const BookPeriod& p, const std::string& code, int level,
                       QWidget* parent) {
    GeneralLedgerWindow book(w.ui(), w.openSet()->db, *w.session(), parent);
    if (auto refusal = book.run({p, code, code, level, false}, false)) {
        w.ui().boxes.info(parent, QString::fromStdString(*refusal));
        return;
    }
    // The period is copied into the callback, and the callback is only called while book.exec()
    // runs here.
    book.onOpenRow = [&w, p](BookWindow& shown, int row) {
        openDetailFromGeneral(w, p, shown, row);
    };
    logBook(w, "总账查询:", p);
    book.exec();
}

Fill fillDetailLedger(MainWindow& w, const BookConditions& c, BookWindow& book) {
    // The options follow the dialog's order: 包括未记帐凭证 (negated), 无发生不显示 and 不显示下级科目.
    const DetailLedger d =
        buildDetailLedger(w.openSet()->db, w.session()->info,
                          {c.period, c.from, c.to, !c.options[0], c.options[1], c.options[2]});
    if (d.refusal) return d.refusal;
    // The cast holds because this book's BookDef makes its window with
    // ownWindow<DetailLedgerWindow>.
    static_cast<DetailLedgerWindow&>(book).showLedger(d, c.format, yearText(c.period),
                                                      periodText(c.period));
    book.enableChart(c.period.year);
    logBook(w, "明细账查询:", c.period);
    return std::nullopt;
}

Fill fillJournal(MainWindow& w, const BookConditions& c, BookWindow& book) {
    // Only c.from is used as the account. The flags come from 包括未记帐凭证 (options[1], negated) and
    // 按对方科目展开 (options[0]).
    const Journal j = buildJournal(w.openSet()->db, w.session()->info,
                                   {c.period, c.from, !c.options[1], c.options[0]});
    if (j.refusal) return j.refusal;
    // The account caption comes from the first row and is empty when the journal has no rows.
    const QString account = j.rows.empty() ? QString() : QString::fromStdString(j.rows[0].longName);
    book.showBook(bookData(j.rows), yearText(c.period), periodText(c.period), account);
    // Journal format 1 (外币式) maps to the detail-ledger foreign field set 2; every other format
    // maps to the amount set 0.
    book.showFields(detailLedgerFields(c.format == 1 ? 2 : 0, false));
    book.setPrintFormat(std::string(c.format == 1 ? kForeignFormat : kAmountFormat));
    // The foreign-currency grid keeps its column widths apart.
    book.setGridName(c.format == 1 ? QStringLiteral("rjzwb") : QStringLiteral("rjz"));
    logBook(w, "日记账查询:", c.period);
    return std::nullopt;
}

Fill fillGeneralLedger(MainWindow& w, const BookConditions& c, BookWindow& book) {
    // The cast holds because this BookDef's window comes from ownWindow<GeneralLedgerWindow>.
    // Format 1 is 分页, which runs the ledger paged.
    auto& general = static_cast<GeneralLedgerWindow&>(book);
    if (auto refusal = general.run({c.period, c.from, c.to, c.level, c.options[0]}, c.format == 1))
        return refusal;
    // The row callback is set again on each fill, so it always carries the period last accepted.
    book.onOpenRow = [&w, p = c.period](BookWindow& shown, int row) {
        openDetailFromGeneral(w, p, shown, row);
    };
    logBook(w, "总账查询:", c.period);
    return std::nullopt;
}

Fill fillBalanceTable(MainWindow& w, const BookConditions& c, BookWindow& book) {
    const BalanceTable b = buildBalanceTable(w.openSet()->db, w.session()->info,
                                             {c.period, c.from, c.to, !c.options[0], c.options[1]});
    if (b.refusal) return b.refusal;
    static_cast<BalanceTableWindow&>(book).showTable(b, yearText(c.period), periodText(c.period));
    book.enableChart(c.period.year);
    // An account's row opens its general ledger of the same months.
    book.onOpenRow = [&w, p = c.period](BookWindow& shown, int row) {
        const std::string code = shown.fieldText(row, "itembm");
        // An account row opens its general ledger down to level 6; rows without an itembm open
        // nothing.
        if (!code.empty()) openGeneralLedger(w, p, code, 6, &shown);
    };
    logBook(w, "科目余额查询:", c.period);
    return std::nullopt;
}

Fill fillTrialBalance(MainWindow& w, const BookConditions& c, BookWindow& book) {
    // Only the first month and the level are used, and the period caption names that month alone.
    // This book writes no log entry.
    const TrialBalance t = trialBalance(w.openSet()->db, w.session()->info, c.period.year,
                                        c.period.firstMonth, c.level);
    if (t.refusal) return t.refusal;
    book.showBook(trialBalanceData(t), yearText(c.period),
                  QStringLiteral("%1月").arg(c.period.firstMonth));
    book.hideFields({"hh"});  // the accounts' running number is not for reading
    return std::nullopt;
}

Fill fillTAccounts(MainWindow& w, const BookConditions& c, BookWindow& book) {
    const Session& s = *w.session();
    const BookPeriod& p = c.period;
    // The chosen month is refused when year*12+month is greater than the session's periodNumber().
    if (p.year * 12 + p.firstMonth > s.info.periodNumber())
        return std::string(kMsgMonthAfterCurrent);
    const TAccountReport r =
        tAccountReport(w.openSet()->db, s.setName, p.year, p.firstMonth, c.options[0]);
    book.showBook(tAccountData(r), QString::fromStdString(r.title),
                  QString::fromStdString(r.summary));
    // The window lists the entries; the print is the page of T-accounts.
    book.onPrint = [r](GridWindow& shown) {
        static_cast<BookWindow&>(shown).printTable(tAccountPageData(r), "dzzpage",
                                                   {{"标题", r.title}, {"借贷", r.summary}});
    };
    // The log entry is fixed text, without the period.
    appendOperationLog(w.openSet()->db, s.operatorName, "进入丁字帐");
    return std::nullopt;
}

Fill fillQuantityAccounts(MainWindow& w, const BookConditions& c, BookWindow& book) {
    // Only the chosen year is used. The captions show the session's current year and the row
    // count, and nothing is logged.
    const auto rows = quantityAccounts(w.openSet()->db, c.period.year);
    book.showBook(quantityAccountData(rows),
                  QStringLiteral("   期初年份:%1").arg(w.session()->info.currentYear),
                  QStringLiteral("   记录数:%1").arg(rows.size()));
    return std::nullopt;
}

// "科目汇总": its own conditions, the summary in a book window.
void runAccountSummary(MainWindow& w) {
    const Session& session = *w.session();
    // The default dates are the first and last day of the current month. addMonths(1).addDays(-1)
    // handles month lengths: for month 2 of a non-leap year, the 1st to the 28th.
    const QDate first(session.info.currentYear, session.info.currentMonth, 1);
    AccountSummaryRequest last{first.toString(Qt::ISODate).toStdString(),
                               first.addMonths(1).addDays(-1).toString(Qt::ISODate).toStdString()};
    BookWindow window(w.ui(), w.openSet()->db, session, QStringLiteral("科目汇总"),
                      QStringLiteral("kmhz"), "kmhz", &w);
    const auto ask = [&](QWidget* parent) {
        AccountSummaryDialog dialog(w.ui(), last, parent);
        dialog.onAccept = [&](const AccountSummaryRequest& r) {
            // A failure while building or showing is caught here. It is passed to reportError only
            // when one is set, and the false result goes back to the dialog.
            try {
                window.showBook(
                    accountSummaryData(accountSummary(w.openSet()->db, r)),
                    QStringLiteral("日期：%1 至 %2")
                        .arg(QString::fromStdString(r.fromDate), QString::fromStdString(r.toDate)),
                    QStringLiteral("凭证号：%1 - %2").arg(r.fromNumber).arg(r.toNumber));
                return true;
            } catch (const std::exception& e) {
                if (w.ui().reportError)
                    w.ui().reportError(&dialog, QStringLiteral("Tkmhz1.BitBtn1Click--") + e.what());
                return false;
            }
        };
        if (dialog.exec() != QDialog::Accepted) return false;
        last = dialog.request();
        return true;
    };
    // The same pattern as runBook: a cancelled first dialog shows nothing, and the conditions
    // button reasks from `last`.
    if (!ask(&w)) return;
    window.onConditions = [&](BookWindow& shown) { ask(&shown); };
    window.exec();
}

// "多栏帐查询": the definitions, then the book of the chosen one.
void runMultiColumn(MainWindow& w) {
    const Session& session = *w.session();
    MultiColumnRequest last{
        {}, {session.info.currentYear, session.info.currentMonth, session.info.currentMonth}, true};
    BookWindow window(w.ui(), w.openSet()->db, session, QStringLiteral("多栏帐"),
                      QStringLiteral("dlz"), "dlz", &w);
    const auto fill = [&](const MultiColumnRequest& r) -> std::optional<std::string> {
        const MultiColumnLedger l = buildMultiColumnLedger(w.openSet()->db, session.info, r);
        if (l.refusal) return l.refusal;
        window.showBook(multiColumnData(l), yearText(r.period), periodText(r.period),
                        QString::fromStdString(l.longName));
        logBook(w, "多栏账查询:", r.period);
        return std::nullopt;
    };
    const auto ask = [&](QWidget* parent) {
        MultiColumnSelectDialog dialog(w.ui(), w.openSet()->db, session, last, parent);
        // The dialog gets a copy of the fill, which still refers to this call's window and
        // session.
        dialog.onAccept = fill;
        if (dialog.exec() != QDialog::Accepted) return false;
        last = dialog.request();
        return true;
    };
    if (!ask(&w)) return;
    window.onConditions = [&](BookWindow& shown) { ask(&shown); };
    window.exec();
}

}  // namespace

// Each handler is keyed by its menu text. Every run builds a fresh BookDef, so the journal's
// account choices and the detail-ledger layout are read again each time.
void installBookWindows(MainWindow& main) {
    main.setHandler(QStringLiteral("多栏帐查询"), [](MainWindow& w) { runMultiColumn(w); });
    main.setHandler(QStringLiteral("科目汇总"), [](MainWindow& w) { runAccountSummary(w); });
    main.setHandler(QStringLiteral("丁字账"), [](MainWindow& w) {
        runBook(w, {QStringLiteral("丁字账"),
                    QStringLiteral("丁字账"),
                    QStringLiteral("dzz"),
                    "dzz",
                    {.formName = QStringLiteral("TDzzFrm"),
                     .monthRange = false,
                     .options = {QStringLiteral("包括未记账凭证")},
                     .yearLabel = QStringLiteral("年份"),
                     .monthLabel = QStringLiteral("月份"),
                     .okCaption = QStringLiteral("确定"),
                     .cancelCaption = QStringLiteral("取消(Esc)")},
                    fillTAccounts});
    });
    main.setHandler(QStringLiteral("科目数量查询"), [](MainWindow& w) {
        runBook(w, {QStringLiteral("科目数量查询"),
                    QStringLiteral("科目数量查询"),
                    QStringLiteral("kmsl"),
                    "kmsl",
                    {.formName = QStringLiteral("TkmCountListFrm"), .yearOnly = true},
                    fillQuantityAccounts});
    });
    main.setHandler(QStringLiteral("明细帐查询"), [](MainWindow& w) {
        // The setting is read once, so the grid name, print source, form name and window layout
        // all agree for this run.
        const bool old = oldDetailLayout(w);
        runBook(w, {QStringLiteral("明细帐条件"),
                    QStringLiteral("三栏明细帐"),
                    detailLedgerGridName(0, old),
                    old ? "oldmxz" : "mxz",
                    {.formName = old ? QStringLiteral("Toldmxz1") : QStringLiteral("Tmxz1"),
                     .accountRange = true,
                     .options = {QStringLiteral("包括未记帐凭证"), QStringLiteral("无发生不显示"),
                                 QStringLiteral("不显示下级科目")},
                     .formats = {QStringLiteral("金额式"), QStringLiteral("金额数量式"),
                                 QStringLiteral("外币式")}},
                    fillDetailLedger,
                    ownWindow<DetailLedgerWindow>(old)});
    });
    main.setHandler(QStringLiteral("日记帐查询"), [](MainWindow& w) {
        runBook(w,
                {QStringLiteral("日记帐条件"),
                 QStringLiteral("日记帐"),
                 QStringLiteral("rjz"),
                 "rjz",
                 {.formName = QStringLiteral("Trjz1"),
                  .accountChoices = cashAndBankAccounts(w),
                  .options = {QStringLiteral("按对方科目展开"), QStringLiteral("包括未记帐凭证")},
                  .formats = {QStringLiteral("金额式"), QStringLiteral("外币式")}},
                 fillJournal});
    });
    main.setHandler(QStringLiteral("总帐查询"), [](MainWindow& w) {
        runBook(w, {QStringLiteral("总帐条件"),
                    QStringLiteral("总帐"),
                    QStringLiteral("zflz"),
                    "zflz",
                    {.formName = QStringLiteral("Tzflz1"),
                     .accountRange = true,
                     .level = true,
                     .options = {QStringLiteral("无发生不显示")},
                     .formats = {QStringLiteral("连续"), QStringLiteral("分页")},
                     .formatLabel = QStringLiteral("输出方式：")},
                    fillGeneralLedger,
                    ownWindow<GeneralLedgerWindow>()});
    });
    main.setHandler(QStringLiteral("科目余额"), [](MainWindow& w) {
        runBook(w, {QStringLiteral("科目余额条件"),
                    QStringLiteral("科目余额"),
                    QStringLiteral("Kmye"),
                    "kmye1",
                    {.formName = QStringLiteral("Tkmye1"),
                     .accountRange = true,
                     .options = {QStringLiteral("包括未记帐凭证"), QStringLiteral("无发生不显示")}},
                    fillBalanceTable,
                    ownWindow<BalanceTableWindow>()});
    });
    main.setHandler(QStringLiteral("试算平衡表"), [](MainWindow& w) {
        runBook(w, {QStringLiteral("平衡表条件"),
                    QStringLiteral("试算平衡表"),
                    QStringLiteral("phb"),
                    "phb",
                    {.formName = QStringLiteral("Tphb1"),
                     .monthRange = false,
                     .level = true,
                     .monthLabel = QStringLiteral("期间："),
                     .levelLabel = QStringLiteral("级次："),
                     .okCaption = QStringLiteral("确定"),
                     .cancelCaption = QStringLiteral("取消")},
                    fillTrialBalance});
    });
}

}  // namespace chenglan::ui
