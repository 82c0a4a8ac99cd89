#include "ui/vouchers/voucher_line_lists.h"

#include "ui/vouchers/voucher_window.h"

namespace chenglan::ui {

bool showListedVoucher(UiContext& ui, Database& db, const Session& session,
                       const Settings& settings, const VoucherKey& key, EntryMode mode,
                       QWidget* parent, const std::function<void(VoucherWindow&)>& beforeShow) {
    VoucherWindow voucher(ui, db, session, settings, parent);
    if (!voucher.openStored(key, mode)) return false;
    if (beforeShow) beforeShow(voucher);
    voucher.exec();
    return voucher.vouchersChanged();
}

}  // namespace chenglan::ui
