/*
 * Decodes a chart file, splits it into tab-separated lines, checks the header against the table's
 * columns, then turns each non-blank line into a row of integers and texts while checking that
 * line on its own, and last checks the rules between rows. Every check throws a Refused, which
 * readChartFile and checkChartRows catch and return, so the first fault found ends the read.
 * LineChecker holds the column index built from the header, and checkTree runs only after every
 * row is read, so a child may come before its parent in the file. checkChartRows skips decoding
 * and the header and treats every column as present.
 */
#include "core/setup/chart_file_check.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "core/setup/chart_editor.h"
#include "core/shell/field_text.h"
#include "core/shell/text_encoding.h"

namespace chenglan {
namespace {

// The columns a line must fill, in the order the file holds them.
constexpr const char* kRequired[] = {"itembm", "itemmc", "id", "parent", "zl", "jhd", "kmjc"};
// Each of these integer columns must hold 0 or 1; an empty cell reads as 0 and passes.
constexpr const char* kFlags[] = {"bmhs", "xmhs", "khhs", "tjhs", "wbhs", "xjyh",
                                  "xjll", "gdzc", "ljzj", "grwl", "dwwl", "yl4"};

// Declared ahead because captionOf below already uses it.
std::string lower(std::string text);

// The mnemonic column's width: the standard chart carries mnemonics longer
// than the editor's field.
constexpr std::size_t kMaxStoredMnemonicChars = 20;

// Lengths of the columns with a rule of their own are checked by name.
constexpr std::size_t kAnyLength = 1000;

// Maps a column name, compared in lower case, to the caption used in refusal texts; a column
// without one is named as it stands, so "bmhs" stays "bmhs".
std::string captionOf(const std::string& column) {
    static const std::map<std::string, std::string> kCaptions = {{"itembm", "科目编码"},
                                                                 {"itemmc", "科目名称"},
                                                                 {"wbmc", "外币币种"},
                                                                 {"shortmc", "助记代码"},
                                                                 {"yl1", "数量单位"}};
    const auto it = kCaptions.find(lower(column));
    return it == kCaptions.end() ? column : it->second;
}

// A type of its own, so the catch blocks take only refusals; any other exception passes through
// readChartFile and checkChartRows.
struct Refused {
    ChartFileRefusal refusal;
};

[[noreturn]] void refuse(int line, std::string reason) {
    throw Refused{{line, std::move(reason)}};
}

// Changes ASCII letters only; bytes of multi-byte UTF-8 characters are left as they are.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Trims spaces only, not tabs; a text of spaces alone gives an empty string.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Keeps empty pieces: n separators give n + 1 pieces, so "a\t\tb" gives "a", "", "b", and a text
// ending in '\n' gives a last empty line, which the blank-line skip later drops.
std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator) {
            pieces.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    return pieces;
}

std::string decoded(std::string_view bytes) {
    auto text = utf8OrGbkText(bytes);
    if (!text) refuse(0, kMsgNotUtf8OrGbk);
    return std::move(*text);
}

// The whole text must be one integer: "12a", " 12", "+12" and values outside the 64-bit range all
// give nullopt.
std::optional<std::int64_t> integerOf(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Writes the segment lengths joined by "-", e.g. segments 4, 2, 2 give "4-2-2".
std::string structureText(const CodeStructure& codes) {
    std::string out;
    for (int s : codes.segments()) out += (out.empty() ? "" : "-") + std::to_string(s);
    return out;
}

// The header names the table's columns in order; fewer are allowed as long
// as the required ones are there.
std::size_t checkHeader(const std::string& line, const std::vector<ChartColumn>& columns) {
    std::vector<std::string> names = splitAt(line, '\t');
    while (!names.empty() && trimmed(names.back()).empty()) names.pop_back();
    // Trailing empty names are already dropped, so a header ending in tabs does not count as
    // naming more columns than the table has.
    if (names.size() > columns.size())
        refuse(1, "标题行有" + std::to_string(names.size()) + "列,科目字典只有" +
                      std::to_string(columns.size()) + "列");
    for (std::size_t i = 0; i < names.size(); ++i)
        if (lower(trimmed(names[i])) != lower(columns[i].name))
            refuse(1, "第" + std::to_string(i + 1) + "列应为\"" + columns[i].name + "\",文件中是" +
                          quotedExcerpt(trimmed(names[i])));
    // Names already match the table by position, so a required column can only be missing when the
    // header stops before it; the returned count is how many leading columns the file uses.
    for (const char* required : kRequired)
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& n) { return lower(trimmed(n)) == required; }))
            refuse(1, std::string("标题行缺少\"") + required + "\"列");
    return names.size();
}

// Keeps references to the columns and code structure, so both must outlive the checker; index_
// covers only the columns the header names.
class LineChecker {
  public:
    LineChecker(const std::vector<ChartColumn>& columns, std::size_t used,
                const CodeStructure& codes)
        : columns_(columns), used_(used), codes_(codes) {
        for (std::size_t i = 0; i < used; ++i) index_[lower(columns[i].name)] = i;
    }

    ChartRow read(int line, const std::string& text) { return read(line, splitAt(text, '\t')); }

    // Cells past the used columns must be blank; the resize then gives every column the header
    // lacks an empty text, read as "" or 0.
    ChartRow read(int line, std::vector<std::string> pieces) {
        for (std::size_t i = used_; i < pieces.size(); ++i)
            if (!trimmed(pieces[i]).empty()) refuse(line, "列数多于标题行");
        pieces.resize(columns_.size());
        ChartRow row;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            std::string value = trimmed(pieces[i]);
            // Text columns get only their characters checked here, with no real length limit; the
            // named columns get their own lengths in checkFields.
            if (!columns_[i].integer) {
                if (auto bad = checkFieldText(captionOf(columns_[i].name), value, kAnyLength))
                    refuse(line, *bad);
                row.emplace_back(std::move(value));
            } else if (value.empty()) {
                row.emplace_back(std::int64_t{0});  // an empty flag reads as 0
            } else if (auto number = integerOf(value)) {
                row.emplace_back(*number);
            } else {
                refuse(line, columns_[i].name + "列应为整数,文件中是" + quotedExcerpt(value));
            }
        }
        // Gets the raw pieces because an empty required integer already reads as 0 and could not
        // be told from a typed "0" in the row.
        checkFields(line, row, pieces);
        return row;
    }

    // Rules between lines: codes, ids and mnemonics once each, every parent
    // present with its id and class.
    void checkTree(const std::vector<ChartRow>& rows, const std::vector<int>& lines) const {
        std::map<std::string, std::size_t> byCode;
        std::map<std::int64_t, std::size_t> byId;
        std::map<std::string, std::size_t> byMnemonic;
        auto twice = [&](auto& seen, const auto& key, std::size_t at, const std::string& what) {
            auto [it, added] = seen.emplace(key, at);
            if (!added)
                refuse(lines[at], what + "与第" + std::to_string(lines[it->second]) + "行重复");
        };
        for (std::size_t i = 0; i < rows.size(); ++i) {
            twice(byCode, text(rows[i], "itembm"), i, "科目编码" + text(rows[i], "itembm"));
            twice(byId, number(rows[i], "id"), i, "id " + std::to_string(number(rows[i], "id")));
            // Empty mnemonics are not entered, so several accounts may have none.
            if (const std::string m = text(rows[i], "shortmc"); !m.empty())
                twice(byMnemonic, m, i, "助记代码" + quotedExcerpt(m));
        }
        // A second pass, so byCode holds every code before any parent is looked up.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string code = text(rows[i], "itembm");
            const std::int64_t parent = number(rows[i], "parent");
            const std::string parentCode = codes_.parentOf(code);
            // An empty parent code means level 1, whose parent column must be -1.
            if (parentCode.empty()) {
                if (parent != -1) refuse(lines[i], "一级科目的parent应为-1");
                continue;
            }
            const auto it = byCode.find(parentCode);
            if (it == byCode.end()) refuse(lines[i], "上级科目" + parentCode + "不在文件中");
            const ChartRow& up = rows[it->second];
            if (parent != number(up, "id"))
                refuse(lines[i], "parent应为上级科目" + parentCode + "的id " +
                                     std::to_string(number(up, "id")));
            // Each account must share its parent's class, so a whole subtree carries the class of
            // its level-1 account.
            if (number(rows[i], "zl") != number(up, "zl"))
                refuse(lines[i], "科目类别与上级科目" + parentCode + "不同");
        }
    }

  private:
    std::size_t at(const char* name) const { return index_.at(name); }
    bool has(const char* name) const { return index_.count(name) > 0; }
    // A column the header does not name gives "" here and 0 from number.
    std::string text(const ChartRow& row, const char* name) const {
        return has(name) ? std::get<std::string>(row[at(name)]) : std::string();
    }
    std::int64_t number(const ChartRow& row, const char* name) const {
        return has(name) ? std::get<std::int64_t>(row[at(name)]) : 0;
    }

    void checkFields(int line, const ChartRow& row, const std::vector<std::string>& pieces) const {
        const std::string code = text(row, "itembm");
        if (code.empty()) refuse(line, "缺少科目编码");
        // Level 0 means the code does not fit the account set's structure.
        const int level = codes_.levelOf(code);
        if (!isNumber(code) || level == 0)
            refuse(line, "科目编码" + quotedExcerpt(code) + "与帐套的科目编码结构(" +
                             structureText(codes_) + ")不符");
        if (text(row, "itemmc").empty()) refuse(line, "缺少科目名称");
        for (const char* required : {"id", "parent", "zl", "jhd", "kmjc"})
            if (trimmed(pieces[at(required)]).empty())
                refuse(line, std::string("缺少") + required + "列的值");
        if (number(row, "id") < 1) refuse(line, "id应为正整数");
        if (const auto zl = number(row, "zl"); zl < 1 || zl > 5)
            refuse(line, "科目类别(zl)应为1到5,文件中是" + std::to_string(zl));
        if (const auto jhd = number(row, "jhd"); jhd != 0 && jhd != 1)
            refuse(line, "余额方向(jhd)应为1(借)或0(贷),文件中是" + std::to_string(jhd));
        // The level must follow from the code: with structure 4-2-2, code "100201" is level 2, so
        // kmjc must be 2.
        if (number(row, "kmjc") != level) refuse(line, "级次(kmjc)应为" + std::to_string(level));
        for (const char* flag : kFlags)
            if (const auto v = number(row, flag); v != 0 && v != 1)
                refuse(line, std::string(flag) + "列应为0或1,文件中是" + std::to_string(v));
        struct Text {
            const char* column;
            const char* caption;
            std::size_t maxChars;
        };
        // The mnemonic gets the stored column's width here, not the editor's field length.
        for (const Text& t : {Text{"itemmc", "科目名称", kMaxAccountNameChars},
                              Text{"wbmc", "外币币种", kMaxAccountCurrencyChars},
                              Text{"shortmc", "助记代码", kMaxStoredMnemonicChars},
                              Text{"yl1", "数量单位", kMaxUnitChars}})
            if (auto bad = checkFieldText(t.caption, text(row, t.column), t.maxChars))
                refuse(line, *bad);
        // yl4 set to 1 requires a unit, as the refusal text says.
        if (number(row, "yl4") == 1 && text(row, "yl1").empty())
            refuse(line, "数量金额科目缺少数量单位");
    }

    const std::vector<ChartColumn>& columns_;
    std::size_t used_;
    const CodeStructure& codes_;
    std::map<std::string, std::size_t> index_;
};

}  // namespace

std::string ChartFileRefusal::text() const {
    return line > 0 ? "第" + std::to_string(line) + "行: " + reason : reason;
}

std::variant<ChartFileRefusal, std::vector<ChartRow>> readChartFile(
    std::string_view bytes, const std::vector<ChartColumn>& columns, const CodeStructure& codes) {
    try {
        const std::string text = decoded(bytes);
        std::vector<std::string> lines = splitAt(text, '\n');
        for (std::string& l : lines)
            if (!l.empty() && l.back() == '\r') l.pop_back();
        if (lines.empty() || trimmed(lines[0]).empty()) refuse(0, "文件是空的,没有标题行");
        LineChecker checker(columns, checkHeader(lines[0], columns), codes);
        std::vector<ChartRow> rows;
        std::vector<int> lineNumbers;
        for (std::size_t n = 1; n < lines.size(); ++n) {
            // Lines of spaces and tabs only are skipped but still counted, so later line numbers
            // match the file.
            if (lines[n].find_first_not_of(" \t") == std::string::npos) continue;
            rows.push_back(checker.read(static_cast<int>(n) + 1, lines[n]));
            lineNumbers.push_back(static_cast<int>(n) + 1);
        }
        // A file with a header and no accounts is refused as a whole.
        if (rows.empty()) refuse(0, "文件中没有科目");
        checker.checkTree(rows, lineNumbers);
        return rows;
    } catch (const Refused& r) {
        return r.refusal;
    }
}

std::variant<ChartFileRefusal, std::vector<ChartRow>> checkChartRows(
    const std::vector<std::vector<std::string>>& cells, const std::vector<ChartColumn>& columns,
    const CodeStructure& codes) {
    try {
        // Every column counts as named, and no row is skipped, so an all-empty row is refused for
        // its missing code.
        LineChecker checker(columns, columns.size(), codes);
        std::vector<ChartRow> rows;
        std::vector<int> lineNumbers;
        for (std::size_t n = 0; n < cells.size(); ++n) {
            rows.push_back(checker.read(static_cast<int>(n) + 1, cells[n]));
            lineNumbers.push_back(static_cast<int>(n) + 1);
        }
        if (rows.empty()) refuse(0, "没有科目");
        checker.checkTree(rows, lineNumbers);
        return rows;
    } catch (const Refused& r) {
        return r.refusal;
    }
}

}  // namespace chenglan
