#pragma once
// The rules every text field obeys whichever way it enters the program (a
// window, the command line or an imported file): valid UTF-8, no control
// characters, and at most so many characters. Lengths count characters, as
// the windows' fields do, not bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/ledgerdb/text_rules.h"

namespace chenglan {

// The refusal for a field's text, naming the field by its caption, or
// nullopt when the text is fine: the refusals of checkText (invalid UTF-8,
// control characters other than tab) or "科目名称最多60个字符。".
std::optional<std::string> checkFieldText(std::string_view caption, std::string_view text,
                                          std::size_t maxChars);

}  // namespace chenglan
