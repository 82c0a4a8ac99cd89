/*
 * Helpers shared by the voucher-line lists. One set hides the month columns, one opens a line on
 * Enter or double-click, and one shows a stored voucher modally in the voucher window. EnterOpens
 * is the event filter behind the Enter key.
 */
#include "ui/vouchers/voucher_line_lists.h"

#include <QAbstractItemView>
#include <QKeyEvent>

#include "ui/vouchers/voucher_window.h"

namespace chenglan::ui {
namespace {

class EnterOpens : public QObject {
  public:
    EnterOpens(QObject* parent, std::function<void()> open)
        : QObject(parent), open_(std::move(open)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return and Enter are consumed after running open; every other key passes on
            // unchanged.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                open_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> open_;
};

}  // namespace

void hideListedMonth(QTableView* view, const DataTable& lines) {
    for (const char* field : {"kjnf", "kjyf"}) {
        const int column = lines.columnIndex(field);
        if (column >= 0) view->setColumnHidden(column, true);
    }
}

void openLineOnEnterOrDoubleClick(QAbstractItemView* view, std::function<void()> open) {
    // The filter is parented to the view, so it is destroyed along with it.
    view->installEventFilter(new EnterOpens(view, open));
    QObject::connect(view, &QAbstractItemView::doubleClicked, view, [open] { open(); });
}

bool showListedVoucher(UiContext& ui, Database& db, const Session& session,
                       const Settings& settings, const VoucherKey& key, EntryMode mode,
                       QWidget* parent, const std::function<void(VoucherWindow&)>& beforeShow) {
    VoucherWindow voucher(ui, db, session, settings, parent);
    // If the voucher cannot be opened, no window shows, and false tells the list it need not
    // reload.
    if (!voucher.openStored(key, mode)) return false;
    // beforeShow runs after the voucher is loaded and before exec blocks, so a caller can inspect
    // or close the window.
    if (beforeShow) beforeShow(voucher);
    voucher.exec();
    return voucher.vouchersChanged();
}

}  // namespace chenglan::ui
