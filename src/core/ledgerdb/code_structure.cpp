/*
 * Derives code lengths from the six segment lengths and answers level, parent and child-length
 * questions by comparing a code's length with those cumulative lengths. It also holds small text
 * and date helpers.
 */
#include "core/ledgerdb/code_structure.h"

#include <stdexcept>

#include "core/ledgerdb/database.h"

namespace chenglan {

CodeStructure::CodeStructure(std::array<int, kLevels> segments) : segments_(segments) {
    int total = 0;
    for (int i = 0; i < kLevels; ++i) {
        if (segments_[i] < 1) throw std::invalid_argument("segment length below 1");
        total += segments_[i];
        // lengths_ is cumulative: the default 4,3,2,2,2,2 gives 4,7,9,11,13,15.
        lengths_[i] = total;
    }
}

CodeStructure CodeStructure::read(Database& db) {
    Statement st = db.prepare("SELECT kmcd1, kmcd2, kmcd3, kmcd4, kmcd5, kmcd6 FROM ztxx");
    if (!st.step()) throw std::runtime_error("ztxx has no row");
    std::array<int, kLevels> seg{};
    // Only the first row of ztxx is read, and a segment below 1 throws from the constructor.
    for (int i = 0; i < kLevels; ++i) seg[i] = st.integer(i);
    return CodeStructure(seg);
}

int CodeStructure::levelOf(std::string_view code) const {
    for (int i = 0; i < kLevels; ++i)
        if (static_cast<int>(code.size()) == lengths_[i]) return i + 1;
    return 0;
}

std::string CodeStructure::parentOf(std::string_view code) const {
    int level = levelOf(code);
    if (level < 2) return {};
    // With the defaults, 1001001 has length 7 and so level 2, and its parent is its first 4
    // characters, 1001.
    return std::string(code.substr(0, lengths_[level - 2]));
}

int CodeStructure::childLength(int length) const {
    for (int i = 0; i < kLevels - 1; ++i)
        if (length == lengths_[i]) return lengths_[i + 1];
    return 0;
}

bool isNumber(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string padTwo(std::string_view text) {
    std::string out(text);
    while (out.size() < 2) out.insert(out.begin(), '0');
    return out;
}

std::chrono::year_month_day monthFirstDay(int year, int month) {
    return std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
           std::chrono::day{1};
}

std::chrono::year_month_day monthLastDay(int year, int month) {
    // std::chrono::last gives the month's true last day, 29 for February of a leap year; neither
    // helper checks the range of month.
    return std::chrono::year_month_day{std::chrono::year{year} /
                                       std::chrono::month{static_cast<unsigned>(month)} /
                                       std::chrono::last};
}

}  // namespace chenglan
