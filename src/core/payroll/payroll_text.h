#pragma once
// The text rule of every payroll field: valid one-line UTF-8 within the
// column's width.

#include <optional>
#include <string>
#include <string_view>

#include "core/ledgerdb/text_rules.h"

namespace chenglan {

inline std::optional<std::string> payrollTextRefusal(std::string_view field, std::string_view text,
                                                     std::size_t maxChars) {
    if (auto bad = checkText(field, text)) return bad;
    if (characterCount(text) > maxChars)
        return std::string(field) + "不能超过" + std::to_string(maxChars) + "个字。";
    return std::nullopt;
}

}  // namespace chenglan
