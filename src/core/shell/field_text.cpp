#include "core/shell/field_text.h"

#include "core/ledgerdb/text_rules.h"

namespace chenglan {
namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Length of the UTF-8 sequence starting at `i`, 0 when it is not a valid one.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (n == 0 || i + n > text.size()) return 0;
    return isValidUtf8(text.substr(i, n)) ? n : 0;
}

}  // namespace

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::optional<std::string> checkFieldText(std::string_view caption, std::string_view text,
                                          std::size_t maxChars) {
    if (auto refusal = checkText(caption, text)) return refusal;
    if (characterCount(text) > maxChars)
        return std::string(caption) + "最多" + std::to_string(maxChars) + "个字符。";
    return std::nullopt;
}

std::string quotedExcerpt(std::string_view text, std::size_t maxChars) {
    std::string out = "\"";
    std::size_t shown = 0, i = 0;
    while (i < text.size() && shown < maxChars) {
        const std::size_t n = sequenceLength(text, i);
        if (n == 0 || (n == 1 && isControl(static_cast<unsigned char>(text[i])))) {
            out += '?';
            i += n == 0 ? 1 : n;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
        ++shown;
    }
    if (i < text.size()) out += "…";
    return out + '"';
}

}  // namespace chenglan
