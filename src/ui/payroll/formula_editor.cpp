/*
 * Builds a dialog in which a wage formula is typed directly or assembled by double-clicking item
 * names and pressing operator buttons; every insertion goes through insert, so text lands at the
 * cursor and focus returns to the line edit. check and passes both run checkWageFormula against
 * the names given at construction: check only reports, while passes gates accept and is the save
 * step that reject hands on. The trimmed starting text is kept in original_ so reject can tell
 * whether anything changed. An empty formula passes without being checked.
 */
#include "ui/payroll/formula_editor.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/payroll/wage_formula.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/shell/ui_context.h"

namespace chenglan::ui {

FormulaEditor::FormulaEditor(UiContext& ui, std::vector<std::string> names, const QString& formula,
                             QWidget* parent)
    : QDialog(parent), ui_(ui), names_(std::move(names)), original_(formula.trimmed()) {
    setObjectName(QStringLiteral("Tgz_xmdy2"));
    setWindowTitle(QStringLiteral("公式编辑"));
    edit_ = new QLineEdit(formula, this);
    edit_->setMaxLength(600);
    list_ = new QListWidget(this);
    for (const std::string& n : names_) list_->addItem(QString::fromStdString(n));
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { insert(item->text()); });

    auto* operators = new QHBoxLayout;
    // The operator buttons take no focus, so clicking one leaves the line edit's cursor where
    // insert will put the operator.
    for (const char* op : {"+", "-", "*", "/", "(", ")"}) {
        QPushButton* b = addButton(this, operators, op, false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, op] { insert(QString::fromUtf8(op)); });
    }
    auto* buttons = new QHBoxLayout;
    connect(addButton(this, buttons, "公式检查", false), &QPushButton::clicked, this,
            &FormulaEditor::check);
    connect(addButton(this, buttons, "清空公式", false), &QPushButton::clicked, edit_,
            &QLineEdit::clear);
    buttons->addStretch();
    connect(addButton(this, buttons, "确定"), &QPushButton::clicked, this, &FormulaEditor::accept);
    // The button keeps the old formula; Esc and the title bar ask first.
    connect(addButton(this, buttons, "取消", false), &QPushButton::clicked, this,
            [this] { QDialog::reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("公式："), this));
    layout->addWidget(edit_);
    layout->addWidget(new QLabel(QStringLiteral("可用项目"), this));
    layout->addWidget(list_);
    layout->addLayout(operators);
    layout->addLayout(buttons);
    resize(420, 360);
}

QString FormulaEditor::formula() const {
    return edit_->text().trimmed();
}

void FormulaEditor::insert(const QString& text) {
    edit_->insert(text);
    edit_->setFocus();
}

void FormulaEditor::check() {
    // refusal holds the check's message when the formula is refused; when it is empty the fixed
    // success message is shown instead.
    const auto refusal = checkWageFormula(formula().toStdString(), names_);
    ui_.boxes.info(this, QString::fromStdString(refusal.value_or(kMsgFormulaCorrect)));
}

bool FormulaEditor::passes() {
    // Clearing the formula is always accepted; only a non-empty formula is checked.
    if (formula().isEmpty()) return true;
    if (auto refusal = checkWageFormula(formula().toStdString(), names_)) {
        ui_.boxes.info(this, QString::fromStdString(*refusal));
        return false;
    }
    return true;
}

void FormulaEditor::accept() {
    if (passes()) QDialog::accept();
}

void FormulaEditor::reject() {
    // Both sides are trimmed, so added surrounding spaces alone do not count as a change; passes
    // is given as the save step, so the same check and message as accept apply.
    closeDialogAsking(*this, ui_.boxes, formula() != original_, [this] { return passes(); });
}

}  // namespace chenglan::ui
