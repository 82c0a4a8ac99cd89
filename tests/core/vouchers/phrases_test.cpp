// Summary phrases and the completion lists of the voucher grid.

#include "core/vouchers/phrases.h"

#include <gtest/gtest.h>

#include "core/ledgerdb/database.h"
#include "core/shell/starter_dictionaries.h"
#include "core/shell/temp_home.h"

namespace chenglan::testing {
namespace {

// Fixture for the phrase editor. Each test starts with no phrases at all, and it records every
// question a delete asks, so a test can check both the answer and what was asked.
class Phrases : public TempHomeWithSet {
  protected:
    void SetUp() override {
        TempHomeWithSet::SetUp();
        // Empties account_zy, which a new set fills with its starter phrases (StarterPhrases below
        // reads them without this step). Ids, derived codes and list order then depend only on
        // what each test adds.
        db().exec("DELETE FROM account_zy");
    }
    // Saves a new phrase with no id and no typed code, so the code is derived from the text. A
    // failure is reported with the text and the refusal message, but r.id is still returned.
    std::int64_t add(const std::string& text, std::int64_t parent = kPhraseRoot) {
        const PhraseSaved r = savePhrase(db(), {std::nullopt, parent, text, std::nullopt});
        EXPECT_TRUE(r.outcome.ok) << text << ": " << r.outcome.message;
        return r.id;
    }
    // An empty message means the edit passed, and then it was really saved. The last Refusals case
    // therefore changes the stored child.
    std::string refusal(const PhraseEdit& e) { return savePhrase(db(), e).outcome.message; }
    // Builds an Asker with a fixed answer that logs each question text into questions_. That log
    // lets a test tell a refusal made before asking from one made by a "no".
    Asker answer(bool yes) {
        return [this, yes](const Question& q) {
            questions_.push_back(q.text);
            return yes;
        };
    }
    std::vector<std::string> questions_;
};

TEST_F(Phrases, CodesFollowTheMnemonicRuleAndAreUnique) {
    const auto cash = add("现金");
    const auto bank = add("银行");
    // The same text under a second parent gets the same letters plus a numeric suffix. Here the
    // first gets TXJ and the second TXJ1, so codes stay unique across the whole table.
    const auto a = add("提现金", cash);
    const auto b = add("提现金", bank);  // the same text under another category
    EXPECT_EQ(findPhrase(db(), a)->code, "TXJ");
    EXPECT_EQ(findPhrase(db(), b)->code, "TXJ1");
    EXPECT_EQ(findPhrase(db(), bank)->code, "YH");
    // Passing the phrase's own id leaves its own code out of the clash check, so deriving again
    // gives TXJ, not TXJ1.
    EXPECT_EQ(phraseCodeFor(db(), "提现金", a), "TXJ");  // its own code is not in the way

    // A typed code overrides; a change keeps the stored code unless one is typed.
    const auto c = savePhrase(db(), {std::nullopt, cash, "存现金", std::string("CUN")});
    // A typed code is stored as given, not derived.
    EXPECT_EQ(c.code, "CUN");
    // An edit with no typed code keeps CUN rather than deriving a new code from the changed text.
    ASSERT_TRUE(savePhrase(db(), {c.id, cash, "存入现金", std::nullopt}).outcome.ok);
    EXPECT_EQ(findPhrase(db(), c.id)->code, "CUN");
    EXPECT_EQ(findPhrase(db(), c.id)->text, "存入现金");

    const auto list = listPhrases(db());
    std::vector<std::string> texts;
    for (const auto& p : list) texts.push_back(p.text);
    // Each category is followed by its own phrases. The duplicate text appears once under each
    // parent.
    EXPECT_EQ(texts, (std::vector<std::string>{"现金", "提现金", "存入现金", "银行", "提现金"}));
}

TEST_F(Phrases, Refusals) {
    const auto cash = add("现金");
    const auto child = add("提现金", cash);
    struct Case {
        PhraseEdit edit;
        std::string message;
    };
    // The cases, in order, are: a child under a second-level phrase (only two levels exist); a
    // duplicate text under the same parent; whitespace only; 81 characters; invalid UTF-8; an
    // embedded NUL (the explicit length 7, 3+1+3 bytes, keeps the \0 in the string); a newline; a
    // control byte in a typed code; a parent id that does not exist; and moving the child to the
    // root-level text under another parent, which is allowed.
    const Case cases[] = {
        {{std::nullopt, child, "第三级", std::nullopt}, "摘要最多2级。"},
        {{std::nullopt, cash, "提现金", std::nullopt}, "摘要已经存在，你请输入新的摘要。"},
        {{std::nullopt, cash, "  ", std::nullopt}, "请输入摘要"},
        {{std::nullopt, cash, std::string(81, 'x'), std::nullopt}, "摘要最多80个字符。"},
        {{std::nullopt, cash, "\xff\xfe", std::nullopt}, "摘要不是有效的UTF-8文字"},
        {{std::nullopt, cash, std::string("现\0金", 7), std::nullopt},
         "摘要不能含有换行等控制字符!"},
        {{std::nullopt, cash, "两\n行", std::nullopt}, "摘要不能含有换行等控制字符!"},
        {{std::nullopt, cash, "现金", "XJ\x1b"}, "助记代码不能含有换行等控制字符!"},
        {{std::nullopt, 999, "无处", std::nullopt}, "该摘要已不存在。"},
        {{child, cash, "现金", std::nullopt}, ""},  // a different parent: allowed
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.edit), c.message) << c.edit.text;
    // Quotes, % and 80 characters are kept verbatim.
    const auto odd = add("O'Neil 100% _x_", cash);
    EXPECT_EQ(findPhrase(db(), odd)->text, "O'Neil 100% _x_");
    // Exactly 80 characters is the largest accepted length. The 81-character case above is
    // refused.
    const std::string long80(80, 'y');
    EXPECT_EQ(findPhrase(db(), add(long80))->text, long80);
}

TEST_F(Phrases, DeleteRefusesCategoriesAndAsks) {
    const auto cash = add("现金");
    const auto child = add("提现金", cash);
    // The category still has a child, so it is refused before any question. The question log below
    // holds only the later one.
    EXPECT_EQ(deletePhrase(db(), cash, answer(true)).message,
              "此节点是分类不能删除，请先删除分类里的数据。");
    // Answering no refuses the delete and keeps the phrase.
    EXPECT_FALSE(deletePhrase(db(), child, answer(false)).ok);
    EXPECT_EQ(questions_, std::vector<std::string>{"数据删除后不可恢复，确认要删除？"});
    EXPECT_TRUE(findPhrase(db(), child));
    EXPECT_TRUE(deletePhrase(db(), child, answer(true)).ok);
    // Once its last child is gone, a category is deleted like any phrase.
    EXPECT_TRUE(deletePhrase(db(), cash, answer(true)).ok);
    EXPECT_TRUE(listPhrases(db()).empty());
}

TEST_F(Phrases, CompletionMatchesByModeAndTakesTypedTextLiterally) {
    add("提现金");  // TXJ
    add("付现金");  // FXJ
    add("现金");    // XJ
    // Joins the codes of the hits with spaces, so both order and count can be compared as one
    // string.
    const auto codes = [&](std::string_view typed, MatchMode mode) {
        std::string out;
        for (const auto& p : searchPhrases(db(), typed, mode)) out += p.code + " ";
        return out;
    };
    // Contains returns all three codes, ordered by code.
    EXPECT_EQ(codes("XJ", MatchMode::Contains), "FXJ TXJ XJ ");
    EXPECT_EQ(codes("XJ", MatchMode::Equal), "XJ ");
    EXPECT_EQ(codes("XJ", MatchMode::StartsWith), "XJ ");
    // %, _ and a quote are matched as literal characters. They are not LIKE wildcards and do not
    // break the SQL, so nothing matches.
    EXPECT_EQ(codes("%", MatchMode::Contains), "");
    EXPECT_EQ(codes("_J", MatchMode::Contains), "");
    EXPECT_EQ(codes("'", MatchMode::Contains), "");
    // Traced: each %, _ and backslash gets a backslash in front, giving a\%b\_c\\. StartsWith then
    // appends one trailing %.
    EXPECT_EQ(likePattern("a%b_c\\", MatchMode::StartsWith), "a\\%b\\_c\\\\%");

    // Accounts of the standard chart by mnemonic.
    std::string accounts;
    // Accounts of the chart are found by their mnemonic too. An Equal match on YHCK yields only
    // 1002.
    for (const auto& a : searchAccounts(db(), "YHCK", MatchMode::Equal)) accounts += a.code;
    EXPECT_EQ(accounts, "1002");
    EXPECT_FALSE(searchAccounts(db(), "YH", MatchMode::StartsWith).empty());
    EXPECT_TRUE(searchAccounts(db(), "%", MatchMode::Contains).empty());
}

// A new set's starter phrases pass the editor's own rules: each category at
// the top with its phrases below, every text unique under its parent and
// accepted as it stands, and every code the one the editor derives, unique.
using StarterPhrases = TempHomeWithSet;

TEST_F(StarterPhrases, ObeyThePhraseRules) {
    // Stored phrases are checked in listing order against starterPhrases() group by group, with
    // one shared index.
    const std::vector<Phrase> stored = listPhrases(db());
    std::size_t at = 0;
    for (const StarterPhraseGroup& g : starterPhrases()) {
        ASSERT_LT(at, stored.size());
        const Phrase category = stored[at++];
        EXPECT_EQ(category.text, g.category);
        EXPECT_EQ(category.parent, kPhraseRoot);
        EXPECT_EQ(category.code, g.categoryCode);
        for (const auto& [text, code] : g.phrases) {
            ASSERT_LT(at, stored.size());
            const Phrase p = stored[at++];
            EXPECT_EQ(p.text, text);
            EXPECT_EQ(p.code, code);
            EXPECT_EQ(p.parent, category.id) << p.text;
            // Every starter phrase sits at the second level, so adding a child to it is refused
            // with the two-level message.
            EXPECT_EQ(childRefusal(db(), p.id).value_or(""), kMsgPhraseTwoLevels) << p.text;
        }
    }
    // No stored phrase is left over beyond the starter groups.
    EXPECT_EQ(at, stored.size());
    for (const Phrase& p : stored) {
        // Deriving the code again, with the phrase's own id excluded, gives the stored code.
        // Resaving the phrase unchanged is accepted, so it is not a duplicate of itself.
        EXPECT_EQ(phraseCodeFor(db(), p.text, p.id), p.code) << p.text;
        const PhraseSaved again = savePhrase(db(), {p.id, p.parent, p.text, p.code});
        EXPECT_TRUE(again.outcome.ok) << p.text << ": " << again.outcome.message;
    }
    // The voucher grid finds a phrase by its code.
    const auto hits = searchPhrases(db(), "TX", MatchMode::Equal);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].text, "提现");
}

}  // namespace
}  // namespace chenglan::testing
