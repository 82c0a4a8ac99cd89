#pragma once
// The layout designer: a dialog that edits every property of a print layout
// and shows page 1 of the report it gives with the caller's first rows.

#include <QDialog>
#include <QString>
#include <QWidget>
#include <optional>

#include "core/ledgerdb/report_layout.h"
#include "core/ledgerdb/report_page.h"
#include "ui/ledgerdb/message_boxes.h"
#include "ui/ledgerdb/print_request.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace chenglan::ui {

// One composed page drawn to fit the widget, or the reason there is none.
class PagePreview : public QWidget {
    Q_OBJECT
  public:
    explicit PagePreview(QWidget* parent = nullptr);
    void showPage(RenderedPage page);
    void showError(const QString& message);
    const std::optional<RenderedPage>& page() const { return page_; }
    const QString& error() const { return error_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<RenderedPage> page_;
    QString error_;
};

class ReportDesigner : public QDialog {
    Q_OBJECT
  public:
    // With `boxes`, closing with changes by Esc or the title bar asks first.
    ReportDesigner(ReportLayout layout, PrintRequest request, const QString& title,
                   QWidget* parent = nullptr, MessageBoxes* boxes = nullptr);

    // The designed layout, or nullopt when the designer was cancelled.
    static std::optional<ReportLayout> edit(const ReportLayout& layout, const PrintRequest& request,
                                            const QString& title, QWidget* parent,
                                            MessageBoxes* boxes = nullptr);

    // The layout as the controls stand.
    ReportLayout layout() const;
    PagePreview* preview() const { return preview_; }
    QLineEdit* titleEdit() const { return titleText_; }
    QTableWidget* columnTable() const { return columns_; }
    // "取消" drops the changes; Esc and the title bar ask (Yes takes the layout
    // as "确定" does).
    void reject() override;

  private:
    QWidget* pageGroup();
    QWidget* textGroup();
    QWidget* columnGroup();
    void loadColumns();
    void columnEdited(int row, int column);
    void addColumn();
    void removeColumn();
    void moveColumn(int by);
    void changed();

    ReportLayout layout_;  // the columns and whatever the controls do not show
    ReportLayout opened_;  // as the designer opened
    MessageBoxes* boxes_;
    PrintRequest request_;
    QComboBox* paper_;
    QComboBox* orientation_;
    QDoubleSpinBox* margins_[4];
    QLineEdit* titleText_;
    QComboBox* titleAlign_;
    QDoubleSpinBox* titleSize_;
    QCheckBox* titleBold_;
    QCheckBox* titleEveryPage_;
    QLineEdit* headerText_[kMaxHeaderLines];
    QComboBox* headerAlign_[kMaxHeaderLines];
    QLineEdit* footerText_[kMaxFooterLines];
    QComboBox* footerAlign_[kMaxFooterLines];
    QDoubleSpinBox* bodySize_;
    QTableWidget* columns_;
    QCheckBox* repeatHeaders_;
    QCheckBox* totalRow_;
    QLineEdit* totalCaption_;
    QCheckBox* grid_;
    PagePreview* preview_;
    QPushButton* ok_;
};

}  // namespace chenglan::ui
