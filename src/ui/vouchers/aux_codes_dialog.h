#pragma once
// "辅助核算" (Tbmzd2): the department, project, partner and statistics codes
// of one voucher line, each picked from its dictionary in a list that finds
// entries by typed code or part of a name. Only the lists asked for are
// shown. "项目选择" (Txmzd2) is the project list alone. Enter, or "确定",
// takes the chosen codes into the line; Esc leaves the line as it was.

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "core/auxiliary/code_list.h"
#include "core/vouchers/voucher.h"

class QLineEdit;
class QListWidget;

namespace chenglan::ui {

// One searchable list: a line to type into over the entries.
class AuxCodeList : public QWidget {
  public:
    AuxCodeList(const QString& caption, const std::vector<AuxCode>& codes,
                const std::string& current, QWidget* parent);

    QLineEdit* searchEdit() const { return search_; }
    QListWidget* list() const { return list_; }
    // The code of the selected entry ("" for the empty entry); the line's
    // code when nothing is selected.
    std::string chosen() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Shows the entries that match the typed text and selects the first.
    void filter(const QString& typed);

    std::vector<AuxCode> codes_;
    std::string current_;
    QLineEdit* search_;
    QListWidget* list_;
};

class AuxCodesDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Kind { Codes, Project };
    // Works on `line`, which must outlive the dialog. `codes` and `shown` go
    // department, project, partner, statistics; Kind::Project shows the
    // project list alone.
    AuxCodesDialog(VoucherLine& line, const std::array<std::vector<AuxCode>, 4>& codes,
                   std::array<bool, 4> shown, Kind kind, QWidget* parent = nullptr);

    // The list of a dimension (0..3), nullptr when it is not shown.
    AuxCodeList* codeList(int dimension) const {
        return lists_[static_cast<std::size_t>(dimension)];
    }

    void accept() override;

  private:
    VoucherLine& line_;
    std::array<AuxCodeList*, 4> lists_{};
};

}  // namespace chenglan::ui
