#pragma once
// The list windows of the fixed assets over result sets: the card list
// Tgdzc_kp with its buttons, and the query windows. Each prints through the
// report engine under its print source and exports to a spreadsheet; a double
// click opens the read-only card view.

#include <string>
#include <utility>
#include <vector>

#include "ui/shell/grid_window.h"

namespace chenglan {
class Database;
struct Session;
}  // namespace chenglan

namespace chenglan::ui {

class AssetGridWindow : public GridWindow {
    Q_OBJECT
  public:
    AssetGridWindow(UiContext& ui, Database& db, const Session& session, const QString& caption,
                    std::string printSource, QWidget* parent = nullptr);
    // {日期范围} and the like for the layout.
    std::vector<std::pair<std::string, std::string>> printParameters;
    // The number of the current row's card (column gzbh); empty on a total row.
    std::string currentNumber() const;
    void openCurrentCard();

  protected:
    Database& db_;
    const Session& session_;
    std::string printSource_;
};

// Tgdzc_kp "固定资产卡片": the cards in service this period.
class AssetCardListWindow : public AssetGridWindow {
    Q_OBJECT
  public:
    AssetCardListWindow(UiContext& ui, Database& db, const Session& session,
                        QWidget* parent = nullptr);
    void reload(const std::string& select = {});
    void add();
    void modify();
    void remove();
};

}  // namespace chenglan::ui
