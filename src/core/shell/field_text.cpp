/*
 * Applies the shared text rules first, so the character limit is counted only on text already
 * accepted as UTF-8.
 */
#include "core/shell/field_text.h"

#include "core/ledgerdb/text_rules.h"

namespace chenglan {

std::optional<std::string> checkFieldText(std::string_view caption, std::string_view text,
                                          std::size_t maxChars) {
    if (auto refusal = checkText(caption, text)) return refusal;
    if (characterCount(text) > maxChars)
        return std::string(caption) + "最多" + std::to_string(maxChars) + "个字符。";
    return std::nullopt;
}

}  // namespace chenglan
