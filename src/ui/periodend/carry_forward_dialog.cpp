/*
 * Lists the stored carry-forward pairs, each with a check box, and lets the user choose between
 * the pairs mode and the automatic mode; the choice is written to the config file as Set/JzFlag as
 * soon as it changes. Adding a pair picks a source and then a target account through pickAccount,
 * stores the pair with addCarryPair and reloads the list. Each row's first cell keeps the pair id,
 * which deletion and confirm read back. confirm builds the voucher from the settings, the chosen
 * mode and the checked ids, and only when a draft comes back does it keep it in voucher_ and
 * accept.
 */
#include "ui/periodend/carry_forward_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/periodend/carry_forward.h"
#include "core/periodend/carry_pairs.h"
#include "core/shell/ini_file.h"
#include "core/shell/settings.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/setup/chart_window.h"

namespace chenglan::ui {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The account class shown by the chart that pickAccount opens.
constexpr int kProfitAndLossClass = 5;

}  // namespace

CarryForwardDialog::CarryForwardDialog(UiContext& ui, Database& db, const Session& session,
                                       QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setWindowTitle(QStringLiteral("结转损益科目"));
    setObjectName(QStringLiteral("Tjzsy"));
    auto* layout = new QVBoxLayout(this);
    for (const char* text :
         {"确认后", "自动生成一张结转凭证，将损益结转本年度利润。",
          "前提条件：事先将本月全部凭证登帐", "请注意,需要自动结转利润表才有数据!"})
        layout->addWidget(new QLabel(QString::fromUtf8(text), this));

    auto* modes = new QGroupBox(this);
    auto* modeRow = new QVBoxLayout(modes);
    pairsMode_ = new QRadioButton(QStringLiteral("手动添加结转损益类科目"), modes);
    automaticMode_ = new QRadioButton(QStringLiteral("自动结转损益类科目(以前版本)"), modes);
    modeRow->addWidget(pairsMode_);
    modeRow->addWidget(automaticMode_);
    layout->addWidget(modes);
    const Settings settings = readSettings(IniFile::load(ui_.home.configFile()));
    (settings.jzFlag == 0 ? pairsMode_ : automaticMode_)->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(pairsMode_, 0);
    group->addButton(automaticMode_, 1);
    // idToggled fires both for the button switched off and for the one switched on; only the one
    // switched on writes the flag.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) modeChosen(id);
    });

    pairs_ = makeListTable(this, {QStringLiteral("源科目编码"), QStringLiteral("源科目名称"),
                                  QStringLiteral("目标科目编码"), QStringLiteral("目标科目名称")});
    layout->addWidget(pairs_);

    auto* buttons = new QHBoxLayout;
    connect(addButton(this, buttons, "全选", false), &QPushButton::clicked, this,
            &CarryForwardDialog::checkAll);
    connect(addButton(this, buttons, "新增", false), &QPushButton::clicked, this,
            &CarryForwardDialog::addPair);
    connect(addButton(this, buttons, "删除", false), &QPushButton::clicked, this,
            &CarryForwardDialog::deletePair);
    buttons->addStretch();
    connect(addButton(this, buttons, "确认"), &QPushButton::clicked, this,
            &CarryForwardDialog::confirm);
    connect(addButton(this, buttons, "取消", false), &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);

    // The default chooser runs the chart in PickAny mode and returns the picked code, or an empty
    // string when nothing was picked.
    pickAccount = [this](const QString& title) {
        ChartWindow chart(ui_, db_, session_, this);
        chart.setMode(ChartWindow::PickAny);
        chart.setWindowTitle(title);
        chart.showClass(kProfitAndLossClass);
        chart.exec();
        return chart.pickedCode();
    };
    loadPairs();
    resize(560, 420);
}

// On a read failure the error is reported, a message is shown and the table keeps its old rows. A
// reload checks every pair again, so any earlier unchecking is lost.
void CarryForwardDialog::loadPairs() {
    std::vector<CarryPair> stored;
    try {
        stored = listCarryPairs(db_);
    } catch (const std::exception& e) {
        if (ui_.reportError) ui_.reportError(this, QStringLiteral("Tjzsy.FormShow--") + e.what());
        ui_.boxes.info(this, QString::fromUtf8(kMsgPairsUnreadable));
        return;
    }
    pairs_->setRowCount(static_cast<int>(stored.size()));
    for (int r = 0; r < pairs_->rowCount(); ++r) {
        const CarryPair& p = stored[static_cast<std::size_t>(r)];
        auto* source = new QTableWidgetItem(qs(p.sourceCode));
        source->setFlags(source->flags() | Qt::ItemIsUserCheckable);
        source->setCheckState(Qt::Checked);  // every pair is checked when shown
        source->setData(Qt::UserRole, p.id);
        pairs_->setItem(r, 0, source);
        pairs_->setItem(r, 1, new QTableWidgetItem(qs(p.sourceName)));
        pairs_->setItem(r, 2, new QTableWidgetItem(qs(p.targetCode)));
        pairs_->setItem(r, 3, new QTableWidgetItem(qs(p.targetName)));
    }
    if (pairs_->rowCount() > 0) pairs_->selectRow(0);
}

void CarryForwardDialog::modeChosen(int jzFlag) {
    updateIniFile(ui_.home.configFile(),
                  [jzFlag](IniFile& ini) { ini.setInt("Set", "JzFlag", jzFlag); });
}

// Checks every pair, or clears them all when all were checked.
void CarryForwardDialog::checkAll() {
    // With no rows allChecked stays true and nothing changes. With 3 rows and one unchecked, all 3
    // become checked; pressing again clears all 3.
    bool allChecked = true;
    for (int r = 0; r < pairs_->rowCount(); ++r)
        allChecked = allChecked && pairs_->item(r, 0)->checkState() == Qt::Checked;
    for (int r = 0; r < pairs_->rowCount(); ++r)
        pairs_->item(r, 0)->setCheckState(allChecked ? Qt::Unchecked : Qt::Checked);
}

// Cancelling either pick stops without storing anything. After success the last row is selected,
// as the new pair is expected to be listed last.
void CarryForwardDialog::addPair() {
    const QString source = pickAccount(QStringLiteral("选择源科目:"));
    if (source.isEmpty()) return;
    const QString target = pickAccount(QStringLiteral("选择目标科目:"));
    if (target.isEmpty()) return;
    try {
        const AddPairResult r = addCarryPair(db_, source.toStdString(), target.toStdString());
        if (!r.outcome.ok) {
            ui_.boxes.info(this, qs(r.outcome.message));
            return;
        }
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tjzsy.BitBtn3Click--") + e.what());
        return;
    }
    loadPairs();
    pairs_->selectRow(pairs_->rowCount() - 1);
}

void CarryForwardDialog::deletePair() {
    const int row = pairs_->currentRow();
    if (row < 0) return;
    const int id = pairs_->item(row, 0)->data(Qt::UserRole).toInt();
    // Removal is by the stored pair id. After the reload the selection stays at the same index,
    // clamped to the new last row: deleting row 2 of 3 selects row 1.
    const Outcome r = deleteCarryPair(db_, id);
    if (!r.ok) {
        ui_.boxes.info(this, qs(r.message));
        return;
    }
    loadPairs();
    if (pairs_->rowCount() > 0) pairs_->selectRow(std::min(row, pairs_->rowCount() - 1));
}

void CarryForwardDialog::confirm() {
    const Settings settings = readSettings(IniFile::load(ui_.home.configFile()));
    CarryOptions options = CarryOptions::fromSettings(settings);
    // The mode comes from the radio buttons, not from the settings; the other options come from
    // the settings. Checked ids are collected in table order.
    options.mode = pairsMode_->isChecked() ? CarryMode::Pairs : CarryMode::Automatic;
    for (int r = 0; r < pairs_->rowCount(); ++r)
        if (pairs_->item(r, 0)->checkState() == Qt::Checked)
            options.checkedPairs.push_back(pairs_->item(r, 0)->data(Qt::UserRole).toInt());
    EntryContext ctx = EntryContext::fromSession(db_, session_, settings, ui_.errorSink(this));
    CarryResult r = buildCarryForward(ctx, options, ui_.boxes.asker(this));
    // Without a draft the dialog stays open, showing the message only when it is non-empty.
    if (!r.draft) {
        if (!r.outcome.message.empty()) ui_.boxes.info(this, qs(r.outcome.message));
        return;
    }
    voucher_ = std::move(r.draft);
    accept();
}

}  // namespace chenglan::ui
