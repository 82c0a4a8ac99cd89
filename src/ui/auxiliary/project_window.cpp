/*
 * Lists the project dimension as a flat two-column table and edits one project at a time in
 * ProjectEditor. rows_ holds the list from the last successful refresh and is indexed by the
 * table's current row, so current() relies on both coming from the same read. Add and modify open
 * the editor; when it is accepted, refresh selects the saved code. remove goes through
 * deleteAuxCode and refreshes in every case. done records the current row's code and name so a
 * caller using the window as a chooser can read them after it closes.
 */
#include "ui/auxiliary/project_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/auxiliary/dictionary_store.h"
#include "core/ledgerdb/database.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

namespace {

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ProjectWindow::ProjectWindow(UiContext& ui, Database& db, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db) {
    const DictionaryTexts& texts = dictionaryTexts(Dimension::Project);
    setObjectName(qs(texts.windowClass));
    setWindowTitle(qs(texts.windowTitle));
    table_ = makeListTable(this, {qs(texts.codeField), qs(texts.nameField)});
    // Return and Enter on the table open the editor for the current row.
    table_->installEventFilter(this);

    auto* buttons = new QVBoxLayout;
    connect(addButton(this, buttons, "增加&A", false), &QPushButton::clicked, this,
            &ProjectWindow::add);
    connect(addButton(this, buttons, "修改&U", false), &QPushButton::clicked, this,
            &ProjectWindow::modify);
    connect(addButton(this, buttons, "删除&D", false), &QPushButton::clicked, this,
            &ProjectWindow::remove);
    buttons->addStretch();
    connect(addButton(this, buttons, "返回&Esc", false), &QPushButton::clicked, this,
            &QDialog::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(480, 420);

    connect(table_, &QTableWidget::cellDoubleClicked, this, &ProjectWindow::modify);
    refresh();
    table_->setFocus();
}

void ProjectWindow::report(const char* handler, const std::exception& e) {
    // Errors carry a fixed window name, the handler and the exception text.
    if (ui_.reportError)
        ui_.reportError(this, QStringLiteral("Txmzd.") + QString::fromUtf8(handler) +
                                  QStringLiteral("--") + QString::fromUtf8(e.what()));
}

bool ProjectWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            modify();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ProjectWindow::done(int result) {
    // However it closes, the current row is what a chooser gets.
    if (const auto row = current()) {
        pickedCode_ = qs(row->code);
        pickedName_ = qs(row->name);
    }
    QDialog::done(result);
}

void ProjectWindow::refresh(const std::optional<std::string>& code) {
    // The current index is kept as the fallback target before rows_ is replaced.
    int row = table_->currentRow();
    try {
        rows_ = loadAuxCodes(db_, Dimension::Project);
    } catch (const std::exception& e) {
        // On a read failure both rows_ and the table stay as they were.
        report("FormShow", e);
        return;
    }
    // setRowCount drops surplus rows when the list shrinks; every cell is then replaced.
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < table_->rowCount(); ++i) {
        table_->setItem(i, 0, new QTableWidgetItem(qs(rows_[static_cast<std::size_t>(i)].code)));
        table_->setItem(i, 1, new QTableWidgetItem(qs(rows_[static_cast<std::size_t>(i)].name)));
        // A given code found in the list wins over the old index.
        if (code && rows_[static_cast<std::size_t>(i)].code == *code) row = i;
    }
    // For example, old row 5 with 3 rows left selects row 2, and row -1 (nothing current) selects
    // row 0.
    if (table_->rowCount() > 0) table_->selectRow(std::clamp(row, 0, table_->rowCount() - 1));
}

std::optional<AuxCode> ProjectWindow::current() const {
    const int row = table_->currentRow();
    // The bound check covers row -1 and a table that no longer matches rows_.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return std::nullopt;
    return rows_[static_cast<std::size_t>(row)];
}

void ProjectWindow::edit(const std::optional<AuxCode>& row) {
    ProjectEditor editor(ui_, db_, row, this);
    // Only an accepted editor triggers the refresh, with the code it saved.
    if (editor.exec() == QDialog::Accepted) refresh(editor.savedCode());
}

void ProjectWindow::add() {
    edit(std::nullopt);
}

void ProjectWindow::modify() {
    // Without a current row, modify does nothing.
    if (const auto row = current()) edit(row);
}

void ProjectWindow::remove() {
    const auto row = current();
    if (!row) return;
    try {
        // The delete question carries a warning icon.
        const Asker ask = [this](const Question& q) {
            return ui_.boxes.question(this, qs(q.text), qs(q.caption), q.defaultYes, true);
        };
        const Outcome r = deleteAuxCode(db_, Dimension::Project, row->code, ask);
        // An empty message, such as after a declined question, shows nothing.
        if (!r.message.empty())
            ui_.boxes.information(this, qs(r.message), QString::fromUtf8(kCaptionDictionaryHint));
    } catch (const std::exception& e) {
        report("Button3Click", e);
    }
    // The refresh runs even after an exception or a declined delete, keeping the current index.
    refresh();
}

ProjectEditor::ProjectEditor(UiContext& ui, Database& db, std::optional<AuxCode> current,
                             QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), current_(std::move(current)) {
    const DictionaryTexts& texts = dictionaryTexts(Dimension::Project);
    setObjectName(qs(texts.windowClass) + QStringLiteral("1"));
    setWindowTitle(qs(texts.editorTitle));
    const DimensionInfo& info = dimensionInfo(Dimension::Project);
    code_ = new QLineEdit(this);
    name_ = new QLineEdit(this);
    // A longer value from an older file is shown whole rather than cut.
    const QString oldCode = current_ ? qs(current_->code) : QString();
    const QString oldName = current_ ? qs(current_->name) : QString();
    // For example, a limit of 6 with an existing 8-character code allows 8.
    code_->setMaxLength(std::max(static_cast<int>(info.maxCodeChars), int(oldCode.size())));
    name_->setMaxLength(std::max(static_cast<int>(info.maxNameChars), int(oldName.size())));
    code_->setText(oldCode);
    name_->setText(oldName);

    auto* form = new QFormLayout;
    form->addRow(qs(texts.codeField) + QStringLiteral(":"), code_);
    form->addRow(qs(texts.nameField) + QStringLiteral(":"), name_);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(ok, cancel));

    // A refused save keeps the editor open.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    // Nothing is written before "确定": "取消" discards the edit.
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    // The baseline is taken after setText, so a freshly opened editor counts as unchanged.
    shownCode_ = code_->text();
    shownName_ = name_->text();
    code_->setFocus();
}

void ProjectEditor::reject() {
    // Esc and the title bar compare against the baseline and offer save before discarding.
    const bool changed = code_->text() != shownCode_ || name_->text() != shownName_;
    closeDialogAsking(*this, ui_.boxes, changed, [this] { return save(); });
}

bool ProjectEditor::save() {
    ProjectEdit edit;
    // oldCode is filled only when an existing project is edited; for a new one it keeps its
    // default.
    if (current_) edit.oldCode = current_->code;
    edit.code = code_->text().toStdString();
    edit.name = name_->text().toStdString();
    try {
        const DictionarySave r = saveProject(db_, edit);
        if (r.outcome.ok) {
            // The code returned by saveProject becomes savedCode_, which the list then selects.
            savedCode_ = r.code;
            return true;
        }
        ui_.boxes.information(this, qs(r.outcome.message),
                              QString::fromUtf8(kCaptionDictionaryHint));
        (r.focus == EditField::Name ? name_ : code_)->setFocus();
    } catch (const std::exception& e) {
        // An exception is reported under a fixed label and falls through to return false.
        if (ui_.reportError)
            ui_.reportError(this,
                            QStringLiteral("Txmzd1.BitBtn1Click--") + QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace chenglan::ui
