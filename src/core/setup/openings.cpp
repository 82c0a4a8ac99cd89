/*
 * Loads one year's opening figures from accountcount joined with iteminfo into a vector ordered by
 * code, links them into a tree by indexes, and applies edits in memory. load reads the records,
 * links the tree and only then reads the started mark. That mark and the year decide the rights
 * every edit checks through editable. Each setter validates, then recomputes the derived balance.
 * setAmounts and setQuantityOpening also roll the change up the ancestor chain, restoring the
 * whole vector if a Money overflow escapes. modified_ records that a figure actually changed.
 */
#include "core/setup/openings.h"

#include <charconv>
#include <map>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"

namespace chenglan {
namespace {

// Each flag equal to 1 adds its label and a "|"; example: wbhs 1 and bmhs 1 give "外币核算|部门核算|".
std::string auxiliaryText(const Statement& st) {
    std::string text;
    if (st.integer("wbhs") == 1) text += "外币核算|";
    if (st.integer("bmhs") == 1) text += "部门核算|";
    if (st.integer("xmhs") == 1) text += "项目核算|";
    if (st.integer("khhs") == 1) text += "往来单位核算|";
    if (st.integer("tjhs") == 1) text += "统计核算|";
    return text;
}

}  // namespace

// from_chars accepts neither leading spaces nor '+', so both are skipped first. It reads the
// longest numeric prefix: " +12.5" gives 12.5 and "12kg" gives 12, while empty text or "abc" gives
// 0.
double openingQuantity(std::string_view yl3) {
    double value = 0;
    const char* first = yl3.data();
    const char* last = first + yl3.size();
    while (first < last && *first == ' ') ++first;
    if (first < last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    (void)end;
    return ec == std::errc() ? value : 0;
}

// Example: ncye 100, ljjf 30, ljdf 20 give 110 for a debit account and 90 for a credit one. Any
// direction other than 1 is treated as credit.
Money openingBalance(int direction, Money ncye, Money ljjf, Money ljdf) {
    return direction == 1 ? ncye + ljjf - ljdf : ncye - ljjf + ljdf;
}

Outcome checkOpeningYear(const AccountSetInfo& info, int year) {
    if (year < info.startYear) return Outcome::failure(kMsgYearBeforeStart);
    if (year > info.currentYear) return Outcome::failure(kMsgYearAfterCurrent);
    return Outcome::success();
}

// A started year, or any year but the current one, allows no edit at all. Otherwise the year
// opening is editable, and the accumulated figures are editable unless the set began in January of
// that very year.
OpeningRights openingRights(const AccountSetInfo& info, int year, bool started) {
    if (started || year != info.currentYear) return {false, false};
    // Starting in January leaves nothing accumulated before the start month.
    const bool januaryStart = year == info.startYear && info.startMonth == 1;
    return {true, !januaryStart};
}

OpeningSet OpeningSet::load(Database& db, int year, ErrorSink onError) {
    return load(db, readAccountSetInfo(db), year, std::move(onError));
}

OpeningSet OpeningSet::load(Database& db, const AccountSetInfo& info, int year, ErrorSink onError) {
    OpeningSet set(db, info, year, std::move(onError));
    set.readRecords();
    set.buildTree();
    set.started_ = isOpeningStarted(db, year);
    return set;
}

void OpeningSet::readRecords() {
    // The sort by itembm gives the record order that buildTree relies on to meet parents before
    // their children.
    Statement st = db_->prepare(
        "SELECT a.itembm, a.ncye, a.ljjf, a.ljdf, a.wbncye, a.wbljjf, a.wbljdf, a.yl3, a.yl5, "
        "b.itemmc, b.jhd, b.zl, b.kmjc, b.id, b.parent, b.wbhs, b.bmhs, b.xmhs, b.khhs, b.tjhs, "
        "b.yl4 AS slz FROM accountcount a, iteminfo b "
        "WHERE a.kjnf = ? AND a.itembm = b.itembm ORDER BY a.itembm, b.kmjc");
    st.bind(1, year_);
    records_.clear();
    while (st.step()) {
        OpeningRecord r;
        r.code = st.text("itembm");
        r.name = st.text("itemmc");
        r.id = st.integer("id");
        r.parent = st.isNull("parent") ? -1 : st.integer("parent");
        r.level = st.integer("kmjc");
        r.accountClass = st.integer("zl");
        // Any jhd other than 1 is stored as 0, so every later test sees only 1 (debit) or 0
        // (credit).
        r.direction = st.integer("jhd") == 1 ? 1 : 0;
        r.ncye = st.money("ncye");
        r.ljjf = st.money("ljjf");
        r.ljdf = st.money("ljdf");
        r.opening = openingBalance(r.direction, r.ncye, r.ljjf, r.ljdf);
        r.wbncye = st.money("wbncye");
        r.wbljjf = st.money("wbljjf");
        r.wbljdf = st.money("wbljdf");
        r.wbOpening = openingBalance(r.direction, r.wbncye, r.wbljjf, r.wbljdf);
        r.auxiliary = auxiliaryText(st);
        r.foreign = st.integer("wbhs") == 1;
        r.quantity = openingQuantity(st.text("yl3"));
        r.quantityBalance = st.real("yl5");
        r.quantityAccount = st.integer("slz") == 1;
        records_.push_back(std::move(r));
    }
}

void OpeningSet::buildTree() {
    // Parents come first in code order; a parent not placed yet (or none)
    // makes the record a top node rather than losing it.
    std::map<int, std::size_t> placed;
    top_.clear();
    for (std::size_t i = 0; i < records_.size(); ++i) {
        OpeningRecord& r = records_[i];
        // placed maps account id to index, so only an already-read record can become a parent. A
        // child's index is therefore always greater than its parent's.
        auto parent = r.parent == -1 ? placed.end() : placed.find(r.parent);
        if (parent == placed.end()) {
            r.parentIndex = -1;
            top_.push_back(i);
        } else {
            r.parentIndex = static_cast<int>(parent->second);
            records_[parent->second].children.push_back(i);
        }
        // With a duplicate id, emplace keeps the first index.
        placed.emplace(r.id, i);
    }
}

std::optional<std::size_t> OpeningSet::indexOf(std::string_view code) const {
    // A linear scan; the first record with the code wins.
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (records_[i].code == code) return i;
    return std::nullopt;
}

const OpeningRecord* OpeningSet::find(std::string_view code) const {
    auto i = indexOf(code);
    return i ? &records_[*i] : nullptr;
}

Outcome OpeningSet::editable(std::size_t index, bool leafOnly) const {
    // The checks run in a fixed order, so a started year reports locked before read-only, and
    // read-only before parent account.
    if (started_) return Outcome::failure(kMsgOpeningLocked);
    if (!rights().yearOpening) return Outcome::failure(kMsgYearReadOnly);
    if (leafOnly && !records_[index].isLeaf()) return Outcome::failure(kMsgParentAccount);
    return Outcome::success();
}

Outcome OpeningSet::setAmounts(std::string_view code, Money ncye, Money ljjf, Money ljdf) {
    auto index = indexOf(code);
    if (!index) return Outcome::failure(kMsgNoSuchAccount);
    if (Outcome ok = editable(*index, true); !ok.ok) return ok;
    OpeningRecord& r = records_[*index];
    // A read-only accumulated figure passes only when it equals the stored one, so callers must
    // resend it unchanged.
    if (!rights().accumulated && (ljjf != r.ljjf || ljdf != r.ljdf))
        return Outcome::failure(kMsgAccumulatedReadOnly);
    if (!openingWithinRange(ncye) || !openingWithinRange(ljjf) || !openingWithinRange(ljdf))
        return Outcome::failure(kMsgAmountTooLarge);
    // An unchanged entry returns success without setting modified_.
    if (ncye == r.ncye && ljjf == r.ljjf && ljdf == r.ljdf) return Outcome::success();
    // An overflow must not leave half a chain updated.
    const std::vector<OpeningRecord> before = records_;
    try {
        r.ncye = ncye;
        r.ljjf = ljjf;
        r.ljdf = ljdf;
        r.opening = openingBalance(r.direction, ncye, ljjf, ljdf);
        rollUp(*index);
    } catch (const MoneyOverflow&) {
        records_ = before;
        // The records are restored before the overflow is rethrown, so the caller sees the
        // exception with the set as it was loaded or last edited.
        throw;
    }
    modified_ = true;
    return Outcome::success();
}

Outcome OpeningSet::setForeign(std::string_view code, Money wbncye, Money wbljjf, Money wbljdf) {
    auto index = indexOf(code);
    if (!index) return Outcome::failure(kMsgNoSuchAccount);
    // leafOnly is false here, so a parent account may also take a foreign opening; nothing sums it
    // from children.
    if (Outcome ok = editable(*index, false); !ok.ok) return ok;
    OpeningRecord& r = records_[*index];
    if (!r.foreign) return Outcome::failure(kMsgNotForeign);
    if (wbncye.isNegative() || wbljjf.isNegative() || wbljdf.isNegative())
        return Outcome::failure(kMsgForeignNegative);
    if (!openingWithinRange(wbncye) || !openingWithinRange(wbljjf) || !openingWithinRange(wbljdf))
        return Outcome::failure(kMsgAmountTooLarge);
    if (wbncye == r.wbncye && wbljjf == r.wbljjf && wbljdf == r.wbljdf) return Outcome::success();
    // Only this record changes, since foreign openings are not rolled up.
    const Money opening = openingBalance(r.direction, wbncye, wbljjf, wbljdf);
    r.wbncye = wbncye;
    r.wbljjf = wbljjf;
    r.wbljdf = wbljdf;
    r.wbOpening = opening;
    modified_ = true;
    return Outcome::success();
}

Outcome OpeningSet::setQuantityOpening(std::string_view code, Money amount, double quantity) {
    auto index = indexOf(code);
    if (!index) return Outcome::failure(kMsgNoSuchAccount);
    if (Outcome ok = editable(*index, true); !ok.ok) return ok;
    OpeningRecord& r = records_[*index];
    if (!r.quantityAccount) return Outcome::failure(kMsgNotQuantity);
    if (!openingWithinRange(amount)) return Outcome::failure(kMsgAmountTooLarge);
    // Strict bounds on both sides; a NaN fails both comparisons and is refused.
    if (!(quantity > -kOpeningQuantityLimit && quantity < kOpeningQuantityLimit))
        return Outcome::failure(kMsgQuantityOutOfRange);
    if (amount == r.ncye && amount == r.opening && quantity == r.quantity)
        return Outcome::success();
    const std::vector<OpeningRecord> before = records_;
    try {
        // The posted quantities stay in the balance; only the opening moves.
        r.quantityBalance += quantity - r.quantity;
        r.quantity = quantity;
        r.ncye = amount;
        // The amount becomes both ncye and the opening; ljjf and ljdf are kept but not subtracted
        // here.
        r.opening = amount;
        rollUp(*index);
    } catch (const MoneyOverflow&) {
        records_ = before;
        throw;
    }
    modified_ = true;
    return Outcome::success();
}

// Example: summed towards debit, a debit child opening 100 and a credit child opening 30 give 70.
// valueAdded changes only the sign of an opposite child's ljjf.
OpeningSet::ChildSums OpeningSet::sumChildren(std::size_t node, int direction,
                                              bool valueAdded) const {
    ChildSums sums;
    for (std::size_t c : records_[node].children) {
        const OpeningRecord& child = records_[c];
        if (child.direction == direction) {
            sums.ncye += child.ncye;
            sums.ljjf += child.ljjf;
            sums.ljdf += child.ljdf;
            sums.opening += child.opening;
            sums.quantity += child.quantity;
        } else {
            sums.ncye -= child.ncye;
            // Input tax is a debit under a credit tax account; its
            // accumulated debit still counts towards the parent's.
            if (valueAdded)
                sums.ljjf += child.ljjf;
            else
                sums.ljjf -= child.ljjf;
            sums.ljdf -= child.ljdf;
            sums.opening -= child.opening;
            sums.quantity -= child.quantity;
        }
    }
    return sums;
}

namespace {

bool valueAddedTax(const OpeningRecord& r) {
    return r.name.find("增值税") != std::string::npos;
}

}  // namespace

// Each ancestor's opening is the sum of its children's openings, not recomputed by openingBalance
// as rollUpEveryParent does. The loop climbs until parentIndex is -1.
void OpeningSet::rollUp(std::size_t edited) {
    const int parentIndex = records_[edited].parentIndex;
    if (parentIndex < 0) return;
    // Every level is compared with the direct parent of the edited account,
    // as the books have always been summed.
    const OpeningRecord& parent = records_[parentIndex];
    const int direction = parent.direction;
    const bool valueAdded = valueAddedTax(parent);
    for (int node = parentIndex; node >= 0; node = records_[node].parentIndex) {
        const ChildSums sums = sumChildren(static_cast<std::size_t>(node), direction, valueAdded);
        OpeningRecord& r = records_[node];
        r.ncye = sums.ncye;
        r.ljjf = sums.ljjf;
        r.ljdf = sums.ljdf;
        r.opening = sums.opening;
        r.quantity = sums.quantity;
    }
}

void OpeningSet::rollUpEveryParent() {
    // Parents come before their children: from the end, every child is
    // final before its parent is summed.
    for (std::size_t i = records_.size(); i-- > 0;) {
        OpeningRecord& r = records_[i];
        // Leaves keep their figures. A parent's opening is recomputed by its own direction from
        // the summed ncye, ljjf and ljdf.
        if (r.isLeaf()) continue;
        const ChildSums sums = sumChildren(i, r.direction, valueAddedTax(r));
        r.ncye = sums.ncye;
        r.ljjf = sums.ljjf;
        r.ljdf = sums.ljdf;
        r.opening = openingBalance(r.direction, sums.ncye, sums.ljjf, sums.ljdf);
        r.quantity = sums.quantity;
    }
    // Set even when no figure changed.
    modified_ = true;
}

std::optional<std::string> OpeningSet::locate(std::string_view entry) const {
    // A code must also be in this year's records, or nothing is returned. For a mnemonic shared by
    // several accounts, the ORDER BY makes the lowest code the one read.
    if (entry.empty()) return std::nullopt;
    std::string code(entry);
    if (!isNumber(entry)) {
        Statement st =
            db_->prepare("SELECT itembm FROM iteminfo WHERE shortmc = ? ORDER BY itembm");
        st.bind(1, entry);
        if (!st.step()) return std::nullopt;
        code = st.text(0);
    }
    if (!find(code)) return std::nullopt;
    return code;
}

}  // namespace chenglan
