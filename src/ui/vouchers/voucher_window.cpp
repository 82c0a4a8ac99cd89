/*
 * Edits one accounting voucher in a dialog. The dialog has a header of number, date and attachment
 * count, a grid of lines, an info strip for the current line's rate, foreign amount and dimension
 * codes, and footers for totals and names. All shown state comes from draft_: showDraft, showLine,
 * showTotals, showNames and showInfo write it to the widgets, and the handlers write edits back
 * into draft_ before calling the core functions with ctx_. showing_ marks writes the window makes
 * itself, so that itemChanged and dateChanged don't treat them as user edits. Most actions first
 * commit any open cell editor, and changed_ records that a voucher was saved, reviewed, deleted or
 * copied.
 */
#include "ui/vouchers/voucher_window.h"

#include <functional>

#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "core/auxiliary/aux_picker_codes.h"
#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/voucher_form_layout.h"
#include "core/setup/chart.h"
#include "core/shell/account_set_info.h"
#include "core/shell/ini_file.h"
#include "core/shell/settings.h"
#include "core/vouchers/currency.h"
#include "core/vouchers/phrases.h"
#include "core/vouchers/review.h"
#include "core/vouchers/voucher_form.h"
#include "ui/ledgerdb/date_field.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/setup/chart_window.h"
#include "ui/vouchers/aux_codes_dialog.h"
#include "ui/vouchers/foreign_amount_dialog.h"
#include "ui/vouchers/phrase_window.h"
#include "ui/vouchers/quantity_dialog.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Amounts show their magnitude grouped by thousands; zero shows nothing.
QString amountText(Money m) {
    // The second section of the pattern drops the sign, so -1234.5 shows as 1,234.50; the red
    // foreground set in showLine carries the sign.
    return m.cents() == 0 ? QString() : qs(m.format("#,0.00;#,0.00"));
}

// The signed form, kept under Qt::UserRole of each amount cell beside the unsigned display text.
QString signedText(Money m) {
    return m.cents() == 0 ? QString() : qs(m.toString());
}

// The picker's refusal of an account with sub-accounts.
constexpr const char* kMsgPickDetailAccount = "必须是明细科目   ";
constexpr const char* kMsgNoSuchAccount = "科目不存在";

std::chrono::year_month_day today() {
    return fromQDate(QDate::currentDate());
}

// An item of the info panel: a click opens the dialog of its value.
class InfoItem : public QLabel {
  public:
    using QLabel::QLabel;
    std::function<void()> onClick;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        // The label's own handling runs first; only a left-button release triggers the action.
        if (event->button() == Qt::LeftButton && onClick) onClick();
    }
};

// Slot 0 holds the rate and slot 1 (kInfoRate + 1) the foreign amount. Codes follow from slot 2:
// department 2, project 3, partner 4, statistics 5. This is why kInfoProject equals kInfoFirstCode
// + 1.
constexpr std::size_t kInfoRate = 0, kInfoProject = 3;
constexpr std::size_t kInfoFirstCode = 2;  // 部门 项目 往来 统计 follow
// Indexed by dimension, in the same order as the code slots above.
constexpr std::array<const char*, 4> kInfoCodeCaptions = {"部门：", "项目：", "往来：", "统计："};

}  // namespace

VoucherWindow::VoucherWindow(UiContext& ui, Database& db, const Session& session,
                             const Settings& settings, QWidget* parent)
    : QDialog(parent),
      ui_(ui),
      db_(db),
      session_(session),
      ctx_(EntryContext::fromSession(db, session, settings, ui.errorSink(this))),
      upperSummary_(settings.zyIme == 0),
      cursorOnAttachments_(settings.curPos == 1),
      matchSetting_(settings.zjSet),
      priceFormat_(settings.countxsw) {
    setObjectName(QStringLiteral("Tzw_kjpz"));
    setWindowTitle(QStringLiteral("会计凭证"));
    // A failure here is reported and the window is built anyway, with names_ left as
    // default-constructed.
    try {
        names_ = AccountNameCache::load(db_, CodeStructure::read(db_));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.FormShow--") + e.what());
    }

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    buildButtons(buttons);
    layout->addLayout(buttons);

    auto* title = new QLabel(QStringLiteral("记 帐 凭 证"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* header = new QHBoxLayout;
    buildHeader(header);
    layout->addLayout(header);

    grid_ = new VoucherGrid(this);
    // Enter first tries the account picker on an empty account cell, then the phrase picker on an
    // empty summary cell; a true result means Enter was handled.
    grid_->onPastLastLine = [this] { pastLastLine(); };
    grid_->onBeforeFirstCell = [this] { date_->setFocus(Qt::BacktabFocusReason); };
    grid_->onEnter = [this](int row, int column) {
        return pickAccount(row, column) || pickSummary(row, column);
    };
    // Every item change reaches cellEdited, which ignores changes made while showing_ is set.
    connect(grid_, &QTableWidget::itemChanged, this, &VoucherWindow::cellEdited);
    layout->addWidget(grid_, 1);
    // The cast relies on the grid having installed a VoucherCellDelegate as its item delegate.
    auto* delegate = static_cast<VoucherCellDelegate*>(grid_->itemDelegate());
    delegate->onTextEdited = [this](int column, const QString& text) {
        updateCompletion(column, text);
    };
    delegate->onEditorKey = [this](QKeyEvent* key, QLineEdit* editor) {
        return completionKey(key, editor);
    };

    completionBox_ = new QFrame(this);
    completionBox_->setFrameShape(QFrame::StyledPanel);
    auto* completionLayout = new QVBoxLayout(completionBox_);
    completionLayout->setContentsMargins(2, 2, 2, 2);
    completion_ = new QListWidget(completionBox_);
    // The list never takes focus, so typing stays in the cell editor while Up and Down move the
    // list through completionKey.
    completion_->setFocusPolicy(Qt::NoFocus);
    completion_->setMaximumHeight(120);
    completionLayout->addWidget(completion_);
    completionLayout->addWidget(new QLabel(QStringLiteral("请用上下键进行移动"), completionBox_));
    completionBox_->hide();
    connect(completion_, &QListWidget::itemDoubleClicked, completionBox_, &QWidget::hide);
    // An edit left with Esc takes nothing from the list.
    connect(delegate, &QAbstractItemDelegate::closeEditor, completionBox_, &QWidget::hide);
    layout->addWidget(completionBox_);
    // Rate, foreign amount and auxiliary codes of the current line.
    info_ = new QWidget(this);
    auto* infoRow = new QHBoxLayout(info_);
    infoRow->setContentsMargins(0, 0, 0, 0);
    infoRow->setSpacing(24);
    // There is one clickable item per slot, each hidden until showInfo gives it a value.
    for (std::size_t i = 0; i < infoItems_.size(); ++i) {
        auto* item = new InfoItem(info_);
        item->onClick = [this, i] { infoClicked(i); };
        item->setCursor(Qt::PointingHandCursor);
        item->hide();
        infoItems_[i] = item;
        infoRow->addWidget(item);
    }
    infoRow->addStretch();
    info_->setMinimumHeight(info_->fontMetrics().height() + 4);
    layout->addWidget(info_);
    // The dimension lists and rules are loaded before the first showInfo needs them.
    loadAuxLists();
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // Cursor moves made while a draft is being shown (showing_) never ask for a quantity.
        showInfo();
        // Once the cursor has settled on an amount: the quantity of the line.
        if (!showing_)
            QTimer::singleShot(50, this, [this, row, column] {
                // After 50 ms, the dialog opens only if no editor is open and the cursor is still
                // on the same cell.
                if (!grid_->isEditing() && row == grid_->currentRow() &&
                    column == grid_->currentColumn() && wantsQuantity(row, column))
                    askQuantity(row, column);
            });
    });
    // A double-click on such a cell asks for the quantity instead of editing it.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (!wantsQuantity(row, column)) return;
        // The open edit is committed first, so wantsQuantity's check and the dialog see the line's
        // current amounts.
        grid_->commitPendingEdit();
        askQuantity(row, column);
    });

    auto* footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("合计：  "), this));
    footer->addStretch();
    debitTotal_ = new QLabel(this);
    creditTotal_ = new QLabel(this);
    for (QLabel* l : {debitTotal_, creditTotal_}) {
        l->setMinimumWidth(130);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        footer->addWidget(l);
    }
    layout->addLayout(footer);

    auto* names = new QHBoxLayout;
    maker_ = new QLabel(this);
    reviewer_ = new QLabel(this);
    poster_ = new QLabel(this);
    for (QLabel* l : {maker_, reviewer_, poster_}) names->addWidget(l, 1);
    layout->addLayout(names);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusLine"));
    layout->addWidget(status_);
    // F12 saves and starts the next voucher, through saveAndNew.
    auto* saveNew = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(saveNew, &QShortcut::activated, this, [this] { saveAndNew(); });
    resize(860, 560);
}

void VoucherWindow::buildButtons(QLayout* into) {
    struct Def {
        const char* caption;
        const char* hint;
        std::function<void()> run;
    };
    const Def defs[] = {
        {"复核(&F)", "凭证复核",
         [this] {
             // The review context is built again on each click from the session.
             ReviewContext rc = ReviewContext::fromSession(db_, session_, ui_.errorSink(this));
             const ReviewResult r = reviewDraft(rc, draft_);
             // Only a reviewed result marks the window changed and refreshes the names; the
             // outcome's message shows either way, since say skips empty text.
             if (r.reviewed()) {
                 changed_ = true;
                 showNames();
             }
             say(r.outcome.message);
         }},
        {"最前", "第一张凭证", [this] { go(Navigation::First); }},
        {"向前", "前一张凭证", [this] { go(Navigation::Previous); }},
        {"向后", "后一张凭证", [this] { go(Navigation::Next); }},
        {"最后", "最后一张凭证", [this] { go(Navigation::Last); }},
        {"增行&I", "插入凭证分录", [this] { addLineAction(); }},
        {"删行", "删除凭证分录", [this] { deleteLineAction(); }},
        {"对调&T", "借方、贷方金额对调", [this] { swapAction(); }},
        {"平衡&B", "平衡金额", [this] { balanceAction(); }},
        {"拆分&C", "现金流量拆分", [this] { splitCashFlow(); }},
        {"删除&D", "删除当前凭证", [this] { remove(); }},
        {"新增&A", "增加新凭证", [this] { newVoucher(); }},
        {"保存&S", "保存凭证 (F12: 保存并新增下一张)", [this] { save(); }},
        {"打印&P", "打印、预览", [this] { print(); }},
        {"计算器", "", [this] { calculator(); }},
        {"复制", "凭证复制", [this] { copy(); }},
        {"退出&Q", "", [this] { reject(); }},
    };
    // The constructor passes a QHBoxLayout, which makes the cast hold.
    auto* box = static_cast<QBoxLayout*>(into);
    for (const Def& d : defs) {
        // Enter belongs to the grid and the header fields, never to a button.
        QPushButton* b = addButton(this, box, d.caption, false);
        if (*d.hint) b->setToolTip(QString::fromUtf8(d.hint));
        // Seventeen buttons fit one row only at the width of their captions.
        b->setMinimumWidth(0);
        // Each button is capped at its caption's width plus 24 pixels.
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
        connect(b, &QPushButton::clicked, this, d.run);
        // review_ and copy_ are found by caption, and applyMode uses both, so these two captions
        // must match the table above exactly.
        if (QString::fromUtf8(d.caption) == QStringLiteral("复核(&F)")) review_ = b;
        if (QString::fromUtf8(d.caption) == QStringLiteral("复制")) copy_ = b;
    }
    box->addStretch();
}

void VoucherWindow::buildHeader(QLayout* into) {
    auto* box = static_cast<QBoxLayout*>(into);
    number_ = new QLineEdit(this);
    // The voucher number accepts 0 to 9999, and the attachment count (below) accepts 0 to 999.
    number_->setValidator(new QIntValidator(0, 9999, number_));
    number_->setMaximumWidth(80);
    date_ = new DateField(this);
    auto* todayButton = new QPushButton(QStringLiteral("今天"), this);
    todayButton->setAutoDefault(false);
    todayButton->setFocusPolicy(Qt::NoFocus);
    attachments_ = new QLineEdit(this);
    attachments_->setValidator(new QIntValidator(0, 999, attachments_));
    attachments_->setMaximumWidth(60);

    box->addWidget(new QLabel(QStringLiteral("凭证号"), this));
    box->addWidget(number_);
    box->addStretch();
    box->addWidget(new QLabel(QStringLiteral("日  期"), this));
    box->addWidget(date_);
    box->addWidget(todayButton);
    box->addStretch();
    box->addWidget(new QLabel(QStringLiteral("附件数"), this));
    box->addWidget(attachments_);

    connect(number_, &QLineEdit::textEdited, this,
            [this](const QString& t) { draft_.number = t.toInt(); });
    connect(number_, &QLineEdit::returnPressed, this, &VoucherWindow::numberEntered);
    connect(date_, &DateField::dateChanged, this, &VoucherWindow::dateEdited);
    // A date the field refuses is reported as an information box with the field's own text.
    date_->setRefusal([this](const QString& text) { ui_.boxes.info(this, text); });
    // Enter in the date or attachment field moves to the summary of the first line.
    connect(date_, &QLineEdit::returnPressed, this, [this] { focusLine(0, kColSummary); });
    connect(todayButton, &QPushButton::clicked, this,
            [this] { date_->setDate(QDate::currentDate()); });
    connect(attachments_, &QLineEdit::textEdited, this,
            [this](const QString& t) { draft_.attachments = t.toInt(); });
    connect(attachments_, &QLineEdit::returnPressed, this, [this] { focusLine(0, kColSummary); });
}

Asker VoucherWindow::asker() {
    return ui_.boxes.asker(this);
}

void VoucherWindow::say(const std::string& text) {
    // Empty text shows nothing, so callers pass outcome messages without checking them.
    if (!text.empty()) ui_.boxes.info(this, qs(text));
}

void VoucherWindow::showDraft() {
    // The grid always offers a line to type into.
    if (draft_.lines.empty())
        draft_.lines.resize(draft_.mode == EntryMode::New ? kNewVoucherLines : 1);
    // showing_ stays set while the header and cells are written, so the itemChanged signals they
    // cause are not taken as edits.
    showing_ = true;
    number_->setText(QString::number(draft_.number));
    // shownNumber_ is what numberEntered restores when a typed number turns out to name another
    // voucher.
    shownNumber_ = draft_.number;
    // Without a date in the draft, the date field keeps whatever date it showed before.
    if (draft_.date) date_->setDate(toQDate(*draft_.date));
    attachments_->setText(QString::number(draft_.attachments));
    grid_->setRowCount(static_cast<int>(draft_.lines.size()));
    for (int r = 0; r < grid_->rowCount(); ++r) showLine(r);
    showing_ = false;
    showTotals();
    showNames();
    applyMode();
    showInfo();
}

void VoucherWindow::showInfo() {
    // All items are hidden first, so a row outside the draft leaves the strip empty.
    for (QLabel* item : infoItems_) item->hide();
    const int row = grid_->currentRow();
    if (row < 0 || row >= static_cast<int>(draft_.lines.size())) return;
    const VoucherLine& line = draft_.lines[static_cast<std::size_t>(row)];
    // The rate and the foreign amount show together when either of them is non-zero.
    if (line.rate != 0 || line.foreignAmount.cents() != 0) {
        infoItems_[kInfoRate]->setText(QStringLiteral("汇率：") +
                                       QString::number(line.rate, 'g', 12));
        infoItems_[kInfoRate + 1]->setText(QStringLiteral("外币：") +
                                           qs(line.foreignAmount.format("#,0.00")));
        infoItems_[kInfoRate]->show();
        infoItems_[kInfoRate + 1]->show();
    }
    // A dimension the account carries is shown without code too, so that a
    // click can give it one.
    const CarriedDimensions carried = auxRules_.carriedBy(line.code);
    const auto codes = lineAuxCodes(line);
    for (std::size_t d = 0; d < codes.size(); ++d) {
        // Codes are compared and shown trimmed of blanks.
        const std::string code = trimBlanks(*codes[d]);
        if (code.empty() && !carried.carried[d]) continue;
        std::string name = code;  // a code not in the dictionary shows as itself
        // The last entry with this code and a non-empty name gives the name; without one, the code
        // itself is shown.
        for (const AuxCode& c : auxLists_[d])
            if (c.code == code && !c.name.empty()) name = c.name;
        QLabel* item = infoItems_[kInfoFirstCode + d];
        item->setText(QString::fromUtf8(kInfoCodeCaptions[d]) + qs(name));
        item->show();
    }
}

QString VoucherWindow::infoText() const {
    QStringList parts;
    for (const QLabel* item : infoItems_)
        if (!item->isHidden()) parts << item->text();
    return parts.join(QStringLiteral("    "));
}

void VoucherWindow::showLine(int row) {
    // The outer flag is restored at the end, so a call from showDraft leaves showing_ set for the
    // rest of the draft.
    const bool outer = showing_;
    showing_ = true;
    const VoucherLine& line = draft_.lines.at(static_cast<std::size_t>(row));
    auto cell = [&](int col) {
        QTableWidgetItem* item = grid_->item(row, col);
        // Cells are created on first use; the name cell is read-only and amount cells are
        // right-aligned.
        if (!item) {
            item = new QTableWidgetItem;
            if (col == kColName) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (isAmountColumn(col)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(row, col, item);
        }
        return item;
    };
    cell(kColSummary)->setText(qs(line.summary));
    cell(kColCode)->setText(qs(line.code));
    // A code missing from the name cache leaves the name cell empty.
    const std::string* name = names_.longName(trimBlanks(line.code));
    cell(kColName)->setText(name ? qs(*name) : QString());
    const Money amounts[] = {line.debit, line.credit};
    for (int i = 0; i < 2; ++i) {
        QTableWidgetItem* item = cell(kColDebit + i);
        item->setText(amountText(amounts[i]));
        item->setData(Qt::UserRole, signedText(amounts[i]));
        item->setForeground(amounts[i].cents() < 0 ? QBrush(Qt::red) : QBrush());
    }
    showing_ = outer;
}

void VoucherWindow::showTotals() {
    // When sumLines returns nothing, footerTotal is given nullopt for both sides.
    const auto totals = sumLines(draft_.lines);
    debitTotal_->setText(qs(footerTotal(totals ? std::optional(totals->debit) : std::nullopt)));
    creditTotal_->setText(qs(footerTotal(totals ? std::optional(totals->credit) : std::nullopt)));
}

void VoucherWindow::showNames() {
    maker_->setText(QStringLiteral("制单：") + qs(draft_.maker));
    reviewer_->setText(QStringLiteral("复核：") + qs(draft_.reviewer));
    poster_->setText(QStringLiteral("记帐:") + qs(draft_.poster));
}

void VoucherWindow::applyMode() {
    const bool review = draft_.mode == EntryMode::Review;
    // The review button shows only in Review mode, and the copy button only outside it.
    review_->setVisible(review);
    copy_->setVisible(!review);
}

int VoucherWindow::currentLine() const {
    return grid_->currentRow();
}

void VoucherWindow::focusLine(int line, int column) {
    if (grid_->rowCount() == 0) return;
    grid_->setFocus();
    grid_->setCurrentCell(std::clamp(line, 0, grid_->rowCount() - 1), column);
}

void VoucherWindow::cellEdited(QTableWidgetItem* item) {
    // Writes made by the window itself are skipped, and so are rows the draft doesn't have.
    if (showing_) return;
    const int row = item->row();
    if (row < 0 || row >= static_cast<int>(draft_.lines.size())) return;
    VoucherLine& line = draft_.lines[static_cast<std::size_t>(row)];
    QString text = item->text();
    switch (item->column()) {
        case kColSummary:
            // A line taken from the completion list wins over the typed text, and is neither
            // uppercased nor cut.
            if (auto picked = takeCompletion(kColSummary)) {
                line.summary = *picked;
                break;
            }
            if (upperSummary_) text = text.toUpper();
            // Typed summaries are cut to kSummaryTypedChars characters.
            line.summary = cutToCharacters(text.toStdString(), kSummaryTypedChars);
            break;
        case kColCode: {
            auto picked = takeCompletion(kColCode);
            // A code taken from the list is used as it is; typed text first goes through
            // resolveMnemonic.
            const std::string code =
                picked ? *picked : resolveMnemonic(text.trimmed().toStdString());
            reloadNamesFor(code);
            // An unchanged code opens no dialogs. accountChosen is queued so that its dialogs open
            // after this edit has closed.
            if (code != trimBlanks(line.code)) {
                setLineAccount(line, code);
                // After the edit has closed: the dialogs of the new account.
                QMetaObject::invokeMethod(
                    this, [this, row] { accountChosen(row); }, Qt::QueuedConnection);
            }
            break;
        }
        case kColDebit:
        case kColCredit: {
            Money value;
            const std::string typed = text.trimmed().toStdString();
            // An emptied amount cell stores zero.
            if (!typed.empty()) {
                std::string error;
                auto parsed = parseAmount(typed, &error);
                // On a parse error the cell is redrawn from the unchanged draft, the error is
                // shown, and the editor reopens with the rejected text. Totals are not redrawn,
                // since nothing changed.
                if (!parsed) {
                    showLine(row);
                    say(error);
                    retypeAmount(row, item->column(), text.trimmed());
                    return;
                }
                value = *parsed;
            }
            (item->column() == kColDebit ? line.debit : line.credit) = value;
            break;
        }
        default:
            return;
    }
    showLine(row);
    showTotals();
}

namespace {

bool wholeNumber(const QString& text) {
    // Empty text is no number. "1001" passes, and "10a" fails.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

void VoucherWindow::updateCompletion(int column, const QString& typed) {
    const QString text = typed.trimmed();
    // An emptied editor hides the list.
    if (text.isEmpty()) {
        completionBox_->hide();
        return;
    }
    // A code typed as digits, or a quote, leaves the list as it is.
    if (column == kColCode && (wholeNumber(text) || text.contains(QLatin1Char('\'')))) return;
    const MatchMode mode = matchModeFromSetting(matchSetting_);
    completion_->clear();
    try {
        if (column == kColCode) {
            // The mnemonic is padded to 6 characters; the cache's long name is preferred; the code
            // itself goes under Qt::UserRole for takeCompletion.
            for (const AccountHit& hit : searchAccounts(db_, text.toStdString(), mode)) {
                const std::string* name = names_.longName(hit.code);
                auto* item = new QListWidgetItem(qs(hit.mnemonic).leftJustified(6) +
                                                 QLatin1Char(' ') + qs(name ? *name : hit.name));
                item->setData(Qt::UserRole, qs(hit.code));
                completion_->addItem(item);
            }
        } else {
            // The phrase code is padded to 10 characters, and the trimmed phrase text is what gets
            // taken.
            for (const Phrase& p : searchPhrases(db_, text.toStdString(), mode)) {
                auto* item = new QListWidgetItem(qs(p.code).leftJustified(10) + QLatin1Char(' ') +
                                                 qs(p.text));
                item->setData(Qt::UserRole, qs(trimBlanks(p.text)));
                completion_->addItem(item);
            }
        }
    } catch (const std::exception& e) {
        // If the search fails, the list keeps whatever entries were added before the error.
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.DBGrid1KeyUp--") + e.what());
    }
    // The column is recorded so that takeCompletion hands the list only to the column it was built
    // for.
    completionColumn_ = column;
    completionBox_->setVisible(completion_->count() > 0);
    if (completion_->count() > 0) completion_->setCurrentRow(0);
}

bool VoucherWindow::completionKey(QKeyEvent* key, QLineEdit* editor) {
    if (!completionBox_->isVisible() || !editor) return false;
    // Only Up and Down are taken, and only while the list is visible.
    if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return false;
    const int step = key->key() == Qt::Key_Up ? -1 : 1;
    completion_->setCurrentRow(
        std::clamp(completion_->currentRow() + step, 0, completion_->count() - 1));
    const QString entry = completion_->currentItem()->text();
    // The editor gets the entry's text up to its first space. For an entry "ABC    name" it shows
    // "ABC"; an entry with no space is copied whole.
    editor->setText(entry.left(entry.indexOf(QLatin1Char(' '))));
    return true;
}

std::optional<std::string> VoucherWindow::takeCompletion(int column) {
    const bool shown = completionBox_->isVisible() && completionColumn_ == column;
    // The list is always hidden, whether or not something is taken.
    completionBox_->hide();
    if (!shown || !completion_->currentItem()) return std::nullopt;
    return completion_->currentItem()->data(Qt::UserRole).toString().toStdString();
}

std::string VoucherWindow::resolveMnemonic(const std::string& code) {
    // Empty or all-digit text is taken to be a code already and returned unchanged.
    if (code.empty() || wholeNumber(qs(code))) return code;
    try {
        const auto hits = searchAccounts(db_, code, MatchMode::Equal);
        // Otherwise the first exact match's code is used; no match, or an error, keeps the text as
        // typed.
        if (!hits.empty()) return hits.front().code;
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.DBGrid1ColExit--") + e.what());
    }
    return code;
}

bool VoucherWindow::pickAccount(int row, int column) {
    // This acts only on an empty account cell of an existing line; any other cell lets Enter do
    // something else.
    if (column != kColCode || row < 0 || row >= static_cast<int>(draft_.lines.size()) ||
        !trimBlanks(draft_.lines[static_cast<std::size_t>(row)].code).empty())
        return false;
    if (openAccountPicker(row)) {
        grid_->advance();
        accountChosen(row);
    }
    // true even when the picker was cancelled, so Enter does nothing more on that cell.
    return true;
}

bool VoucherWindow::openAccountPicker(int row) {
    ChartWindow chart(ui_, db_, session_, this);
    // The chart opens in PickDetail mode, with any typed code preselected.
    chart.setMode(ChartWindow::PickDetail);
    const QString typed = qs(trimBlanks(draft_.lines[static_cast<std::size_t>(row)].code));
    if (!typed.isEmpty()) chart.selectTypedCode(typed);
    chart.exec();
    // Accounts may have been added or renamed in the chart.
    reloadNames();
    activateWindow();
    grid_->setFocus();
    const std::string code = chart.pickedCode().toStdString();
    if (code.empty()) return false;  // nothing picked: the cursor stays
    VoucherLine& line = draft_.lines[static_cast<std::size_t>(row)];
    // The picked code is written even when it has sub-accounts; the refusal below then leaves it
    // in the cell.
    if (code != trimBlanks(line.code)) setLineAccount(line, code);
    showLine(row);
    try {
        if (!DetailAccounts::load(db_).isDetail(code)) {
            say(kMsgPickDetailAccount);
            return false;
        }
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.DBGrid1EditButtonClick--") + e.what());
        return false;
    }
    return true;
}

void VoucherWindow::retypeAmount(int row, int column, const QString& typed) {
    // The editor is reopened through the event queue, after the cellEdited call that rejected the
    // amount has returned.
    QMetaObject::invokeMethod(
        this,
        [this, row, column, typed] {
            focusLine(row, column);
            grid_->editItem(grid_->item(row, column));
            // If an editor is found, the rejected text is put back in it, selected for retyping.
            if (auto* editor = qobject_cast<QLineEdit*>(grid_->indexWidget(grid_->currentIndex()))) {
                editor->setText(typed);
                editor->selectAll();
            }
        },
        Qt::QueuedConnection);
}

bool VoucherWindow::pickSummary(int row, int column) {
    // This acts only on an empty summary of an existing line.
    if (column != kColSummary || row < 0 || row >= static_cast<int>(draft_.lines.size()) ||
        !trimBlanks(draft_.lines[static_cast<std::size_t>(row)].summary).empty())
        return false;
    PhraseWindow phrases(ui_, db_, PhraseWindow::Mode::Pick, this);
    phrases.exec();
    activateWindow();
    grid_->setFocus();
    // An empty pick leaves the line unchanged and the cursor where it was, yet Enter still counts
    // as handled.
    if (phrases.picked().empty()) return true;
    draft_.lines[static_cast<std::size_t>(row)].summary =
        cutToCharacters(phrases.picked(), kSummaryTypedChars);
    showLine(row);
    grid_->advance();
    return true;
}

void VoucherWindow::reloadNames() {
    try {
        // If loading fails, names_ keeps the cache it had.
        names_ = AccountNameCache::load(db_, CodeStructure::read(db_));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.FormShow--") + e.what());
    }
    // The chart may also have changed which dimensions an account carries.
    loadAuxLists();
    showNames();
}

void VoucherWindow::loadAuxLists() {
    try {
        for (Dimension d : kDimensions)
            auxLists_[static_cast<std::size_t>(d)] = pickerCodes(db_, d);
        auxRules_ = AuxCodeRules::load(db_, false);
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.FormActivate--") + e.what());
    }
}

void VoucherWindow::askAuxCodes(int row, std::array<bool, 4> shown, bool projectOnly) {
    if (row < 0 || row >= static_cast<int>(draft_.lines.size())) return;
    // The lists are reloaded so that codes added elsewhere since the last load appear in the
    // dialog.
    loadAuxLists();
    // The dialog edits the draft's line in place.
    AuxCodesDialog(draft_.lines[static_cast<std::size_t>(row)], auxLists_, shown,
                   projectOnly ? AuxCodesDialog::Kind::Project : AuxCodesDialog::Kind::Codes, this)
        .exec();
    // The keyboard goes on in the grid where it was.
    activateWindow();
    grid_->setFocus();
    showInfo();
}

void VoucherWindow::infoClicked(std::size_t item) {
    grid_->commitPendingEdit();
    const int row = currentLine();
    if (row < 0 || row >= static_cast<int>(draft_.lines.size())) return;
    VoucherLine& line = draft_.lines[static_cast<std::size_t>(row)];
    // Slots 0 and 1 open the foreign amount dialog, slot 3 the project dialog, and slots 2, 4 and
    // 5 the codes dialog.
    if (item < kInfoFirstCode) {
        ForeignAmountDialog(line, this).exec();
    } else if (item == kInfoProject) {
        // With no dimensions marked, the dialog is of the Project kind.
        askAuxCodes(row, {}, true);
    } else {
        // The lists of the account's dimensions, and of any code the line has besides.
        std::array<bool, 4> shown = auxRules_.carriedBy(line.code).carried;
        const auto codes = lineAuxCodes(std::as_const(line));
        for (std::size_t d = 0; d < shown.size(); ++d)
            shown[d] = shown[d] || !trimBlanks(*codes[d]).empty();
        askAuxCodes(row, shown, false);
    }
    showLine(row);
    showTotals();
    showInfo();
}

void VoucherWindow::reloadNamesFor(const std::string& code) {
    // Only all-digit codes missing from the cache can trigger a reload.
    if (!wholeNumber(qs(code)) || names_.longName(code)) return;
    try {
        const CodeStructure codes = CodeStructure::read(db_);
        // The whole cache is reloaded only when CodeStructure::levelOf gives the code a non-zero
        // level.
        if (codes.levelOf(code) != 0) reloadNames();
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.DBGrid1ColExit--") + e.what());
    }
}

bool VoucherWindow::wantsQuantity(int row, int column) {
    if (!isAmountColumn(column) || row < 0 || row >= static_cast<int>(draft_.lines.size()) ||
        draft_.mode == EntryMode::Review || !draft_.date)
        return false;
    const VoucherLine& line = draft_.lines[static_cast<std::size_t>(row)];
    // A cell whose other side already has an amount doesn't ask; e.g. the debit cell of a line
    // with credit 50.00.
    if (!(column == kColDebit ? line.credit : line.debit).isZero()) return false;
    const std::string code = trimBlanks(line.code);
    try {
        return !code.empty() && isQuantityAccount(db_, code);
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.kmCountShow--") + e.what());
        return false;
    }
}

void VoucherWindow::askQuantity(int row, int column) {
    VoucherLine& line = draft_.lines[static_cast<std::size_t>(row)];
    const bool debitSide = column == kColDebit;
    try {
        // The number of price decimals comes from priceFormat_ and is used for both the entry
        // start and the dialog.
        const int decimals = priceDecimals(priceFormat_);
        QuantityStart start = startQuantityEntry(
            db_, trimBlanks(line.code), static_cast<int>(draft_.date->year()),
            static_cast<int>(static_cast<unsigned>(draft_.date->month())),
            debitSide ? line.debitQuantity : line.creditQuantity, debitSide, decimals);
        QuantityDialog dialog(ui_, start, decimals, this);
        // A cancelled dialog, or one that gives no amount, leaves the line unchanged.
        if (dialog.exec() != QDialog::Accepted) return;
        const auto amount = dialog.amount();
        if (!amount) return;
        applyQuantity(line, debitSide, *amount, dialog.quantity(), dialog.unitPrice(),
                      dialog.unitPriceText().toStdString(), dialog.unit());
        // After applyQuantity, the summary is cut back to kSummaryTypedChars characters.
        line.summary = cutToCharacters(line.summary, kSummaryTypedChars);
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.kmCountShow--") + e.what());
        return;
    }
    showLine(row);
    showTotals();
    showInfo();
}

void VoucherWindow::accountChosen(int row) {
    if (row < 0 || row >= static_cast<int>(draft_.lines.size())) return;
    VoucherLine& line = draft_.lines[static_cast<std::size_t>(row)];
    std::optional<AccountRecord> account;
    try {
        const std::string typed = trimBlanks(line.code);
        account = readAccount(db_, typed);
        // The code is either missing from the accounts or has sub-accounts.
        if (!account || hasSubAccounts(db_, account->code)) {
            // A number that is no detail account: the picker, at once.
            if (typed.empty() || !wholeNumber(qs(typed))) return;
            // The missing-account message shows first, then the picker opens.
            if (!account) say(kMsgNoSuchAccount);
            if (!openAccountPicker(row)) return;
            // The account is read again for the code the picker wrote into the line.
            account = readAccount(db_, trimBlanks(line.code));
            if (!account) return;
        }
        // A line that already has a rate keeps it. Otherwise the currency's rateMicros is divided
        // by kRateScale.
        if (account->foreignCurrency && line.rate == 0)
            if (auto currency = findCurrency(db_, account->currency))
                line.rate =
                    static_cast<double>(currency->rateMicros) / static_cast<double>(kRateScale);
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.DBGrid1ColExit--") + e.what());
        return;
    }
    // A foreign-currency account opens the foreign amount dialog before the dimension codes.
    if (account->foreignCurrency) {
        ForeignAmountDialog(line, this).exec();
        showLine(row);
        showTotals();
    }
    // Then the codes of the dimensions the account carries, and only those.
    const std::array<bool, 4> carried{account->department, account->project, account->partner,
                                      account->statistics};
    // The codes dialog opens only when the account carries at least one dimension.
    if (carried[0] || carried[1] || carried[2] || carried[3]) askAuxCodes(row, carried, false);
    showInfo();
}

void VoucherWindow::startNew() {
    try {
        // A new voucher is dated after the last voucher saved in this window, or the login date
        // before any save. If this fails, the old draft stays, and nothing is redrawn.
        draft_ = startNewVoucher(ctx_, lastDate_.value_or(session_.loginDate), today());
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.max_pzbh--") + e.what());
        return;
    }
    showDraft();
    // The cursor starts in the attachment count or on the first summary, as the settings say.
    if (cursorOnAttachments_) {
        attachments_->setFocus();
        attachments_->selectAll();
    } else {
        focusLine(0, kColSummary);
    }
}

void VoucherWindow::startGenerated(VoucherDraft draft) {
    // A generated draft is always entered as new, whatever mode it came with.
    draft.mode = EntryMode::New;
    draft_ = std::move(draft);
    showDraft();
    focusLine(0, kColSummary);
}

bool VoucherWindow::openStored(const VoucherKey& key, EntryMode mode) {
    try {
        OpenedVoucher opened = openVoucher(db_, key, mode);
        // When the voucher can't be opened, the outcome's message is shown and draft_ stays
        // untouched.
        if (!opened.draft) {
            say(opened.outcome.message);
            return false;
        }
        draft_ = std::move(*opened.draft);
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.searth_one_pz--") + e.what());
        return false;
    }
    showDraft();
    focusLine(0, kColSummary);
    return true;
}

void VoucherWindow::numberEntered() {
    const int typed = number_->text().toInt();
    // The typed number names the voucher to show, not a change of this one.
    draft_.number = draft_.savedKey ? draft_.savedKey->number : shownNumber_;
    grid_->commitPendingEdit();
    // Showing voucher 12 and typing 15: the draft goes back to 12, any unsaved edits are settled,
    // and then voucher 15 of the date field's year and month is opened.
    const LeaveResult left = settleBeforeLeaving(ctx_, draft_, LeaveKind::Navigate, asker());
    if (left.save) showSaveResult(*left.save);
    if (!left.proceed) return;
    const QDate d = date_->date();
    if (!openStored({d.year(), d.month(), typed}, EntryMode::Change)) {
        // If opening fails, voucher 12 is drawn again and the number field keeps focus.
        showDraft();
        number_->setFocus();
    }
}

void VoucherWindow::dateEdited() {
    if (showing_) return;
    try {
        // changeDate may give the draft a new number. If it throws, the number shown below is the
        // one the draft still has.
        changeDate(ctx_, draft_, fromQDate(date_->date()));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_kjpz.max_pzbh--") + e.what());
    }
    showing_ = true;
    number_->setText(QString::number(draft_.number));
    // shownNumber_ follows the number that the date change gave.
    shownNumber_ = draft_.number;
    showing_ = false;
}

void VoucherWindow::showSaveResult(const SaveResult& r) {
    // Any saved status marks the window changed, and the draft is always redrawn.
    if (r.saved()) changed_ = true;
    showDraft();
    // A failed write has gone to the error log and the error window already.
    if (r.status == SaveStatus::Saved || r.status == SaveStatus::Refused) say(r.outcome.message);
    // A line the save points at gets the cursor, on its account cell or on its debit cell.
    if (r.line >= 0) focusLine(r.line, r.focus == FocusColumn::Account ? kColCode : kColDebit);
}

bool VoucherWindow::save() {
    grid_->commitPendingEdit();
    const SaveResult r = saveVoucher(ctx_, draft_, asker());
    // The saved date becomes the date of the next new voucher.
    if (r.saved() && draft_.date) lastDate_ = *draft_.date;
    showSaveResult(r);
    return r.saved();
}

bool VoucherWindow::saveAndNew() {
    // Without voucher rights, nothing is saved.
    if (!ctx_.voucherRight) {
        say(kMsgNoVoucherRight);
        return false;
    }
    grid_->commitPendingEdit();
    const SaveResult r = saveVoucher(ctx_, draft_, asker());
    // Only the Saved status starts the next voucher; any other status shows its result and stays.
    if (r.status != SaveStatus::Saved) {
        showSaveResult(r);
        return false;
    }
    changed_ = true;
    if (draft_.date) lastDate_ = *draft_.date;
    // The number is taken before startNew replaces the draft, e.g. giving "第12号凭证:" followed by
    // the save's message.
    const int number = draft_.number;
    startNew();
    status_->setText(QStringLiteral("第%1号凭证:%2").arg(number).arg(qs(r.outcome.message)));
    return true;
}

void VoucherWindow::remove() {
    grid_->commitPendingEdit();
    const DeleteResult r = deleteVoucher(ctx_, draft_, asker());
    say(r.outcome.message);
    if (r.deleted) changed_ = true;
    // After a delete, either the voucher the core names is opened, with a new voucher as fallback,
    // or a new voucher starts.
    if (r.show) {
        if (!openStored(*r.show, EntryMode::Change)) startNew();
    } else if (r.startNew) {
        startNew();
    }
}

void VoucherWindow::newVoucher() {
    if (!ctx_.voucherRight) {
        say(kMsgNoVoucherRight);
        return;
    }
    grid_->commitPendingEdit();
    const LeaveResult left = settleBeforeLeaving(ctx_, draft_, LeaveKind::NewVoucher, asker());
    if (left.save) showSaveResult(*left.save);
    // A new voucher starts only when settling the current edits allows it.
    if (left.proceed) startNew();
}

void VoucherWindow::go(Navigation where) {
    grid_->commitPendingEdit();
    NavigateResult r = navigate(ctx_, draft_, where, asker());
    if (r.save) showSaveResult(*r.save);
    if (r.draft) draft_ = std::move(*r.draft);
    // The draft is redrawn even when navigation didn't move; the cursor goes to the first line
    // only after a move.
    showDraft();
    if (r.moved) focusLine(0, kColSummary);
}

bool VoucherWindow::pastLastLine() {
    // The draft's rules may refuse another line; the refusal is shown and false returned.
    const Outcome o = addLine(ctx_, draft_);
    if (!o.ok) {
        say(o.message);
        return false;
    }
    showDraft();
    return true;
}

void VoucherWindow::addLineAction() {
    grid_->commitPendingEdit();
    // After a line is added, the cursor goes to the summary of the grid's last row.
    if (pastLastLine()) focusLine(grid_->rowCount() - 1, kColSummary);
}

void VoucherWindow::deleteLineAction() {
    grid_->commitPendingEdit();
    const int row = currentLine();
    // With no current line, row is -1; focusLine then clamps it to the first row.
    const Outcome o = deleteLine(ctx_, draft_, row, asker());
    if (!o.ok) say(o.message);
    showDraft();
    focusLine(row, kColSummary);
}

void VoucherWindow::swapAction() {
    onCurrentLine([this](int row) { swapLine(draft_, row); });
}

void VoucherWindow::balanceAction() {
    onCurrentLine([this](int row) { balanceLine(draft_, row); });
}

void VoucherWindow::onCurrentLine(const std::function<void(int)>& tool) {
    grid_->commitPendingEdit();
    const int row = currentLine();
    // A tool runs only on an existing line; only that line and the totals are redrawn.
    if (row < 0 || row >= static_cast<int>(draft_.lines.size())) return;
    tool(row);
    showLine(row);
    showTotals();
}

void VoucherWindow::copy() {
    grid_->commitPendingEdit();
    // Empty lines are removed and the draft redrawn first. The copy stops when removeEmptyLines
    // returns true, or when the voucher was never saved.
    const bool empty = removeEmptyLines(draft_);
    showDraft();
    if (empty || !draft_.savedKey) return;

    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("Tzw_copy"));
    dialog.setWindowTitle(QStringLiteral("凭证复制"));
    auto* target = new DateField(QDate::currentDate(), &dialog);
    auto* ok = new QPushButton(QStringLiteral("确定&Y"), &dialog);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("选择将凭证复制到日期："), &dialog));
    layout->addWidget(target);
    layout->addLayout(okCancelRow(ok, cancel));
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return;

    // copyVoucher gets only the saved key and the target date.
    const CopyResult r = copyVoucher(ctx_, *draft_.savedKey, fromQDate(target->date()), asker());
    say(r.outcome.message);
    if (r.copy) changed_ = true;
}

void VoucherWindow::print() {
    grid_->commitPendingEdit();
    const bool modified = isModified(draft_);
    showDraft();
    // A modified draft isn't printed; the user is asked to save first.
    if (modified) {
        say(kMsgSaveBeforePrint);
        return;
    }
    PrintRequest request;
    request.source = kVoucherFormSource;
    request.accountSetName = session_.setName;
    request.printDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    Voucher shown;
    const QDate d = date_->date();
    // The printed key takes its year and month from the date field and its number from the draft.
    shown.key = {d.year(), d.month(), draft_.number};
    shown.date = fromQDate(d);
    shown.attachments = draft_.attachments;
    shown.maker = draft_.maker;
    shown.reviewer = draft_.reviewer;
    shown.poster = draft_.poster;
    for (const VoucherLine& line : draft_.lines)
        if (!line.empty()) shown.lines.push_back(line);
    try {
        const BatchPrintSettings settings =
            readBatchPrintSettings(IniFile::load(ui_.home.configFile()));
        request.data =
            voucherFormTable(shown, names_, voucherFormSigners(settings, session_.setName));
    } catch (const std::exception& e) {
        if (ui_.reportError) ui_.reportError(this, QStringLiteral("Tzw_kjpz.print--") + e.what());
        return;
    }
    PrintWindow(ui_.boxes, ui_.errorSink(this), db_, std::move(request), ui_.home.tempFolder(),
                this)
        .exec();
}

void VoucherWindow::splitCashFlow() {
    grid_->commitPendingEdit();
    // Without a split handler, the button only commits the pending edit.
    if (!ui_.splitCashFlow) return;
    const bool shown = ui_.splitCashFlow(this, db_, draft_);
    showDraft();  // lines without account are gone
    // The split marks the voucher's lines: show them as stored now.
    if (shown && draft_.savedKey) openStored(*draft_.savedKey, draft_.mode);
}

void VoucherWindow::calculator() {
    for (const char* program :
         {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "mate-calc", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromUtf8(program));
        // The first calculator found that also starts is used, and the search ends there.
        if (!path.isEmpty() && QProcess::startDetached(path, {})) return;
    }
    ui_.boxes.info(this, QStringLiteral("没有找到计算器程序"));
}

bool VoucherWindow::mayLeave() {
    grid_->commitPendingEdit();
    // The close question of every editing window: 是 saves (and stays when that
    // fails), 否 drops the edits, 取消 stays. A voucher without lines has
    // nothing to keep.
    const bool leaves = mayClose(
        ui_.boxes, this, isModified(draft_),
        [this] {
            const SaveResult r = saveVoucher(ctx_, draft_, asker());
            showSaveResult(r);
            // A save that finds nothing to save also lets the window close.
            return r.saved() || r.status == SaveStatus::Nothing;
        },
        qs(kMsgAskSaveOnLeave), qs(kCaptionConfirm));
    // When the window stays, the draft is redrawn.
    if (!leaves) showDraft();
    return leaves;
}

void VoucherWindow::reject() {
    // QDialog routes Esc through reject as well, so the close question also guards Esc and 退出.
    if (mayLeave()) QDialog::reject();
}

}  // namespace chenglan::ui
