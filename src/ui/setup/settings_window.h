#pragma once
// "系统工具": the settings of Config.ini on six pages, the automatic-backup
// slots, the suggestion page and the import of the chart or the summary
// phrases from another account set.

#include <QDialog>
#include <functional>
#include <map>

#include "ui/ledgerdb/date_field.h"
#include "core/shell/account_set_info.h"
#include "ui/shell/ui_context.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

class SettingsWindow : public QDialog {
    Q_OBJECT
  public:
    SettingsWindow(UiContext& ui, Database& db, const Session& session, QWidget* parent = nullptr);

    // Called after every save, so that the running session takes the values at once.
    std::function<void()> onSaved;

    QTabWidget* pages() const { return pages_; }
    // The control of a Config.ini key (QComboBox, QLineEdit, QCheckBox, DateField, QTimeEdit).
    QWidget* field(const QString& key) const { return fields_.at(key); }
    QComboBox* sourceList() const { return sources_; }
    QTableWidget* slotTable() const { return slots_; }
    QLabel* entryMessage() const { return entryMessage_; }
    QPlainTextEdit* suggestion() const { return suggestion_; }

    void reject() override;

  private:
    QWidget* makePage(const QString& page, const QString& saveCaption);
    void addField(QWidget* page, const QString& key);
    QString fieldValue(const QString& key) const;
    void load();
    void loadSlots();
    void showReminderFields();
    bool savePage(const QString& page);
    void importFrom(bool chart);
    bool unsaved() const;

    UiContext& ui_;
    Database& db_;
    Session session_;
    QTabWidget* pages_;
    std::map<QString, QWidget*> fields_;
    std::map<QString, QString> loaded_;  // what each field showed when read
    QComboBox* sources_ = nullptr;
    QTableWidget* slots_ = nullptr;
    QLabel* entryMessage_ = nullptr;
    QPlainTextEdit* suggestion_ = nullptr;
};

}  // namespace chenglan::ui
