/*
 * Builds and runs the voucher query conditions dialog. The two dates push each other so that from
 * never passes to. Each account field gets a chart picker button and shares one completion list,
 * and the dialog filters both fields' events. The filter routes Up, Down, Enter and Escape to the
 * list while the list belongs to that field, and on focus-out turns the typed text into a code
 * through resolveField. accept resolves both account fields and then builds conditions(), which
 * refuses a bad amount and keeps the dialog open.
 */
#include "ui/vouchers/voucher_query_dialog.h"
#include "ui/ledgerdb/date_field.h"

#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ledgerdb/code_structure.h"
#include "core/shell/account_set_info.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/setup/chart_window.h"

namespace chenglan::ui {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Zero shows as a plain 0; other amounts use Money::toString.
QString amountText(Money m) {
    return m.isZero() ? QStringLiteral("0") : qs(m.toString());
}

// The index order matches markBox's items: 0 全部 is All, 1 是 is Yes, 2 否 is No. markOf is the
// inverse, and any other index reads as All.
int markIndex(MarkFilter f) {
    return f == MarkFilter::Yes ? 1 : f == MarkFilter::No ? 2 : 0;
}

MarkFilter markOf(int index) {
    return index == 1 ? MarkFilter::Yes : index == 2 ? MarkFilter::No : MarkFilter::All;
}

QComboBox* markBox(QWidget* parent, MarkFilter shown) {
    auto* box = new QComboBox(parent);
    box->addItems({QStringLiteral("全部"), QStringLiteral("是"), QStringLiteral("否")});
    box->setCurrentIndex(markIndex(shown));
    return box;
}

}  // namespace

VoucherQueryDialog::VoucherQueryDialog(UiContext& ui, Database& db, const Session& session,
                                       const VoucherQueryConditions& shown, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setObjectName(QStringLiteral("Tpzcx1"));
    setWindowTitle(QStringLiteral("选择凭证查询条件"));
    // A failing load leaves names_ as default-constructed, and the dialog still opens.
    try {
        names_ = AccountNameCache::load(db_, session_.info.codes());
    } catch (const std::exception&) {
        // Without names the list shows the plain names of the chart.
    }
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    auto label = [this, grid](int row, const char* text) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), this), row, 0);
    };
    auto between = [this, grid](int row) {
        grid->addWidget(new QLabel(QStringLiteral("至"), this), row, 2);
    };

    label(0, "日    期：");
    fromDate_ = new DateField(toQDate(shown.from), this);
    toDate_ = new DateField(toQDate(shown.to), this);
    // A date the field refuses is reported in an info box with the text the field supplies.
    for (DateField* d : {fromDate_, toDate_})
        d->setRefusal([this](const QString& text) { ui_.boxes.info(this, text); });
    grid->addWidget(fromDate_, 0, 1);
    between(0);
    grid->addWidget(toDate_, 0, 3);
    // The dates never cross: the other one moves along.
    connect(fromDate_, &DateField::dateChanged, this, [this](const QDate& d) {
        if (d > toDate_->date()) toDate_->setDate(d);
    });
    connect(toDate_, &DateField::dateChanged, this, [this](const QDate& d) {
        if (d < fromDate_->date()) fromDate_->setDate(d);
    });

    label(1, "科    目：");
    fromAccount_ = new QLineEdit(qs(shown.fromAccount), this);
    toAccount_ = new QLineEdit(qs(shown.toAccount), this);
    // The two account rows go in grid columns 1 and 3, which leaves column 2 for the 至 label
    // placed by between.
    int column = 1;
    for (QLineEdit* field : {fromAccount_, toAccount_}) {
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        auto* pick = new QToolButton(this);
        pick->setText(QStringLiteral("…"));
        pick->setToolTip(QStringLiteral("选择科目"));
        connect(pick, &QToolButton::clicked, this, [this, field] { pickAccount(field); });
        row->addWidget(pick);
        grid->addLayout(row, 1, column);
        column += 2;
        // The dialog filters each account field's keys and focus changes; see eventFilter.
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this,
                [this, field](const QString& text) { showCompletion(field, text); });
    }
    between(1);
    // One list serves both account fields, and completing_ records which field it was filled for.
    // NoFocus keeps the caret in the field while the list is shown.
    completion_ = new QListWidget(this);
    completion_->setFocusPolicy(Qt::NoFocus);
    completion_->setMaximumHeight(140);
    completion_->hide();
    connect(completion_, &QListWidget::itemClicked, this, [this] {
        if (completing_) takeCompletion(completing_);
    });
    grid->addWidget(completion_, 2, 1, 1, 3);

    label(3, "摘    要：");
    summary_ = new QLineEdit(qs(shown.summary), this);
    grid->addWidget(summary_, 3, 1, 1, 3);

    label(4, "金    额：");
    fromAmount_ = new QLineEdit(amountText(shown.fromAmount), this);
    toAmount_ = new QLineEdit(amountText(shown.toAmount), this);
    grid->addWidget(fromAmount_, 4, 1);
    between(4);
    grid->addWidget(toAmount_, 4, 3);

    label(5, "复    核：");
    reviewed_ = markBox(this, shown.reviewed);
    grid->addWidget(reviewed_, 5, 1);
    label(6, "登    帐：");
    posted_ = markBox(this, shown.posted);
    grid->addWidget(posted_, 6, 1);

    label(7, "凭证编号：");
    // Negative numbers in the shown conditions appear as 0, the validator's lower bound.
    fromNumber_ = new QLineEdit(QString::number(std::max(shown.fromNumber, 0)), this);
    toNumber_ = new QLineEdit(QString::number(std::max(shown.toNumber, 0)), this);
    for (QLineEdit* n : {fromNumber_, toNumber_})
        n->setValidator(new QIntValidator(0, kMaxVoucherNumber, n));
    grid->addWidget(fromNumber_, 7, 1);
    between(7);
    grid->addWidget(toNumber_, 7, 3);

    for (const char* hint :
         {"友情提示:", "    选择科目时可以输入编码，也", "可以输入助记码，按↑↓键选择。"})
        layout->addWidget(new QLabel(QString::fromUtf8(hint), this));

    auto* ok = new QPushButton(QStringLiteral("确定&Y"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    // As the default button, 确定 takes Enter from any field unless eventFilter claims the key first
    // for the completion list.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(okCancelRow(ok, cancel));
    fromDate_->setFocus();
}

// Dates, accounts and summary are copied as typed; accounts are trimmed, the summary is not. An
// empty amount field leaves that bound at its default. The first amount that fails parseAmount is
// reported with the parser's reason, gets focus and selection, and the result is nullopt. Numbers
// come from toInt, so an empty number field gives 0.
std::optional<VoucherQueryConditions> VoucherQueryDialog::conditions() {
    VoucherQueryConditions c;
    c.from = fromQDate(fromDate_->date());
    c.to = fromQDate(toDate_->date());
    c.fromAccount = fromAccount_->text().trimmed().toStdString();
    c.toAccount = toAccount_->text().trimmed().toStdString();
    c.summary = summary_->text().toStdString();
    for (auto [field, amount] : {std::pair{fromAmount_, &c.fromAmount}, {toAmount_, &c.toAmount}}) {
        const std::string text = field->text().trimmed().toStdString();
        if (text.empty()) continue;
        std::string why;
        const auto parsed = parseAmount(text, &why);
        if (!parsed) {
            ui_.boxes.info(this, QStringLiteral("金额：") + qs(why));
            field->setFocus();
            field->selectAll();
            return std::nullopt;
        }
        *amount = *parsed;
    }
    c.reviewed = markOf(reviewed_->currentIndex());
    c.posted = markOf(posted_->currentIndex());
    c.fromNumber = fromNumber_->text().toInt();
    c.toNumber = toNumber_->text().toInt();
    return c;
}

void VoucherQueryDialog::accept() {
    // A mnemonic still in a field counts as left.
    resolveField(fromAccount_);
    // Resolution runs before conditions() so that the result reads codes, not what was typed.
    resolveField(toAccount_);
    if (!conditions()) return;
    QDialog::accept();
}

bool VoucherQueryDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || (field != fromAccount_ && field != toAccount_))
        return QDialog::eventFilter(watched, event);
    // This branch does not return, so the focus-out event still reaches QDialog after the field is
    // resolved.
    if (event->type() == QEvent::FocusOut) {
        resolveField(field);
    } else if (event->type() == QEvent::KeyPress && completion_->isVisible() &&
               completing_ == field) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            moveInCompletion(field, key == Qt::Key_Up ? -1 : 1);
            return true;
        }
        // Enter takes the entry rather than closing the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeCompletion(field);
            return true;
        }
        if (key == Qt::Key_Escape) {
            completion_->hide();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Each edit rebuilds the list. It is cleared and hidden first, so an empty, numeric or failing
// lookup leaves no stale entries. Each entry shows completionEntry's text and carries the account
// code under Qt::UserRole for takeCompletion.
void VoucherQueryDialog::showCompletion(QLineEdit* field, const QString& typed) {
    const QString text = typed.trimmed();
    completion_->clear();
    completion_->hide();
    // A code typed as digits needs no list.
    if (text.isEmpty() || isNumber(text.toStdString())) return;
    try {
        const auto hits = accountCompletion(
            db_, text.toStdString(), field == fromAccount_ ? AccountField::From : AccountField::To);
        for (const AccountHit& hit : hits) {
            auto* item = new QListWidgetItem(qs(completionEntry(hit, names_)));
            item->setData(Qt::UserRole, qs(hit.code));
            completion_->addItem(item);
        }
    } catch (const std::exception&) {
        return;  // no list: the typed text stays
    }
    // completing_ is set even when nothing matched; the list then stays hidden, so eventFilter
    // claims no keys.
    completing_ = field;
    if (completion_->count() == 0) return;
    // No row is selected at first. The first Down therefore selects row 0, and Enter with no
    // selection takes the first entry.
    completion_->setCurrentRow(-1);
    completion_->show();
}

void VoucherQueryDialog::moveInCompletion(QLineEdit* field, int step) {
    // Down from no selection goes to row 0; every other move is clamped to the list. Example: with
    // 3 entries at row 2, Down gives clamp(3, 0, 2) = 2; Up from no selection gives clamp(-2, 0,
    // 2) = 0.
    const int row = completion_->currentRow() < 0 && step > 0
                        ? 0
                        : std::clamp(completion_->currentRow() + step, 0, completion_->count() - 1);
    completion_->setCurrentRow(row);
    const QString entry = completion_->currentItem()->text();
    // The field gets the entry's text up to its first space. An entry with no space gives
    // left(-1), which keeps the whole text.
    field->setText(entry.left(entry.indexOf(QLatin1Char(' '))));
}

void VoucherQueryDialog::takeCompletion(QLineEdit* field) {
    QListWidgetItem* item = completion_->currentItem();
    // With no selection the first entry is taken. The code under UserRole, not the shown text,
    // goes into the field.
    if (!item && completion_->count() > 0) item = completion_->item(0);
    if (item) field->setText(item->data(Qt::UserRole).toString());
    completion_->hide();
}

void VoucherQueryDialog::resolveField(QLineEdit* field) {
    // The list is hidden only when it was filled for this field. The text is replaced by
    // resolveAccountText's result.
    if (completing_ == field) completion_->hide();
    try {
        field->setText(qs(resolveAccountText(db_, field->text().toStdString())));
    } catch (const std::exception&) {
        // A failing lookup leaves the typed text.
    }
}

void VoucherQueryDialog::pickAccount(QLineEdit* field) {
    completion_->hide();
    ChartWindow chart(ui_, db_, session_, this);
    chart.setMode(ChartWindow::PickAny);
    chart.exec();
    // After the modal chart closes, the dialog is reactivated and focus returns to the field. An
    // empty picked code leaves the field unchanged.
    activateWindow();
    field->setFocus();
    if (!chart.pickedCode().isEmpty()) field->setText(chart.pickedCode());
}

}  // namespace chenglan::ui
