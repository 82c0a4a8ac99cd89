#pragma once
// Mnemonic codes (助记代码): the initials an accountant types to find an
// account, derived from its name.
//
// Rule, over the characters of the UTF-8 name:
//  - A few words whose usual reading in account and summary names differs
//    from the first reading of their characters are taken whole from a small
//    word table (银行 YH, 会计 KJ, 重庆 CQ, 调整 TZ …), longest match first.
//  - An ASCII digit or letter is taken in upper case; a full-width digit or
//    letter counts as its ASCII twin.
//  - A Chinese character of the GB2312 first level gets the pinyin initial of
//    its code position; any other Chinese character (GBK-only or rarer) gets
//    the initial of its ICU Han-Latin transliteration.
//  - Everything else (spaces, punctuation, brackets, 、, full-width symbols,
//    other scripts) is skipped: it carries nothing worth typing.
// The result is cut to kMnemonicLength characters.

#include <string>
#include <string_view>

namespace chenglan {

class Database;

inline constexpr std::size_t kMnemonicLength = 12;

std::string deriveMnemonic(std::string_view name);

// The pinyin initial of one character (a code point), or 0 when it gives
// none.
char pinyinInitial(char32_t ch);
// The initial of a GB2312 code (high byte * 256 + low byte) by the table of
// first-level characters, or 0 outside it.
char gb2312Initial(unsigned code);

// `base` when no account other than `exceptCode` has it as its mnemonic,
// else base + "1", base + "2" … (the first one free). The number replaces the
// end of a base that would otherwise grow past kMnemonicLength. An empty base
// stays empty: it names nothing, so it is never made unique.
std::string uniqueMnemonic(Database& db, std::string_view base, std::string_view exceptCode = {});

}  // namespace chenglan
