/*
 * Shows one fixed-asset card for creating, changing or viewing, with its fields on one tab and its
 * attached equipment rows in a table on the other. The constructor builds both pages and either
 * proposes a new card or loads a stored one. It passes the card through fill, then keeps what
 * cardOnScreen reads back as shown_, the baseline that changed() compares against. cardOnScreen is
 * the single path from the widgets back to an AssetCard, and recompute, printCard and save all
 * read through it. Leaving a figure triggers recompute, which refreshes the derived labels from
 * the core depreciation computation; confirm and the overridden reject both end in save, which
 * hands the card to saveCard.
 */
#include "ui/assets/asset_card_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/assets/asset_dictionaries.h"
#include "core/assets/asset_tables.h"
#include "core/assets/depreciation_method.h"
#include "core/auxiliary/code_list.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_set_info.h"
#include "core/shell/login.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/setup/chart_window.h"

namespace chenglan::ui {
namespace {

// Conversions used throughout; std::string carries UTF-8 text in both directions.
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
std::string ss(const QString& s) {
    return s.toStdString();
}

// Up to 12 significant digits in the shortest form, so a rate of 0.05 shows as "0.05" and a whole
// quantity such as 3.0 shows as "3".
QString rateText(double v) {
    return QString::number(v, 'g', 12);
}

// Amounts as typed: exact, nothing rounded; an unreadable amount reads as
// nothing so that the core's check names it.
Money moneyOf(const QLineEdit* e) {
    return Money::parseExact(ss(e->text().trimmed())).value_or(Money());
}

// The order here is the Equipment field order that fill and cardOnScreen use by index, and the
// equipment table is built with exactly these 7 columns.
const char* const kEquipmentHeaders[] = {"设备名称", "规格型号", "计量单位", "数量",
                                         "金额",     "使用日期", "备注"};

}  // namespace

AssetCardDialog::AssetCardDialog(UiContext& ui, Database& db, const Session& session, Mode mode,
                                 const std::string& number, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session), mode_(mode) {
    // View and the two editing modes get different object names and titles, so this one class
    // appears as two forms.
    setObjectName(mode == Mode::View ? QStringLiteral("Tgdzc_kp2") : QStringLiteral("Tgdzc_kp1"));
    setWindowTitle(mode == Mode::View ? QStringLiteral("固定资产查询")
                                      : QStringLiteral("固定资产编辑"));
    pages_ = new QTabWidget(this);
    auto* cardPage = new QWidget(pages_);
    auto* equipmentPage = new QWidget(pages_);
    pages_->addTab(cardPage, QStringLiteral("固资卡片"));
    pages_->addTab(equipmentPage, QStringLiteral("附属设备"));
    // Both pages must exist before fill runs below, because fill writes into edits_, combos_ and
    // equipment_, which these calls create.
    buildCardPage(cardPage);
    buildEquipmentPage(equipmentPage);

    auto* buttons = new QHBoxLayout;
    auto* print = addButton(this, buttons, "打印卡片&P");
    connect(print, &QPushButton::clicked, this, &AssetCardDialog::printCard);
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确定&Y");
    auto* cancel = addButton(this, buttons, "取消&Esc");
    ok->setDefault(true);
    // In View mode there is no way to save; only print and cancel remain.
    ok->setVisible(mode != Mode::View);
    connect(ok, &QPushButton::clicked, this, &AssetCardDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &AssetCardDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);

    // The default date is the session's login date, and a stored card overwrites it. If no card
    // loads for the number, the form shows this blank card and oldNumber_ stays empty.
    AssetCard card;
    card.date = isoDate(session.loginDate);
    if (mode == Mode::New) {
        card.number = proposeCardNumber(db_);
    } else if (auto stored = loadCard(db_, number)) {
        card = *stored;
        // oldNumber_ is passed to saveCard alongside the edited card, so the number as loaded
        // stays known even after the gzbh field changes.
        oldNumber_ = number;
    }
    fill(card);
    // The baseline is read back from the widgets rather than copied from card. Values that fill
    // normalizes therefore don't count as user changes, such as a stripped minus sign on the rate
    // or a code missing from its combo that reads back blank.
    shown_ = cardOnScreen();
    // Every field is locked, but the account chooser button stays clickable, which is why
    // pickAccount checks the mode itself.
    if (mode == Mode::View) {
        for (auto& [name, e] : edits_) e->setReadOnly(true);
        for (auto& [name, c] : combos_) c->setEnabled(false);
        equipment_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else if (mode == Mode::Change && cardDepreciated(db_, number)) {
        ui_.boxes.info(parent, qs(kMsgCardDepreciatedLimited));
        for (const char* locked : {"gzyz", "ljzj", "rq", "yjczl", "yjyf", "ytyf"})
            edits_.at(locked)->setReadOnly(true);
        combos_.at("zjff")->setEnabled(false);
    }
    edits_.at("gzbh")->setFocus();
    resize(640, 520);
}

// Fields fill a grid with two label/field pairs per row in call order, so reordering the calls
// below reorders the form.
void AssetCardDialog::buildCardPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    int row = 0, col = 0;
    // Each call fills the next cell pair and then advances. col 0 uses grid columns 0–1 and col 1
    // uses 2–3, so the third call lands on row 1, columns 0 and 1. It returns the label so callers
    // can re-buddy or rename it later.
    auto place = [&](const char* label, QWidget* w) {
        auto* l = new QLabel(QString::fromUtf8(label), page);
        l->setBuddy(w);
        grid->addWidget(l, row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++row;
        }
        return l;
    };
    // The column name is both the widget's object name and its key in edits_, which every later
    // lookup uses; a maxLength of 0 leaves Qt's default limit.
    auto line = [&](const char* column, const char* label, int maxLength = 0) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromUtf8(column));
        if (maxLength > 0) e->setMaxLength(maxLength);
        edits_[column] = e;
        return place(label, e);
    };
    // Item 0 is a blank entry with empty data, so a combo can show nothing and failed findData
    // lookups fall back to it. The other items show names and carry their codes as data.
    auto box = [&](const char* column, const char* label,
                   const std::vector<std::pair<std::string, std::string>>& items) {
        auto* c = new QComboBox(page);
        c->setObjectName(QString::fromUtf8(column));
        c->addItem(QString(), QString());
        for (const auto& [code, name] : items) c->addItem(qs(name), qs(code));
        combos_[column] = c;
        place(label, c);
    };
    // A null kind keeps every entry of the dictionary; otherwise only entries whose kind equals it
    // are kept, as for the increase ways.
    auto entries = [&](AssetDictionary d, const char* kind) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const DictionaryEntry& e : listDictionary(db_, d))
            if (!kind || e.kind == kind) out.emplace_back(e.code, e.name);
        return out;
    };
    // Only leaf departments are offered.
    std::vector<std::pair<std::string, std::string>> departments;
    for (const AuxCode& c : loadAuxCodes(db_, Dimension::Department))
        if (c.leaf) departments.emplace_back(c.code, c.name);

    line("gzbh", "固资编号：", 10);
    line("gzmc", "固资名称：", 30);
    box("lbbm", "固资类别：", entries(AssetDictionary::Category, nullptr));
    line("ggxh", "规格型号：", 30);
    box("bmbm", "所属部门：", departments);
    line("cfwz", "存放地点：", 30);
    box("zjbm", "增加方式：", entries(AssetDictionary::Way, kWayIncrease));
    box("zkbm", "使用状况：", entries(AssetDictionary::Condition, nullptr));
    line("gzyz", "原值：");
    line("ljzj", "累计折旧：");
    // Derived values are read-only labels that only recompute writes.
    derived_["zcjz"] = new QLabel(page);
    place("净值：", derived_["zcjz"]);
    line("rq", "入帐日期：", 10);
    line("yjczl", "预计净残值率：");
    derived_["yjcz"] = new QLabel(page);
    place("预计净残值：", derived_["yjcz"]);
    // Each method constant serves as both the shown name and the stored code.
    box("zjff", "折旧方法：",
        {{kMethodStraightLine, kMethodStraightLine},
         {kMethodSumOfYears, kMethodSumOfYears},
         {kMethodDoubleDeclining, kMethodDoubleDeclining},
         {kMethodWorkload, kMethodWorkload}});
    // Both labels are kept because recompute renames them for the workload method.
    expectedLabel_ = line("yjyf", "预计使用月份：");
    usedLabel_ = line("ytyf", "已计提月份：");
    derived_["yzjl"] = new QLabel(page);
    place("月折旧率：", derived_["yzjl"]);
    derived_["yzje"] = new QLabel(page);
    place("月折旧额：", derived_["yzje"]);
    // The account field with its chooser button beside it.
    auto* accountBox = new QWidget(page);
    auto* accountRow = new QHBoxLayout(accountBox);
    accountRow->setContentsMargins(0, 0, 0, 0);
    auto* account = new QLineEdit(accountBox);
    account->setObjectName(QStringLiteral("dykm"));
    account->setMaxLength(20);
    edits_["dykm"] = account;
    auto* pick = new QPushButton(QStringLiteral("..."), accountBox);
    pick->setObjectName(QStringLiteral("pickAccount"));
    pick->setFixedWidth(32);
    accountRow->addWidget(account);
    accountRow->addWidget(pick);
    // place buddies the label to the container; re-pointing it at the line edit makes the editable
    // field its buddy.
    place("对应折旧科目：", accountBox)->setBuddy(account);
    connect(pick, &QPushButton::clicked, this, &AssetCardDialog::pickAccount);
    line("yl2", "数量：", 20);
    grid->setRowStretch(row + 1, 1);  // the fields stay together at the top

    // Only these figures and the method feed recompute, so editing the date or any other field
    // leaves the derived labels as they are.
    for (const char* figure : {"gzyz", "ljzj", "yjczl", "yjyf", "ytyf"})
        connect(edits_[figure], &QLineEdit::editingFinished, this, &AssetCardDialog::recompute);
    connect(combos_["zjff"], &QComboBox::currentIndexChanged, this, &AssetCardDialog::recompute);
}

void AssetCardDialog::buildEquipmentPage(QWidget* page) {
    QStringList headers;
    for (const char* h : kEquipmentHeaders) headers << QString::fromUtf8(h);
    // 7 columns, one per entry of kEquipmentHeaders.
    equipment_ = new QTableWidget(0, 7, page);
    equipment_->setHorizontalHeaderLabels(headers);
    equipment_->horizontalHeader()->setStretchLastSection(true);
    auto* add = new QPushButton(QStringLiteral("增加设备&N"), page);
    // Every cell of a new row gets an item, so item(r, 5) below is never null.
    connect(add, &QPushButton::clicked, this, [this] {
        const int r = equipment_->rowCount();
        equipment_->insertRow(r);
        for (int c = 0; c < 7; ++c) equipment_->setItem(r, c, new QTableWidgetItem);
        // A new row is in use from today.
        equipment_->item(r, 5)->setText(qs(isoDate(localToday())));
        equipment_->setCurrentCell(r, 0);
    });
    // Rows can't be added in View mode, and the constructor also removes the edit triggers there.
    add->setVisible(mode_ != Mode::View);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(equipment_);
    layout->addWidget(add);
}

// Writes each card field to its widget and rebuilds the equipment rows, then calls recompute so
// the derived labels match.
void AssetCardDialog::fill(const AssetCard& c) {
    edits_["gzbh"]->setText(qs(c.number));
    edits_["gzmc"]->setText(qs(c.name));
    edits_["ggxh"]->setText(qs(c.model));
    edits_["cfwz"]->setText(qs(c.location));
    // A zero original value shows as an empty field, while accumulated depreciation shows even
    // when it is zero.
    edits_["gzyz"]->setText(c.original.isZero() ? QString() : qs(c.original.toString()));
    edits_["ljzj"]->setText(qs(c.accumulated.toString()));
    edits_["rq"]->setText(qs(c.date));
    edits_["yjczl"]->setText(rateText(c.residualRate));
    edits_["yjyf"]->setText(QString::number(c.expected));
    edits_["ytyf"]->setText(QString::number(c.used));
    edits_["dykm"]->setText(qs(c.expenseAccount));
    edits_["yl2"]->setText(qs(c.quantity));
    const std::pair<const char*, const std::string*> boxes[] = {{"lbbm", &c.category},
                                                                {"bmbm", &c.department},
                                                                {"zjbm", &c.increaseWay},
                                                                {"zkbm", &c.condition},
                                                                {"zjff", &c.method}};
    for (const auto& [column, value] : boxes) {
        QComboBox* box = combos_[column];
        // findData returns -1 for a code not in the combo; max(0, …) then selects the blank item,
        // so that field reads back as an empty code.
        box->setCurrentIndex(std::max(0, box->findData(qs(*value))));
    }
    // Clearing first makes fill replace the rows rather than append to them.
    equipment_->setRowCount(0);
    for (const Equipment& e : c.equipment) {
        const int r = equipment_->rowCount();
        equipment_->insertRow(r);
        const QString cells[] = {
            qs(e.name), qs(e.model), qs(e.unit), rateText(e.quantity), qs(e.amount.toString()),
            qs(e.date), qs(e.remark)};
        for (int col = 0; col < 7; ++col)
            equipment_->setItem(r, col, new QTableWidgetItem(cells[col]));
    }
    recompute();
}

// Builds a fresh AssetCard from the form: text fields are trimmed, and combos give their data
// codes, not their shown names.
AssetCard AssetCardDialog::cardOnScreen() const {
    AssetCard c;
    auto text = [this](const char* column) { return ss(edits_.at(column)->text().trimmed()); };
    auto code = [this](const char* column) {
        return ss(combos_.at(column)->currentData().toString());
    };
    c.number = text("gzbh");
    c.name = text("gzmc");
    c.model = text("ggxh");
    c.location = text("cfwz");
    c.original = moneyOf(edits_.at("gzyz"));
    c.accumulated = moneyOf(edits_.at("ljzj"));
    c.date = text("rq");
    c.residualRate = edits_.at("yjczl")->text().toDouble();
    c.expected = edits_.at("yjyf")->text().toInt();
    c.used = edits_.at("ytyf")->text().toInt();
    c.expenseAccount = text("dykm");
    c.quantity = text("yl2");
    c.category = code("lbbm");
    c.department = code("bmbm");
    c.increaseWay = code("zjbm");
    c.condition = code("zkbm");
    c.method = code("zjff");
    // A cell with no item reads as an empty string. Rows from fill and from the add button always
    // have items, and the check keeps any other null cell harmless.
    for (int r = 0; r < equipment_->rowCount(); ++r) {
        auto cell = [&](int col) {
            const QTableWidgetItem* item = equipment_->item(r, col);
            return item ? ss(item->text().trimmed()) : std::string();
        };
        Equipment e{cell(0),
                    cell(1),
                    cell(2),
                    QString::fromStdString(cell(3)).toDouble(),
                    Money::parseExact(cell(4)).value_or(Money()),
                    cell(5),
                    cell(6)};
        // Rows without a name are dropped, so a row that is added and left blank is never saved
        // and doesn't make changed() true.
        if (!e.name.empty()) c.equipment.push_back(std::move(e));
    }
    return c;
}

// Runs when a figure is left or the method changes, and also from fill and save.
void AssetCardDialog::recompute() {
    // A negative residual rate is taken as positive.
    QLineEdit* residual = edits_["yjczl"];
    // Only one leading minus after trimming is removed, and the field is rewritten with the
    // trimmed remainder.
    if (residual->text().trimmed().startsWith(QLatin1Char('-')))
        residual->setText(residual->text().trimmed().mid(1));
    const AssetCard c = cardOnScreen();
    // The workload method gets no monthly computation here. Its labels switch to total and used
    // workload, and the rate and amount show a default-constructed MonthlyDepreciation.
    const bool workload = c.method == kMethodWorkload;
    expectedLabel_->setText(workload ? QStringLiteral("预计工作总量：")
                                     : QStringLiteral("预计使用月份："));
    usedLabel_->setText(workload ? QStringLiteral("已计提工作量：")
                                 : QStringLiteral("已计提月份："));
    derived_["zcjz"]->setText(qs(c.netValue().toString()));
    derived_["yjcz"]->setText(qs(residualValue(c.original, c.residualRate).toString()));
    const MonthlyDepreciation m =
        workload ? MonthlyDepreciation{}
                 : computeMonthlyDepreciation(
                       {c.method, c.original, c.accumulated, c.residualRate, c.expected, c.used});
    derived_["yzjl"]->setText(rateText(m.ratePercent));
    derived_["yzje"]->setText(qs(m.amount.toString()));
}

// Prints what is on screen, unsaved edits included, under the report source gdzc_kp1.
void AssetCardDialog::printCard() {
    PrintRequest request;
    request.source = "gdzc_kp1";
    request.accountSetName = session_.setName;
    request.data = cardPrintTable(cardOnScreen());
    PrintWindow(ui_.boxes, ui_.errorSink(this), db_, request, ui_.home.tempFolder(), this).exec();
}

void AssetCardDialog::pickAccount() {
    // The chooser button stays enabled in View mode, so this guard is what keeps the read-only
    // field unchanged.
    if (mode_ == Mode::View) return;
    ChartWindow chart(ui_, db_, session_, this);
    chart.setMode(ChartWindow::PickDetail);
    chart.exec();
    // An empty picked code leaves the field as it was.
    if (!chart.pickedCode().isEmpty()) edits_["dykm"]->setText(chart.pickedCode());
}

bool AssetCardDialog::changed() const {
    // View never counts as changed; in the other modes, any difference between the card read back
    // now and the baseline taken after fill counts.
    return mode_ != Mode::View && !(cardOnScreen() == shown_);
}

bool AssetCardDialog::save() {
    recompute();  // the sign of the residual rate, as when the field is left
    try {
        // oldNumber_ is empty for a new card. Problems the core detects come back as an outcome
        // naming a field; only exceptions go to reportError.
        const CardSaveResult r = saveCard(db_, cardOnScreen(), oldNumber_);
        if (!r.outcome.ok) {
            ui_.boxes.info(this, qs(r.outcome.message));
            // Maps the field the core blamed to its widget so focus lands there; a field in
            // neither map gets no focus.
            static const std::map<CardField, const char*> focus = {
                {CardField::Number, "gzbh"},         {CardField::Name, "gzmc"},
                {CardField::Original, "gzyz"},       {CardField::Accumulated, "ljzj"},
                {CardField::ResidualRate, "yjczl"},  {CardField::Date, "rq"},
                {CardField::Expected, "yjyf"},       {CardField::Used, "ytyf"},
                {CardField::ExpenseAccount, "dykm"}, {CardField::Quantity, "yl2"},
                {CardField::Model, "ggxh"},          {CardField::Location, "cfwz"}};
            static const std::map<CardField, const char*> boxes = {{CardField::Category, "lbbm"},
                                                                   {CardField::Department, "bmbm"},
                                                                   {CardField::IncreaseWay, "zjbm"},
                                                                   {CardField::Condition, "zkbm"},
                                                                   {CardField::Method, "zjff"}};
            if (auto f = focus.find(r.field); f != focus.end()) edits_.at(f->second)->setFocus();
            if (auto b = boxes.find(r.field); b != boxes.end()) combos_.at(b->second)->setFocus();
            // Equipment problems switch to the equipment tab instead.
            if (r.field == CardField::Equipment) pages_->setCurrentIndex(1);
            return false;
        }
        // The number is read back after saving, so savedNumber holds the gzbh text as trimmed.
        savedNumber_ = cardOnScreen().number;
        return true;
    } catch (const std::exception& e) {
        // Exceptions are reported under the form's tag, and the dialog stays open.
        if (ui_.reportError)
            ui_.reportError(
                this, QStringLiteral("Tgdzc_kp1.BitBtn1Click--") + QString::fromUtf8(e.what()));
        return false;
    }
}

// OK with nothing changed closes the dialog as rejected without saving. It calls QDialog::reject
// directly, bypassing this class's reject and its closeDialogAsking path, and savedNumber_ stays
// empty.
void AssetCardDialog::confirm() {
    if (!changed()) {
        QDialog::reject();  // nothing changed: nothing is written
        return;
    }
    // The dialog stays open when save fails.
    if (save()) accept();
}

// Cancel and Esc both land here. closeDialogAsking is told whether the form differs from its
// baseline and gets a callback that tries save.
void AssetCardDialog::reject() {
    closeDialogAsking(*this, ui_.boxes, changed(), [this] { return save(); });
}

}  // namespace chenglan::ui
