// Currencies and exchange rates on a real account set.

#include "core/vouchers/currency.h"

#include <gtest/gtest.h>

#include "core/ledgerdb/database.h"
#include "core/shell/temp_home.h"

namespace chenglan {
namespace {

// Tests saving, renaming and deleting currencies and their exchange rates, and the conversions
// between rate text, whole millionths and stored doubles. Each test creates a fresh account set
// and empties moneyhl so only its own currencies exist. add passes no old name to saveCurrency,
// while change passes the name being edited. The other helpers read wbmc and hl straight from the
// tables, and set_ is reset in TearDown before TempHome's own teardown runs.
class CurrencyTest : public testing::TempHome {
  protected:
    void SetUp() override {
        TempHome::SetUp();
        set_.emplace(openSet(createSet("甲公司")));
        db().exec("DELETE FROM moneyhl");
    }
    void TearDown() override {
        set_.reset();
        TempHome::TearDown();
    }
    Database& db() { return set_->db; }

    Outcome add(const std::string& name, const std::string& rate = "1") {
        return saveCurrency(db(), {std::nullopt, name, rate});
    }
    Outcome change(const std::string& oldName, const std::string& name, const std::string& rate) {
        return saveCurrency(db(), {oldName, name, rate});
    }
    // An account kept in `currency`.
    void account(const std::string& code, const std::string& currency) {
        db().execute("INSERT INTO iteminfo(itembm, itemmc, wbhs, wbmc) VALUES (?1, ?1, 1, ?2)",
                     code, currency);
    }
    std::string wbmc(const std::string& code) {
        Statement st = db().prepare("SELECT wbmc FROM iteminfo WHERE itembm = ?1");
        st.bind(1, code);
        return st.step() ? st.text(0) : "<none>";
    }
    double storedHl(const std::string& name) {
        Statement st = db().prepare("SELECT hl FROM moneyhl WHERE name = ?1");
        st.bind(1, name);
        // -1 marks a missing row, distinct from a stored rate of zero.
        return st.step() ? st.real(0) : -1;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& c : listCurrencies(db())) out.push_back(c.name);
        return out;
    }

    std::optional<OpenedAccountSet> set_;
};

TEST_F(CurrencyTest, NamesMustBeGivenShortAndUnique) {
    ASSERT_TRUE(add("USD", "7.1").ok);
    ASSERT_TRUE(add("欧元", "7.8").ok);

    struct Case {
        std::optional<std::string> oldName;
        std::string name;
        std::string message;
    };
    // Names are trimmed before checking. The limit is eight characters, not bytes, so nine Chinese
    // characters fail while eight pass below. Control characters and invalid UTF-8 each have their
    // own message.
    const Case refusals[] = {
        {std::nullopt, "USD", kMsgCurrencyNameTaken},
        {std::nullopt, " USD ", kMsgCurrencyNameTaken},  // blanks around do not make it new
        {"欧元", "USD", kMsgCurrencyNameTaken},
        {std::nullopt, "   ", kMsgCurrencyNameMissing},
        {"USD", "", kMsgCurrencyNameMissing},
        {std::nullopt, "一二三四五六七八九", kMsgCurrencyNameTooLong},
        {std::nullopt, "ABCDEFGHI", kMsgCurrencyNameTooLong},
        {std::nullopt, "US\nD", "币种名称不能含有换行等控制字符!"},
        {std::nullopt, "\xff\xfeUS", "币种名称含有无效的文字编码(须为UTF-8)!"},
    };
    for (const auto& c : refusals) {
        // Every rate here is valid, so each refusal comes from the name alone.
        const Outcome r = saveCurrency(db(), {c.oldName, c.name, "2"});
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
    }
    // The list keeps the order of adding, and the refusals left both rows and the USD rate alone.
    EXPECT_EQ(names(), (std::vector<std::string>{"USD", "欧元"}));
    EXPECT_DOUBLE_EQ(storedHl("USD"), 7.1);

    // Keeping its own name is no duplicate; eight characters are enough.
    EXPECT_TRUE(change("USD", "USD", "7.2").ok);
    EXPECT_DOUBLE_EQ(storedHl("USD"), 7.2);
    EXPECT_TRUE(add("一二三四五六七八").ok);
    EXPECT_EQ(names(), (std::vector<std::string>{"USD", "欧元", "一二三四五六七八"}));
}

TEST_F(CurrencyTest, ALongerNameFromAnOlderFileMayBeKept) {
    db().execute("INSERT INTO moneyhl(name, hl) VALUES ('ABCDEFGHIJ', 1)");
    // A ten-character name already stored may be saved unchanged, but any other ten-character name
    // is refused.
    EXPECT_TRUE(change("ABCDEFGHIJ", "ABCDEFGHIJ", "3").ok);
    EXPECT_EQ(change("ABCDEFGHIJ", "ABCDEFGHIK", "3").message, kMsgCurrencyNameTooLong);
}

TEST_F(CurrencyTest, RatesAreStoredPositiveWithSixDecimals) {
    struct Case {
        std::string typed;
        double stored;
    };
    // The sign is dropped, blank text stores 0, surrounding blanks are trimmed, and a leading plus
    // or a missing integer digit is accepted.
    const Case cases[] = {
        {"-6.5", 6.5},
        {"", 0},
        {"  ", 0},
        {" 7 ", 7},
        {"+.25", 0.25},
        {"1.234567", 1.234567},
        {"0.000001", 0.000001},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "C" + std::to_string(++n);
        ASSERT_TRUE(add(name, c.typed).ok) << c.typed;
        EXPECT_DOUBLE_EQ(storedHl(name), c.stored) << c.typed;
    }
    // 6.5 is held as 6,500,000 millionths.
    EXPECT_EQ(findCurrency(db(), "C1")->rateMicros, 6'500'000);

    // More than six decimals are refused, not rounded.
    for (const char* bad : {"abc", "1.2.3", "-", ".", "1e3", "6,5", "1234567890", "1.2345674",
                            "1.2345675", "0.0000001"}) {
        EXPECT_EQ(add("X", bad).message, kMsgCurrencyRateInvalid) << bad;
        // A refused add leaves no row behind.
        EXPECT_FALSE(findCurrency(db(), "X")) << bad;
    }
    // A negative rate on edit is stored as 2, with an empty message.
    EXPECT_EQ(change("C1", "C1", "-2").message, "");
    EXPECT_DOUBLE_EQ(storedHl("C1"), 2);
}

TEST_F(CurrencyTest, RateTexts) {
    struct Case {
        std::int64_t micros;
        std::string text, display;
    };
    const Case cases[] = {
        {6'500'000, "6.500000", "6.5"},
        {0, "0.000000", ""},
        {500'000, "0.500000", "0.5"},
        {7'000'000, "7.000000", "7"},
        {1, "0.000001", "0.000001"},
        {-1'250'000, "-1.250000", "-1.25"},
        {48'000, "0.048000", "0.048"},
        {-500'000, "-0.500000", "-0.5"},
        {999'999'999'999'999, "999999999.999999", "999999999.999999"},
    };
    // rateText gives six decimals, and rateDisplay drops trailing zeros and shows zero as an empty
    // string. parseRate reads each text back exactly, keeping a minus sign.
    for (const auto& c : cases) {
        EXPECT_EQ(rateText(c.micros), c.text);
        EXPECT_EQ(rateDisplay(c.micros), c.display);
        EXPECT_EQ(parseRate(c.text), c.micros);
    }
    // 7.123456 has no exact double, so the nearest millionth is taken.
    EXPECT_EQ(rateFromStored(7.123456), 7'123'456);  // binary noise is rounded away
    // 1e300 comes back as 9×10^18 millionths, below the int64 maximum.
    EXPECT_EQ(rateFromStored(1e300), 9'000'000'000'000'000'000);
}

TEST_F(CurrencyTest, AUsedCurrencyCannotBeDeletedAndDeletingAsksFirst) {
    ASSERT_TRUE(add("USD").ok);
    ASSERT_TRUE(add("HKD").ok);
    account("T1", "USD");

    std::vector<Question> asked;
    auto answer = [&](bool yes) {
        return [&asked, yes](const Question& q) {
            asked.push_back(q);
            return yes;
        };
    };
    // USD is in use by T1, so deletion is refused before any question.
    EXPECT_EQ(deleteCurrency(db(), "USD", answer(true)).message, kMsgCurrencyInUse);
    EXPECT_TRUE(asked.empty());

    // Answering no gives a failure with no message, and the question itself defaults to no.
    const Outcome no = deleteCurrency(db(), "HKD", answer(false));
    EXPECT_FALSE(no.ok);
    EXPECT_EQ(no.message, "");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, kMsgAskDeleteCurrency);
    EXPECT_EQ(asked[0].caption, kCaptionCurrencyConfirm);
    EXPECT_FALSE(asked[0].defaultYes);

    EXPECT_TRUE(deleteCurrency(db(), "HKD", answer(true)).ok);
    EXPECT_EQ(names(), std::vector<std::string>{"USD"});
    // Deleting a name no longer stored gives the gone message.
    EXPECT_EQ(deleteCurrency(db(), "HKD", answer(true)).message, kMsgCurrencyGone);
}

TEST_F(CurrencyTest, RenamingCarriesTheAccountsAlong) {
    ASSERT_TRUE(add("USD", "7").ok);
    ASSERT_TRUE(add("HKD", "0.9").ok);
    account("T1", "USD");
    account("T2", "USD");
    account("T3", "HKD");

    // Only the accounts kept in USD follow the rename; the HKD account stays.
    ASSERT_TRUE(change("USD", "美元", "7.1").ok);
    EXPECT_EQ(wbmc("T1"), "美元");
    EXPECT_EQ(wbmc("T2"), "美元");
    EXPECT_EQ(wbmc("T3"), "HKD");
    EXPECT_FALSE(currencyInUse(db(), "USD"));
    // The new name is in use through T1 and T2, so deletion is refused.
    EXPECT_EQ(deleteCurrency(db(), "美元", [](const Question&) { return true; }).message,
              kMsgCurrencyInUse);

    // A refused rename moves nothing, and a rename of a vanished row writes nothing.
    EXPECT_FALSE(change("美元", "HKD", "1").ok);
    EXPECT_EQ(wbmc("T1"), "美元");
    EXPECT_EQ(change("GBP", "英镑", "9").message, kMsgCurrencyGone);
    EXPECT_EQ(names(), (std::vector<std::string>{"美元", "HKD"}));
}

TEST_F(CurrencyTest, AQuoteIsAnOrdinaryCharacterOfTheName) {
    ASSERT_TRUE(add("a'b").ok);
    // "a" must count as new even though it is a prefix of "a'b".
    ASSERT_TRUE(add("a").ok);  // not matched by a broken "name='a'b'"
    ASSERT_TRUE(add("'or 1--").ok);
    EXPECT_EQ(add("a'b").message, kMsgCurrencyNameTaken);
    EXPECT_EQ(change("a", "a'b", "1").message, kMsgCurrencyNameTaken);
    // Editing a'b leaves the rate of a at 1, so only the matching row changes.
    EXPECT_TRUE(change("a'b", "a'b", "3").ok);
    EXPECT_DOUBLE_EQ(storedHl("a"), 1);

    account("T1", "a'b");
    ASSERT_TRUE(change("a'b", "it's", "3").ok);
    EXPECT_EQ(wbmc("T1"), "it's");
    EXPECT_EQ(deleteCurrency(db(), "it's", [](const Question&) { return true; }).message,
              kMsgCurrencyInUse);
    // The name made of a quote and dashes is stored and deleted as plain text, leaving the others
    // in place.
    EXPECT_TRUE(deleteCurrency(db(), "'or 1--", [](const Question&) { return true; }).ok);
    EXPECT_EQ(names(), (std::vector<std::string>{"it's", "a"}));
}

}  // namespace
}  // namespace chenglan
