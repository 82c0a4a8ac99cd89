/*
 * Sets up Pango text the same way for drawing and for measuring. The context gets unhinted cairo
 * font options, Chinese as its language and unrounded glyph positions. Each layout gets a font
 * description built from the page font, with the CJK family appended as fallback.
 */
#include "core/ledgerdb/pango_text.h"

#include <pango/pangocairo.h>

#include <memory>
#include <string>

namespace chenglan {
namespace {

constexpr const char* kCjkFallback = "Noto Sans CJK SC";

}  // namespace

void prepareTextContext(PangoContext* context) {
    std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options(
        cairo_font_options_create(), &cairo_font_options_destroy);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options.get());
    pango_context_set_language(context, pango_language_from_string("zh-cn"));
    pango_context_set_round_glyph_positions(context, FALSE);
}

void setLayoutFont(PangoLayout* layout, const PageFont& font) {
    const std::string families =
        font.family.empty() ? std::string(kCjkFallback) : font.family + "," + kCjkFallback;
    std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> description(
        pango_font_description_new(), &pango_font_description_free);
    pango_font_description_set_family(description.get(), families.c_str());
    // Absolute size is in device units times PANGO_SCALE, so a 10-point font becomes 10 *
    // PANGO_SCALE.
    pango_font_description_set_absolute_size(description.get(), font.pointSize * PANGO_SCALE);
    pango_font_description_set_weight(description.get(),
                                      font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, description.get());
}

}  // namespace chenglan
