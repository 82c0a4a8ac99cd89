/*
 * Runs the statements management dialog: the statements from listStatements on the left, the
 * action buttons on the right. Each action works on the code of the current row. fill and view
 * first ask for a period through FillPeriodDialog and remember it in lastPeriod_, so the next
 * prompt starts there. fill runs fillStatement with sources that combine account figures and
 * cashFlow, and opens the filled sheet when it succeeds. create and rename run the core operation
 * inside StatementNameDialog's onAccept hook, so a refusal keeps the dialog open. Any change ends
 * with reload, which reselects the affected code.
 */
#include "ui/periodend/statement_window.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/ledgerdb/database.h"
#include "core/periodend/account_figures.h"
#include "core/periodend/statements.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/periodend/statement_dialogs.h"
#include "ui/periodend/statement_sheet_window.h"

namespace chenglan::ui {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

StatementWindow::StatementWindow(UiContext& ui, Database& db, const Session& session,
                                 std::string accountSetName, QWidget* parent)
    : QDialog(parent),
      ui_(ui),
      db_(db),
      session_(session),
      setName_(std::move(accountSetName)),
      list_(makeListTable(this, {QStringLiteral("报表编码"), QStringLiteral("报表名称")})) {
    setObjectName(QStringLiteral("Tbaobiao1"));
    setWindowTitle(QStringLiteral("报表管理"));
    // The first prompt offers the session's current month, written as "<month>月"; month 3 gives
    // "3月". The optional is dereferenced without a check, so fillPeriod must accept that text.
    lastPeriod_ =
        *fillPeriod(session.info.currentYear, std::to_string(session.info.currentMonth) + "月");
    // cashFlow is public, so it can be replaced between construction and fill.
    cashFlow = cashFlowFigureSource(db_);

    auto* buttons = new QVBoxLayout;
    connect(addButton(this, buttons, "帐转表&Z", false), &QPushButton::clicked, this,
            &StatementWindow::fill);
    connect(addButton(this, buttons, "查看&V", false), &QPushButton::clicked, this,
            &StatementWindow::view);
    connect(addButton(this, buttons, "新建&N", false), &QPushButton::clicked, this,
            &StatementWindow::create);
    connect(addButton(this, buttons, "修改名称&U", false), &QPushButton::clicked, this,
            &StatementWindow::rename);
    connect(addButton(this, buttons, "编辑&E", false), &QPushButton::clicked, this,
            &StatementWindow::edit);
    connect(addButton(this, buttons, "删除&D", false), &QPushButton::clicked, this,
            &StatementWindow::remove);
    connect(addButton(this, buttons, "公式说明&G", false), &QPushButton::clicked, this,
            &StatementWindow::showHelp);
    buttons->addStretch();
    connect(addButton(this, buttons, "退出&Esc", false), &QPushButton::clicked, this,
            &QDialog::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    // Enter on a statement fills it.
    connect(list_, &QTableWidget::itemActivated, this, [this] { fill(); });
    resize(560, 380);
    // Fills the list at once and selects the first row, if there is one.
    reload();
}

void StatementWindow::reload(const QString& selectCode) {
    const auto entries = listStatements(db_);
    list_->setRowCount(static_cast<int>(entries.size()));
    // The first row is selected by default, or none (-1) when the list is empty. A row whose code
    // equals selectCode takes over, and with duplicate codes the last match wins.
    int select = entries.empty() ? -1 : 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int row = static_cast<int>(i);
        list_->setItem(row, 0, new QTableWidgetItem(qs(entries[i].code)));
        list_->setItem(row, 1, new QTableWidgetItem(qs(entries[i].name)));
        if (qs(entries[i].code) == selectCode) select = row;
    }
    if (select >= 0) list_->selectRow(select);
    list_->setFocus();
}

std::string StatementWindow::selectedCode() const {
    const int row = list_->currentRow();
    // Returns an empty string when no row is current or the cell is missing; every caller treats
    // empty as nothing to act on.
    return row < 0 || !list_->item(row, 0) ? std::string()
                                           : list_->item(row, 0)->text().toStdString();
}

std::string StatementWindow::selectedName() const {
    const int row = list_->currentRow();
    return row < 0 || !list_->item(row, 1) ? std::string()
                                           : list_->item(row, 1)->text().toStdString();
}

bool StatementWindow::askPeriod(FillPeriod& period) {
    FillPeriodDialog dialog(lastPeriod_.year, qs(lastPeriod_.text), this);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Saves the choice in lastPeriod_ as well. Cancelling leaves lastPeriod_ as it was.
    period = lastPeriod_ = dialog.period();
    return true;
}

void StatementWindow::fill() {
    const std::string code = selectedCode();
    if (code.empty()) return;
    FillPeriod period;
    if (!askPeriod(period)) return;
    try {
        // A fresh AccountFigures is built for each fill and lives until this block ends.
        AccountFigures figures(db_);
        const CallSources sources{setName_, period, accountFigureSource(figures), cashFlow};
        // The outcome's message is shown whether it succeeded or not; the sheet opens only when it
        // is ok.
        const Outcome o =
            fillStatement(db_, ui_.home.folder(), code, sources, session_.operatorName);
        ui_.boxes.info(this, qs(o.message));
        if (o.ok) showSheet(code, period);
    } catch (const std::exception& e) {
        ui_.boxes.info(this, QString::fromUtf8(e.what()));
    }
}

void StatementWindow::view() {
    const std::string code = selectedCode();
    if (code.empty()) return;
    FillPeriod period;
    if (!askPeriod(period)) return;
    showSheet(code, period);
}

void StatementWindow::showSheet(const std::string& code, const FillPeriod& period) {
    // Reads the filled sheet for this code and period text from the home folder. A non-empty
    // refusal is shown and no window opens.
    const StatementSheet sheet = statementSheet(ui_.home.folder(), code, period.text);
    if (!sheet.refusal.empty()) {
        ui_.boxes.info(this, qs(sheet.refusal));
        return;
    }
    // The title is the current row's name, read at this moment. The subtitle joins year, "年" and
    // period text, so 2026 and "3月" give "2026年3月".
    StatementSheetWindow window(
        ui_, sheet, qs(selectedName()),
        QString::number(period.year) + QStringLiteral("年") + qs(period.text), setName_, this);
    window.exec();
}

void StatementWindow::create() {
    try {
        StatementNameDialog dialog({}, {}, this);
        // Returning nullopt lets the dialog close. On failure the hook shows the message over the
        // dialog and returns it, which keeps the dialog open. The hook runs only inside exec,
        // while `dialog` exists.
        dialog.onAccept = [this, &dialog](const std::string& code,
                                          const std::string& name) -> std::optional<std::string> {
            const Outcome o = createStatement(db_, ui_.home.folder(), code, name);
            if (o.ok) return std::nullopt;
            ui_.boxes.info(&dialog, qs(o.message));
            return o.message;
        };
        // Reselects by the code as typed, trimmed the same way confirm trims it before calling the
        // hook.
        if (dialog.exec() == QDialog::Accepted) reload(dialog.codeEdit()->text().trimmed());
    } catch (const std::exception& e) {
        // Errors here go to reportError with a form and button tag, and nothing happens when it is
        // unset. rename shows its errors in a box instead.
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tbaobiao1.Button3Click--") + e.what());
    }
}

void StatementWindow::rename() {
    const std::string old = selectedCode();
    if (old.empty()) return;
    try {
        StatementNameDialog dialog(qs(old), qs(selectedName()), this);
        // `old` is captured by value: it is the code from before the rename and names the
        // statement to change.
        dialog.onAccept = [this, &dialog, old](
                              const std::string& code,
                              const std::string& name) -> std::optional<std::string> {
            const Outcome o = renameStatement(db_, ui_.home.folder(), old, code, name);
            if (o.ok) return std::nullopt;
            ui_.boxes.info(&dialog, qs(o.message));
            return o.message;
        };
        if (dialog.exec() == QDialog::Accepted) reload(dialog.codeEdit()->text().trimmed());
    } catch (const std::exception& e) {
        ui_.boxes.info(this, QString::fromUtf8(e.what()));
    }
}

void StatementWindow::edit() {
    const std::string code = selectedCode();
    if (code.empty()) return;
    try {
        const auto file = statementWorkbook(ui_.home.folder(), code);
        std::error_code ec;
        // The error_code overload keeps is_regular_file from throwing. A code that fails
        // isStatementCode, or a missing workbook, shows the path followed by "报表不存在！".
        if (!isStatementCode(code) || !std::filesystem::is_regular_file(file, ec)) {
            ui_.boxes.info(this, qs(file.string()) + QStringLiteral("报表不存在！"));
            return;
        }
        if (ui_.openFile) ui_.openFile(qs(file.string()));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tbaobiao1.Button4Click--") + e.what());
    }
}

void StatementWindow::remove() {
    const std::string code = selectedCode();
    if (code.empty()) return;
    // deleteStatement gets an asker so it can put its questions to the user. A failure with an
    // empty message shows nothing. The list reloads only on success, and then selects the first
    // row.
    const Outcome o = deleteStatement(db_, code, ui_.boxes.asker(this));
    if (!o.ok && !o.message.empty()) ui_.boxes.info(this, qs(o.message));
    if (o.ok) reload();
}

void StatementWindow::showHelp() {
    ui_.boxes.information(this, qs(formulaHelpText()), QStringLiteral("公式说明"));
}

}  // namespace chenglan::ui
