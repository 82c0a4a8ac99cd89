/*
 * Provides two dialogs for multi-column ledgers. The selection dialog lists the saved definitions
 * next to a year, a month range and an unposted-vouchers switch, and turns them into a
 * MultiColumnRequest. The editor dialog changes one definition's account, name and analysis
 * columns. The selection dialog opens the editor for add and modify; after an accepted edit it
 * reloads its list and selects the name the editor shows. The editor writes to the database only
 * in save(), which is reached from "确定" or from the close question in reject(). It keeps a text
 * fingerprint of the definition as first shown so that reject() can tell whether anything changed.
 * Each action catches its own exceptions and passes them to ui.reportError when one is set.
 */
#include "ui/books/multi_column_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/lookups.h"
#include "core/shell/account_set_info.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/setup/chart_window.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Items are "1" to "12" at indexes 0 to 11, so month m sits at index m - 1, and request() adds the
// 1 back.
QComboBox* monthBox(QWidget* parent, int month) {
    auto* box = new QComboBox(parent);
    for (int m = 1; m <= 12; ++m) box->addItem(QString::number(m));
    box->setCurrentIndex(month - 1);
    return box;
}

// Wraps ui.boxes.question as an Asker with the warning style off; each question's defaultYes picks
// the default button. The lambda holds ui by reference and parent as a raw pointer, so it must not
// outlive either.
Asker defaultNoAsker(UiContext& ui, QWidget* parent) {
    return [&ui, parent](const Question& q) {
        return ui.boxes.question(parent, qs(q.text), qs(q.caption), q.defaultYes, false);
    };
}

}  // namespace

// ---- 多栏帐定义 ----

MultiColumnDefinitionDialog::MultiColumnDefinitionDialog(UiContext& ui, Database& db,
                                                         const Session& session,
                                                         std::optional<ColumnDefinition> current,
                                                         QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setObjectName(QStringLiteral("Tdlz2"));
    setWindowTitle(QStringLiteral("多栏帐定义"));
    account_ = new QLineEdit(this);
    auto* pick = new QPushButton(QStringLiteral("…"), this);
    // Keeps the picker from becoming the dialog's default button, so Enter in a field does not
    // open the chart.
    pick->setAutoDefault(false);
    name_ = new QLineEdit(this);
    // Column 0 holds a 借/贷 combo, column 1 the account code and column 2 the caption; definition()
    // reads them back in this layout.
    columns_ = new QTableWidget(0, 3, this);
    columns_->setHorizontalHeaderLabels(
        {QStringLiteral("分析方向"), QStringLiteral("栏目(科目编码)"), QStringLiteral("栏目名称")});
    columns_->horizontalHeader()->setStretchLastSection(true);

    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(account_);
    accountRow->addWidget(pick);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("多栏帐科目："), accountRow);
    form->addRow(QStringLiteral("多栏帐名称："), name_);
    auto* buttons = new QHBoxLayout;
    auto* arrangeButton = addButton(this, buttons, "自动编排", false);
    auto* removeButton = addButton(this, buttons, "删除", false);
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确定", false);
    auto* cancel = addButton(this, buttons, "取消", false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(columns_, 1);
    layout->addLayout(buttons);

    connect(pick, &QPushButton::clicked, this, &MultiColumnDefinitionDialog::pickAccount);
    connect(account_, &QLineEdit::editingFinished, this,
            &MultiColumnDefinitionDialog::accountEntered);
    connect(arrangeButton, &QPushButton::clicked, this, &MultiColumnDefinitionDialog::arrange);
    connect(removeButton, &QPushButton::clicked, this, &MultiColumnDefinitionDialog::removeColumn);
    // save() returns false on a refusal or an error, which leaves the dialog open with the edits
    // intact.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    // Nothing is written before "确定": "取消" drops the changes.
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });

    // previousName_ keeps the stored name for saveDefinition even if the user renames it. Setting
    // lastAccount_ makes accountEntered skip the unchanged account, so the loaded name is not
    // overwritten.
    if (current) {
        previousName_ = current->name;
        lastAccount_ = current->account;
        account_->setText(qs(current->account));
        name_->setText(qs(current->name));
        for (const auto& c : current->columns) addColumn(c);
    }
    // The fingerprint is the old name, each column's code, caption and '+' for debit or '-' for
    // credit, then the account. For example, old name "A", one debit column "5601" "工资", account
    // "5601" gives "A5601工资+5601". The name field is not part of it; reject() compares the name
    // separately.
    shown_ = qs(previousName_);
    const ColumnDefinition d = definition();
    for (const auto& c : d.columns) shown_ += qs(c.code + c.caption) + (c.debit ? '+' : '-');
    shown_ += qs(d.account);
    resize(560, 420);
}

// Appends one row; combo index 0 is debit (借) and 1 is credit (贷).
void MultiColumnDefinitionDialog::addColumn(const AnalysisColumn& c) {
    const int row = columns_->rowCount();
    columns_->insertRow(row);
    auto* side = new QComboBox(columns_);
    side->addItems({QStringLiteral("借"), QStringLiteral("贷")});
    side->setCurrentIndex(c.debit ? 0 : 1);
    columns_->setCellWidget(row, 0, side);
    columns_->setItem(row, 1, new QTableWidgetItem(qs(c.code)));
    columns_->setItem(row, 2, new QTableWidgetItem(qs(c.caption)));
}

// Reads what is on screen. The name is taken untrimmed, while the account and cells are trimmed. A
// cell with no item reads as an empty string, and a row without a combo reads as credit. Rows stay
// in table order; only save() sorts them.
ColumnDefinition MultiColumnDefinitionDialog::definition() const {
    ColumnDefinition d;
    d.name = name_->text().toStdString();
    d.account = account_->text().trimmed().toStdString();
    for (int r = 0; r < columns_->rowCount(); ++r) {
        const auto* side = qobject_cast<QComboBox*>(columns_->cellWidget(r, 0));
        const auto text = [&](int c) {
            const QTableWidgetItem* item = columns_->item(r, c);
            return item ? item->text().trimmed().toStdString() : std::string();
        };
        d.columns.push_back({side && side->currentIndex() == 0, text(1), text(2)});
    }
    return d;
}

// Runs the chart modally; an empty picked code leaves the field as it was. A picked code goes
// through the same check as a typed one.
void MultiColumnDefinitionDialog::pickAccount() {
    ChartWindow chart(ui_, db_, session_, this);
    chart.setMode(ChartWindow::PickAny);
    chart.exec();
    if (chart.pickedCode().isEmpty()) return;
    account_->setText(chart.pickedCode());
    accountEntered();
}

// Only a summary account is taken; a new one names the definition.
void MultiColumnDefinitionDialog::accountEntered() {
    const std::string code = account_->text().trimmed().toStdString();
    // editingFinished also fires on every focus loss. Skipping an unchanged code keeps each extra
    // fire from querying again and replacing a name the user has typed.
    if (code.empty() || code == lastAccount_) return;
    try {
        const AccountLookup a = lookupAccount(db_, code);
        // The typed code stays in the field, but lastAccount_ does not move, so entering it again
        // checks it again.
        if (a.status != LookupStatus::HasChildren) {
            ui_.boxes.info(this, qs(code + kMsgNotSummaryAccount));
            return;
        }
        lastAccount_ = code;
        name_->setText(qs(a.name));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tdlz2.dxButtonEdit1ButtonClick-") + e.what());
    }
}

// Uses the account in the field as it stands and does not check it here. Existing rows are
// replaced only after a question whose default is No.
void MultiColumnDefinitionDialog::arrange() {
    const std::string code = account_->text().trimmed().toStdString();
    if (code.empty()) return;
    if (columns_->rowCount() > 0 && !ui_.boxes.question(this, QString::fromUtf8(kMsgAskRearrange),
                                                        QStringLiteral("提示"), false, false))
        return;
    try {
        // The table is cleared before arrangeColumns runs, so if it throws the table is left
        // empty.
        columns_->setRowCount(0);
        for (const auto& c : arrangeColumns(db_, code)) addColumn(c);
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tdlz2.Button1Click-") + e.what());
    }
}

// currentRow() is -1 when no row is current, and then nothing is asked.
void MultiColumnDefinitionDialog::removeColumn() {
    const int row = columns_->currentRow();
    if (row < 0) return;
    if (!ui_.boxes.askDefNo(this, QString::fromUtf8(kMsgAskDeleteDefinition))) return;
    columns_->removeRow(row);
}

// Sorts only the copy that is saved, by plain string order of the code; for example, "1002" <
// "5601" < "560101". The table keeps its own order. A refusal's message is shown and false keeps
// the dialog open.
bool MultiColumnDefinitionDialog::save() {
    ColumnDefinition d = definition();
    std::sort(d.columns.begin(), d.columns.end(),
              [](const AnalysisColumn& a, const AnalysisColumn& b) { return a.code < b.code; });
    try {
        const Outcome r = saveDefinition(db_, d, previousName_);
        if (r.ok) return true;
        ui_.boxes.info(this, qs(r.message));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tdlz2.BitBtn1Click:") + e.what());
    }
    return false;
}

// Rebuilds the constructor's fingerprint from the screen. A name edit alone does not change the
// fingerprint, hence the separate d.name check. The "取消" button calls QDialog::reject directly and
// never reaches this override.
void MultiColumnDefinitionDialog::reject() {
    QString now = qs(previousName_);
    const ColumnDefinition d = definition();
    for (const auto& c : d.columns) now += qs(c.code + c.caption) + (c.debit ? '+' : '-');
    now += qs(d.account);
    const bool changed = now != shown_ || d.name != previousName_;
    closeDialogAsking(*this, ui_.boxes, changed, [this] { return save(); });
}

// ---- 选择多栏帐 ----

MultiColumnSelectDialog::MultiColumnSelectDialog(UiContext& ui, Database& db,
                                                 const Session& session,
                                                 const MultiColumnRequest& start, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setObjectName(QStringLiteral("Tdlz1"));
    setWindowTitle(QStringLiteral("选择多栏帐"));
    list_ = makeListTable(this, {QStringLiteral("多栏帐名称"), QStringLiteral("科目")});
    year_ = new QSpinBox(this);
    // QSpinBox clamps a start year outside 1900 to 2050 into that range.
    year_->setRange(1900, 2050);
    year_->setValue(start.period.year);
    first_ = monthBox(this, start.period.firstMonth);
    last_ = monthBox(this, start.period.lastMonth);
    unposted_ = new QCheckBox(QStringLiteral("包括未记帐凭证"), this);
    // The checkbox shows the inverse of postedOnly.
    unposted_->setChecked(!start.postedOnly);
    // These two handlers keep first <= last. Moving the first month to 5 while the last is 3 pulls
    // the last up to 5, and lowering the last below the first pulls the first down. The second
    // signal then finds the order already kept, so the two never loop.
    connect(first_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (last_->currentIndex() < i) last_->setCurrentIndex(i);
    });
    connect(last_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (first_->currentIndex() > i) first_->setCurrentIndex(i);
    });
    auto* months = new QHBoxLayout;
    months->addWidget(first_);
    months->addWidget(new QLabel(QStringLiteral("至"), this));
    months->addWidget(last_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("会计年度："), year_);
    form->addRow(QStringLiteral("期    间："), months);
    form->addRow(unposted_);
    auto* buttons = new QHBoxLayout;
    connect(addButton(this, buttons, "增加&A", false), &QPushButton::clicked, this,
            &MultiColumnSelectDialog::add);
    connect(addButton(this, buttons, "修改&U", false), &QPushButton::clicked, this,
            &MultiColumnSelectDialog::modify);
    connect(addButton(this, buttons, "删除&D", false), &QPushButton::clicked, this,
            &MultiColumnSelectDialog::remove);
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确定&Y");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &MultiColumnSelectDialog::confirm);
    connect(addButton(this, buttons, "取消&Esc", false), &QPushButton::clicked, this,
            &QDialog::reject);
    // The row and column arguments of the double-click are dropped; modify() works on the current
    // row.
    connect(list_, &QTableWidget::cellDoubleClicked, this, &MultiColumnSelectDialog::modify);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    reload(start.definition);
}

// Rebuilds the whole list from the (name, account) pairs. Row 0 is selected unless a name equals
// select, and the last such match wins. An empty select therefore selects the first row. If
// listDefinitions throws, the list keeps its old rows.
void MultiColumnSelectDialog::reload(const std::string& select) {
    try {
        const auto defs = listDefinitions(db_);
        list_->setRowCount(static_cast<int>(defs.size()));
        int row = 0;
        for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
            list_->setItem(i, 0, new QTableWidgetItem(qs(defs[i].first)));
            list_->setItem(i, 1, new QTableWidgetItem(qs(defs[i].second)));
            if (defs[i].first == select) row = i;
        }
        if (!defs.empty()) list_->selectRow(row);
    } catch (const std::exception& e) {
        if (ui_.reportError) ui_.reportError(this, QStringLiteral("Tdlz1.FormShow--") + e.what());
    }
}

MultiColumnRequest MultiColumnSelectDialog::request() const {
    MultiColumnRequest r;
    const int row = list_->currentRow();
    // definition stays empty when no row is current; add, modify and remove treat that as nothing
    // to do.
    if (row >= 0 && list_->item(row, 0)) r.definition = list_->item(row, 0)->text().toStdString();
    r.period = {year_->value(), first_->currentIndex() + 1, last_->currentIndex() + 1};
    r.postedOnly = !unposted_->isChecked();
    return r;
}

void MultiColumnSelectDialog::add() {
    MultiColumnDefinitionDialog editor(ui_, db_, session_, std::nullopt, this);
    // The editor lives on the stack, so its widgets can still be read after exec() to select the
    // saved name.
    if (editor.exec() == QDialog::Accepted) reload(editor.definition().name);
}

void MultiColumnSelectDialog::modify() {
    const std::string name = request().definition;
    if (name.empty()) return;
    try {
        // An exception from loadDefinition is caught below, so no editor opens.
        MultiColumnDefinitionDialog editor(ui_, db_, session_, loadDefinition(db_, name), this);
        if (editor.exec() == QDialog::Accepted) reload(editor.definition().name);
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tdlz1.Button2Click--") + e.what());
    }
}

void MultiColumnSelectDialog::remove() {
    const std::string name = request().definition;
    if (name.empty()) return;
    try {
        // deleteDefinition gets the asker for its confirmations. reload() below runs even after an
        // error and, with no name, selects the first row.
        deleteDefinition(db_, name, defaultNoAsker(ui_, this));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tdlz1.Button3Click--") + e.what());
    }
    reload();
}

// With no onAccept set the dialog simply accepts. A returned text is shown and the dialog stays
// open, and so does an exception.
void MultiColumnSelectDialog::confirm() {
    try {
        if (onAccept)
            if (auto refusal = onAccept(request())) {
                ui_.boxes.info(this, qs(*refusal));
                return;
            }
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tdlz1.BitBtn1Click--") + e.what());
        return;
    }
    accept();
}

}  // namespace chenglan::ui
