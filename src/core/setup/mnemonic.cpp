/*
 * Derives the initials an accountant types from an account name, and makes them unique among
 * stored accounts. deriveMnemonic walks the name's code points. At each position it first tries
 * the word table, and otherwise asks pinyinInitial for one letter. pinyinInitial handles ASCII and
 * full-width letters and digits directly. For a Chinese character it then tries the GBK code
 * position through gb2312Initial, and only after that the shared ICU transliterator, whose answers
 * are cached. uniqueMnemonic queries iteminfo for each numbered candidate until one is free.
 */
#include "core/setup/mnemonic.h"
#include "core/ledgerdb/text_rules.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "core/ledgerdb/database.h"
#include "core/shell/text_encoding.h"

namespace chenglan {
namespace {

// Words read differently from the first reading of their characters (or
// listed because accountants meet them constantly). Longest match wins.
struct Word {
    // Held as code points, so the match in deriveMnemonic compares whole characters rather than
    // UTF-8 bytes.
    std::u32string_view text;
    std::string_view initials;
};
constexpr Word kWords[] = {
    {U"银行", "YH"}, {U"支行", "ZH"}, {U"分行", "FH"}, {U"总行", "ZH"},    {U"行业", "HY"},
    {U"行政", "XZ"}, {U"长期", "CQ"}, {U"增长", "ZZ"}, {U"会计", "KJ"},    {U"财会", "CK"},
    {U"调整", "TZ"}, {U"调节", "TJ"}, {U"调剂", "TJ"}, {U"重庆", "CQ"},    {U"重组", "CZ"},
    {U"重置", "CZ"}, {U"重估", "CG"}, {U"重新", "CX"}, {U"重分类", "CFL"}, {U"应收", "YS"},
    {U"应付", "YF"}, {U"累计", "LJ"}, {U"其他", "QT"}, {U"差异", "CY"},    {U"利润", "LR"},
    {U"还款", "HK"}, {U"单位", "DW"}, {U"厦门", "XM"}, {U"西藏", "XZ"},    {U"音乐", "YY"},
};

// First GB2312 code (high byte * 256 + low byte) of each initial's range; the
// first-level characters are ordered by reading, so a range is a letter. The
// X range ends at D1B8, where Y begins.
struct Range {
    unsigned first;
    char initial;
};
// Must stay in ascending order of first: gb2312Initial keeps the last entry whose first is not
// above the code and never stops early.
constexpr Range kRanges[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};
constexpr unsigned kLastGb2312Level1 = 0xD7F9;

// Converts the single character to UTF-8 and then to GBK, and looks up only a two-byte result. A
// code outside the first-level range gives 0, which sends pinyinInitial on to the transliterator.
char gbkInitial(char32_t ch) {
    const icu::UnicodeString u(static_cast<UChar32>(ch));
    std::string utf8;
    u.toUTF8String(utf8);
    std::string gbk;
    try {
        gbk = utf8ToGbk(utf8);
    } catch (const std::runtime_error&) {
        return 0;  // not in GBK at all
    }
    if (gbk.size() != 2) return 0;
    return gb2312Initial(static_cast<unsigned char>(gbk[0]) * 256u +
                         static_cast<unsigned char>(gbk[1]));
}

// The Han-Latin transliterator takes a noticeable time to load, so it is made
// on first need and its answers are kept per character.
class Transliteration {
  public:
    // A 0 is cached too, so a character that gives no letter is never transliterated again. If
    // creating the transliterator fails, it stays empty, the current character caches 0, and
    // creation is tried again for the next uncached character.
    char initial(char32_t ch) {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(ch); it != cache_.end()) return it->second;
        if (!transliterator_) {
            UErrorCode status = U_ZERO_ERROR;
            transliterator_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII",
                                                                      UTRANS_FORWARD, status));
            if (U_FAILURE(status)) transliterator_.reset();
        }
        char result = 0;
        if (transliterator_) {
            icu::UnicodeString text(static_cast<UChar32>(ch));
            transliterator_->transliterate(text);
            // Only the first character of the transliteration counts; anything but an ASCII letter
            // there gives 0.
            const UChar32 first = text.length() > 0 ? text.char32At(0) : 0;
            if (first < 0x80 && std::isalpha(static_cast<int>(first)))
                result = static_cast<char>(std::toupper(static_cast<int>(first)));
        }
        cache_.emplace(ch, result);
        return result;
    }

  private:
    std::mutex mutex_;
    std::unique_ptr<icu::Transliterator> transliterator_;
    std::unordered_map<char32_t, char> cache_;
};

Transliteration& transliteration() {
    // A function-local static is built once, on first call, with thread-safe initialisation; the
    // mutex in initial then serialises every lookup.
    static Transliteration instance;
    return instance;
}

bool isHan(char32_t ch) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(ch), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

std::u32string codePoints(std::string_view utf8) {
    // Invalid bytes become U+FFFD, which gives no initial.
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    std::u32string out;
    // moveIndex32 steps over a surrogate pair as one code point, so a character outside the BMP
    // gives one entry.
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1))
        out.push_back(static_cast<char32_t>(u.char32At(i)));
    return out;
}

}  // namespace

char gb2312Initial(unsigned code) {
    // Example: 0xB1A0 is not below 0xB0C5 but is below 0xB2C1, so the last entry kept is 'B'.
    if (code < kRanges[0].first || code > kLastGb2312Level1) return 0;
    char initial = 0;
    for (const Range& r : kRanges)
        if (code >= r.first) initial = r.initial;
    return initial;
}

char pinyinInitial(char32_t ch) {
    if (ch < 0x80) {
        const int c = static_cast<int>(ch);
        return std::isalnum(c) ? static_cast<char>(std::toupper(c)) : 0;
    }
    // Full-width digits and letters, as a Chinese input method types them.
    if ((ch >= U'０' && ch <= U'９') || (ch >= U'Ａ' && ch <= U'Ｚ') ||
        (ch >= U'ａ' && ch <= U'ｚ'))
        return pinyinInitial(ch - 0xFEE0);
    if (!isHan(ch)) return 0;
    if (char c = gbkInitial(ch)) return c;
    return transliteration().initial(ch);
}

std::string deriveMnemonic(std::string_view name) {
    const std::u32string chars = codePoints(name);
    std::string out;
    std::size_t i = 0;
    // The loop can end with more than kMnemonicLength letters after a word's initials; the resize
    // below cuts them.
    while (i < chars.size() && out.size() < kMnemonicLength) {
        const Word* best = nullptr;
        // A span running past the end compares the shorter remainder and so never matches.
        // Example: "重分类调整" matches 重分类, then 调整, giving "CFLTZ".
        for (const Word& w : kWords)
            if (chars.compare(i, w.text.size(), w.text) == 0 &&
                (!best || w.text.size() > best->text.size()))
                best = &w;
        if (best) {
            out += best->initials;
            i += best->text.size();
            continue;
        }
        // A character without an initial is skipped but still moves i on.
        if (char c = pinyinInitial(chars[i])) out += c;
        ++i;
    }
    // Example: 11 letters followed by 银行 make 13, cut back to 12.
    if (out.size() > kMnemonicLength) out.resize(kMnemonicLength);
    return out;
}

std::string uniqueMnemonic(Database& db, std::string_view base, std::string_view exceptCode) {
    if (base.empty()) return {};
    Statement taken =
        db.prepare("SELECT 1 FROM iteminfo WHERE shortmc = ?1 AND itembm <> ?2 LIMIT 1");
    const auto isTaken = [&](const std::string& candidate) {
        // The prepared statement must be reset before it is bound and stepped again.
        taken.reset();
        taken.bindAll(candidate, std::string(exceptCode));
        return taken.step();
    };
    std::string candidate(base);
    // Every candidate is built from base, not from the previous one, and n climbs until no other
    // account has it. Example: with a 12-character base taken, "1" leaves room for 11 characters;
    // from "10" on, 10.
    for (int n = 1; isTaken(candidate); ++n) {
        const std::string suffix = std::to_string(n);
        const std::size_t room =
            kMnemonicLength > suffix.size() ? kMnemonicLength - suffix.size() : 0;
        candidate =
            (characterCount(base) > room ? cutToCharacters(base, room) : std::string(base)) +
            suffix;
    }
    return candidate;
}

}  // namespace chenglan
