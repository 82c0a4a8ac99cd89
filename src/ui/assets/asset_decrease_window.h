/*
 * Declares the decrease list window and its editing dialog: the window opens the dialog for one
 * record and reloads its list when the dialog is accepted.
 */
#pragma once
// Tgdzc_jc "固定资产减少": the decreases by date, and their dialog Tgdzc_jc1
// "固定资产减少编辑".

#include <QDialog>
#include <vector>

#include "core/assets/asset_decrease.h"
#include "ui/shell/ui_context.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace chenglan {
class Database;
struct Session;
}  // namespace chenglan

namespace chenglan::ui {

class AssetDecreaseWindow : public QDialog {
    Q_OBJECT
  public:
    AssetDecreaseWindow(UiContext& ui, Database& db, const Session& session,
                        QWidget* parent = nullptr);
    QTableWidget* table() const { return table_; }
    void add();
    void modify();
    void remove();

  private:
    // select is the id of the record to select after reloading.
    void refresh(std::int64_t select = 0);
    const AssetDecrease* current() const;
    void edit(const AssetDecrease& decrease);

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    // The loaded records in table row order, which current() indexes by the selected row.
    std::vector<AssetDecrease> rows_;
    QTableWidget* table_;
};

class AssetDecreaseDialog : public QDialog {
    Q_OBJECT
  public:
    AssetDecreaseDialog(UiContext& ui, Database& db, AssetDecrease decrease,
                        QWidget* parent = nullptr);
    QComboBox* assetBox() const { return asset_; }
    QComboBox* wayBox() const { return way_; }
    QLineEdit* field(int i) const { return fields_[i]; }  // income, cost, date, remark
    std::int64_t savedId() const { return savedId_; }
    void reject() override;

  private:
    AssetDecrease onScreen() const;
    bool save();

    UiContext& ui_;
    Database& db_;
    AssetDecrease shown_;
    std::int64_t savedId_ = 0;
    QComboBox* asset_;
    QComboBox* way_;
    // The income, cost, date and remark editors, in that index order.
    QLineEdit* fields_[4];
};

}  // namespace chenglan::ui
