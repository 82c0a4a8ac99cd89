/*
 * Turns the tab-separated chart text built into the program into ChartAccount rows. parseChart
 * skips the header line and blank lines, splits each row into nine tab fields, and checks them: a
 * non-empty code and name, a one-character class and direction, and four 0/1 flags. Any bad row
 * throws with its 1-based line number.
 */
#include "core/shell/standard_chart.h"

#include <stdexcept>

namespace chenglan {

extern const char* const kChart2013Tsv;

namespace {

std::vector<std::string_view> split(std::string_view line, char sep) {
    std::vector<std::string_view> out;
    // Empty fields are kept: "a\t\tb" gives three fields, and a trailing separator gives a
    // trailing empty field. On the last field, pos is npos; substr clamps the oversized length to
    // the end of the line.
    for (std::size_t start = 0;;) {
        auto pos = line.find(sep, start);
        out.push_back(line.substr(start, pos - start));
        if (pos == std::string_view::npos) break;
        start = pos + 1;
    }
    return out;
}

bool flag(std::string_view field, int lineNo) {
    if (field == "1") return true;
    if (field == "0") return false;
    throw std::invalid_argument("chart line " + std::to_string(lineNo) + ": flag is not 0 or 1");
}

}  // namespace

std::vector<ChartAccount> parseChart(std::string_view tsv) {
    std::vector<ChartAccount> out;
    int lineNo = 0;
    for (std::string_view line : split(tsv, '\n')) {
        ++lineNo;
        // Dropping a trailing '\r' lets CRLF text parse like LF text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNo == 1 || line.empty()) continue;  // header
        auto f = split(line, '\t');
        if (f.size() != 9 || f[0].empty() || f[1].empty() || f[2].size() != 1 || f[3].size() != 1)
            throw std::invalid_argument("chart line " + std::to_string(lineNo) + " is malformed");
        ChartAccount a;
        a.code = f[0];
        a.name = f[1];
        // A non-digit character lands outside 1..5 and is rejected by the class check below.
        a.accountClass = f[2][0] - '0';
        a.direction = flag(f[3], lineNo) ? 1 : 0;
        a.mnemonic = f[4];
        a.cashOrBank = flag(f[5], lineNo);
        a.cashFlow = flag(f[6], lineNo);
        a.fixedAsset = flag(f[7], lineNo);
        a.depreciation = flag(f[8], lineNo);
        if (a.accountClass < 1 || a.accountClass > 5)
            throw std::invalid_argument("chart line " + std::to_string(lineNo) + ": class");
        out.push_back(std::move(a));
    }
    return out;
}

const std::vector<ChartAccount>& standardChart2013() {
    // Parsed only on the first call. If that parse throws, the static stays uninitialised, and the
    // next call parses again.
    static const std::vector<ChartAccount> chart = parseChart(kChart2013Tsv);
    return chart;
}

}  // namespace chenglan
