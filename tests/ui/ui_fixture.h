#pragma once
// Set-up shared by the window tests: a program folder per test function,
// scripted message boxes, and an account set ready to work in. Header-only:
// every window test is a program of its own.

#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/shell/account_sets.h"
#include "core/shell/login.h"
#include "ui/ledgerdb/scripted_message_boxes.h"
#include "ui/shell/ui_context.h"

namespace chenglan::ui::testing {

// An empty folder named after the running test function.
inline std::filesystem::path freshFolder(const std::string& tag) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("chenglan-ui-" + tag + "-" + std::to_string(::getpid()) + "-" +
                         QTest::currentTestFunction());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The context the windows get, its message boxes answering from a script.
struct ScriptedUi {
    explicit ScriptedUi(const std::filesystem::path& folder)
        : ui{ProgramHome(folder), boxes, {}, {}, {}} {}
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    ScriptedMessageBoxes boxes;
    UiContext ui;
};

// Runs `step` on the next modal dialog of type T once it is shown; a check
// that fails inside closes the dialog rather than leaving the test waiting.
template <typename T>
void whenModal(std::function<void(T*)> step) {
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            whenModal<T>(step);  // not shown yet
            return;
        }
        step(dialog);
        if (QTest::currentTestFailed()) dialog->reject();
    });
}

// The button (or other W with a text) of `window` captioned `text`; a missing
// one ends the test program, as a click on nothing would mean nothing.
template <typename W = QPushButton>
W* button(QWidget* window, const QString& text) {
    for (auto* b : window->findChildren<W*>())
        if (b->text() == text) return b;
    qFatal("no button %s", qPrintable(text));
}

// The texts of one column of `table`, top to bottom.
inline QStringList column(QTableWidget* table, int col) {
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, col)->text();
    return out;
}

// The shown columns of `view` that cut their caption or, for numbers (right-
// aligned), one of their values: "caption: text" each; empty when none does.
inline QStringList cutColumns(const QTableView* view) {
    QStringList out;
    const QAbstractItemModel* model = view->model();
    const QFontMetrics header = view->horizontalHeader()->fontMetrics();
    const QFontMetrics cells = view->fontMetrics();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c)) continue;
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        if (header.horizontalAdvance(caption) > view->columnWidth(c)) out << caption;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex i = model->index(r, c);
            const QVariant a = i.data(Qt::TextAlignmentRole);
            const int alignment = a.userType() == QMetaType::Int
                                      ? a.toInt()
                                      : static_cast<int>(a.value<Qt::Alignment>());
            const QString text = i.data().toString();
            if ((alignment & Qt::AlignRight) &&
                cells.horizontalAdvance(text) > view->columnWidth(c))
                out << caption + QStringLiteral(": ") + text;
        }
    }
    return out;
}

// The captions of the columns `view` shows, left to right.
inline QStringList shownCaptions(const QTableView* view) {
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c))
            out << view->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// A new account set, opened; empty when creating or opening it fails.
inline std::optional<OpenedAccountSet> createAndOpen(const ProgramHome& home,
                                                     const std::string& name, int year, int month) {
    AccountSets sets(home);
    const CreateResult created = sets.create({name, year, month});
    if (!created.outcome.ok) return std::nullopt;
    OpenResult opened = sets.open(created.code);
    if (!opened.outcome.ok) return std::nullopt;
    return std::move(opened.set);
}

struct LoggedIn {
    OpenedAccountSet set;
    Session session;
};

// A new account set with the administrator (no password) logged in on `date`;
// empty when a step fails.
inline std::optional<LoggedIn> createAndLogin(const UiContext& ui, const std::string& name,
                                              int year, int month,
                                              std::chrono::year_month_day date) {
    auto set = createAndOpen(ui.home, name, year, month);
    if (!set) return std::nullopt;
    LoginResult r = login(set->db, ui.home, set->entry.code, name, set->info, {1, "", date});
    if (!r.session) return std::nullopt;
    return LoggedIn{std::move(*set), std::move(*r.session)};
}

}  // namespace chenglan::ui::testing
