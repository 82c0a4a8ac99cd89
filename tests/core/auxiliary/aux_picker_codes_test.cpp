// What the voucher window's auxiliary pickers list and how typed text finds
// an entry.

#include "core/auxiliary/aux_picker_codes.h"

#include <gtest/gtest.h>

namespace chenglan {
namespace {

std::vector<std::string> codesOf(const std::vector<AuxCode>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.code);
    return out;
}

TEST(AuxPickerCodes, PartnersSortByPinyinOfTheirNamesThenByCode) {
    std::vector<AuxCode> partners = {{"01", "上海商行"},
                                     {"02", "北京商行"},
                                     {"03", "天津商行"},
                                     {"05", "北京商行"},
                                     {"04", "ABC"}};
    sortByName(partners);
    // bei, shang, tian (Chinese collation puts Han before Latin); equal names by code.
    EXPECT_EQ(codesOf(partners), (std::vector<std::string>{"02", "05", "01", "03", "04"}));
}

TEST(AuxPickerCodes, TypedTextMatchesTheStartOfTheCodeOrAnyPartOfTheName) {
    const AuxCode c{"K01A", "Acme 北京分公司"};
    struct Case {
        const char* typed;
        bool match;
    };
    const Case cases[] = {{"", true},     {"K0", true},   {"k01a", true},  {"01", false},
                          {"北京", true}, {"acme", true}, {"上海", false}, {"K01AB", false}};
    for (const auto& t : cases) EXPECT_EQ(pickerMatches(c, t.typed), t.match) << t.typed;
}

}  // namespace
}  // namespace chenglan
