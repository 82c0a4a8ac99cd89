#pragma once
// The conditions dialog of a book: year, months, accounts and options, each
// shown only when the book asks for it. "确定&Y" hands the conditions to the
// book, which either fills its window or answers with a refusal the dialog
// shows while it stays open.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/books/book_conditions.h"
#include "ui/shell/ui_context.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace chenglan::ui {

struct BookConditions {
    BookPeriod period;
    std::string from, to;  // account range, or the journal's account in `from`
    int level = 6;
    std::vector<bool> options;  // the check boxes in their order
    int format = 0;             // index into BookDialogFields::formats
};

struct BookDialogFields {
    QString formName;        // e.g. "Tmxz1": the object name and the error-log tag
    bool monthRange = true;  // first and last month; else one month
    bool accountRange = false;
    std::vector<std::pair<std::string, std::string>> accountChoices = {};  // journal: code, name
    bool level = false;
    std::vector<QString> options = {};  // check box captions
    bool yearOnly = false;              // no months at all
    std::vector<QString> formats = {};  // "金额式", "金额数量式", "外币式"; empty = none
    QString formatLabel = QStringLiteral("格    式：");  // the general ledger's "输出方式："
    // The T-account dialog's own words: "年份", "月份", "确定", "取消(Esc)".
    QString yearLabel = QStringLiteral("会计年度：");
    QString monthLabel = QStringLiteral("期    间：");  // of a single month
    QString levelLabel = QStringLiteral("级    次：");
    QString okCaption = QStringLiteral("确定&Y");
    QString cancelCaption = QStringLiteral("取消&Esc");
};

class BookConditionsDialog : public QDialog {
    Q_OBJECT
  public:
    BookConditionsDialog(UiContext& ui, Database& db, const QString& caption,
                         const BookDialogFields& fields, const BookConditions& start,
                         QWidget* parent = nullptr);

    BookConditions conditions() const;
    // Runs on "确定&Y": nullopt closes the dialog, a text is shown and keeps it open.
    std::function<std::optional<std::string>(const BookConditions&)> onAccept;

    QSpinBox* yearBox() const { return year_; }
    QComboBox* firstMonthBox() const { return first_; }
    QComboBox* lastMonthBox() const { return last_; }
    QLineEdit* fromEdit() const { return from_; }
    QLineEdit* toEdit() const { return to_; }
    QComboBox* accountBox() const { return account_; }

  private:
    void confirm();
    // A mnemonic typed for an account becomes its code.
    std::string resolved(QLineEdit* edit) const;

    UiContext& ui_;
    Database& db_;
    BookDialogFields fields_;
    QSpinBox* year_ = nullptr;
    QComboBox* first_ = nullptr;
    QComboBox* last_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QComboBox* account_ = nullptr;
    QSpinBox* level_ = nullptr;
    QComboBox* format_ = nullptr;
    std::vector<QCheckBox*> options_;
};

}  // namespace chenglan::ui
