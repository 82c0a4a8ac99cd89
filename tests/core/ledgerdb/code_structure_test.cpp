// Code levels, parents and child lengths, and the small shared text and date
// routines.

#include "core/ledgerdb/code_structure.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "account_set_fixture.h"

namespace chenglan {
namespace {

using namespace std::chrono;

// The cumulative code lengths are 4, 4+3=7, 9, 11, 13 and 15.
const CodeStructure kDefault;  // 4,3,2,2,2,2: lengths 4 7 9 11 13 15

// The parent is the code's prefix at the length of the previous level. A level-1 code gets "", and
// so does any code whose length is not a level length, including an empty code and one longer than
// level 6.
TEST(CodeStructure, ParentOf) {
    struct Case {
        const char* code;
        const char* parent;
    };
    for (const auto& c : {
             Case{"1002001", "1002"}, Case{"100200101", "1002001"},
             Case{"100200101020304", "1002001010203"}, Case{"1002", ""},  // level 1
             Case{"10020", ""},                                           // no level length
             Case{"10020010", ""},                                        // no level length
             Case{"", ""}, Case{"1002001010203040", ""},                  // longer than level 6
         }) {
        EXPECT_EQ(kDefault.parentOf(c.code), c.parent) << c.code;
    }
}

// childLength maps a level's length to the length of the next level. It gives 0 after the last
// level (15), and for any length that is not a level length, including 0 and negative lengths.
TEST(CodeStructure, ChildLength) {
    struct Case {
        int length, child;
    };
    for (const auto& c : {Case{4, 7}, Case{7, 9}, Case{9, 11}, Case{13, 15}, Case{15, 0},
                          Case{5, 0}, Case{0, 0}, Case{16, 0}, Case{-4, 0}}) {
        EXPECT_EQ(kDefault.childLength(c.length), c.child) << c.length;
    }
}

// levelOf gives levels 1 to 6 for lengths 4, 7, 9, 11, 13 and 15, and 0 for every other length.
TEST(CodeStructure, LevelOf) {
    struct Case {
        const char* code;
        int level;
    };
    for (const auto& c :
         {Case{"1002", 1}, Case{"1002001", 2}, Case{"100200101", 3}, Case{"10020010101", 4},
          Case{"1002001010101", 5}, Case{"100200101010101", 6}, Case{"", 0}, Case{"100", 0},
          Case{"10020", 0}, Case{"1002001010101010", 0}}) {
        EXPECT_EQ(kDefault.levelOf(c.code), c.level) << c.code;
    }
}

TEST(CodeStructure, OtherSegmentLengths) {
    // Segments of 3,1,4,1,1,2 make the lengths 3, 4, 8, 9, 10 and 12. The 8-digit code is
    // therefore level 3, and its parent is its first 4 digits. childLength(7) is 0 because 7 is
    // not a level length. A zero segment makes the constructor throw invalid_argument.
    const CodeStructure codes({3, 1, 4, 1, 1, 2});  // lengths 3 4 8 9 10 12
    EXPECT_EQ(codes.lengthOf(3), 8);
    EXPECT_EQ(codes.lengthOf(6), 12);
    EXPECT_EQ(codes.levelOf("12345678"), 3);
    EXPECT_EQ(codes.parentOf("12345678"), "1234");
    EXPECT_EQ(codes.parentOf("1234"), "123");
    EXPECT_EQ(codes.childLength(4), 8);
    EXPECT_EQ(codes.childLength(7), 0);
    EXPECT_THROW(CodeStructure({4, 3, 0, 2, 2, 2}), std::invalid_argument);
}

using CodeStructureFromDb = testing::AccountSetTest;

TEST_F(CodeStructureFromDb, ReadsSegmentLengthsOfTheAccountSet) {
    // read throws runtime_error until ztxx has a row. The lengths then come from kmcd1 to kmcd6:
    // with 4,2,2,3,1,1, level 4 is 4+2+2+3 = 11 long, and the 6-digit "100201" has the parent
    // "1002".
    EXPECT_THROW(CodeStructure::read(db_), std::runtime_error);  // no ztxx row yet
    db_.execute("INSERT INTO ztxx(kmcd1, kmcd2, kmcd3, kmcd4, kmcd5, kmcd6) VALUES (?,?,?,?,?,?)",
                4, 2, 2, 3, 1, 1);
    const CodeStructure codes = CodeStructure::read(db_);
    EXPECT_EQ(codes.segments(), (std::array<int, 6>{4, 2, 2, 3, 1, 1}));
    EXPECT_EQ(codes.lengthOf(4), 11);
    EXPECT_EQ(codes.parentOf("100201"), "1002");
}

// isNumber accepts only a non-empty run of ASCII digits. Signs, spaces, a decimal point and
// full-width digits all make it false.
TEST(SharedRoutines, IsNumber) {
    struct Case {
        const char* text;
        bool number;
    };
    for (const auto& c :
         {Case{"0", true}, Case{"0123456789", true}, Case{"", false}, Case{"12a", false},
          Case{"A01", false}, Case{" 1", false}, Case{"1 ", false}, Case{"-1", false},
          Case{"+1", false}, Case{"1.5", false}, Case{"１２", false}}) {
        EXPECT_EQ(isNumber(c.text), c.number) << '"' << c.text << '"';
    }
}

// padTwo pads with zeros on the left up to two characters. Longer text is kept as it is, and an
// empty string becomes "00".
TEST(SharedRoutines, PadTwo) {
    struct Case {
        const char* text;
        const char* padded;
    };
    for (const auto& c :
         {Case{"5", "05"}, Case{"12", "12"}, Case{"", "00"}, Case{"123", "123"}, Case{"0", "00"}}) {
        EXPECT_EQ(padTwo(c.text), c.padded) << '"' << c.text << '"';
    }
}

// Leap years follow the Gregorian rules: 2000 is divisible by 400 and is a leap year, while 2100
// is divisible by 100 only and is not. monthFirstDay is day 1 of the same month.
TEST(SharedRoutines, MonthBounds) {
    struct Case {
        int year, month;
        year_month_day last;
    };
    for (const auto& c : {
             Case{2024, 2, 2024y / February / 29},
             Case{2026, 2, 2026y / February / 28},
             Case{2000, 2, 2000y / February / 29},
             Case{2100, 2, 2100y / February / 28},
             Case{2025, 12, 2025y / December / 31},
             Case{2026, 4, 2026y / April / 30},
             Case{2026, 1, 2026y / January / 31},
         }) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(monthLastDay(c.year, c.month), c.last);
        EXPECT_TRUE(monthLastDay(c.year, c.month).ok());
        EXPECT_EQ(monthFirstDay(c.year, c.month), year{c.year} / c.last.month() / 1);
    }
}

}  // namespace
}  // namespace chenglan
