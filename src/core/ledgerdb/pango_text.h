#pragma once
// The one set-up of text shaping shared by the PDF writer and the text
// measure, so that a text measured inside a box is drawn inside it.

#include <pango/pango.h>

#include "core/ledgerdb/report_page.h"

namespace chenglan {

// Unhinted metrics and unrounded glyph positions (text grows in proportion to
// its size, as on paper), Chinese as the language.
void prepareTextContext(PangoContext* context);

// The page font on the layout: its family with the Chinese fallback after it
// (else a non-Chinese locale gives Han characters Japanese shapes), the size
// in device points, bold or not.
void setLayoutFont(PangoLayout* layout, const PageFont& font);

}  // namespace chenglan
