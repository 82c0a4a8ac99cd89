/*
 * Shows the chart of accounts as a tree, one account class per tab, and runs both its maintenance
 * and its use as an account picker for other dialogs. Every tab change and every successful save
 * goes through reload, which re-reads the tab's accounts and keeps a selection. The buttons ask
 * core functions for proposals or outcomes, open an AccountEditor or ask through the message
 * boxes, and then reload and call onChartChanged. The mode set before showing decides what Enter
 * and double-click do, and confirmCurrent records the picked code and name before accepting.
 * Digits typed into the tree search all tabs.
 */
#include "ui/setup/chart_window.h"

#include "ui/ledgerdb/transfer_file.h"
#include "ui/ledgerdb/widget_helpers.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <map>

#include "core/setup/chart_editor.h"
#include "core/setup/chart_maintenance.h"
#include "core/setup/chart_transfer.h"
#include "core/shell/account_set_info.h"
#include "ui/setup/account_editor.h"
#include "ui/setup/chart_list_view.h"

namespace chenglan::ui {

namespace {

// Converts between the core's std::string and Qt text, through UTF-8 in both directions.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string ss(const QString& text) {
    return text.toStdString();
}

}  // namespace

ChartWindow::ChartWindow(UiContext& ui, Database& db, const Session& session, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setObjectName(QStringLiteral("Tzw_kmzd"));
    setWindowTitle(QStringLiteral("科目字典维护"));

    // Adds one tab per caption of the set's standard type. Tab index i shows account class i+1,
    // which currentClass and showClass both rely on.
    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    for (const std::string& caption : classTabCaptions(session_.info.standardType))
        tabs_->addTab(qs(caption));
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({QStringLiteral("科目编码"), QStringLiteral("科目名称")});
    tree_->setColumnWidth(0, 200);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setAlternatingRowColors(true);
    tree_->setUniformRowHeights(true);
    // The filter lets eventFilter take Enter and digits before the tree's own key handling can use
    // them.
    tree_->installEventFilter(this);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(tabs_);
    left->addWidget(tree_, 1);

    auto* buttons = new QVBoxLayout;
    connect(addButton(this, buttons, "增加同级&A", false), &QPushButton::clicked, this,
            &ChartWindow::addSibling);
    connect(addButton(this, buttons, "增加下级&X", false), &QPushButton::clicked, this,
            &ChartWindow::addChild);
    connect(addButton(this, buttons, "修 改&U", false), &QPushButton::clicked, this,
            &ChartWindow::change);
    connect(addButton(this, buttons, "删 除&D", false), &QPushButton::clicked, this,
            &ChartWindow::remove);
    connect(addButton(this, buttons, "列表查询&L", false), &QPushButton::clicked, this,
            &ChartWindow::showList);
    connect(addButton(this, buttons, "导 出&O", false), &QPushButton::clicked, this,
            &ChartWindow::exportFile);
    connect(addButton(this, buttons, "导 入&I", false), &QPushButton::clicked, this,
            &ChartWindow::importFile);
    buttons->addStretch();
    // This button and Esc (see keyPressEvent) both return the current row; only 取消 rejects with
    // nothing picked.
    connect(addButton(this, buttons, "确定&Esc", false), &QPushButton::clicked, this,
            &ChartWindow::confirmCurrent);
    connect(addButton(this, buttons, "取消&C", false), &QPushButton::clicked, this,
            &QDialog::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(660, 560);

    // The export dialog asks for a file to save and the import dialog for a file to open. Both
    // offer .xls and .txt names.
    chooseExportFile = [](QWidget* p) {
        return chooseTransferFile(p, QFileDialog::AcceptSave, QStringLiteral("导出科目字典"),
                                  QStringLiteral("科目字典 (*.xls *.txt)"));
    };
    chooseImportFile = [](QWidget* p) {
        return chooseTransferFile(p, QFileDialog::AcceptOpen, QStringLiteral("导入科目字典"),
                                  QStringLiteral("科目字典 (*.xls *.txt)"));
    };
    // Switching tabs re-reads the new class with no code requested. If the old selection's code is
    // not found there, the first top-level row is selected.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { reload(); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &ChartWindow::activateCurrent);
}

// Builds a fresh scope on each call, with core errors reported against this window.
ChartScope ChartWindow::scope() {
    return ChartScope::of(db_, session_, ui_.errorSink(this));
}

void ChartWindow::report(const char* tag, const std::exception& e) {
    if (ui_.reportError)
        ui_.reportError(this, QString::fromUtf8(tag) + QString::fromUtf8(e.what()));
}

void ChartWindow::showOutcome(const Outcome& outcome) {
    if (outcome.message.empty()) return;  // a question answered No says nothing more
    // Plain messages have no caption; all others show with the chart caption.
    if (outcome.kind == MessageKind::Plain)
        ui_.boxes.plain(this, qs(outcome.message));
    else
        ui_.boxes.information(this, qs(outcome.message), QString::fromUtf8(kChartCaption));
}

void ChartWindow::chartChanged() {
    if (onChartChanged) onChartChanged();
}

// Each showing clears the last pick. Unless the window keeps its state as a detail picker, the tab
// captions are set again for the session's standard type and the tree is re-read. Any pending code
// from a voucher line is then looked up once, and type-ahead starts afresh.
void ChartWindow::showEvent(QShowEvent* event) {
    pickedCode_.clear();
    pickedName_.clear();
    if (!keepState_) {
        const auto captions = classTabCaptions(session_.info.standardType);
        for (int i = 0; i < tabs_->count(); ++i)
            tabs_->setTabText(i, qs(captions[static_cast<std::size_t>(i)]));
        reload();
    }
    // This is set after the keepState_ test, so the first showing as detail picker still loads.
    // Only later showings keep the tab, tree and position.
    if (mode_ == PickDetail) keepState_ = true;
    if (!pendingCode_.isEmpty()) jumpToCode(pendingCode_);
    pendingCode_.clear();
    typedCode_.clear();
    QDialog::showEvent(event);
    // The picker is worked from the keyboard: digits find the account.
    if (mode_ == PickDetail) tree_->setFocus();
}

void ChartWindow::keyPressEvent(QKeyEvent* event) {
    // Esc is "确定&Esc": it returns the current row rather than nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        confirmCurrent();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Only key presses on the tree are handled here; every other event goes on to QDialog.
bool ChartWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            activateCurrent();
            return true;
        }
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Each digit extends the code being looked for, and each key jumps at once. For example,
        // typing 1 and then 0 within 1500 ms searches 1 and then 10. Another 0 typed two seconds
        // later clears the buffer and searches 0 alone.
        if (text.size() == 1 && text[0].isDigit()) {
            // A pause starts a new code, as in any type-ahead list.
            if (!sinceTyped_.isValid() || sinceTyped_.elapsed() > 1500) typedCode_.clear();
            sinceTyped_.start();
            typedCode_ += text;
            jumpToCode(typedCode_);
            // Swallowing the digit keeps the tree's own keyboard search from moving the selection
            // a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Class numbers outside 1 to the tab count are ignored, and the current tab stays as it is.
void ChartWindow::showClass(int accountClass) {
    if (accountClass >= 1 && accountClass <= tabs_->count())
        tabs_->setCurrentIndex(accountClass - 1);
}

int ChartWindow::currentClass() const {
    return tabs_->currentIndex() + 1;
}

QString ChartWindow::currentCode() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    return item ? item->text(0) : QString();
}

// Tries the whole typed text first, then ever shorter prefixes. For each prefix it visits every
// tab, starting at the current one and wrapping around. For example, if no account starts with
// 10029 but a 1002 exists in another tab, all tabs are tried for 10029 first, and then the search
// for 1002 runs until it reaches that tab.
bool ChartWindow::jumpToCode(const QString& typed) {
    const int startTab = tabs_->currentIndex();
    // Among codes that start with the prefix, an exact match wins; otherwise the first item
    // findItems returns is taken.
    auto findIn = [&](const QString& prefix) {
        const auto found =
            tree_->findItems(prefix, Qt::MatchStartsWith | Qt::MatchRecursive, 0);
        for (QTreeWidgetItem* item : found)
            if (item->text(0) == prefix) return item;
        return found.isEmpty() ? nullptr : found.front();
    };
    for (qsizetype length = typed.size(); length > 0; --length) {
        const QString prefix = typed.left(length);
        for (int i = 0; i < tabs_->count(); ++i) {
            const int tab = (startTab + i) % tabs_->count();
            // Setting the tab emits currentChanged, which reloads the tree with that class before
            // the search runs.
            if (tab != tabs_->currentIndex()) tabs_->setCurrentIndex(tab);
            if (QTreeWidgetItem* item = findIn(prefix)) {
                tree_->setCurrentItem(item);
                tree_->scrollToItem(item);
                return true;
            }
        }
    }
    // When nothing matches, the starting tab is shown again, which reloads it.
    if (tabs_->currentIndex() != startTab) tabs_->setCurrentIndex(startTab);
    return false;
}

bool ChartWindow::selectCode(const QString& code) {
    const auto found = tree_->findItems(code, Qt::MatchExactly | Qt::MatchRecursive, 0);
    if (found.isEmpty()) return false;
    tree_->setCurrentItem(found.front());
    tree_->scrollToItem(found.front());
    return true;
}

// kept is read before the tree is cleared, because afterwards no row is current.
void ChartWindow::reload(const QString& code) {
    const QString kept = currentCode();
    std::vector<AccountRecord> accounts;
    // A failed read leaves the old tree and its selection untouched.
    try {
        accounts = listAccounts(db_, currentClass());
    } catch (const std::exception& e) {
        report("Tzw_kmzd.FormShow--", e);
        return;
    }
    tree_->clear();
    // The accounts come in code order, so a parent is placed before its
    // children; an item whose parent is not placed (a broken link, a cycle)
    // stands at the top rather than vanishing.
    std::map<int, QTreeWidgetItem*> placed;
    for (const AccountRecord& a : accounts) {
        auto* item = new QTreeWidgetItem({qs(a.code), qs(a.name)});
        // Parent links are record ids, with -1 for none. They are matched against the ids of items
        // already placed.
        const auto parent = placed.find(a.parent);
        if (a.parent != -1 && parent != placed.end())
            parent->second->addChild(item);
        else
            tree_->addTopLevelItem(item);
        placed.emplace(a.id, item);
    }
    tree_->expandAll();
    // The order of preference is the requested code, then the code selected before, then the first
    // top-level row. An empty tab ends with nothing selected.
    if ((code.isEmpty() || !selectCode(code)) && !selectCode(kept) && tree_->topLevelItemCount())
        tree_->setCurrentItem(tree_->topLevelItem(0));
}

// Runs the editor modally with a scope made now; the anchor is where its previous/next stepping
// starts. After any save, the tree is re-read with the last saved account selected and the chart
// listeners are called.
void ChartWindow::openEditor(const AccountEdit& edit, const std::string& anchor) {
    AccountEditor editor(ui_, scope(), edit, anchor, this);
    editor.exec();
    // A save before a later "取消" (an icon button) still counts.
    if (!editor.wroteAny()) return;
    reload(qs(editor.savedCode()));
    chartChanged();
}

void ChartWindow::addSibling() {
    try {
        const std::string code = ss(currentCode());
        ChartScope s = scope();
        // An empty tab starts with a level-1 account of its class.
        const std::optional<AccountProposal> proposal =
            code.empty() ? proposeLevel1(s, currentClass(), 1) : proposeSibling(s, code);
        // Without a proposal no editor opens.
        if (!proposal) return;
        openEditor(newAccountEdit(*proposal), code);
    } catch (const std::exception& e) {
        report("Tzw_kmzd.Button1Click--", e);
    }
}

void ChartWindow::addChild() {
    // A selected account is required, since it becomes the parent of the new one.
    const std::string code = ss(currentCode());
    if (code.empty()) return;
    try {
        ChartScope s = scope();
        const ChildProposal child = proposeChild(s, code);
        // When the proposal calls for a split, splitUsedAccount asks and splits instead of opening
        // an editor. Afterwards the window only reloads, keeps the split account selected and
        // calls the chart listeners.
        if (child.needsSplit) {
            const SplitResult split = splitUsedAccount(s, code, ui_.boxes.asker(this));
            showOutcome(split.outcome);
            if (!split.outcome.ok) return;
            reload(qs(code));
            chartChanged();
            return;
        }
        // Without a proposal, the outcome carries the reason and nothing opens.
        if (!child.proposal) {
            showOutcome(child.outcome);
            return;
        }
        openEditor(newAccountEdit(*child.proposal), code);
    } catch (const std::exception& e) {
        report("Tzw_kmzd.Button2Click--", e);
    }
}

void ChartWindow::change() {
    const std::string code = ss(currentCode());
    if (code.empty()) return;
    try {
        ChartScope s = scope();
        // The account is read from the database rather than from the tree, so a code that is no
        // longer stored ends with kMsgChartNoAccount.
        const auto account = readAccount(db_, code);
        if (!account) {
            showOutcome(Outcome::failure(kMsgChartNoAccount));
            return;
        }
        openEditor(changeAccountEdit(s, *account), code);
    } catch (const std::exception& e) {
        report("Tzw_kmzd.Button3Click--", e);
    }
}

void ChartWindow::remove() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    // The code of the row above is taken before deleting, so the selection can land there after
    // the reload. For the first row it is empty, and reload falls back to the first top-level row.
    const QTreeWidgetItem* above = tree_->itemAbove(item);
    const QString then = above ? above->text(0) : QString();
    try {
        ChartScope s = scope();
        // The delete question has OK and Cancel.
        const Asker ask = [this](const Question& q) {
            return ui_.boxes.okCancel(this, qs(q.text), qs(q.caption));
        };
        const Outcome r = deleteAccount(s, ss(item->text(0)), ask);
        showOutcome(r);
        if (r.ok) reload(then);
    } catch (const std::exception& e) {
        report("Tzw_kmzd.Button4Click--", e);
    }
}

// The list view is modal and lives only for this call. Its print action is whatever onPrintList
// holds, which may be empty.
void ChartWindow::showList() {
    try {
        ChartListView list(ui_, db_, this);
        list.onPrint = onPrintList;
        list.exec();
    } catch (const std::exception& e) {
        report("Tzw_kmzd.Button5Click--", e);
    }
}

void ChartWindow::exportFile() {
    // When no dialog is installed, or the dialog is cancelled, nothing happens.
    const QString file = chooseExportFile ? chooseExportFile(this) : QString();
    if (file.isEmpty()) return;
    try {
        showOutcome(exportChart(db_, localPath(file), ui_.errorSink(this)));
    } catch (const std::exception& e) {
        report("Tzw_kmzd.ExportClick--", e);
    }
}

void ChartWindow::importFile() {
    try {
        // The file is chosen after the question, as the user expects it:
        // importChart reads `file` only once the asker said Yes, so the asker
        // fills it in, and a cancelled file dialog counts as No.
        std::filesystem::path file;
        const Asker ask = [this, &file](const Question& q) {
            if (!ui_.boxes.question(this, qs(q.text), qs(q.caption), q.defaultYes)) return false;
            const QString chosen = chooseImportFile ? chooseImportFile(this) : QString();
            if (chosen.isEmpty()) return false;
            file = localPath(chosen);
            return true;
        };
        ChartScope s = scope();
        const Outcome r = importChart(s, file, ask);
        showOutcome(r);
        // A refused or failed import leaves the tree as it was and calls no listeners.
        if (!r.ok) return;
        reload();
        chartChanged();
    } catch (const std::exception& e) {
        report("Tzw_kmzd.ImportClick--", e);
    }
}

// In Maintain mode the row opens the editor. PickDetail ignores accounts that have sub-accounts,
// so only detail accounts are picked this way, and a failed lookup picks nothing. PickAny, and any
// other mode value, accepts the row.
void ChartWindow::activateCurrent() {
    const QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    if (mode_ == Maintain) {
        change();
        return;
    }
    if (mode_ == PickDetail) {
        try {
            if (hasSubAccounts(db_, ss(item->text(0)))) return;
        } catch (const std::exception& e) {
            report("Tzw_kmzd.DBTreeView1DblClick--", e);
            return;
        }
    }
    confirmCurrent();
}

// With no current row, the pick stays as it was cleared at showing, and the dialog still accepts.
void ChartWindow::confirmCurrent() {
    if (const QTreeWidgetItem* item = tree_->currentItem()) {
        pickedCode_ = item->text(0);
        pickedName_ = item->text(1);
    }
    accept();
}

}  // namespace chenglan::ui
