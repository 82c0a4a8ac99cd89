/*
 * Stores and maintains the wage items of table gz_xm, each tied to one amount column. Every public
 * operation first loads all items through loadWageItems, which seeds the three reserved totals on
 * an empty table, and then validates against that snapshot. saveWageItem picks a column and runs
 * draftRefusal, which applies the name, category and lock rules and the formula check over the
 * items in use. deleteWageItem also zeros the freed column in gz_data, while moveWageItem swaps
 * the ids of two neighbours because the id gives the order. A DbError in any of them becomes a
 * failed outcome.
 */
#include "core/payroll/wage_items.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "core/ledgerdb/database.h"
#include "core/payroll/payroll_text.h"
#include "core/payroll/wage_formula.h"

namespace chenglan {
namespace {

// Length limits passed to payrollTextRefusal for names and formulas; how length is counted is that
// function's rule.
constexpr std::size_t kNameChars = 30;
constexpr std::size_t kFormulaChars = 600;

std::vector<WageItem> readItems(Database& db) {
    std::vector<WageItem> items;
    Statement st =
        db.prepare("SELECT id, xmmc, field_id, sybz, zjbz, exp FROM gz_xm ORDER BY id, field_id");
    while (st.step())
        items.push_back(
            {st.integer(0), st.text(1), st.integer(2), st.integer(3) == 1, st.text(4), st.text(5)});
    return items;
}

const WageItem* byId(const std::vector<WageItem>& items, int id) {
    // Linear search by id; the pointer is into `items` and is valid only while that vector lives.
    auto it = std::ranges::find(items, id, &WageItem::id);
    return it == items.end() ? nullptr : &*it;
}

// Whether any item's formula names `name`.
bool usedInFormula(const std::vector<WageItem>& items, const std::string& name) {
    // Every item's name goes into the token list, whether in use or not, so a longer unused name
    // still shields a shorter one inside it.
    std::vector<std::string> all;
    for (const WageItem& i : items) all.push_back(i.name);
    return std::ranges::any_of(
        items, [&](const WageItem& i) { return formulaUsesName(i.formula, name, all); });
}

// Returns the lowest column from 4 to 90 that no item holds, or nullopt when all 87 are taken; the
// reserved columns 1 to 3 are never handed out.
std::optional<int> freeField(const std::vector<WageItem>& items) {
    std::set<int> used;
    for (const WageItem& i : items) used.insert(i.fieldId);
    for (int f = kFirstUserField; f <= kLastField; ++f)
        if (!used.contains(f)) return f;
    return std::nullopt;
}

std::optional<std::string> draftRefusal(const std::vector<WageItem>& items, const WageItem* old,
                                        const WageItemDraft& d) {
    // The formula text is checked first, for reserved and user items alike.
    if (auto bad = payrollTextRefusal("公式", d.formula, kFormulaChars)) return bad;
    const bool reserved = old && old->reserved();
    if (reserved) {
        // A reserved total may change only its formula.
        if (d.name != old->name || d.category != old->category || d.inUse != old->inUse)
            return kMsgItemReservedLocked;
    } else {
        if (d.name.empty()) return kMsgItemNameEmpty;
        if (auto bad = payrollTextRefusal("项目名称", d.name, kNameChars)) return bad;
        if (auto bad = itemNameRefusal(d.name)) return bad;
        // Only a new or changed name: an item saved again under its own name
        // stays editable after a longer name containing it was added.
        for (const WageItem& i : items) {
            // When the name is unchanged, every item is skipped, so the clash test runs only for a
            // new item or a renamed one.
            if (old && (i.id == old->id || d.name == old->name)) continue;
            // Refuses a name contained in any other item's name: "补贴" is refused while "补贴10"
            // exists, and an equal name is refused the same way.
            if (i.name.find(d.name) != std::string::npos)
                return "该项目名称与'" + i.name + "'重复或是名称的一部分,请重新输入。  ";
        }
        if (d.category != kAddition && d.category != kDeduction) return kMsgItemCategoryEmpty;
        // Once an item is named in some formula, only its formula may change; renaming it,
        // changing its category or taking it out of use is refused.
        if (old && usedInFormula(items, old->name) &&
            (d.name != old->name || d.category != old->category || d.inUse != old->inUse))
            return kMsgItemPartlyLocked;
    }
    // The formula may name the items in use, this one as it will be saved.
    std::vector<std::string> names;
    // For the item being edited, the draft's name and in-use flag replace the stored ones, so the
    // formula is checked against the list as it will be after saving.
    for (const WageItem& i : items) {
        const bool self = old && i.id == old->id;
        if (self ? d.inUse : i.inUse) names.push_back(self ? d.name : i.name);
    }
    // A new item joins the list only if it will be in use.
    if (!old && d.inUse) names.push_back(d.name);
    if (auto broken = checkWageFormula(d.formula, names)) return broken;
    // An item computed from itself would change again with every recalculation.
    if (formulaUsesName(d.formula, d.name, names)) return kMsgItemSelfReference;
    return std::nullopt;
}

WageItemSaved failed(std::string message) {
    // A failed save carries id 0.
    return {Outcome::failure(std::move(message)), 0};
}

}  // namespace

std::vector<WageItem> loadWageItems(Database& db) {
    std::vector<WageItem> items = readItems(db);
    if (!items.empty()) return items;
    // The three totals are inserted in one transaction with ids and columns 1, 2 and 3, in use,
    // with no category and no formula; the table is then read again, so the caller gets them as
    // stored.
    Transaction tx(db);
    const char* names[] = {kItemGross, kItemDeductions, kItemNet};
    for (int k = 1; k <= 3; ++k)
        db.execute(
            "INSERT INTO gz_xm (id, xmmc, field_id, sybz, zjbz, exp) VALUES (?, ?, ?, 1, '', '')",
            k, names[k - 1], k);
    tx.commit();
    return readItems(db);
}

std::vector<std::string> namesInUse(const std::vector<WageItem>& items) {
    std::vector<std::string> names;
    for (const WageItem& i : items)
        if (i.inUse) names.push_back(i.name);
    return names;
}

std::optional<std::string> itemNameRefusal(const std::string& name) {
    if (name.empty()) return kMsgItemNameEmpty;
    // Tests only the first byte against ASCII digits.
    if (name[0] >= '0' && name[0] <= '9') return "项目名称不能以数字开头。";
    // ASCII signs and blanks, and the full-width forms a Chinese keyboard types.
    static const std::vector<std::string> forbidden = {"+",  "-",  "*",  "/",  "(",  ")",
                                                       ".",  " ",  "\t", "　", "＋", "－",
                                                       "＊", "／", "（", "）", "．"};
    // A plain substring search for each sign, so the multibyte full-width forms are found as byte
    // sequences.
    for (const std::string& f : forbidden)
        if (name.find(f) != std::string::npos)
            return "项目名称不能含有运算符、括号、小数点或空格。";
    return std::nullopt;
}

WageItemSaved saveWageItem(Database& db, const WageItemDraft& typed, const ErrorSink& onError) {
    try {
        WageItemDraft draft = typed;
        // The trimmed formula is what gets checked and stored.
        draft.formula = trimmedFormula(typed.formula);
        const std::vector<WageItem> items = loadWageItems(db);
        const WageItem* old = draft.id ? byId(items, *draft.id) : nullptr;
        // A draft naming an id that is not in the table is refused rather than inserted.
        if (draft.id && !old) return failed(kMsgItemGone);
        // The limit applies only to new items, with the reserved totals counted in it.
        if (!old && items.size() >= static_cast<std::size_t>(kMaxWageItems))
            return failed(kMsgItemLimit);
        // An edited item keeps its column; only a new item takes the first free column.
        const std::optional<int> field = old ? old->fieldId : freeField(items);
        if (!field) return failed(kMsgItemNoColumn);
        if (auto refusal = draftRefusal(items, old, draft)) return failed(*refusal);
        if (old) {
            // The update leaves id and field_id alone, so an edit changes neither the item's place
            // nor its column.
            db.execute("UPDATE gz_xm SET xmmc = ?, zjbz = ?, sybz = ?, exp = ? WHERE id = ?",
                       draft.name, draft.category, draft.inUse ? 1 : 0, draft.formula, old->id);
            return {Outcome::success(), old->id};
        }
        // The new item goes last, one past the highest id: 4 after the three seeded totals.
        int id = 1;
        for (const WageItem& i : items) id = std::max(id, i.id + 1);
        db.execute(
            "INSERT INTO gz_xm (id, xmmc, field_id, sybz, zjbz, exp) VALUES (?, ?, ?, ?, ?, ?)", id,
            draft.name, *field, draft.inUse ? 1 : 0, draft.category, draft.formula);
        return {Outcome::success(), id};
    } catch (const DbError& e) {
        // The sink gets the text behind a fixed caller tag; the outcome gets the bare message.
        report(onError, std::string("Tgz_xmdy.BitBtn1Click--") + e.what());
        return failed(e.what());
    }
}

Outcome deleteWageItem(Database& db, int id, const Asker& ask, const ErrorSink& onError) {
    try {
        const std::vector<WageItem> items = loadWageItems(db);
        const WageItem* item = byId(items, id);
        // All refusals come before the question, so the user is asked only about an item that may
        // be deleted.
        if (!item) return Outcome::failure(kMsgItemGone);
        if (item->reserved()) return Outcome::failure(kMsgItemReservedDelete);
        if (usedInFormula(items, item->name)) return Outcome::failure(kMsgItemUsedDelete);
        // Declining is a failure with an empty message.
        if (!ask({kMsgAskDelete, kCaptionDeleteConfirm, false})) return Outcome::failure({});
        Transaction tx(db);
        db.execute("DELETE FROM gz_xm WHERE id = ?", id);
        // The column name is made here from the stored column number (4..90).
        if (item->fieldId >= kFirstUserField && item->fieldId <= kLastField)
            db.exec(fmt::format("UPDATE gz_data SET je{0} = 0 WHERE je{0} <> 0", item->fieldId));
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        report(onError, std::string("Tgz_xmdy.Button3Click--") + e.what());
        return Outcome::failure(e.what());
    }
}

bool wageItemMovable(std::size_t row, std::size_t count, bool up) {
    if (row >= count) return false;
    // With 6 items (rows 0 to 5), up is allowed from rows 4 and 5 and down from rows 3 and 4; row
    // 3 cannot go up because row 2 is a reserved total.
    return up ? row >= 4 : (row >= 3 && row + 1 < count);
}

Outcome moveWageItem(Database& db, int id, bool up, const ErrorSink& onError) {
    try {
        const std::vector<WageItem> items = loadWageItems(db);
        auto it = std::ranges::find(items, id, &WageItem::id);
        if (it == items.end()) return Outcome::failure(kMsgItemGone);
        const auto row = static_cast<std::size_t>(it - items.begin());  // 0-based
        if (!wageItemMovable(row, items.size(), up))
            return Outcome::failure(up ? "该项目不能上移。" : "该项目不能下移。");
        // row - 1 cannot underflow, because moving up requires row to be at least 4.
        const WageItem& other = items[up ? row - 1 : row + 1];
        Transaction tx(db);
        // Through a free id, so that the two never share one mid-way.
        db.execute("UPDATE gz_xm SET id = -1 WHERE id = ? AND field_id = ?", it->id, it->fieldId);
        db.execute("UPDATE gz_xm SET id = ? WHERE id = ? AND field_id = ?", it->id, other.id,
                   other.fieldId);
        // The parked row takes the neighbour's old id, so the two swap places in the id order that
        // readItems returns.
        db.execute("UPDATE gz_xm SET id = ? WHERE id = -1", other.id);
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        report(onError,
               std::string(up ? "Tgz_xmdy.BitBtn1Click--" : "Tgz_xmdy.BitBtn2Click--") + e.what());
        return Outcome::failure(e.what());
    }
}

}  // namespace chenglan
