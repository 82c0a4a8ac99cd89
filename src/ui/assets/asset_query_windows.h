#pragma once
// The condition dialogs of the asset queries and the query windows they fill.

#include <QDialog>

#include "ui/shell/ui_context.h"

class QComboBox;
class QSpinBox;

namespace chenglan {
class Database;
struct Session;
}  // namespace chenglan

namespace chenglan::ui {

class MainWindow;

enum class AssetQueryKind {
    DepreciationByDepartment,
    DepreciationByCategory,
    AssetsByDepartment,
    AssetsByCategory,
    Workload
};

// Year and month (the workload query: a range of months), and the department
// or category; refuses a period before the account set's first one.
class AssetQueryDialog : public QDialog {
    Q_OBJECT
  public:
    AssetQueryDialog(UiContext& ui, Database& db, const Session& session, AssetQueryKind kind,
                     QWidget* parent = nullptr);
    QSpinBox* yearBox() const { return year_; }
    QSpinBox* fromBox() const { return from_; }
    QSpinBox* toBox() const { return to_; }
    QComboBox* filterBox() const { return filter_; }
    void accept() override;

  private:
    UiContext& ui_;
    const Session& session_;
    AssetQueryKind kind_;
    QSpinBox* year_;
    QSpinBox* from_;
    QSpinBox* to_ = nullptr;
    QComboBox* filter_ = nullptr;
};

// Asks the conditions and shows the query's window.
void runAssetQuery(MainWindow& w, AssetQueryKind kind);

}  // namespace chenglan::ui
