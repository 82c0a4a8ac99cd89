/*
 * Edits and lists the employee register. EmployeeDialog builds its form from the kTextFields table
 * plus combo boxes and a check box; show loads an Employee into the controls, typed reads them
 * back, and save writes through saveEmployee. oldNumber_ holds the number the record had when
 * loaded, so saving an existing record passes it and a new record passes none. EmployeeViewDialog
 * shows the same form read-only. EmployeeWindow lists every employee, opens the dialog to add or
 * modify, deletes, prints the rows in their shown order and counts by education, reloading the
 * list after each change.
 */
#include "ui/payroll/employee_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "core/auxiliary/code_list.h"
#include "core/ledgerdb/database.h"
#include "core/payroll/employee_register.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/shell/ui_context.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The text fields of the dialog: caption and the member each one edits.
struct TextField {
    const char* caption;
    // A pointer to member lets one loop fill every text field and another read it back.
    std::string Employee::*member;
    int maxChars;
};
// The order matters: edits_ follows it, show and typed index both by position, and the first two
// entries are placed at the top of the form.
const TextField kTextFields[] = {
    {"编号", &Employee::number, 10},        {"姓名", &Employee::name, 10},
    {"职务", &Employee::post, 16},          {"到岗日期", &Employee::joined, 10},
    {"出生日期", &Employee::born, 10},      {"身份证", &Employee::idCard, 20},
    {"籍贯", &Employee::nativePlace, 30},   {"邮编", &Employee::postcode, 8},
    {"家庭电话", &Employee::homePhone, 20}, {"联系电话", &Employee::phone, 20},
    {"住址", &Employee::address, 60},       {"邮箱", &Employee::email, 40},
    {"备注", &Employee::remark, 60}};

}  // namespace

EmployeeDialog::EmployeeDialog(UiContext& ui, Database& db, std::string operatorName,
                               std::optional<Employee> employee, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), operatorName_(std::move(operatorName)) {
    setObjectName(QStringLiteral("Tgz_ygzd1"));
    setWindowTitle(QStringLiteral("员工信息"));
    auto* form = new QFormLayout;
    for (const TextField& f : kTextFields) {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(f.maxChars);
        edits_.emplace_back(f.caption, edit);
    }
    sex_ = new QComboBox(this);
    sex_->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    education_ = new QComboBox(this);
    education_->addItems({QString(), QStringLiteral("中学"), QStringLiteral("大专"),
                          QStringLiteral("本科"), QStringLiteral("硕士"), QStringLiteral("博士"),
                          QStringLiteral("博士后")});
    department_ = new QComboBox(this);
    // The empty first item, with empty data, stands for no department.
    department_->addItem(QString(), QString());
    // Only leaf departments can be chosen; the item's data is the code, the text shows code and
    // name.
    for (const AuxCode& d : loadAuxCodes(db_, Dimension::Department))
        if (d.leaf) department_->addItem(qs(d.code + " " + d.name), qs(d.code));
    employed_ = new QCheckBox(QStringLiteral("在职"), this);
    form->addRow(QStringLiteral("编号"), edits_[0].second);
    form->addRow(QStringLiteral("姓名"), edits_[1].second);
    form->addRow(QStringLiteral("性别"), sex_);
    form->addRow(QStringLiteral("所属部门"), department_);
    form->addRow(QStringLiteral("学历"), education_);
    form->addRow(QString(), employed_);
    // The remaining text fields follow from index 2 in table order.
    for (std::size_t k = 2; k < edits_.size(); ++k)
        form->addRow(QString::fromUtf8(edits_[k].first), edits_[k].second);
    // Tab follows the rows on screen, not the order the fields were made in.
    for (int row = 1; row < form->rowCount(); ++row)
        setTabOrder(form->itemAt(row - 1, QFormLayout::FieldRole)->widget(),
                    form->itemAt(row, QFormLayout::FieldRole)->widget());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    more_ = addButton(this, buttons, "增加&A", false);
    // The current record is saved first; only when that works is a blank one shown, and resetting
    // oldNumber_ makes its save add a new employee.
    connect(more_, &QPushButton::clicked, this, [this] {
        if (!save()) return;
        oldNumber_.reset();
        Employee fresh;
        fresh.number = proposeEmployeeNumber(db_);
        show(fresh);
    });
    ok_ = addButton(this, buttons, "确定&Y");
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The dialog closes only after a successful save.
        if (save()) accept();
    });
    cancel_ = addButton(this, buttons, "取消&Esc", false);
    // The button drops the edits; Esc and the title bar ask first.
    connect(cancel_, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // An existing record keeps its loaded number, so save can find it even when the number field
    // is edited.
    if (employee) oldNumber_ = employee->number;
    Employee shown = employee.value_or(Employee{});
    // A new record starts with the number proposeEmployeeNumber gives.
    if (!employee) shown.number = proposeEmployeeNumber(db_);
    show(shown);
}

void EmployeeDialog::makeReadOnly() {
    // Used by the view dialog: nothing can be edited and only the return button remains.
    for (const auto& [caption, edit] : edits_) edit->setReadOnly(true);
    for (QWidget* w : {static_cast<QWidget*>(sex_), static_cast<QWidget*>(education_),
                       static_cast<QWidget*>(department_), static_cast<QWidget*>(employed_)})
        w->setEnabled(false);
    more_->hide();
    ok_->hide();
    cancel_->setText(QStringLiteral("返回&Esc"));
    cancel_->setDefault(true);
    cancel_->setFocus();
}

EmployeeViewDialog::EmployeeViewDialog(UiContext& ui, Database& db, Employee employee,
                                       QWidget* parent)
    : EmployeeDialog(ui, db, std::string(), std::move(employee), parent) {
    // The view dialog passes an empty operator name and has no save button.
    setObjectName(QStringLiteral("Tgz_ygzd2"));
    setWindowTitle(QStringLiteral("查询员工信息"));
    makeReadOnly();
}

// Compares caption text, not pointers; gives nullptr when no field has that caption.
QLineEdit* EmployeeDialog::field(const char* caption) const {
    for (const auto& [c, edit] : edits_)
        if (std::string_view(c) == caption) return edit;
    return nullptr;
}

void EmployeeDialog::show(const Employee& e) {
    // loaded_ is the baseline modified() compares against.
    loaded_ = e;
    for (std::size_t k = 0; k < edits_.size(); ++k)
        edits_[k].second->setText(qs(e.*kTextFields[k].member));
    sex_->setCurrentText(qs(e.sex));
    education_->setCurrentText(qs(e.education));
    // findData gives -1 for a code not in the list, which max turns into the empty first item.
    department_->setCurrentIndex(std::max(0, department_->findData(qs(e.department))));
    employed_->setChecked(e.employed);
    edits_[0].second->setFocus();
}

Employee EmployeeDialog::typed() const {
    Employee e;
    for (std::size_t k = 0; k < edits_.size(); ++k)
        e.*kTextFields[k].member = edits_[k].second->text().trimmed().toStdString();
    e.sex = sex_->currentText().toStdString();
    e.education = education_->currentText().toStdString();
    // The department is stored as its code; the empty item gives an empty string.
    e.department = department_->currentData().toString().toStdString();
    e.employed = employed_->isChecked();
    return e;
}

// Only the members the form shows are compared; any other member of Employee never counts as a
// change.
bool EmployeeDialog::modified() const {
    const Employee e = typed();
    for (const TextField& f : kTextFields)
        if (e.*f.member != loaded_.*f.member) return true;
    return e.sex != loaded_.sex || e.education != loaded_.education ||
           e.department != loaded_.department || e.employed != loaded_.employed;
}

bool EmployeeDialog::save() {
    const Employee e = typed();
    // On failure the outcome's message is shown and the dialog stays as it was.
    const Outcome r = saveEmployee(db_, e, oldNumber_, operatorName_, ui_.errorSink(this));
    if (!r.ok) {
        ui_.boxes.info(this, qs(r.message));
        return false;
    }
    // After a save the baseline and oldNumber_ follow the saved record, so a later save updates it
    // under its new number and modified() is false again.
    loaded_ = e;
    oldNumber_ = e.number;
    return true;
}

void EmployeeDialog::reject() {
    // Esc and the title bar ask only when the controls differ from the baseline; Yes goes through
    // save.
    closeDialogAsking(*this, ui_.boxes, modified(), [this] { return save(); });
}

EmployeeWindow::EmployeeWindow(UiContext& ui, Database& db, std::string operatorName,
                               QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), operatorName_(std::move(operatorName)) {
    setObjectName(QStringLiteral("Tgz_ygzd"));
    setWindowTitle(QStringLiteral("员工字典"));
    table_ = makeListTable(
        this, {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别"),
               QStringLiteral("所属部门"), QStringLiteral("职务"), QStringLiteral("联系电话"),
               QStringLiteral("学历"), QStringLiteral("在职"), QStringLiteral("到岗日期"),
               QStringLiteral("邮箱"), QStringLiteral("身份证"), QStringLiteral("出生日期"),
               QStringLiteral("籍贯"), QStringLiteral("邮编"), QStringLiteral("家庭电话"),
               QStringLiteral("住址"), QStringLiteral("备注")});
    // A double click opens the current row as 修改 does.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { modify(); });
    auto* buttons = new QHBoxLayout;
    connect(addButton(this, buttons, "增加&A", false), &QPushButton::clicked, this,
            &EmployeeWindow::add);
    connect(addButton(this, buttons, "修改&U", false), &QPushButton::clicked, this,
            &EmployeeWindow::modify);
    connect(addButton(this, buttons, "删除&D", false), &QPushButton::clicked, this,
            &EmployeeWindow::remove);
    connect(addButton(this, buttons, "打印预览&P", false), &QPushButton::clicked, this,
            &EmployeeWindow::print);
    connect(addButton(this, buttons, "人员结构统计&R", false), &QPushButton::clicked, this,
            &EmployeeWindow::showEducationCounts);
    buttons->addStretch();
    connect(addButton(this, buttons, "返回&Esc", false), &QPushButton::clicked, this,
            &EmployeeWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(900, 480);
    reload();
}

void EmployeeWindow::reload() {
    // The register keeps the department's code; the list shows its name.
    std::map<std::string, std::string> departments;
    try {
        employees_ = listEmployees(db_);
        for (const AuxCode& d : loadAuxCodes(db_, Dimension::Department))
            departments.emplace(d.code, d.name);
    } catch (const DbError& e) {
        if (ui_.reportError)
            ui_.reportError(this,
                            QStringLiteral("Tgz_ygzd.FormShow--") + QString::fromUtf8(e.what()));
        employees_.clear();
    }
    const auto departmentName = [&](const std::string& code) {
        const auto found = departments.find(code);
        // A code with no known department is shown as the code itself.
        return qs(found == departments.end() ? code : found->second);
    };
    // Sorting is off while filling, otherwise rows could move while their cells are set.
    table_->setSortingEnabled(false);
    table_->setRowCount(static_cast<int>(employees_.size()));
    for (int r = 0; r < static_cast<int>(employees_.size()); ++r) {
        const Employee& e = employees_[r];
        const QStringList cells = {
            qs(e.number),      qs(e.name),
            qs(e.sex),         departmentName(e.department),
            qs(e.post),        qs(e.phone),
            qs(e.education),   e.employed ? QStringLiteral("是") : QStringLiteral("否"),
            qs(e.joined),      qs(e.email),
            qs(e.idCard),      qs(e.born),
            qs(e.nativePlace), qs(e.postcode),
            qs(e.homePhone),   qs(e.address),
            qs(e.remark)};
        for (int c = 0; c < cells.size(); ++c)
            table_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // A click on a column header sorts by it.
    table_->setSortingEnabled(true);
    // After a reload the first row in display order is selected.
    if (!employees_.empty()) table_->selectRow(0);
}

void EmployeeWindow::print() {
    // In the order shown: a header click may have sorted the grid.
    std::vector<Employee> shown;
    for (int r = 0; r < table_->rowCount(); ++r) {
        // Each shown row is matched back to its employee by the number in column 0.
        const QString number = table_->item(r, 0)->text();
        const auto e = std::ranges::find_if(
            employees_, [&](const Employee& x) { return qs(x.number) == number; });
        // A row whose number matches no loaded employee is left out of the printout.
        if (e != employees_.end()) shown.push_back(*e);
    }
    PrintRequest request;
    request.source = kEmployeeRegisterSource;
    request.data = employeeRegisterTable(shown);
    PrintWindow(ui_.boxes, ui_.errorSink(this), db_, request, ui_.home.tempFolder(), this).exec();
}

void EmployeeWindow::showEducationCounts() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("人员结构统计"));
    QTableWidget* table = makeListTable(
        &dialog, {QStringLiteral("学历"), QStringLiteral("人数"), QStringLiteral("比例")});
    // The share column is shown as educationCounts gives it, without formatting here.
    const auto counts = educationCounts(db_);
    table->setRowCount(static_cast<int>(counts.size()));
    for (int r = 0; r < static_cast<int>(counts.size()); ++r) {
        table->setItem(r, 0, new QTableWidgetItem(qs(counts[r].education)));
        table->setItem(r, 1, new QTableWidgetItem(QString::number(counts[r].count)));
        table->setItem(r, 2, new QTableWidgetItem(qs(counts[r].share)));
    }
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(table);
    dialog.exec();
}

void EmployeeWindow::add() {
    EmployeeDialog dialog(ui_, db_, operatorName_, std::nullopt, this);
    dialog.exec();
    // The list reloads however the dialog closed, since 增加 inside it may already have saved
    // records.
    reload();
}

void EmployeeWindow::modify() {
    const int r = table_->currentRow();
    if (r < 0) return;
    // The record is read again from the database by the current row's number, which follows any
    // sorting.
    const auto e = findEmployee(db_, table_->item(r, 0)->text().toStdString());
    // A record no longer found opens nothing.
    if (!e) return;
    EmployeeDialog dialog(ui_, db_, operatorName_, e, this);
    dialog.exec();
    reload();
}

void EmployeeWindow::remove() {
    const int r = table_->currentRow();
    if (r < 0) return;
    // deleteEmployee gets an asker to put its questions to the user.
    const Outcome o = deleteEmployee(db_, table_->item(r, 0)->text().toStdString(),
                                     ui_.boxes.asker(this), ui_.errorSink(this));
    // A failure without a message shows no box.
    if (!o.ok && !o.message.empty()) ui_.boxes.info(this, qs(o.message));
    // The list reloads whether or not the delete went through.
    reload();
}

}  // namespace chenglan::ui
