#pragma once
// Tcppzh "重排凭证号": closes the gaps in the voucher numbers of the session's
// month. The work is in core/vouchers/renumber.h.

#include <QDialog>

#include "core/shell/account_set_info.h"
#include "ui/shell/ui_context.h"

namespace chenglan {
class Database;
}

namespace chenglan::ui {

class RenumberDialog : public QDialog {
    Q_OBJECT
  public:
    RenumberDialog(UiContext& ui, Database& db, const Session& session, QWidget* parent = nullptr);

    // "确定": asks at the first gap, renumbers, shows the outcome and closes.
    void renumber();

  private:
    UiContext& ui_;
    Database& db_;
    const Session& session_;
};

}  // namespace chenglan::ui
