/*
 * Checks and reshapes UTF-8 text byte by byte. sequenceLength decodes one strict sequence, and
 * isValidUtf8, printableUtf8 and quotedExcerpt walk the text with it; checkText combines validity
 * with the control-character rules of single-line and multi-line fields. characterCount and
 * cutToCharacters count characters by lead bytes alone, without validating.
 */
#include "core/ledgerdb/text_rules.h"

namespace chenglan {
namespace {

// Length of the valid UTF-8 sequence at the start of `bytes`, or 0.
std::size_t sequenceLength(std::string_view bytes) {
    // Needs a non-empty view; each caller loops only while bytes remain. Lead bytes C0, C1 and
    // F5..FF, and a continuation byte in first place, give 0.
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    if (b0 < 0x80) return 1;
    std::size_t length;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // E0 80 80 is refused, since after E0 the second byte must be A0 or above.
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text gives 0.
    if (bytes.size() < length) return 0;
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    if (b1 < lo || b1 > hi) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        const auto b = static_cast<unsigned char>(bytes[k]);
        if (b < 0x80 || b > 0xBF) return 0;
    }
    return length;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t n = sequenceLength(bytes);
        if (n == 0) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

bool hasControlCharacter(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if ((b < 0x20 && b != '\t') || b == 0x7F) return true;
        // U+0080..U+009F are written C2 80 .. C2 9F.
        if (b == 0xC2 && i + 1 < utf8.size()) {
            // Reached only when a byte follows C2; a C2 that ends the text is not counted.
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return true;
        }
    }
    return false;
}

std::string invalidUtf8Message(std::string_view field) {
    return std::string(field) + "含有无效的文字编码(须为UTF-8)!";
}

std::string controlCharacterMessage(std::string_view field) {
    return std::string(field) + "不能含有换行等控制字符!";
}

std::optional<std::string> checkText(std::string_view field, std::string_view text, TextKind kind) {
    // Validity is tested first, so broken text gets the encoding message even when it also holds
    // control bytes.
    if (!isValidUtf8(text)) return invalidUtf8Message(field);
    if (kind == TextKind::SingleLine && hasControlCharacter(text))
        return controlCharacterMessage(field);
    if (kind == TextKind::MultiLine) {
        // Multi-line text is scanned byte by byte, with tab, LF and CR allowed.
        for (char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7F)
                return controlCharacterMessage(field);
        }
    }
    return std::nullopt;
}

std::string printableUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t n = sequenceLength(bytes);
        // Each unusable byte becomes one U+FFFD (EF BF BD) and the walk resumes at the next byte:
        // "A\xFF" gives "A" followed by U+FFFD.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
        }
    }
    return out;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    // Counts every byte not of the form 10xxxxxx, so "中文", six bytes, counts 2.
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string cutToCharacters(std::string_view utf8, std::size_t maxChars) {
    std::size_t i = 0;
    // Steps over one lead byte plus its continuation bytes per character, so a sequence is never
    // split: "中文" with maxChars 1 keeps 3 bytes, and maxChars 0 gives an empty string.
    for (std::size_t n = 0; i < utf8.size() && n < maxChars; ++n) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return std::string(utf8.substr(0, i));
}

std::string quotedExcerpt(std::string_view text, std::size_t maxChars) {
    std::string out = "\"";
    std::size_t shown = 0;
    while (!text.empty() && shown < maxChars) {
        const std::size_t n = sequenceLength(text);
        const auto first = static_cast<unsigned char>(text[0]);
        // Tab counts as a control byte here too; each replaced byte takes one of the maxChars
        // places.
        if (n == 0 || (n == 1 && (first < 0x20 || first == 0x7F))) {
            out += '?';
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, n));
            text.remove_prefix(n);
        }
        ++shown;
    }
    // The ellipsis marks that text was left over: "abc" with maxChars 2 gives "ab…" inside quotes.
    if (!text.empty()) out += "…";
    return out + '"';
}

}  // namespace chenglan
