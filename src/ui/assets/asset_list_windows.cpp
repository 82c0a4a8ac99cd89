/*
 * Shows asset result sets in a grid that prints through a modal PrintWindow and opens an asset
 * card on double click, and builds the card list on it with add, modify and delete buttons. The
 * current card number is read from the gzbh column of the current row. After each accepted dialog
 * or delete the card list reloads from the database and reselects the saved card. Core errors go
 * to the UiContext's reportError when it is set, tagged with a form and handler name.
 */
#include "ui/assets/asset_list_windows.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

#include "core/assets/asset_card.h"
#include "core/assets/asset_tables.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/print_sources.h"
#include "core/shell/account_set_info.h"
#include "ui/assets/asset_card_dialog.h"
#include "ui/ledgerdb/print_window.h"

namespace chenglan::ui {

AssetGridWindow::AssetGridWindow(UiContext& ui, Database& db, const Session& session,
                                 const QString& caption, std::string printSource, QWidget* parent)
    : GridWindow(ui, caption, QString::fromStdString(printSource), parent),
      db_(db),
      session_(session),
      printSource_(std::move(printSource)) {
    // The object name is "T" plus the print source, e.g. "Tgdzc_kp" for the card list.
    setObjectName(QString::fromStdString("T" + printSource_));
    printButton()->setText(QStringLiteral("打印预览&P"));
    onPrint = [this](GridWindow& shown) {
        // An empty grid prints nothing; otherwise the shown table and the caller-filled
        // printParameters go to the print window.
        if (shown.table().rows.empty()) return;
        PrintRequest request;
        request.source = printSource_;
        request.accountSetName = session_.setName;
        request.data = shown.table();
        request.parameters = printParameters;
        PrintWindow(ui_.boxes, ui_.errorSink(this), db_, request, ui_.home.tempFolder(), this)
            .exec();
    };
    connect(view(), &QTableView::doubleClicked, this, [this] { openCurrentCard(); });
}

std::string AssetGridWindow::currentNumber() const {
    const int row = view()->currentIndex().row();
    const DataTable& t = table();
    const int col = t.columnIndex("gzbh");
    // A row of -1 (no current cell), a row past the table's end or a table without a gzbh column
    // all yield an empty number, and callers then do nothing.
    if (row < 0 || row >= static_cast<int>(t.rows.size()) || col < 0) return {};
    // A cell that does not hold text also yields an empty number.
    const auto* text = std::get_if<std::string>(&t.rows[row][col]);
    return text ? *text : std::string();
}

void AssetGridWindow::openCurrentCard() {
    const std::string number = currentNumber();
    if (number.empty()) return;
    AssetCardDialog(ui_, db_, session_, AssetCardDialog::Mode::View, number, this).exec();
}

AssetCardListWindow::AssetCardListWindow(UiContext& ui, Database& db, const Session& session,
                                         QWidget* parent)
    : AssetGridWindow(ui, db, session, QStringLiteral("固定资产卡片"), "gdzc_kp", parent) {
    // Each insert advances at, so the three buttons keep their listed order.
    int at = 1;  // after the stretch
    for (const auto& [text, slot] : {std::pair{"增加&A", &AssetCardListWindow::add},
                                     std::pair{"修改&U", &AssetCardListWindow::modify},
                                     std::pair{"删除&D", &AssetCardListWindow::remove}}) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        buttonRow()->insertWidget(at++, b);
        connect(b, &QPushButton::clicked, this, slot);
    }
    // A double click changes the card here rather than only showing it.
    disconnect(view(), &QTableView::doubleClicked, this, nullptr);
    connect(view(), &QTableView::doubleClicked, this, &AssetCardListWindow::modify);
    reload();
}

void AssetCardListWindow::reload(const std::string& select) {
    try {
        // Lists the cards of the session's current period.
        setTable(cardListTable(listCards(db_, session_.periodNumber())));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this,
                            QStringLiteral("Tgdzc_kp.FormShow--") + QString::fromUtf8(e.what()));
        // On failure the grid keeps its previous rows and selection.
        return;
    }
    const DataTable& t = table();
    // The row whose first cell equals select becomes current.
    for (int r = 0; r < static_cast<int>(t.rows.size()); ++r)
        if (std::get<std::string>(t.rows[r][0]) == select) view()->selectRow(r);
    // With nothing to select, the first row is made current so the buttons have a card to act on.
    if (select.empty() && !t.rows.empty()) view()->selectRow(0);
}

void AssetCardListWindow::add() {
    AssetCardDialog dialog(ui_, db_, session_, AssetCardDialog::Mode::New, {}, this);
    // Only an accepted dialog reloads, and the card it saved is reselected.
    if (dialog.exec() == QDialog::Accepted) reload(dialog.savedNumber());
}

void AssetCardListWindow::modify() {
    const std::string number = currentNumber();
    if (number.empty()) return;
    AssetCardDialog dialog(ui_, db_, session_, AssetCardDialog::Mode::Change, number, this);
    if (dialog.exec() == QDialog::Accepted) reload(dialog.savedNumber());
}

void AssetCardListWindow::remove() {
    const std::string number = currentNumber();
    if (number.empty()) return;
    try {
        const Asker ask = [this](const Question& q) {
            return ui_.boxes.question(this, QString::fromStdString(q.text),
                                      QString::fromStdString(q.caption), q.defaultYes);
        };
        // deleteCard may put questions through ask, each shown as a question box whose default
        // answer follows q.defaultYes.
        const Outcome r = deleteCard(db_, number, ask);
        if (!r.message.empty()) ui_.boxes.info(this, QString::fromStdString(r.message));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(
                this, QStringLiteral("Tgdzc_kp.Button3Click--") + QString::fromUtf8(e.what()));
    }
    // Reloads whether the delete went through, was declined or threw, so the grid matches the
    // database; the first row becomes current.
    reload();
}

}  // namespace chenglan::ui
