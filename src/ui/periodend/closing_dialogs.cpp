/*
 * Month-end closing and reverse closing share PeriodDialog. PeriodDialog shows the period table
 * and note text, builds a ClosingContext from the session and settings, and ends each run through
 * finish. Each subclass overrides accept to run closeMonth or reopenMonth, so OK closes the dialog
 * only through finish. installClosingWindows registers handlers that, after a done result, move
 * the session to the new year and month. After a reverse closing, the handler also starts a new
 * operator login when the result asks for one.
 */
#include "ui/periodend/closing_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/shell/account_set_info.h"
#include "core/shell/ini_file.h"
#include "core/shell/period_commands.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/shell/main_window.h"

namespace chenglan::ui {
namespace {

// This note appears under the period table in the month-end dialog.
constexpr const char* kClosingNote =
    "注意：结帐后本月将不能再录入凭证。结帐前请将本月凭证全部登帐，并结转成本类科目。";

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QPlainTextEdit* makeTextBox(QWidget* parent, const QStringList& lines) {
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setPlainText(lines.join(QLatin1Char('\n')));
    box->setMaximumHeight(90);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// The main window takes over the account set's period after a closing.
void takeOverPeriod(MainWindow& w, const ClosingResult& r) {
    // The info is copied whole and only its year and month change before it replaces the
    // session's.
    AccountSetInfo info = w.session()->info;
    info.currentYear = r.newYear;
    info.currentMonth = r.newMonth;
    w.replaceSessionInfo(info);
}

// The settings are read from the config file each time a dialog opens.
Settings readProgramSettings(UiContext& ui) {
    return readSettings(IniFile::load(ui.home.configFile()));
}

}  // namespace

QTableWidget* makePeriodTable(QWidget* parent, Database& db) {
    auto* table = makeListTable(parent, {QStringLiteral("会计期间"), QStringLiteral("状态")});
    const auto periods = listPeriods(db);
    table->setRowCount(static_cast<int>(periods.size()));
    for (int r = 0; r < table->rowCount(); ++r) {
        const PeriodRow& p = periods[static_cast<std::size_t>(r)];
        // Both cells of a closed period are cyan, and both cells of an open one are yellow.
        const QColor colour = p.closed ? QColor(Qt::cyan) : QColor(Qt::yellow);
        const QString cells[] = {qs(p.text()), qs(p.status())};
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setBackground(colour);
            table->setItem(r, c, item);
        }
    }
    table->setMinimumHeight(160);
    return table;
}

PeriodDialog::PeriodDialog(UiContext& ui, Database& db, const Session& session,
                           const Settings& settings, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session), settings_(settings) {}

// periods_ and text_ are created here, so each subclass constructor calls this before anything
// uses them.
void PeriodDialog::addPeriods(QLayout* layout, const QStringList& text) {
    periods_ = makePeriodTable(this, db_);
    layout->addWidget(periods_);
    text_ = makeTextBox(this, text);
    layout->addWidget(text_);
}

void PeriodDialog::addButtons(QBoxLayout* layout, const QString& confirm) {
    auto* ok = new QPushButton(confirm, this);
    auto* cancel = new QPushButton(QStringLiteral("取消(ESC)"), this);
    ok->setDefault(true);
    layout->addLayout(okCancelRow(ok, cancel));
    // accept is virtual, so OK runs the subclass's closing step, not QDialog::accept.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ok->setFocus();
}

// A context is built fresh for each run, with errors reported against this dialog.
ClosingContext PeriodDialog::context() {
    return ClosingContext::fromSession(db_, session_, settings_, ui_.errorSink(this));
}

Asker PeriodDialog::asker() {
    return ui_.boxes.asker(this);
}

// The outcome message is shown before closing. The base accept and reject are called directly
// because the overridden accept would run the closing again. A result that is neither done nor
// closeDialog leaves the dialog open.
void PeriodDialog::finish(ClosingResult result) {
    result_ = std::move(result);
    if (!result_.outcome.message.empty()) ui_.boxes.info(this, qs(result_.outcome.message));
    if (result_.done())
        QDialog::accept();
    else if (result_.closeDialog)
        QDialog::reject();
}

MonthEndDialog::MonthEndDialog(UiContext& ui, Database& db, const Session& session,
                               const Settings& settings, QWidget* parent)
    : PeriodDialog(ui, db, session, settings, parent) {
    setObjectName(QStringLiteral("Tymjz"));
    setWindowTitle(QStringLiteral("月末结帐"));
    auto* layout = new QVBoxLayout(this);
    // The leading empty string leaves a blank first line above the period text.
    addPeriods(layout, {QString(), QStringLiteral("     结转年月:%1-%2")
                                       .arg(session.info.currentYear)
                                       .arg(session.info.currentMonth)});
    auto* note = new QLabel(QString::fromUtf8(kClosingNote), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    addButtons(layout, QStringLiteral("确定(&Y)"));
    resize(420, 380);
}

void MonthEndDialog::accept() {
    ClosingContext ctx = context();
    finish(closeMonth(ctx, asker()));
}

ReverseClosingDialog::ReverseClosingDialog(UiContext& ui, Database& db, const Session& session,
                                           const Settings& settings, QWidget* parent)
    : PeriodDialog(ui, db, session, settings, parent) {
    setObjectName(QStringLiteral("Tfymjz"));
    setWindowTitle(QStringLiteral("反结帐"));
    // The period to reopen is derived from the current one and shown in read-only fields.
    const auto [year, month] = monthToReopen(session.info.currentYear, session.info.currentMonth);
    auto* layout = new QVBoxLayout(this);
    addPeriods(layout, {QString(),
                        QStringLiteral("     当前会计期间：%1-%2")
                            .arg(session.info.currentYear)
                            .arg(session.info.currentMonth),
                        QString(), QStringLiteral("     反结账成功后,请重新登录选择时间")});
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("反结账期间:"), this));
    year_ = new QLineEdit(QString::number(year), this);
    month_ = new QLineEdit(QString::number(month), this);
    // The fields take no input or focus; as the label says, a different period needs a new login.
    for (QLineEdit* field : {year_, month_}) {
        field->setReadOnly(true);
        field->setMaximumWidth(60);
        field->setFocusPolicy(Qt::NoFocus);
        row->addWidget(field);
    }
    row->addWidget(new QLabel(QStringLiteral("(若要调整反结账期间,请重新登录)"), this));
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(
        new QLabel(QStringLiteral("提示:反结账后将重新登录,请选择新的会计期间。"), this));
    addButtons(layout, QStringLiteral("确定"));
    resize(460, 400);
}

void ReverseClosingDialog::accept() {
    ClosingContext ctx = context();
    finish(reopenMonth(ctx));
}

void installClosingWindows(MainWindow& main) {
    main.setHandler(QStringLiteral("月末结帐"), [](MainWindow& w) {
        MonthEndDialog dialog(w.ui(), w.openSet()->db, *w.session(), readProgramSettings(w.ui()),
                              &w);
        dialog.exec();
        // The session's period changes only on a done result; a cancel or a refusal leaves it as
        // it was.
        if (dialog.result().done()) takeOverPeriod(w, dialog.result());
    });
    main.setHandler(QStringLiteral("反结帐"), [](MainWindow& w) {
        ReverseClosingDialog dialog(w.ui(), w.openSet()->db, *w.session(),
                                    readProgramSettings(w.ui()), &w);
        dialog.exec();
        if (!dialog.result().done()) return;
        // The new period is taken over before the login is changed.
        takeOverPeriod(w, dialog.result());
        // The operator logs in again and picks a date in the reopened period.
        if (dialog.result().loginAgain) w.changeOperator();
    });
}

}  // namespace chenglan::ui
