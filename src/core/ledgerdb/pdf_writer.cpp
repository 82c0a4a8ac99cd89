/*
 * Writes a rendered report to a PDF file through cairo's PDF surface. writePdf checks that there
 * are pages and that each has a size, then hands writeOutputFile a callback that opens a binary
 * stream on the scratch path it supplies. writePages streams cairo's output into that stream
 * through writeToStream. One cairo context and one Pango layout serve every page, and each page
 * gets its size before its lines and then its texts are drawn. Positions arrive in millimetres and
 * are converted to points. Failures of the stream or the surface end up as exceptions.
 */
#include "core/ledgerdb/pdf_writer.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include "core/ledgerdb/pango_text.h"
#include "core/ledgerdb/safe_output.h"

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace chenglan {
namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// One deleter type for all three handle kinds, with the overload chosen by pointer type.
struct CairoDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
template <typename T>
using Owned = std::unique_ptr<T, CairoDeleter>;

// cairo's write callback. Returning WRITE_ERROR after a failed stream write puts the surface into
// an error state, which writePages checks at the end.
cairo_status_t writeToStream(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::ofstream*>(closure);
    out->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
    return *out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

Owned<PangoLayout> makeLayout(cairo_t* cr) {
    Owned<PangoLayout> layout(pango_cairo_create_layout(cr));
    prepareTextContext(pango_layout_get_context(layout.get()));
    // Tells the layout that its context changed after prepareTextContext, so that cached shaping
    // is redone.
    pango_layout_context_changed(layout.get());
    return layout;
}

void drawText(cairo_t* cr, PangoLayout* layout, const TextItem& item) {
    if (item.text.empty() || item.width <= 0 || item.height <= 0) return;
    // Device units are points here, so the absolute size is the point size.
    setLayoutFont(layout, item.font);
    // No width: a line never wraps or ellipsizes; the box clips it instead.
    pango_layout_set_width(layout, -1);
    pango_layout_set_alignment(layout, item.align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                                       : item.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                        : PANGO_ALIGN_LEFT);
    pango_layout_set_text(layout, item.text.c_str(), static_cast<int>(item.text.size()));

    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // Extents come in Pango units, and dividing by PANGO_SCALE gives points.
    const double textWidth = static_cast<double>(logical.width) / PANGO_SCALE;
    const double textHeight = static_cast<double>(logical.height) / PANGO_SCALE;
    const double x = item.x * kPointsPerMm, y = item.y * kPointsPerMm;
    const double w = item.width * kPointsPerMm, h = item.height * kPointsPerMm;
    // Subtracting logical.x puts the left edge of the logical box at the item's x. Centering then
    // adds half the free width: a 20 mm box (56.69 pt) with 30 pt of text adds 13.35 pt.
    double left = x - static_cast<double>(logical.x) / PANGO_SCALE;
    if (item.align == TextAlign::Center) left += (w - textWidth) / 2;
    if (item.align == TextAlign::Right) left += w - textWidth;

    // save and restore keep this item's clip from reaching later items.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // Centers the logical box vertically, with logical.y removed the same way as logical.x.
    cairo_move_to(cr, left,
                  y + (h - textHeight) / 2 - static_cast<double>(logical.y) / PANGO_SCALE);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

void drawLine(cairo_t* cr, const LineItem& line) {
    if (line.width <= 0) return;
    cairo_set_line_width(cr, line.width * kPointsPerMm);
    cairo_move_to(cr, line.x1 * kPointsPerMm, line.y1 * kPointsPerMm);
    cairo_line_to(cr, line.x2 * kPointsPerMm, line.y2 * kPointsPerMm);
    cairo_stroke(cr);
}

void writePages(const RenderedReport& report, std::ofstream& out) {
    const RenderedPage& first = report.pages.front();
    Owned<cairo_surface_t> surface(cairo_pdf_surface_create_for_stream(
        writeToStream, &out, first.width * kPointsPerMm, first.height * kPointsPerMm));
    Owned<cairo_t> cr(cairo_create(surface.get()));
    // Square caps close the corners where ruled lines of a table meet.
    cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_SQUARE);
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    Owned<PangoLayout> layout = makeLayout(cr.get());
    for (const RenderedPage& page : report.pages) {
        // Must come before anything is drawn on the page, because a size change applies to the
        // current page.
        cairo_pdf_surface_set_size(surface.get(), page.width * kPointsPerMm,
                                   page.height * kPointsPerMm);
        for (const LineItem& line : page.lines) drawLine(cr.get(), line);
        for (const TextItem& text : page.texts) drawText(cr.get(), layout.get(), text);
        cairo_show_page(cr.get());
    }
    // The context status is read before finish, and the surface status after it, because finish
    // flushes the remaining output through writeToStream.
    cairo_status_t status = cairo_status(cr.get());
    cairo_surface_finish(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("PDF output failed: ") +
                                 cairo_status_to_string(status));
}

}  // namespace

void writePdf(const RenderedReport& report, const std::filesystem::path& file) {
    // writePages reads the first page's size, so at least one page is required.
    if (report.pages.empty()) throw std::runtime_error("the report has no pages to write");
    // The negated test also refuses sizes that are NaN.
    for (std::size_t i = 0; i < report.pages.size(); ++i)
        if (!(report.pages[i].width > 0 && report.pages[i].height > 0))
            throw std::runtime_error("page " + std::to_string(i + 1) +
                                     " of the report has no size");
    writeOutputFile(file, [&](const std::filesystem::path& scratch) {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        if (!out) throw OutputError(file, "the file cannot be created");
        writePages(report, out);
        // Closing flushes the stream, and the state checked afterwards covers that final write.
        out.close();
        if (!out) throw OutputError(file, "the file cannot be written");
    });
}

}  // namespace chenglan
