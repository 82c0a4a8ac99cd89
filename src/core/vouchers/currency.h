#pragma once
// Currencies and their default exchange rates (moneyhl): the currency window
// and its editor. A foreign-currency account names its currency in
// iteminfo.wbmc, and the voucher grid copies the rate into a new line.
//
// Rates are handled as whole millionths (six decimals, the precision of the
// editor) and stored as the REAL column hl. Database errors are raised as
// DbError; the windows report them with their own tags.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgCurrencyNameMissing = "请输入币种名称。";
inline constexpr const char* kMsgCurrencyNameTaken = "币种名称重复,请重新输入。";
inline constexpr const char* kMsgCurrencyNameTooLong = "币种名称最多8个字符。";
inline constexpr const char* kMsgCurrencyRateInvalid =
    "汇率必须是数字，整数部分最多9位，小数最多6位。";
inline constexpr const char* kMsgCurrencyInUse = "已使用不能删除。";
inline constexpr const char* kMsgCurrencyGone = "该币种已不存在。";
inline constexpr const char* kMsgAskDeleteCurrency = "确实要删除吗?";
inline constexpr const char* kCaptionCurrencyHint = "提示";
inline constexpr const char* kCaptionCurrencyConfirm = "确认信息";

inline constexpr std::size_t kMaxCurrencyNameChars = 8;  // as typed; the column holds 10
inline constexpr int kRateDecimals = 6;
inline constexpr std::int64_t kRateScale = 1'000'000;  // millionths per unit
inline constexpr int kMaxRateIntegerDigits = 9;        // keeps every millionth exact in a double

struct Currency {
    std::string name;
    std::int64_t rateMicros = 0;  // local-currency millionths per unit of the currency
};

// Every currency in the order they were added.
std::vector<Currency> listCurrencies(Database& db);
std::optional<Currency> findCurrency(Database& db, std::string_view name);
// True when an account keeps its foreign amounts in this currency.
bool currencyInUse(Database& db, std::string_view name);

// A rate as typed: surrounding blanks ignored, blank text is 0, a sign is
// kept. nullopt when the text is not a number or has more than nine integer
// digits or more than six decimals (never rounded).
std::optional<std::int64_t> parseRate(std::string_view text);
// "6.500000": the six-decimal form of listings and exports.
std::string rateText(std::int64_t micros);
// The grid's figure: no trailing zeros, "0.048" with its leading zero, "" for zero.
std::string rateDisplay(std::int64_t micros);
// The stored double back in millionths.
std::int64_t rateFromStored(double stored);

// What the editor hands back on "确定".
struct CurrencyEdit {
    std::optional<std::string> oldName;  // nullopt = add mode
    std::string name;                    // surrounding blanks are dropped
    std::string rate;                    // as typed; see parseRate()
};

// Checks and writes the row in one transaction. The rate is stored as its
// absolute value. Renaming also moves every account that used the old name
// to the new one, so that they keep their default rate.
Outcome saveCurrency(Database& db, const CurrencyEdit& edit);

// Refused while an account uses the currency; otherwise asks "确实要删除吗?"
// ("确认信息", default No) and deletes. No gives a failure without message.
Outcome deleteCurrency(Database& db, std::string_view name, const Asker& ask);

}  // namespace chenglan
