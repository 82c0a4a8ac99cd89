/*
 * Parses CSV text into opening amounts for the detail accounts of an OpeningSet, all or nothing.
 * The text is cut into lines, and each non-blank line is split by splitCsvLine into trimmed
 * fields. The first non-blank line is the header, whose names findColumns locates
 * case-insensitively. Each later line names an account in the code column and carries figures for
 * the amount, ljjf and ljdf columns. Every line is applied to a copy of the set, and only when all
 * lines pass does the copy replace the caller's set; the first failing line returns an Outcome
 * naming its line number.
 */
#include "core/setup/openings_import.h"

#include <fmt/format.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/shell/field_text.h"

namespace chenglan {
namespace {

std::string trimmed(std::string_view s) {
    // Strips spaces and tabs at both ends only, so "  7 \t" gives "7"; a string made of nothing
    // else gives an empty string.
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// One line of CSV; quoted fields may hold commas and doubled quotes.
std::vector<std::string> splitCsvLine(std::string_view line) {
    // Starts with one empty field, so an empty line gives one empty field and "a,,b" gives three
    // fields with an empty middle one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote yields one quote character and skips its partner, so
            // "x""y" reads as x"y.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            // An opening quote outside quotes starts quoting without being added, so any text
            // before and after it joins the same field.
            quoted = true;
        } else if (c == ',') {
            // A comma separates fields only outside quotes.
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    // Trimming runs after unquoting, so spaces inside quotes at a field's ends are removed too.
    for (auto& f : fields) f = trimmed(f);
    return fields;
}

std::string lower(std::string s) {
    // Only ASCII A–Z change; every other byte, including those of multibyte characters, passes
    // unchanged.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

struct Columns {
    // -1 marks a column the header lacks; the import requires code and amount, while ljjf and ljdf
    // are optional.
    int code = -1, amount = -1, ljjf = -1, ljdf = -1;
};

Columns findColumns(const std::vector<std::string>& header) {
    Columns c;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string name = lower(header[i]);
        const int index = static_cast<int>(i);
        // When a name repeats in the header, the later column overwrites the earlier index.
        if (name == "code")
            c.code = index;
        else if (name == "amount")
            c.amount = index;
        else if (name == "ljjf")
            c.ljjf = index;
        else if (name == "ljdf")
            c.ljdf = index;
    }
    return c;
}

Outcome lineFailure(int line, const std::string& message) {
    // The line number counts from 1 over all lines of the text, blank ones included.
    return Outcome::failure(fmt::format("第{}行: {}", line, message));
}

}  // namespace

Outcome importOpeningsCsv(OpeningSet& set, std::string_view csv) {
    // Drops these three leading bytes when present, so the first header name compares as written.
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    OpeningSet work = set;  // applied to a copy so that a refusal changes nothing
    // Codes already applied, so a second line for any code is refused.
    std::set<std::string> seen;
    std::optional<Columns> columns;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < csv.size()) {
        std::size_t end = csv.find('\n', pos);
        if (end == std::string_view::npos) end = csv.size();
        std::string_view line = csv.substr(pos, end - pos);
        // On a last line without a newline, pos moves past the end and the loop stops.
        pos = end + 1;
        ++lineNumber;
        // Accepts CRLF line ends by dropping the carriage return before the blank check and the
        // split.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (trimmed(line).empty()) continue;
        const auto fields = splitCsvLine(line);
        // The first non-blank line is taken as the header; a missing code or amount column refuses
        // at once.
        if (!columns) {
            columns = findColumns(fields);
            if (columns->code < 0 || columns->amount < 0)
                return lineFailure(lineNumber, "标题行须有 code 和 amount 两列");
            continue;
        }
        // field gives nullopt for a column the header lacks, an empty string for a line shorter
        // than the header, and otherwise the trimmed cell.
        auto field = [&](int index) -> std::optional<std::string> {
            if (index < 0) return std::nullopt;
            return static_cast<std::size_t>(index) < fields.size() ? fields[index] : std::string();
        };
        // The header check guarantees the code column, so field never yields nullopt here.
        const std::string code = *field(columns->code);
        const OpeningRecord* r = work.find(code);
        if (!r) return lineFailure(lineNumber, "科目编码不存在: " + quotedExcerpt(code));
        if (!r->isLeaf())
            return lineFailure(lineNumber,
                               "科目 " + code + " 有下级科目,只能录入明细科目的期初数据");
        // insert fails for a code seen before, so two lines for one account refuse at the second.
        if (!seen.insert(code).second) return lineFailure(lineNumber, "科目 " + code + " 重复");
        // An empty cell is 0, as in the window; a missing column keeps the
        // figure. Amounts are taken exactly as written, never rounded.
        std::string refusal;
        // On a bad cell this records the message in refusal and returns nullopt; checking
        // hasMoreThanCents first means a value with too many decimals reports that rule rather
        // than a parse error.
        auto amount = [&](int index, Money current) -> std::optional<Money> {
            auto text = field(index);
            if (!text) return current;
            if (text->empty()) return Money();
            if (Money::hasMoreThanCents(*text)) {
                refusal = "金额最多两位小数: " + quotedExcerpt(*text);
                return std::nullopt;
            }
            auto m = Money::parseExact(*text);
            if (!m) refusal = "金额有误: " + quotedExcerpt(*text);
            return m;
        };
        const auto ncye = amount(columns->amount, r->ncye);
        // Each later amount is parsed only after the one before it succeeded, so refusal holds the
        // message of the first bad cell.
        const auto ljjf = ncye ? amount(columns->ljjf, r->ljjf) : std::nullopt;
        const auto ljdf = ljjf ? amount(columns->ljdf, r->ljdf) : std::nullopt;
        if (!ncye || !ljjf || !ljdf) return lineFailure(lineNumber, refusal);
        try {
            // setAmounts may refuse with its own message or throw MoneyOverflow; either case stops
            // the import with the caller's set untouched.
            if (Outcome ok = work.setAmounts(code, *ncye, *ljjf, *ljdf); !ok.ok)
                return lineFailure(lineNumber, ok.message);
        } catch (const MoneyOverflow&) {
            return lineFailure(lineNumber, kMsgAmountTooLarge);
        }
    }
    // A text of blank lines only never sets columns and is refused as empty; a header with no data
    // lines succeeds and changes nothing.
    if (!columns) return Outcome::failure("文件是空的");
    // The caller's set changes only here.
    set = std::move(work);
    return Outcome::success();
}

}  // namespace chenglan
