/*
 * Measures how wide a line of text prints, using one Pango layout per thread set up like the PDF
 * writer's context, and converts Pango's logical width from points to millimetres.
 */
#include "core/ledgerdb/text_measure.h"

#include <pango/pangocairo.h>

#include "core/ledgerdb/pango_text.h"

#include <memory>
#include <string>

namespace chenglan {
namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

struct PangoDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};

// One layout per thread, set up as the PDF writer sets up its own: device
// units are points, hinting off, Chinese as the language.
PangoLayout* measuringLayout() {
    // Members are built in declaration order (font map, then a context from it, then the layout
    // once the context is prepared) and released in reverse; a resolution of 72 makes one device
    // unit one point.
    struct Holder {
        std::unique_ptr<PangoFontMap, PangoDeleter> map{pango_cairo_font_map_new()};
        std::unique_ptr<PangoContext, PangoDeleter> context{
            pango_font_map_create_context(map.get())};
        std::unique_ptr<PangoLayout, PangoDeleter> layout;
        Holder() {
            prepareTextContext(context.get());
            pango_cairo_context_set_resolution(context.get(), 72);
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
    setLayoutFont(layout, font);
    // Width -1 turns wrapping off, so the extent is that of one line; font and text are set on
    // every call because the layout is shared by all calls on the thread.
    pango_layout_set_width(layout, -1);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Pango units divided by PANGO_SCALE give points; a width of 72 points times 25.4/72 gives
    // 25.4 mm.
    return static_cast<double>(logical.width) / PANGO_SCALE * kMmPerPoint;
}

}  // namespace chenglan
