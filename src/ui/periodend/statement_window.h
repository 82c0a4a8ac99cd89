#pragma once
// Tbaobiao1 "报表管理": the statements of the account set, their fill for a
// period, new, rename, delete, the formula help, and opening a statement's
// workbook in the desktop's spreadsheet program or a filled sheet inside the
// program.

#include <QDialog>
#include <functional>

#include "core/periodend/formula_call.h"
#include "core/shell/login.h"
#include "ui/shell/ui_context.h"

class QTableWidget;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

class StatementWindow : public QDialog {
    Q_OBJECT
  public:
    StatementWindow(UiContext& ui, Database& db, const Session& session, std::string accountSetName,
                    QWidget* parent = nullptr);

    QTableWidget* list() const { return list_; }
    void reload(const QString& selectCode = {});

    void fill();
    void create();
    void rename();
    void edit();
    void remove();
    void showHelp();
    void view();

    // Cash-flow figures of the XJ formulas.
    FigureSource cashFlow;

  private:
    std::string selectedCode() const;
    std::string selectedName() const;
    void showSheet(const std::string& code, const FillPeriod& period);
    bool askPeriod(FillPeriod& period);

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    std::string setName_;
    QTableWidget* list_;
    FillPeriod lastPeriod_;
};

}  // namespace chenglan::ui
