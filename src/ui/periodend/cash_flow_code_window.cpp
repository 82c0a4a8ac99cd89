/*
 * Maintains the tree of cash-flow codes. refresh lists all codes and hangs each one under the item
 * of its parent code, then selects the requested code, the current one or the first top-level
 * item. The add, modify and remove buttons act on current(), which re-reads the selected code from
 * the database by the code stored in the item. Editing runs CashFlowCodeEditor, which shows the
 * parent code as a fixed prefix with the code's own segment as editable text, saves through
 * saveCashFlowCode and reports the written code so the window can refresh and select it.
 */
#include "ui/periodend/cash_flow_code_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Each tree item keeps its code under this role; current() reads the code from here, not from the
// displayed text.
constexpr int kCodeRole = Qt::UserRole;

}  // namespace

CashFlowCodeWindow::CashFlowCodeWindow(UiContext& ui, Database& db, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db) {
    setObjectName(QStringLiteral("Txjllzd"));
    setWindowTitle(QStringLiteral("现金流量代码设置"));
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(3);
    tree_->setHeaderLabels(
        {QStringLiteral("代码"), QStringLiteral("项目名称"), QStringLiteral("方向")});
    tree_->header()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto* buttons = new QVBoxLayout;
    // Adds a button to the right-hand column and connects it to a member slot.
    const auto button = [&](const char* caption, void (CashFlowCodeWindow::*slot)()) {
        connect(addButton(this, buttons, caption, false), &QPushButton::clicked, this, slot);
    };
    button("增加同级&I", &CashFlowCodeWindow::addSibling);
    button("增加下级&X", &CashFlowCodeWindow::addChild);
    button("修 改&U", &CashFlowCodeWindow::modify);
    button("删 除&D", &CashFlowCodeWindow::remove);
    buttons->addStretch();
    connect(addButton(this, buttons, "退出", false), &QPushButton::clicked, this,
            &CashFlowCodeWindow::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);
    // Activating an item with a double click or Enter opens it for modification.
    connect(tree_, &QTreeWidget::itemActivated, this, &CashFlowCodeWindow::modify);
    resize(560, 440);
    refresh();
    tree_->setFocus();
}

// With no code requested, the current selection is kept across the refresh. On a read failure the
// error is reported and the tree stays as it was.
void CashFlowCodeWindow::refresh(const std::string& selectCode) {
    std::string wanted = selectCode;
    if (wanted.empty())
        if (auto c = current()) wanted = c->code;
    std::vector<CashFlowCode> codes;
    try {
        codes = listCashFlowCodes(db_);
    } catch (const std::exception& e) {
        if (ui_.reportError) ui_.reportError(this, QStringLiteral("Txjllzd.FormShow--") + e.what());
        return;
    }
    tree_->clear();
    // In code order a parent comes before its children.
    std::map<std::string, QTreeWidgetItem*> items;
    QTreeWidgetItem* select = nullptr;
    for (const CashFlowCode& c : codes) {
        auto parent = items.find(cashFlowParentCode(c.code));
        auto* item = parent == items.end() ? new QTreeWidgetItem(tree_)
                                           : new QTreeWidgetItem(parent->second);
        item->setText(0, qs(c.code));
        item->setText(1, qs(c.name));
        item->setText(2, qs(c.direction));
        item->setData(0, kCodeRole, qs(c.code));
        items.emplace(c.code, item);
        if (c.code == wanted) select = item;
    }
    tree_->expandAll();
    // When the wanted code is not in the list, the first top-level item is selected instead.
    if (!select && tree_->topLevelItemCount() > 0) select = tree_->topLevelItem(0);
    if (select) tree_->setCurrentItem(select);
}

// Matches column 0 text exactly at any depth; when nothing matches it returns false and the
// selection is unchanged.
bool CashFlowCodeWindow::select(const std::string& code) {
    const auto found = tree_->findItems(qs(code), Qt::MatchExactly | Qt::MatchRecursive, 0);
    if (found.isEmpty()) return false;
    tree_->setCurrentItem(found.front());
    return true;
}

// Empty when nothing is selected; otherwise the code is re-read from the database, so edits start
// from the stored state.
std::optional<CashFlowCode> CashFlowCodeWindow::current() const {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return std::nullopt;
    return findCashFlowCode(db_, item->data(0, kCodeRole).toString().toStdString());
}

// written() is non-empty only after a successful save, so a cancelled editor leaves the tree
// untouched.
void CashFlowCodeWindow::edit(std::optional<CashFlowCode> code, const std::string& parentCode) {
    CashFlowCodeEditor editor(ui_, db_, std::move(code), parentCode, this);
    editor.exec();
    if (!editor.written().empty()) refresh(editor.written());
}

void CashFlowCodeWindow::addSibling() {
    const auto c = current();
    // A new sibling shares the current code's parent; with nothing selected the parent code is
    // empty.
    edit(std::nullopt, c ? cashFlowParentCode(c->code) : std::string());
}

void CashFlowCodeWindow::addChild() {
    const auto c = current();
    if (!c) return;
    try {
        // A refusal text means the current code may not take children; it is shown and no editor
        // opens.
        if (auto refusal = cashFlowChildRefusal(db_, c->code)) {
            ui_.boxes.info(this, qs(*refusal));
            return;
        }
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Txjllzd.Button2Click--") + e.what());
        return;
    }
    edit(std::nullopt, c->code);
}

void CashFlowCodeWindow::modify() {
    if (auto c = current()) edit(c, cashFlowParentCode(c->code));
}

void CashFlowCodeWindow::remove() {
    const auto c = current();
    if (!c) return;
    try {
        // deleteCashFlowCode asks its own question through the asker, and a failure with an empty
        // message shows no box. After a deletion the parent code is selected, or the first
        // top-level item when it is not found.
        const Outcome r = deleteCashFlowCode(db_, c->code, ui_.boxes.asker(this));
        if (!r.ok && !r.message.empty()) ui_.boxes.info(this, qs(r.message));
        if (r.ok) refresh(cashFlowParentCode(c->code));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Txjllzd.Button4Click--") + e.what());
    }
}

// ---- CashFlowCodeEditor ----

CashFlowCodeEditor::CashFlowCodeEditor(UiContext& ui, Database& db,
                                       std::optional<CashFlowCode> current, std::string parentCode,
                                       QWidget* parent)
    : QDialog(parent),
      ui_(ui),
      db_(db),
      current_(std::move(current)),
      parentCode_(current_ ? cashFlowParentCode(current_->code) : std::move(parentCode)) {
    // For an existing code, parentCode_ was taken from that code in the initializer list and the
    // parentCode argument is not used.
    setObjectName(QStringLiteral("Txjllzd1"));
    setWindowTitle(QStringLiteral("代码修改"));
    auto* prefix = new QLabel(qs(parentCode_), this);
    segment_ = new QLineEdit(this);
    // The segment and name lengths are capped by the core's limits.
    segment_->setMaxLength(static_cast<int>(kCashSegmentChars));
    segment_->setMaximumWidth(60);
    name_ = new QLineEdit(this);
    name_->setMaxLength(static_cast<int>(kCashNameChars));
    direction_ = new QComboBox(this);
    direction_->addItems({QString::fromUtf8(kCashInflow), QString::fromUtf8(kCashOutflow)});

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(prefix);
    codeRow->addWidget(segment_);
    codeRow->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("代码："), codeRow);
    form->addRow(QStringLiteral("项目名称："), name_);
    form->addRow(QStringLiteral("余额方向："), direction_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确认");
    ok->setDefault(true);
    auto* cancel = addButton(this, buttons, "取消");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // OK closes only when write succeeds; a refusal keeps the editor open with its fields.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (write()) accept();
    });
    // Cancel calls the base reject directly and skips the unsaved-changes question that Esc and
    // the title bar get through the override.
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });

    if (current_) {
        // The segment is the code minus its parent prefix, so a code "0102" under parent "01"
        // shows "02".
        segment_->setText(qs(current_->code.substr(parentCode_.size())));
        name_->setText(qs(current_->name));
        direction_->setCurrentText(qs(current_->direction));
        bool editable = true;
        try {
            // When the check throws, the segment becomes read-only; name and direction stay
            // editable.
            editable = cashFlowSegmentEditable(db_, current_->code);
        } catch (const std::exception&) {
            editable = false;
        }
        segment_->setReadOnly(!editable);
    }
    (segment_->isReadOnly() ? name_ : segment_)->setFocus();
}

// For a new code only a typed segment or name counts, since the direction combo always holds a
// value. For an existing code the rebuilt full code, the name and the direction are compared with
// the stored ones.
bool CashFlowCodeEditor::isEdited() const {
    const std::string segment = segment_->text().toStdString();
    const std::string name = name_->text().toStdString();
    const std::string direction = direction_->currentText().toStdString();
    if (!current_) return !segment.empty() || !name.empty();
    return parentCode_ + segment != current_->code || name != current_->name ||
           direction != current_->direction;
}

// On success written_ takes the saved code and current_ is re-read, so a later isEdited compares
// against what was saved. A refusal shows the message and puts focus on the name when the message
// is the empty-name one, otherwise on the segment.
bool CashFlowCodeEditor::write() {
    CashFlowCodeEdit edit;
    if (current_) edit.oldCode = current_->code;
    edit.parentCode = parentCode_;
    edit.segment = segment_->text().toStdString();
    edit.name = name_->text().toStdString();
    edit.direction = direction_->currentText().toStdString();
    try {
        const CashFlowCodeSaved r = saveCashFlowCode(db_, edit);
        if (r.outcome.ok) {
            written_ = r.code;
            current_ = findCashFlowCode(db_, r.code);
            return true;
        }
        ui_.boxes.info(this, qs(r.outcome.message));
        (r.outcome.message == kMsgCashCodeNameEmpty ? name_ : segment_)->setFocus();
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Txjllzd1.BitBtn1Click--") + e.what());
    }
    return false;
}

// Asks whether to keep the edits when isEdited reports a change, with write as the way to keep
// them.
void CashFlowCodeEditor::reject() {
    closeDialogAsking(*this, ui_.boxes, isEdited(), [this] { return write(); });
}

}  // namespace chenglan::ui
