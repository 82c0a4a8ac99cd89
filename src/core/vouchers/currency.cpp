/*
 * Reads and writes the moneyhl table and converts rates between typed text, integer millionths and
 * the stored REAL. parseRate turns editor text into millionths. rateText and rateDisplay format
 * millionths back through splitRate, and storedRate and rateFromStored convert between millionths
 * and the column. saveCurrency checks the name and rate, then checks for a duplicate and writes
 * inside one transaction, carrying a rename over to iteminfo.wbmc. deleteCurrency refuses a
 * currency that iteminfo still names.
 */
#include "core/vouchers/currency.h"

#include <algorithm>
#include <cmath>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/operators.h"

namespace chenglan {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // The length runs from the first to the last non-blank inclusive, e.g. " 6.5 " gives first 1,
    // last 3, so "6.5".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool allDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Magnitude as whole units and the six decimals, zero-padded.
std::pair<std::string, std::string> splitRate(std::int64_t micros) {
    // The negation is done in unsigned arithmetic, so the most negative int64 does not overflow.
    const std::uint64_t m =
        micros < 0 ? 0 - static_cast<std::uint64_t>(micros) : static_cast<std::uint64_t>(micros);
    std::string fraction = std::to_string(m % kRateScale);
    // The fraction is left-padded to six digits, e.g. 48000 millionths gives whole "0" and
    // fraction "048000".
    fraction.insert(0, kRateDecimals - fraction.size(), '0');
    return {std::to_string(m / kRateScale), fraction};
}

double storedRate(std::int64_t micros) {
    return static_cast<double>(micros) / static_cast<double>(kRateScale);
}

}  // namespace

std::vector<Currency> listCurrencies(Database& db) {
    std::vector<Currency> out;
    Statement st = db.prepare("SELECT name, hl FROM moneyhl ORDER BY rowid");
    while (st.step()) out.push_back({st.text(0), rateFromStored(st.real(1))});
    return out;
}

std::optional<Currency> findCurrency(Database& db, std::string_view name) {
    Statement st = db.prepare("SELECT name, hl FROM moneyhl WHERE name = ?1 ORDER BY rowid");
    st.bind(1, name);
    if (!st.step()) return std::nullopt;
    return Currency{st.text(0), rateFromStored(st.real(1))};
}

bool currencyInUse(Database& db, std::string_view name) {
    return db.queryInt("SELECT 1 FROM iteminfo WHERE wbmc = ?1 LIMIT 1", name).has_value();
}

std::optional<std::int64_t> parseRate(std::string_view text) {
    text = trimmed(text);
    // Blank text is a valid rate of 0, not a refusal.
    if (text.empty()) return 0;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // A lone "." is refused, while "5." and ".5" pass because allDigits accepts an empty part.
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
    if (whole.size() > static_cast<std::size_t>(kMaxRateIntegerDigits)) return std::nullopt;
    // Taken exactly as typed or refused: the editor allows six decimals.
    if (fraction.size() > static_cast<std::size_t>(kRateDecimals)) return std::nullopt;

    std::int64_t micros = 0;
    for (char c : whole) micros = micros * 10 + (c - '0');
    // Missing decimals count as zeros, e.g. "6.5" gives 6, then 5,0,0,0,0,0, so 6500000. The
    // largest accepted value, 999999999.999999, is 999999999999999 and fits in int64.
    for (std::size_t i = 0; i < static_cast<std::size_t>(kRateDecimals); ++i)
        micros = micros * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    return negative ? -micros : micros;
}

std::string rateText(std::int64_t micros) {
    const auto [whole, fraction] = splitRate(micros);
    // splitRate returns the magnitude, so the sign is put back here.
    return (micros < 0 ? "-" : "") + whole + "." + fraction;
}

std::string rateDisplay(std::int64_t micros) {
    if (micros == 0) return "";
    auto [whole, fraction] = splitRate(micros);
    // Trailing zeros are dropped, e.g. "048000" becomes "048". An all-zero fraction gives npos+1 =
    // 0 and is erased entirely, so 7000000 shows as "7".
    fraction.erase(fraction.find_last_not_of('0') + 1);
    std::string out = fraction.empty() ? whole : whole + "." + fraction;
    return micros < 0 ? "-" + out : out;
}

std::int64_t rateFromStored(double stored) {
    // Junk from older files must not overflow the conversion.
    constexpr double limit = 9e12;
    if (!std::isfinite(stored)) return 0;
    // 9e12 times 1e6 is 9e18, which is below the int64 maximum of about 9.22e18, so llround stays
    // in range; NaN and infinities become 0.
    return std::llround(std::clamp(stored, -limit, limit) * static_cast<double>(kRateScale));
}

Outcome saveCurrency(Database& db, const CurrencyEdit& edit) {
    const std::string name(trimmed(edit.name));
    if (name.empty()) return Outcome::failure(kMsgCurrencyNameMissing);
    // A name kept as it was may be longer: older files allowed the full column.
    const bool nameKept = edit.oldName && *edit.oldName == name;
    if (!nameKept) {
        if (characterCount(name) > kMaxCurrencyNameChars)
            return Outcome::failure(kMsgCurrencyNameTooLong);
        if (auto bad = checkText("币种名称", name)) return Outcome::failure(*bad);
    }
    const auto rate = parseRate(edit.rate);
    if (!rate) return Outcome::failure(kMsgCurrencyRateInvalid);
    // Only the absolute value is stored, so a typed "-6.5" is saved as 6.5.
    const double hl = storedRate(*rate < 0 ? -*rate : *rate);

    // The duplicate check and every write run inside this transaction; returns before commit()
    // leave it uncommitted.
    Transaction tx(db);
    // The edited row itself does not count as a duplicate.
    if (db.queryInt("SELECT 1 FROM moneyhl WHERE name = ?1 AND (?2 IS NULL OR name <> ?2) LIMIT 1",
                    name, edit.oldName))
        return Outcome::failure(kMsgCurrencyNameTaken);
    // In add mode the name check above has covered every row, because ?2 is NULL.
    if (!edit.oldName) {
        db.execute("INSERT INTO moneyhl(name, hl) VALUES (?1, ?2)", name, hl);
    } else {
        db.execute("UPDATE moneyhl SET name = ?1, hl = ?2 WHERE name = ?3", name, hl,
                   *edit.oldName);
        // No changed row means the old name no longer exists, and the function returns before
        // commit.
        if (db.changes() == 0) return Outcome::failure(kMsgCurrencyGone);
        // Only a real rename rewrites the accounts' wbmc to the new name.
        if (!nameKept)
            db.execute("UPDATE iteminfo SET wbmc = ?1 WHERE wbmc = ?2", name, *edit.oldName);
    }
    tx.commit();
    return Outcome::success();
}

Outcome deleteCurrency(Database& db, std::string_view name, const Asker& ask) {
    if (!findCurrency(db, name)) return Outcome::failure(kMsgCurrencyGone);
    if (currencyInUse(db, name)) return Outcome::failure(kMsgCurrencyInUse);
    // A missing asker counts as No; the refusal carries an empty message.
    if (!ask || !ask({kMsgAskDeleteCurrency, kCaptionCurrencyConfirm, false}))
        return Outcome::failure({});
    db.execute("DELETE FROM moneyhl WHERE name = ?1", name);
    return Outcome::success();
}

}  // namespace chenglan
