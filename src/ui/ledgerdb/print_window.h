#pragma once
// "打印预览": the print layouts of one print source. Previews and prints the
// caller's rows through the selected layout, and designs, imports, exports
// and deletes layouts. Changes to the list are held in memory and written in
// one transaction, renumbered 1..n, when the window closes.

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/ledgerdb/error_sink.h"
#include "core/ledgerdb/report_layout.h"
#include "core/ledgerdb/report_page.h"
#include "core/ledgerdb/report_store.h"
#include "ui/ledgerdb/message_boxes.h"
#include "ui/ledgerdb/print_request.h"

class QTableWidget;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

class PrintWindow : public QDialog {
    Q_OBJECT
  public:
    // `tempFolder` is the program's temp folder, where layout files are
    // imported from and exported to by default.
    PrintWindow(MessageBoxes& boxes, ErrorSink errors, Database& db, PrintRequest request,
                std::filesystem::path tempFolder, QWidget* parent = nullptr);

    // The dialogs and outputs, replaceable for tests. An empty file name
    // means the dialog was cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& folder,
                          const QString& filter)>
        openFileDialog;
    std::function<QString(QWidget* parent, const QString& caption, const QString& proposed,
                          const QString& filter)>
        saveFileDialog;
    std::function<std::optional<ReportLayout>(const ReportLayout& layout,
                                              const PrintRequest& request, const QString& title,
                                              QWidget* parent)>
        designer;
    std::function<void(const RenderedReport& report, const QString& title)> preview;
    std::function<void(const RenderedReport& report)> print;

    QTableWidget* table() const { return table_; }
    const ReportList& layouts() const { return layouts_; }
    const PrintRequest& request() const { return request_; }

    void previewSelected();
    void printSelected();
    void design();
    void importFile();
    void exportSelected();
    void removeSelected();

  public slots:
    // Saves the list before closing; on failure the window stays open with
    // the changes still pending, so that closing again retries.
    void done(int result) override;

  private:
    std::optional<std::size_t> selected() const;
    // The selected layout composed with the request's rows; nullopt when
    // there is nothing to print.
    std::optional<RenderedReport> compose(const char* tag);
    QString reportTitle(std::size_t index) const;
    void refresh(std::optional<std::size_t> select);
    void fail(const char* tag, const std::exception& e);

    MessageBoxes& boxes_;
    ErrorSink errors_;
    Database& db_;
    PrintRequest request_;
    std::filesystem::path tempFolder_;
    ReportList layouts_;
    QTableWidget* table_;
};

}  // namespace chenglan::ui
