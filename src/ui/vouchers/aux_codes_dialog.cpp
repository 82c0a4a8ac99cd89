/*
 * Builds the auxiliary-codes picker. Each AuxCodeList holds a copy of one dictionary, an empty
 * entry that is always present, and a search line: typing there hides entries that do not match,
 * and the arrow keys drive the list. AuxCodesDialog creates a list for each shown dimension from
 * the line's current codes and chains their search lines in tab order. On accept it writes each
 * shown list's choice back into the VoucherLine, and the codes of dimensions not shown are left
 * untouched.
 */
#include "ui/vouchers/aux_codes_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/auxiliary/aux_picker_codes.h"
#include "core/vouchers/aux_codes.h"

namespace chenglan::ui {

namespace {

// Each entry stores its code and its position in codes_, so filter can match a dictionary entry by
// its name as well.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;  // into the codes; -1 for entries of no dictionary row

constexpr std::array<const char*, 4> kListCaptions = {"部门核算", "项目核算", "往来单位",
                                                      "统计核算"};

// The code is padded to eight characters before the name, so short codes line up in a column. With
// a null list the item is created unattached, ready for insertItem.
QListWidgetItem* entry(QListWidget* list, const std::string& code, const std::string& name,
                       int index) {
    auto* item = new QListWidgetItem(
        QString::fromStdString(code).leftJustified(8) + QString::fromStdString(name), list);
    item->setData(kCodeRole, QString::fromStdString(code));
    item->setData(kIndexRole, index);
    return item;
}

}  // namespace

AuxCodeList::AuxCodeList(const QString& caption, const std::vector<AuxCode>& codes,
                         const std::string& current, QWidget* parent)
    : QWidget(parent), codes_(codes), current_(current) {
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("输入编码或名称"));
    list_ = new QListWidget(this);
    // The typing line keeps the focus; the arrows move the list from there.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setMinimumWidth(220);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, this));
    layout->addWidget(search_);
    layout->addWidget(list_);

    // The empty entry takes the code off the line.
    entry(list_, "", "", -1);
    // An empty current code counts as known, since the empty entry already stands for it.
    bool known = current.empty();
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        entry(list_, codes_[i].code, codes_[i].name, static_cast<int>(i));
        known = known || codes_[i].code == current;
    }
    // A code no longer in the dictionary stays on offer until another is chosen.
    if (!known) list_->insertItem(1, entry(nullptr, current, "", -1));
    // Selects the entry whose code equals the line's; if codes repeat, the last matching row stays
    // selected.
    for (int r = 0; r < list_->count(); ++r)
        if (list_->item(r)->data(kCodeRole).toString().toStdString() == current)
            list_->setCurrentRow(r);

    search_->installEventFilter(this);
    connect(search_, &QLineEdit::textEdited, this, &AuxCodeList::filter);
}

std::string AuxCodeList::chosen() const {
    const QListWidgetItem* item = list_->currentItem();
    // A selected entry that is hidden has been filtered away, so the line's own code is returned
    // instead.
    if (!item || item->isHidden()) return current_;
    return item->data(kCodeRole).toString().toStdString();
}

bool AuxCodeList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                // The list moves its selection over the shown entries only.
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
                QApplication::sendEvent(list_, &copy);
                return true;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AuxCodeList::filter(const QString& typed) {
    const std::string text = typed.trimmed().toStdString();
    int first = -1, exact = -1;
    for (int r = 0; r < list_->count(); ++r) {
        QListWidgetItem* item = list_->item(r);
        const int index = item->data(kIndexRole).toInt();
        const std::string code = item->data(kCodeRole).toString().toStdString();
        // Dictionary entries are matched through pickerMatches on their code and name. The empty
        // entry and an unknown current code are matched on the code alone, with an empty name.
        // Empty typed text shows every entry and leaves the selection alone.
        const bool match =
            text.empty() ||
            (index >= 0 ? pickerMatches(codes_[static_cast<std::size_t>(index)], text)
                        : pickerMatches({code, {}}, text));
        item->setHidden(!match);
        if (!match || text.empty()) continue;
        if (first < 0) first = r;
        if (exact < 0 && code == text) exact = r;
    }
    // A code typed in full wins over an earlier entry whose name contains it.
    if (exact >= 0 || first >= 0) list_->setCurrentRow(exact >= 0 ? exact : first);
}

AuxCodesDialog::AuxCodesDialog(VoucherLine& line, const std::array<std::vector<AuxCode>, 4>& codes,
                               std::array<bool, 4> shown, Kind kind, QWidget* parent)
    : QDialog(parent), line_(line) {
    const bool projectOnly = kind == Kind::Project;
    setObjectName(projectOnly ? QStringLiteral("Txmzd2") : QStringLiteral("Tbmzd2"));
    setWindowTitle(projectOnly ? QStringLiteral("项目选择") : QStringLiteral("辅助核算"));
    // The project kind overrides whatever shown was passed in.
    if (projectOnly) shown = {false, true, false, false};

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    // Read views of the line's four codes, in the same department-to-statistics order as codes and
    // shown.
    const auto current = lineAuxCodes(std::as_const(line_));
    QWidget* previous = nullptr;
    for (std::size_t d = 0; d < lists_.size(); ++d) {
        if (!shown[d]) continue;
        auto* list =
            new AuxCodeList(QString::fromUtf8(kListCaptions[d]), codes[d], *current[d], this);
        lists_[d] = list;
        row->addWidget(list);
        // Enter in any list, or a double-click on an entry, closes with the codes.
        connect(list->searchEdit(), &QLineEdit::returnPressed, this, &QDialog::accept);
        connect(list->list(), &QListWidget::itemActivated, this, &QDialog::accept);
        if (previous) setTabOrder(previous, list->searchEdit());
        previous = list->searchEdit();
    }
    if (!projectOnly) {
        auto* ok = new QPushButton(QStringLiteral("确定"), this);
        // Not auto-default, so Enter in a search line is handled only by returnPressed; the
        // project-only form has no button, and Enter or a double-click is its only way to accept.
        ok->setAutoDefault(false);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(ok, 0, Qt::AlignRight);
    }
    // Focus starts in the first shown list's search line.
    for (AuxCodeList* list : lists_)
        if (list) {
            list->searchEdit()->setFocus();
            break;
        }
}

void AuxCodesDialog::accept() {
    // Writable slots of the line's codes; only the shown lists overwrite theirs.
    const auto codes = lineAuxCodes(line_);
    for (std::size_t d = 0; d < lists_.size(); ++d)
        if (lists_[d]) *codes[d] = lists_[d]->chosen();
    QDialog::accept();
}

}  // namespace chenglan::ui
