#pragma once
// How wide a line of text prints: the measure the composition fits columns
// by. It shapes the text as the PDF writer draws it (same fonts, unhinted
// metrics), so a text that measures inside a box is drawn inside it.

#include <string_view>

#include "core/ledgerdb/report_page.h"

namespace chenglan {

// Width in mm of `text` as one line in `font`; 0 for an empty text.
double textWidthMm(std::string_view text, const PageFont& font);

}  // namespace chenglan
