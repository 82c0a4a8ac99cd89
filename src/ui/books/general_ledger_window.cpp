/*
 * The general ledger is shown continuous or paged. run stores the request and resets the tree and
 * the export button. Paged, it fills the tree with the range's accounts and builds only one
 * account. showAccount and exportAll work from the stored request, so run must come first; the
 * export button is enabled only after a paged run. build turns a request into the grid, and a
 * refusal leaves the grid as it was.
 */
#include "ui/books/general_ledger_window.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/books/book_data.h"
#include "core/books/general_ledger_pages.h"
#include "core/ledgerdb/grid_export.h"
#include "core/shell/account_set_info.h"
#include "ui/books/account_tree.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

GeneralLedgerWindow::GeneralLedgerWindow(UiContext& ui, Database& db, const Session& session,
                                         QWidget* parent)
    : BookWindow(ui, db, session, QStringLiteral("总帐"), QStringLiteral("zflz"), "zflz", parent) {
    setObjectName(QStringLiteral("Tzflz"));
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setMaximumHeight(220);
    tree_->hide();
    // The tree goes at index 1 of the base window's QVBoxLayout, above the grid.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, tree_);
    // A double click or Enter on an account shows its ledger.
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // On a refusal the info box shows and focus stays in the tree.
        if (auto refusal = showAccount(accountCodeOf(item)))
            ui_.boxes.info(this, qs(*refusal));
        else
            view()->setFocus();
    });
    exportAll_ = new QPushButton(QStringLiteral("xls打开全部&A"), this);
    exportAll_->setAutoDefault(false);
    exportAll_->setEnabled(false);
    buttonRow()->insertWidget(buttonRow()->indexOf(exportButton()) + 1, exportAll_);
    connect(exportAll_, &QPushButton::clicked, this, &GeneralLedgerWindow::exportAll);
}

std::optional<std::string> GeneralLedgerWindow::build(const GeneralLedgerRequest& request) {
    const GeneralLedger g = buildGeneralLedger(database(), session().info, request);
    if (g.refusal) return g.refusal;
    const BookPeriod& p = request.period;
    showBook(generalLedgerData(g.rows), QStringLiteral("%1年").arg(p.year),
             QStringLiteral("%1月--%2月").arg(p.firstMonth).arg(p.lastMonth));
    // The account's number in the ledger, and its code again on every row for
    // opening the detail ledger.
    hideFields({"hh", "yl3"});
    return std::nullopt;
}

std::optional<std::string> GeneralLedgerWindow::run(const GeneralLedgerRequest& request,
                                                    bool paged) {
    // Each run starts with an empty tree. A continuous run hides it and disables the export
    // button.
    tree_->clear();
    tree_->setVisible(paged);
    exportAll_->setEnabled(paged);
    request_ = request;
    if (!paged) return build(request);

    const auto accounts =
        generalLedgerAccounts(database(), request.from, request.to, request.maxLevel);
    fillAccountTree(tree_, accounts, " ");
    // The from-account first; without one, the first account of the range.
    const std::string first = !request.from.empty()
                                  ? request.from
                                  : (accounts.empty() ? std::string() : accounts.front().code);
    GeneralLedgerRequest one = request;
    one.from = one.to = first;
    return build(one);
}

std::optional<std::string> GeneralLedgerWindow::showAccount(const std::string& code) {
    // The stored request keeps the period, level and options; only the account range narrows to
    // this code.
    GeneralLedgerRequest one = request_;
    one.from = one.to = code;
    return build(one);
}

void GeneralLedgerWindow::exportAll() {
    const auto file = gridExportFile(ui_.home.folder());
    try {
        // The workbook covers the whole stored request, not just the shown account. Any exception
        // is reported as the spreadsheet-busy message.
        if (auto refusal = writeGeneralLedgerWorkbook(database(), session().info, request_, file)) {
            ui_.boxes.info(this, qs(*refusal));
            return;
        }
    } catch (const std::exception&) {
        ui_.boxes.info(this, QString::fromUtf8(kMsgSpreadsheetBusy));
        return;
    }
    // The file is opened only when the context provides an openFile handler.
    if (ui_.openFile) ui_.openFile(qs(file.string()));
}

}  // namespace chenglan::ui
