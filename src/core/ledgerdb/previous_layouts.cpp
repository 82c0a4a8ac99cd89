/*
 * Rebuilds the plain layout that earlier versions stored. Each result column gets a width in
 * proportion to a fixed share set by its kind. The page turns landscape when the shares add up to
 * more than the portrait printable width. Money columns get a thousands pattern and a total. The
 * auxiliary ledger variant passes this builder to auxLedgerLayoutOn.
 */
#include "core/ledgerdb/previous_layouts.h"

#include <cmath>
#include <string>

namespace chenglan {
namespace {

double shareOf(CellKind kind) {
    switch (kind) {
        case CellKind::Text:
            return 40;
        case CellKind::Date:
        case CellKind::Real:
            return 24;
        case CellKind::Integer:
            return 16;
        case CellKind::Money:
            return 30;
    }
    // Reached only for a value outside the enumerators; it gets the money share.
    return 30;
}

}  // namespace

ReportLayout previousPlainLayout(std::string_view title, const DataTable& columnsOnly) {
    ReportLayout layout;
    layout.title.text = std::string(title);
    layout.headers.push_back({"{帐套名称}", TextAlign::Left, PageFont{}});
    layout.footers.push_back({"第{页码}页 共{总页数}页", TextAlign::Center, PageFont{}});
    double natural = 0;
    for (const auto& c : columnsOnly.columns) natural += shareOf(c.kind);
    if (natural > layout.printableWidth()) layout.orientation = Orientation::Landscape;
    // Read after the orientation may have changed, so the shares are scaled to the width of the
    // page actually used.
    const double printable = layout.printableWidth();
    for (const auto& c : columnsOnly.columns) {
        LayoutColumn col;
        col.field = c.name;
        col.caption = c.caption.empty() ? c.name : c.caption;
        // Widths are floored to one decimal; e.g. a printable width of 180 with text, date and
        // money columns (natural 94) gives the text column floor(180*40/94*10)/10 = 76.5.
        col.width = std::floor(printable * shareOf(c.kind) / natural * 10) / 10;
        col.align = c.kind == CellKind::Text   ? TextAlign::Left
                    : c.kind == CellKind::Date ? TextAlign::Center
                                               : TextAlign::Right;
        if (c.kind == CellKind::Money) {
            col.format = "#,##0.00";
            col.sum = true;
        }
        layout.columns.push_back(std::move(col));
    }
    return layout;
}

ReportLayout previousAuxLedgerLayout(const AuxLedgerSource& source) {
    return auxLedgerLayoutOn(source, previousPlainLayout);
}

}  // namespace chenglan
