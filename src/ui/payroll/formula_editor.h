#pragma once
// "公式编辑": a wage formula typed or assembled from the items in use and the
// operator buttons, checked before it is taken.

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace chenglan::ui {

struct UiContext;

class FormulaEditor : public QDialog {
    Q_OBJECT
  public:
    FormulaEditor(UiContext& ui, std::vector<std::string> names, const QString& formula,
                  QWidget* parent = nullptr);
    QString formula() const;
    QLineEdit* edit() const { return edit_; }
    QListWidget* names() const { return list_; }

    // "公式检查": the check's message, or "公式正确。   ".
    void check();
    void accept() override;
    // Esc and the title bar: asks when the formula was changed.
    void reject() override;

  private:
    void insert(const QString& text);
    // Whether the formula may be taken; shows why not.
    bool passes();

    UiContext& ui_;
    std::vector<std::string> names_;
    QString original_;
    QLineEdit* edit_;
    QListWidget* list_;
};

}  // namespace chenglan::ui
