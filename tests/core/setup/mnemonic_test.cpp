// Mnemonic codes: derivation from names and uniqueness over the chart.

#include "core/setup/mnemonic.h"

#include <gtest/gtest.h>

#include "core/ledgerdb/database.h"
#include "core/shell/standard_chart.h"
#include "core/shell/temp_home.h"

namespace chenglan {
namespace {

TEST(DeriveMnemonic, NamesAccountantsType) {
    struct Case {
        const char* name;
        const char* mnemonic;
    };
    const Case cases[] = {
        {"银行存款", "YHCK"},  // 行 would give X by the table alone
        {"工商银行", "GSYH"},
        {"长期借款", "CQJK"},
        {"会计师事务所", "KJSSWS"},
        {"重庆分公司", "CQFGS"},
        {"以前年度损益调整", "YQNDSYTZ"},
        {"其他应收款", "QTYSK"},
        {"现金A", "XJA"},
        {"现金a1", "XJA1"},    // ASCII letters in upper case, digits kept
        {"现金Ａ１", "XJA1"},  // full-width letters and digits count as ASCII
        {"应交税费—应交增值税（进项税额）", "YJSFYJZZSJXSE"},  // 13 letters, cut below
        {"A-B (c)、d，e！", "ABCDE"},                          // punctuation and spaces skipped
        {"", ""},
        {"、（）— ", ""},
        {"αβ現金", "XJ"},   // other scripts skipped; traditional 現 via ICU
        {"鑫源", "XY"},     // 鑫: second GB2312 level, not ordered by reading
        {"朱镕基", "ZRJ"},  // 镕: GBK only
        {"中国工商银行股份有限公司北京分行", "ZGGSYHGFYXGS"},
    };
    for (const Case& c : cases) {
        std::string expected = c.mnemonic;
        if (expected.size() > kMnemonicLength) expected.resize(kMnemonicLength);
        EXPECT_EQ(deriveMnemonic(c.name), expected) << c.name;
    }
}

TEST(DeriveMnemonic, Gb2312TableBoundaries) {
    struct Case {
        unsigned code;
        char initial;
    };
    const Case cases[] = {
        {0xB0A0, 0},   {0xB0A1, 'A'}, {0xB0C4, 'A'}, {0xB0C5, 'B'}, {0xB2C0, 'B'}, {0xB2C1, 'C'},
        {0xC5B6, 'O'}, {0xC5BD, 'O'}, {0xC5BE, 'P'}, {0xCEF3, 'W'}, {0xCEF4, 'X'}, {0xD188, 'X'},
        {0xD1B8, 'X'},  // the X range runs on to just before Y
        {0xD1B9, 'Y'}, {0xD4D0, 'Y'}, {0xD4D1, 'Z'}, {0xD7F9, 'Z'}, {0xD7FA, 0},   {0xF6CE, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(gb2312Initial(c.code), c.initial) << std::hex << c.code;
    EXPECT_EQ(pinyinInitial(U'逊'), 'X');  // D1B7
    EXPECT_EQ(pinyinInitial(U'丫'), 'Y');  // D1BE
}

TEST(DeriveMnemonic, RareCharactersGoThroughTransliteration) {
    EXPECT_EQ(pinyinInitial(U'堃'), 'K');
    EXPECT_EQ(pinyinInitial(U'喆'), 'Z');
    EXPECT_EQ(pinyinInitial(U'\U00020000'), 'H');  // CJK extension B, outside GBK
    EXPECT_EQ(pinyinInitial(U'、'), 0);
    EXPECT_EQ(pinyinInitial(U'\uFFFD'), 0);
    EXPECT_EQ(deriveMnemonic("\xFF\xFE现金"), "XJ");  // invalid bytes give nothing
}

class UniqueMnemonic : public testing::TempHome {};

TEST_F(UniqueMnemonic, AppendsTheFirstFreeNumber) {
    OpenedAccountSet set = openSet(createSet("甲"));
    Database& db = set.db;
    EXPECT_EQ(uniqueMnemonic(db, "XJA"), "XJA");
    db.execute("UPDATE iteminfo SET shortmc = 'XJA' WHERE itembm = '1001'");
    EXPECT_EQ(uniqueMnemonic(db, deriveMnemonic("现金A")), "XJA1");
    EXPECT_EQ(uniqueMnemonic(db, "XJA", "1001"), "XJA") << "the account's own code is no clash";
    db.execute("UPDATE iteminfo SET shortmc = 'XJA1' WHERE itembm = '1002'");
    EXPECT_EQ(uniqueMnemonic(db, "XJA"), "XJA2");
    // A quote is text like any other.
    db.execute("UPDATE iteminfo SET shortmc = ? WHERE itembm = '1012'", "X'A");
    EXPECT_EQ(uniqueMnemonic(db, "X'A"), "X'A1");
    EXPECT_EQ(uniqueMnemonic(db, ""), "");
}

// The shipped chart's mnemonics were typed by accountants, account by account
// in code order: derivation plus uniqueness must give every one of them.
TEST_F(UniqueMnemonic, ReproducesTheStandardChart) {
    OpenedAccountSet set = openSet(createSet("甲"));
    set.db.execute("UPDATE iteminfo SET shortmc = ''");
    for (const ChartAccount& a : standardChart2013()) {
        const std::string m = uniqueMnemonic(set.db, deriveMnemonic(a.name), a.code);
        EXPECT_EQ(m, a.mnemonic.substr(0, kMnemonicLength)) << a.code << " " << a.name;
        set.db.execute("UPDATE iteminfo SET shortmc = ? WHERE itembm = ?", m, a.code);
    }
}

TEST_F(UniqueMnemonic, NumberStaysWithinTwelveCharacters) {
    OpenedAccountSet set = openSet(createSet("甲"));
    set.db.execute("UPDATE iteminfo SET shortmc = 'ABCDEFGHIJKL' WHERE itembm = '1001'");
    set.db.execute("UPDATE iteminfo SET shortmc = 'ABCDEFGHIJK1' WHERE itembm = '1002'");
    EXPECT_EQ(uniqueMnemonic(set.db, "ABCDEFGHIJKL"), "ABCDEFGHIJK2");
}

}  // namespace
}  // namespace chenglan
