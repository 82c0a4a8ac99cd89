/*
 * Builds a tabbed settings dialog whose form pages are generated from the settingKeys() table.
 * Each key's page name decides its tab and its kind decides its control, and every control is kept
 * in fields_ under its key. load() fills the controls from the config file and records each
 * field's text form in loaded_. savePage() updates loaded_ after a successful save, and unsaved()
 * compares against it on close. Two tabs are not key-driven: a backup list read from the database
 * and a suggestion box saved under the home folder. Import buttons copy the chart or the phrases
 * from another account set.
 */
#include "ui/setup/settings_window.h"
#include "ui/ledgerdb/date_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/ledgerdb/database.h"
#include "core/setup/set_import.h"
#include "core/shell/account_sets.h"
#include "core/shell/auto_backup.h"
#include "core/shell/settings_keys.h"
#include "core/shell/settings_slots.h"
#include "ui/ledgerdb/unsaved_changes.h"

namespace chenglan::ui {
namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// Dereferences the lookup result directly, so key must be one findSettingKey knows. addField is
// only given keys taken from settingKeys().
const SettingKey& keyOf(const QString& key) {
    return *findSettingKey(key.toStdString());
}

// Key of the reminder type combo, whose index decides which reminder fields are shown and saved.
constexpr const char* kReminderType = "类型";

}  // namespace

SettingsWindow::SettingsWindow(UiContext& ui, Database& db, const Session& session, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setWindowTitle(QStringLiteral("系统工具"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    layout->addWidget(pages_);

    // 系统退出设置
    QWidget* exitPage = makePage(QStringLiteral("系统退出设置"), QStringLiteral("保存"));
    {
        auto* pick = new QPushButton(QStringLiteral("..."), exitPage);
        pick->setAutoDefault(false);
        auto* form = static_cast<QFormLayout*>(exitPage->layout());
        // Inserted into the generated form at row 2. The picker writes into the BakPath field,
        // whichever row that field sits on.
        form->insertRow(2, QString(), pick);
        connect(pick, &QPushButton::clicked, this, [this] {
            auto* path = static_cast<QLineEdit*>(field(QStringLiteral("BakPath")));
            const QString folder =
                QFileDialog::getExistingDirectory(this, QStringLiteral("备份到:"), path->text());
            // An empty result means the folder dialog was cancelled, so the path is kept.
            if (!folder.isEmpty()) path->setText(folder);
        });
    }
    // 科目摘要设置, with the import group and the page's message line
    QWidget* entryPage = makePage(QStringLiteral("科目摘要设置"), QStringLiteral("保存"));
    {
        auto* form = static_cast<QFormLayout*>(entryPage->layout());
        entryMessage_ = new QLabel(entryPage);
        form->addRow(entryMessage_);
        auto* group = new QGroupBox(QStringLiteral("帐套来源(帐套代码)"), entryPage);
        auto* row = new QHBoxLayout(group);
        sources_ = new QComboBox(group);
        // The item data holds the set code, which importFrom uses to find the entry again.
        for (const AccountSetEntry& e : importSources(ui_.home, session_.setCode))
            sources_->addItem(QString::fromStdString(sourceText(e)),
                              QString::fromStdString(e.code));
        row->addWidget(sources_, 1);
        for (bool chart : {true, false}) {
            auto* b = new QPushButton(
                chart ? QStringLiteral("科目导入") : QStringLiteral("摘要导入"), group);
            b->setAutoDefault(false);
            // chart is captured by value, so each button keeps its own flag: true imports the
            // chart, false the phrases.
            connect(b, &QPushButton::clicked, this, [this, chart] { importFrom(chart); });
            row->addWidget(b);
        }
        form->addRow(group);
    }
    // 自动备份信息
    {
        auto* page = new QWidget(pages_);
        auto* v = new QVBoxLayout(page);
        slots_ = new QTableWidget(0, 2, page);
        slots_->setHorizontalHeaderLabels(
            {QStringLiteral("备份文件名"), QStringLiteral("备份时间")});
        slots_->horizontalHeader()->setStretchLastSection(true);
        slots_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        slots_->setAlternatingRowColors(true);
        slots_->setStyleSheet(QStringLiteral("alternate-background-color: #ccffcc;"));
        v->addWidget(slots_);
        pages_->addTab(page, QStringLiteral("自动备份信息"));
    }
    // 软件建议提交
    {
        auto* page = new QWidget(pages_);
        auto* v = new QVBoxLayout(page);
        suggestion_ = new QPlainTextEdit(page);
        v->addWidget(suggestion_);
        auto* submit = new QPushButton(QStringLiteral("提交"), page);
        submit->setAutoDefault(false);
        connect(submit, &QPushButton::clicked, this, [this] {
            const Outcome o =
                saveSuggestion(ui_.home, suggestion_->toPlainText().toStdString(), localNow());
            ui_.boxes.info(this, QString::fromStdString(o.message));
            // The text is cleared only on success, so a failed submission keeps it and still
            // counts as unsaved.
            if (o.ok) suggestion_->clear();
        });
        v->addWidget(submit, 0, Qt::AlignRight);
        pages_->addTab(page, QStringLiteral("软件建议提交"));
    }
    makePage(QStringLiteral("自动提醒功能"), QStringLiteral("保存"));
    QWidget* other = makePage(QStringLiteral("其它设置"), QStringLiteral("确定"));
    {
        auto* form = static_cast<QFormLayout*>(other->layout());
        // Placed at row 1 of the generated form, next to the price decimals field.
        form->insertRow(1, QString(), new QLabel(qs(kMsgPriceDecimalsHint), other));
    }
    // Needs the reminder page to be built first, because field() must find the type combo among
    // the controls that makePage created.
    connect(static_cast<QComboBox*>(field(qs(kReminderType))),
            qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { showReminderFields(); });
    // Switching tabs clears the entry page's message, so an old save or import result does not
    // linger.
    connect(pages_, &QTabWidget::currentChanged, this, [this] { entryMessage_->clear(); });

    load();
    pages_->setCurrentIndex(pages_->count() - 1);  // "其它设置" first
    resize(700, 440);
}

QWidget* SettingsWindow::makePage(const QString& page, const QString& saveCaption) {
    auto* w = new QWidget(pages_);
    auto* form = new QFormLayout(w);
    // Fields are added in settingKeys() order for keys whose page equals the tab name, and the
    // save button goes last.
    for (const SettingKey& k : settingKeys())
        if (qs(k.page) == page) addField(w, qs(k.key));
    auto* save = new QPushButton(saveCaption, w);
    save->setAutoDefault(false);
    // page is captured by value, and savePage writes only that page's keys.
    connect(save, &QPushButton::clicked, this, [this, page] { savePage(page); });
    form->addRow(QString(), save);
    pages_->addTab(w, page);
    return w;
}

void SettingsWindow::addField(QWidget* page, const QString& key) {
    const SettingKey& k = keyOf(key);
    auto* form = static_cast<QFormLayout*>(page->layout());
    QWidget* control = nullptr;
    switch (k.kind) {
        case SettingKind::Choice: {
            auto* combo = new QComboBox(page);
            for (auto c : k.choices) combo->addItem(qs(c));
            control = combo;
            break;
        }
        case SettingKind::Flag:
            control = new QCheckBox(qs(k.caption), page);
            break;
        case SettingKind::Date: {
            auto* date = new DateField(page);
            control = date;
            break;
        }
        case SettingKind::Time: {
            auto* time = new QTimeEdit(page);
            time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            control = time;
            break;
        }
        default: {
            auto* edit = new QLineEdit(page);
            // The number fields take digits only.
            if (k.kind == SettingKind::SlotCount || k.kind == SettingKind::PriceDecimals) {
                edit->setMaxLength(k.kind == SettingKind::SlotCount ? 2 : 1);
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), edit));
            } else {
                edit->setMaxLength(static_cast<int>(k.maxChars));
            }
            control = edit;
        }
    }
    // The key names the control both as its object name and in fields_.
    control->setObjectName(key);
    fields_[key] = control;
    // A flag carries its caption on the checkbox itself, so its row has an empty label.
    if (k.kind == SettingKind::Flag)
        form->addRow(QString(), control);
    else
        form->addRow(qs(k.caption) + QStringLiteral(":"), control);
}

// Gives each control's value in the text form handed to saveSettingValues: a combo's index as a
// number, a checkbox as 1 or 0, a date as yyyy-MM-dd, a time as HH:mm:ss. Any other widget is
// taken as a QLineEdit and gives its text.
QString SettingsWindow::fieldValue(const QString& key) const {
    QWidget* w = field(key);
    if (auto* c = qobject_cast<QComboBox*>(w)) return QString::number(c->currentIndex());
    if (auto* c = qobject_cast<QCheckBox*>(w)) return c->isChecked() ? "1" : "0";
    if (auto* d = qobject_cast<DateField*>(w))
        return d->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (auto* t = qobject_cast<QTimeEdit*>(w))
        return t->time().toString(QStringLiteral("HH:mm:ss"));
    return static_cast<QLineEdit*>(w)->text();
}

void SettingsWindow::load() {
    const IniFile ini = IniFile::load(ui_.home.configFile());
    for (const SettingKey& k : settingKeys()) {
        const QString key = qs(k.key);
        const QString value = QString::fromStdString(settingFieldValue(k, ini));
        QWidget* w = field(key);
        // An empty date or time loads as today's date or the current time.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentIndex(value.toInt());
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            box->setChecked(value == QStringLiteral("1"));
        else if (auto* d = qobject_cast<DateField*>(w))
            d->setDate(value.isEmpty() ? QDate::currentDate()
                                       : QDate::fromString(value, QStringLiteral("yyyy-MM-dd")));
        else if (auto* t = qobject_cast<QTimeEdit*>(w))
            t->setTime(value.isEmpty() ? QTime::currentTime()
                                       : QTime::fromString(value, QStringLiteral("HH:mm:ss")));
        else
            static_cast<QLineEdit*>(w)->setText(value);
        // Recorded after the control is set, so the baseline is the control's own reading. An
        // empty date loads as today and counts as unchanged until edited.
        loaded_[key] = fieldValue(key);
    }
    showReminderFields();
    loadSlots();
}

void SettingsWindow::loadSlots() {
    // Clears the old rows first so a reload does not add duplicates. An exception while listing
    // leaves the rows read so far and is reported under the Txtgj.FormShow-- prefix.
    slots_->setRowCount(0);
    try {
        for (const BackupSlot& s : listBackupSlots(db_, session_.setCode)) {
            const int row = slots_->rowCount();
            slots_->insertRow(row);
            slots_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(s.fileName)));
            slots_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(s.time)));
        }
    } catch (const std::exception& e) {
        ui_.reportError(this, QStringLiteral("Txtgj.FormShow--") + QString::fromUtf8(e.what()));
    }
}

void SettingsWindow::showReminderFields() {
    // Type 0 shows none of the three fields, 1 only the content, 2 the time and content, 3 the
    // date, time and content. Each field's label is shown or hidden with it.
    const int type = static_cast<QComboBox*>(field(qs(kReminderType)))->currentIndex();
    auto show = [this](const char* key, bool visible) {
        QWidget* w = field(qs(key));
        w->setVisible(visible);
        if (auto* form = qobject_cast<QFormLayout*>(w->parentWidget()->layout()))
            if (QWidget* label = form->labelForField(w)) label->setVisible(visible);
    };
    show("日期", type == 3);
    show("时间", type == 2 || type == 3);
    show("内容", type != 0);
}

bool SettingsWindow::savePage(const QString& page) {
    std::vector<std::pair<std::string, std::string>> values;
    for (const SettingKey& k : settingKeys()) {
        if (qs(k.page) != page) continue;
        std::string value = fieldValue(qs(k.key)).toStdString();
        // A reminder's date and time only count where its type uses them.
        const int type = static_cast<QComboBox*>(field(qs(kReminderType)))->currentIndex();
        // Example: with type 2 the date is saved empty while the time is kept; with type 0 or 1
        // both are cleared. The content is saved as it stands.
        if ((k.key == "日期" && type != 3) || (k.key == "时间" && type < 2)) value.clear();
        values.emplace_back(std::string(k.key), value);
    }
    const bool entry = page == QStringLiteral("科目摘要设置");
    // All keys of the page go in one call. On failure loaded_ is left unchanged, so the page still
    // counts as unsaved.
    const Outcome o = saveSettingValues(ui_.home, values);
    if (!o.ok) {
        ui_.boxes.info(this, QString::fromStdString(o.message));
        return false;
    }
    for (const SettingKey& k : settingKeys())
        if (qs(k.page) == page) loaded_[qs(k.key)] = fieldValue(qs(k.key));
    // The entry page shows the result in its message line and the other-settings page in a box;
    // other pages show nothing. onSaved, when set, runs after every successful save.
    if (entry)
        entryMessage_->setText(QString::fromStdString(o.message));
    else if (page == QStringLiteral("其它设置"))
        ui_.boxes.plain(this, QString::fromStdString(o.message));
    if (onSaved) onSaved();
    return true;
}

void SettingsWindow::importFrom(bool chart) {
    if (sources_->currentIndex() < 0) return;
    const std::string code = sources_->currentData().toString().toStdString();
    AccountSetEntry source;
    // Lists the sources again and takes the entry whose code matches. If that set is no longer
    // listed, source.code stays empty and nothing is imported.
    for (const AccountSetEntry& e : importSources(ui_.home, session_.setCode))
        if (e.code == code) source = e;
    if (source.code.empty()) return;
    entryMessage_->setText(QString::fromUtf8(kMsgImportWaiting));
    // repaint() paints the waiting text at once, since the import runs on this thread before
    // control returns to the event loop.
    entryMessage_->repaint();
    SetImportScope scope{db_, ui_.home, AccountSets(ui_.home).key(), session_, ui_.errorSink(this)};
    const Outcome o = chart ? importChartFromSet(scope, source, ui_.boxes.asker(this))
                            : importPhrasesFromSet(scope, source, ui_.boxes.asker(this));
    entryMessage_->clear();
    if (!o.message.empty()) ui_.boxes.info(this, QString::fromStdString(o.message));
}

bool SettingsWindow::unsaved() const {
    // Any field whose current reading differs from what was loaded or last saved counts as
    // unsaved, and so does non-blank suggestion text.
    for (const auto& [key, value] : loaded_)
        if (fieldValue(key) != value) return true;
    return !suggestion_->toPlainText().trimmed().isEmpty();
}

void SettingsWindow::reject() {
    // The keep step saves the four form pages in a fixed order and returns false at the first
    // failed save. A non-blank suggestion is then submitted as well, and its failure also returns
    // false.
    closeDialogAsking(*this, ui_.boxes, unsaved(), [this] {
        for (const QString& page : {QStringLiteral("系统退出设置"), QStringLiteral("科目摘要设置"),
                                    QStringLiteral("自动提醒功能"), QStringLiteral("其它设置")})
            if (!savePage(page)) return false;
        if (!suggestion_->toPlainText().trimmed().isEmpty()) {
            const Outcome o =
                saveSuggestion(ui_.home, suggestion_->toPlainText().toStdString(), localNow());
            ui_.boxes.info(this, QString::fromStdString(o.message));
            if (!o.ok) return false;
        }
        return true;
    });
}

}  // namespace chenglan::ui
