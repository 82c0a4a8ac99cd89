#pragma once
// The rules every text entering the program obeys, wherever it comes from
// (command line, imported files, Config.ini, windows): valid UTF-8, and in
// single-line fields such as names no control characters other than tab.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace chenglan {

// Strict UTF-8: rejects overlong forms, surrogates and code points above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// A control character other than tab: U+0000..U+001F, U+007F or U+0080..U+009F.
// The text is taken as UTF-8; stray bytes are not counted here.
bool hasControlCharacter(std::string_view utf8);

enum class TextKind {
    SingleLine,  // names, codes and other fields of one line: tab is the only control character
    MultiLine,   // free text: line breaks and tab allowed
};

// The refusal of `text` for the field named `field` (for example "帐套名称"),
// or nothing when the text is acceptable.
std::optional<std::string> checkText(std::string_view field, std::string_view text,
                                     TextKind kind = TextKind::SingleLine);

// The messages checkText gives, for callers that check on their own.
std::string invalidUtf8Message(std::string_view field);
std::string controlCharacterMessage(std::string_view field);

// Number of characters (code points) of UTF-8 text, as the windows' fields
// count lengths; a stray byte counts as one.
std::size_t characterCount(std::string_view utf8);

// The text cut to at most `maxChars` characters.
std::string cutToCharacters(std::string_view utf8, std::size_t maxChars);

// A piece of outside text for a message: in quotes, cut to `maxChars`
// characters with "…" after, invalid bytes and control characters shown as
// "?", so that a huge or broken field never floods a message.
std::string quotedExcerpt(std::string_view text, std::size_t maxChars = 40);

// The text with every byte that is not part of valid UTF-8 shown as U+FFFD,
// for quoting a refused text in a message.
std::string printableUtf8(std::string_view bytes);

}  // namespace chenglan
