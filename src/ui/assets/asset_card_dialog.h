#pragma once
// Tgdzc_kp1 "固定资产编辑" (and, read-only, Tgdzc_kp2 "固定资产查询"): the
// card's fields on one page, its attached equipment on the other. The rate
// and amount follow the method's computation whenever a figure is left.

#include <QDialog>
#include <map>
#include <optional>
#include <string>

#include "core/assets/asset_card.h"
#include "ui/shell/ui_context.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTabWidget;

namespace chenglan {
class Database;
struct Session;
}  // namespace chenglan

namespace chenglan::ui {

class AssetCardDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Mode { New, Change, View };
    // `number` names the card of Change and View.
    AssetCardDialog(UiContext& ui, Database& db, const Session& session, Mode mode,
                    const std::string& number = {}, QWidget* parent = nullptr);

    // The field of a card column (gzbh, gzmc, gzyz ...), for the keyboard and tests.
    QLineEdit* edit(const char* column) const { return edits_.at(column); }
    QComboBox* combo(const char* column) const { return combos_.at(column); }
    QTableWidget* equipment() const { return equipment_; }
    QLabel* derived(const char* name) const { return derived_.at(name); }
    QTabWidget* pages() const { return pages_; }
    // The number saved last, when "确定&Y" saved.
    const std::string& savedNumber() const { return savedNumber_; }

    void reject() override;

  private:
    void buildCardPage(QWidget* page);
    void buildEquipmentPage(QWidget* page);
    void fill(const AssetCard& card);
    AssetCard cardOnScreen() const;
    void recompute();
    void pickAccount();
    // "打印卡片&P": the card as on screen through the report engine.
    void printCard();
    void confirm();
    bool save();
    bool changed() const;

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    Mode mode_;
    std::string oldNumber_;
    std::string savedNumber_;
    AssetCard shown_;
    std::map<std::string, QLineEdit*> edits_;
    std::map<std::string, QComboBox*> combos_;
    std::map<std::string, QLabel*> derived_;
    QLabel* expectedLabel_ = nullptr;
    QLabel* usedLabel_ = nullptr;
    QTableWidget* equipment_ = nullptr;
    QTabWidget* pages_ = nullptr;
};

}  // namespace chenglan::ui
