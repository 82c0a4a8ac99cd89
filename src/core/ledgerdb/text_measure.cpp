#include "core/ledgerdb/text_measure.h"

#include <pango/pangocairo.h>

#include <memory>
#include <string>

namespace chenglan {
namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr const char* kCjkFallback = "Noto Sans CJK SC";

struct PangoDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
    void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
    void operator()(void* object) const { g_object_unref(object); }
};

// One layout per thread, set up as the PDF writer sets up its own: device
// units are points, hinting off, Chinese as the language.
PangoLayout* measuringLayout() {
    struct Holder {
        std::unique_ptr<PangoFontMap, PangoDeleter> map{pango_cairo_font_map_new()};
        std::unique_ptr<PangoContext, PangoDeleter> context{
            pango_font_map_create_context(map.get())};
        std::unique_ptr<PangoLayout, PangoDeleter> layout;
        Holder() {
            std::unique_ptr<cairo_font_options_t, PangoDeleter> options(
                cairo_font_options_create());
            cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
            pango_cairo_context_set_font_options(context.get(), options.get());
            pango_cairo_context_set_resolution(context.get(), 72);
            pango_context_set_language(context.get(), pango_language_from_string("zh-cn"));
            pango_context_set_round_glyph_positions(context.get(), FALSE);
            layout.reset(pango_layout_new(context.get()));
        }
    };
    thread_local Holder holder;
    return holder.layout.get();
}

}  // namespace

double textWidthMm(std::string_view text, const PageFont& font) {
    if (text.empty()) return 0;
    PangoLayout* layout = measuringLayout();
    const std::string families =
        font.family.empty() ? std::string(kCjkFallback) : font.family + "," + kCjkFallback;
    std::unique_ptr<PangoFontDescription, PangoDeleter> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), families.c_str());
    pango_font_description_set_absolute_size(description.get(), font.pointSize * PANGO_SCALE);
    pango_font_description_set_weight(description.get(),
                                      font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, description.get());
    pango_layout_set_width(layout, -1);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE * kMmPerPoint;
}

}  // namespace chenglan
