#pragma once
// Conversions between UTF-8 (the program's text) and GBK (code page 936,
// which older configuration and log files were written in).

#include <optional>
#include <string>
#include <string_view>

#include "core/ledgerdb/text_rules.h"  // isValidUtf8

namespace chenglan {

// Reads as GB18030, a superset of GBK, so every file in code page 936 decodes.
// Throws std::runtime_error on bytes that are not valid in that encoding.
std::string gbkToUtf8(std::string_view gbk);

// Throws std::runtime_error on invalid UTF-8 or characters that GBK lacks.
std::string utf8ToGbk(std::string_view utf8);

// The text of an imported file: UTF-8 (a byte-order mark dropped) when the
// bytes are valid UTF-8, else read as GBK; nullopt when they are neither.
std::optional<std::string> utf8OrGbkText(std::string_view bytes);
inline constexpr const char* kMsgNotUtf8OrGbk = "文件不是GBK或UTF-8编码的文本";

// GBK for every character GBK has, GB18030's own codes for the few it lacks,
// so that no name blocks an export. Throws std::runtime_error on invalid UTF-8.
std::string utf8ToGb18030(std::string_view utf8);

}  // namespace chenglan
