#pragma once
// The account-code structure: each of up to six levels appends a segment of a
// fixed number of digits, so a code's length tells its level and its parent
// is the code without its last segment.

#include <array>
#include <chrono>
#include <string>
#include <string_view>

namespace chenglan {

class Database;

class CodeStructure {
public:
    static constexpr int kLevels = 6;
    // Segment lengths of levels 1..6; each must be at least 1.
    explicit CodeStructure(std::array<int, kLevels> segments = {4, 3, 2, 2, 2, 2});
    // Reads kmcd1..kmcd6 of ztxx.
    static CodeStructure read(Database& db);

    int segment(int level) const { return segments_.at(level - 1); }
    // L1..L6: the code length of a level.
    int lengthOf(int level) const { return lengths_.at(level - 1); }
    // Level 1..6 of a code, 0 when its length is no level length.
    int levelOf(std::string_view code) const;
    // Parent code; empty for a level-1 code and for a length of no level.
    std::string parentOf(std::string_view code) const;
    // Length of a child code of a code of the given length; 0 at level 6 or
    // for a length that is no level length.
    int childLength(int length) const;
    const std::array<int, kLevels>& segments() const { return segments_; }

private:
    std::array<int, kLevels> segments_;
    std::array<int, kLevels> lengths_{};
};

// True when the text is not empty and holds only the digits 0-9.
bool isNumber(std::string_view text);
// Left-pads with "0" to two characters; longer texts stay as they are.
std::string padTwo(std::string_view text);

std::chrono::year_month_day monthFirstDay(int year, int month);
std::chrono::year_month_day monthLastDay(int year, int month);

}  // namespace chenglan
