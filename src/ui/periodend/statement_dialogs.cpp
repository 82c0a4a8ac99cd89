/*
 * Builds the two small modal dialogs of the statements window. StatementNameDialog trims the code
 * and name that were typed and hands them to the caller's onAccept hook. It closes only when the
 * hook returns no refusal or when no hook is set. FillPeriodDialog pairs a year spin box with the
 * period names from fillPeriodNames, and period() turns the chosen pair back into a FillPeriod.
 */
#include "ui/periodend/statement_dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

StatementNameDialog::StatementNameDialog(const QString& code, const QString& name, QWidget* parent)
    : QDialog(parent), code_(new QLineEdit(code, this)), name_(new QLineEdit(name, this)) {
    setWindowTitle(QStringLiteral("报表名称"));
    // The line edits cut typed text at 20 characters for the code and 60 for the name.
    code_->setMaxLength(20);
    name_->setMaxLength(60);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("报表编码："), code_);
    form->addRow(QStringLiteral("报表名称："), name_);
    auto* ok = new QPushButton(QStringLiteral("确定&Y"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消&Esc"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &StatementNameDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(ok, cancel));
}

void StatementNameDialog::confirm() {
    // Both values are trimmed before the hook sees them, so " A01 " reaches it as "A01".
    const std::string code = code_->text().trimmed().toStdString();
    const std::string name = name_->text().trimmed().toStdString();
    if (onAccept) {
        if (auto refusal = onAccept(code, name)) {
            (code.empty() ? code_ : name_)->setFocus();
            return;
        }
    }
    accept();
}

FillPeriodDialog::FillPeriodDialog(int year, const QString& period, QWidget* parent)
    : QDialog(parent), year_(new QSpinBox(this)), period_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("选择期间"));
    // QSpinBox clamps a starting year outside 1900..9999 to the nearer bound.
    year_->setRange(1900, 9999);
    year_->setValue(year);
    for (const std::string& name : fillPeriodNames())
        period_->addItem(QString::fromStdString(name));
    // If `period` is not one of the names, QComboBox keeps its current item, which is the first
    // name.
    period_->setCurrentText(period);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("年    份："), year_);
    form->addRow(QStringLiteral("期    间："), period_);
    auto* ok = new QPushButton(QStringLiteral("确定&Y"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消&Esc"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(ok, cancel));
}

FillPeriod FillPeriodDialog::period() const {
    // The optional is dereferenced without a check, so every combo entry must be a name that
    // fillPeriod accepts. The constructor fills the combo only from fillPeriodNames.
    return *fillPeriod(year_->value(), period_->currentText().toStdString());
}

}  // namespace chenglan::ui
