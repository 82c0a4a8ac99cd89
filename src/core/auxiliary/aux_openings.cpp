/*
 * Loads, edits and stores the split of one account's year opening over a dimension's codes.
 * loadAuxOpening checks the account, then merges the dictionary's leaf codes with the summed
 * stored balances into code-ordered rows. setBalance and readAuxAmount validate edits.
 * saveAuxOpening checks the account and the year's rights again, then rewrites the table's rows.
 * saveAuxOpeningWithAccount also makes the total the account's opening in the same transaction.
 */
#include "core/auxiliary/aux_openings.h"

#include <map>

#include "core/auxiliary/code_list.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/lookups.h"
#include "core/setup/openings.h"

namespace chenglan {
namespace {

// The switch names every dimension, so the trailing false is reached only for a value outside the
// enum.
bool carries(const AccountLookup& a, Dimension dimension) {
    switch (dimension) {
        case Dimension::Department:
            return a.department;
        case Dimension::Project:
            return a.project;
        case Dimension::Partner:
            return a.partner;
        case Dimension::Statistics:
            return a.statistics;
    }
    return false;
}

// The split's rows as the table holds them: one per code with a balance.
void writeRows(Database& db, const AuxOpeningSplit& split) {
    const DimensionInfo& info = dimensionInfo(split.dimension);
    const std::string table(info.openingTable), code(info.table);
    // Every old row of the account and year is deleted first, so codes cleared to zero or dropped
    // from the split vanish from the table.
    db.execute("DELETE FROM " + table + " WHERE kjnf = ? AND itembm = ?", split.year,
               split.account);
    Statement insert = db.prepare("INSERT INTO " + table + "(kjnf, " + code +
                                  ", itembm, qcye) VALUES (?, ?, ?, ?)");
    for (const AuxOpeningRow& r : split.rows) {
        // Only rows with a code and a non-zero balance are stored.
        if (r.code.empty() || r.balance.isZero()) continue;
        // Resetting lets the one prepared insert be reused for each row.
        insert.reset();
        insert.bindAll(split.year, r.code, split.account, r.balance);
        insert.run();
    }
}

}  // namespace

std::string auxNotCarriedMessage(Dimension dimension) {
    return "该科目不核算" + std::string(dimensionInfo(dimension).caption) + "!";
}

Money AuxOpeningSplit::total() const {
    Money sum;
    for (const AuxOpeningRow& r : rows)
        if (!r.code.empty()) sum += r.balance;
    return sum;
}

AuxOpeningRow* AuxOpeningSplit::find(std::string_view code) {
    for (AuxOpeningRow& r : rows)
        if (r.code == code) return &r;
    return nullptr;
}

Outcome AuxOpeningSplit::setBalance(std::string_view code, Money balance) {
    // An empty code is refused without searching. The lookup comes before the range check, so an
    // unknown code reports the code error even with an oversized amount.
    AuxOpeningRow* row = code.empty() ? nullptr : find(code);
    if (!row) return Outcome::failure(kMsgAuxCodeNotOffered);
    if (!openingWithinRange(balance)) return Outcome::failure(kMsgAmountTooLarge);
    row->balance = balance;
    return Outcome::success();
}

std::optional<std::string> auxOpeningRefusal(Database& db, Dimension dimension,
                                             std::string_view account) {
    const AccountLookup a = lookupAccount(db, account);
    if (!a.errorMessage.empty()) return a.errorMessage;
    if (!a.found()) return std::string(kMsgNoSuchAccount);
    if (!carries(a, dimension)) return auxNotCarriedMessage(dimension);
    if (!a.isLeaf()) return std::string(kMsgParentAccount);
    return std::nullopt;
}

AuxOpeningSplit loadAuxOpening(Database& db, Dimension dimension, std::string_view account,
                               int year, const ErrorSink& onError) {
    AuxOpeningSplit split;
    split.dimension = dimension;
    split.account = account;
    split.year = year;
    split.refusal = auxOpeningRefusal(db, dimension, account);
    // On refusal the split comes back with no rows and no account name.
    if (split.refusal) return split;
    split.accountName = accountLongName(db, readAccountSetInfo(db).codes(), account, onError);

    const DimensionInfo& info = dimensionInfo(dimension);
    std::map<std::string, AuxOpeningRow> rows;
    std::map<std::string, std::string> names;
    for (const AuxCode& c : loadAuxCodes(db, dimension)) {
        names.emplace(c.code, c.name);
        // Only codes marked leaf get a zero row with offered set.
        if (c.leaf) rows.emplace(c.code, AuxOpeningRow{c.code, c.name, Money(), true});
    }
    // A code stored twice for the same account is one balance: both rows count.
    const std::string code(info.table);
    Statement st =
        db.prepare("SELECT " + code + ", SUM(qcye) FROM " + std::string(info.openingTable) +
                   " WHERE kjnf = ? AND itembm = ? AND " + code + " <> '' GROUP BY " + code);
    st.bindAll(year, account);
    while (st.step()) {
        const std::string c = st.text(0);
        // A stored code with no row yet is added with offered false and named from the dictionary
        // when it is still there. For a code that already has a row, the stored sum replaces its
        // zero.
        auto [row, added] = rows.try_emplace(c, AuxOpeningRow{c, {}, Money(), false});
        if (added) {
            const auto name = names.find(c);
            if (name != names.end()) row->second.name = name->second;
        }
        row->second.balance = st.money(1);
    }
    // The std::map hands the rows over in code order.
    for (auto& [c, row] : rows) split.rows.push_back(std::move(row));
    return split;
}

// Only spaces are trimmed. Decimals are tested before parsing, so "1.234" gets the decimals
// message rather than the invalid-amount one.
Outcome readAuxAmount(std::string_view text, Money& amount) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) {
        amount = Money();
        return Outcome::success();
    }
    if (Money::hasMoreThanCents(text)) return Outcome::failure(kMsgAuxAmountDecimals);
    const auto parsed = Money::parseExact(text);
    if (!parsed) return Outcome::failure(kMsgAuxAmountInvalid);
    if (!openingWithinRange(*parsed)) return Outcome::failure(kMsgAmountTooLarge);
    amount = *parsed;
    return Outcome::success();
}

Outcome saveAuxOpening(Database& db, const AccountSetInfo& info, const AuxOpeningSplit& split) {
    // The account may have changed since the split was read.
    auto refusal =
        split.refusal ? split.refusal : auxOpeningRefusal(db, split.dimension, split.account);
    if (refusal) return Outcome::failure(*refusal);
    // Checks run in this order: the account refusal, then the year's lock, then the editing
    // rights.
    const bool started = isOpeningStarted(db, split.year);
    if (started) return Outcome::failure(kMsgOpeningLocked);
    if (!openingRights(info, split.year, started).yearOpening)
        return Outcome::failure(kMsgYearReadOnly);
    // The total becomes the year opening: it must be one the window takes.
    Money total;
    // Each balance and each running total must stay within the openings' range, so an overflowing
    // sum is refused before anything is written.
    for (const AuxOpeningRow& r : split.rows) {
        if (r.code.empty()) continue;
        if (!openingWithinRange(r.balance)) return Outcome::failure(kMsgAmountTooLarge);
        total += r.balance;
        if (!openingWithinRange(total)) return Outcome::failure(kMsgAmountTooLarge);
    }
    // The delete and the inserts commit together.
    Transaction tx(db);
    writeRows(db, split);
    tx.commit();
    return Outcome::success();
}

Outcome saveAuxOpeningWithAccount(Database& db, const AccountSetInfo& info,
                                  const AuxOpeningSplit& split, const ErrorSink& onError) {
    // This transaction spans the split save and the opening update. Every failure returns before
    // the commit.
    Transaction tx(db);
    if (Outcome saved = saveAuxOpening(db, info, split); !saved.ok) return saved;
    OpeningSet openings = OpeningSet::load(db, info, split.year, onError);
    const OpeningRecord* r = openings.find(split.account);
    if (!r) return Outcome::failure(kMsgNoSuchAccount);
    // The account's ljjf and ljdf are passed back as read, so only the year opening changes to the
    // split total.
    if (Outcome set = openings.setAmounts(split.account, split.total(), r->ljjf, r->ljdf); !set.ok)
        return set;
    if (Outcome saved = openings.save(false); !saved.ok) return saved;
    tx.commit();
    return Outcome::success();
}

}  // namespace chenglan
