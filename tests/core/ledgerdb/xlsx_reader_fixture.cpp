/*
 * Opens an .xlsx as a zip archive with libzip, parses its XML parts with pugixml, and rebuilds one
 * sheet as an XlsxSheet. Shared strings and styles are read first into vectors indexed by the
 * numbers that cells refer to. Each cell of the sheet data is then resolved through those vectors.
 * A style joins a number format with a font found by index; the format comes from the workbook's
 * numFmts or from a small built-in table. Archives are opened read-only and discarded, never
 * written back.
 */
#include "core/ledgerdb/xlsx_reader_fixture.h"

#include <zip.h>

#include <pugixml.hpp>

#include <memory>
#include <stdexcept>
#include <vector>

namespace chenglan::testing {
namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// zip_stat supplies the uncompressed size, so the string is sized exactly and a short read is
// treated as an error.
std::string readEntry(zip_t* archive, const char* name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name, 0, &stat) != 0) throw std::runtime_error(std::string("no ") + name);
    // The unique_ptr closes the entry on every path, including the throw below.
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(zip_fopen(archive, name, 0),
                                                             &zip_fclose);
    if (!entry) throw std::runtime_error(std::string("cannot open ") + name);
    std::string data(static_cast<std::size_t>(stat.size), '\0');
    if (zip_fread(entry.get(), data.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
        throw std::runtime_error(std::string("cannot read ") + name);
    return data;
}

// A missing optional part yields an empty document; lookups on it return empty nodes, so the
// callers' loops run zero times.
pugi::xml_document parse(zip_t* archive, const std::string& name, bool required = true) {
    pugi::xml_document document;
    if (!required && zip_name_locate(archive, name.c_str(), 0) < 0) return document;
    const std::string data = readEntry(archive, name.c_str());
    // load_buffer's result converts to false when the XML does not parse.
    if (!document.load_buffer(data.data(), data.size()))
        throw std::runtime_error(std::string("bad XML in ") + name);
    return document;
}

// Text of a shared or inline string, rich-text runs joined.
std::string stringText(pugi::xml_node item) {
    std::string text;
    // local-name() matches t elements at any depth and under any namespace prefix, so a plain si/t
    // and the r/t of rich-text runs are both collected in document order.
    for (pugi::xpath_node t : item.select_nodes(".//*[local-name()='t']"))
        text += t.node().child_value();
    return text;
}

// The number formats Excel knows by id without listing them.
std::string builtinNumberFormat(int id) {
    // Ids not listed here come back as "builtin N", so a test can still see which id a cell used.
    switch (id) {
        case 0:
            return "General";
        case 1:
            return "0";
        case 2:
            return "0.00";
        case 3:
            return "#,##0";
        case 4:
            return "#,##0.00";
        case 9:
            return "0%";
        case 10:
            return "0.00%";
        case 14:
            return "m/d/yy";
        case 49:
            return "@";
        default:
            return "builtin " + std::to_string(id);
    }
}

// The resolved form of one cellXfs entry, which a cell refers to by its s index.
struct Style {
    std::string numberFormat = "General";
    XlsxFont font;
    bool wrap = false;
};

std::vector<Style> readStyles(const pugi::xml_document& document) {
    const pugi::xml_node root = document.child("styleSheet");
    // Maps each numFmtId declared in the workbook to its format code.
    std::map<int, std::string> custom;
    for (pugi::xml_node format : root.child("numFmts").children("numFmt"))
        custom[format.attribute("numFmtId").as_int()] = format.attribute("formatCode").value();

    std::vector<XlsxFont> fonts;
    for (pugi::xml_node node : root.child("fonts").children("font")) {
        XlsxFont font;
        font.name = node.child("name").attribute("val").value();
        font.size = node.child("sz").attribute("val").as_double();
        const pugi::xml_node bold = node.child("b");
        // A bare <b/> means bold because as_bool(true) is used when val is absent; val="0" turns
        // bold off.
        font.bold = bold && bold.attribute("val").as_bool(true);
        font.color = node.child("color").attribute("rgb").value();
        fonts.push_back(font);
    }

    std::vector<Style> styles;
    for (pugi::xml_node xf : root.child("cellXfs").children("xf")) {
        Style style;
        const int formatId = xf.attribute("numFmtId").as_int();
        // A format id declared in numFmts takes precedence over the built-in table.
        const auto it = custom.find(formatId);
        style.numberFormat = it != custom.end() ? it->second : builtinNumberFormat(formatId);
        const std::size_t fontId = xf.attribute("fontId").as_uint();
        // A fontId past the end of the font list leaves the default XlsxFont.
        if (fontId < fonts.size()) style.font = fonts[fontId];
        style.wrap = xf.child("alignment").attribute("wrapText").as_bool(false);
        styles.push_back(style);
    }
    return styles;
}

}  // namespace

XlsxCell XlsxSheet::cell(const std::string& ref) const {
    const auto it = cells.find(ref);
    // A reference not in the map returns a default cell: no value, an empty number format and a
    // default font.
    return it != cells.end() ? it->second : XlsxCell{};
}

int xlsxSheetCount(const std::filesystem::path& file) {
    int error = 0;
    // zip_discard closes the archive without writing anything back.
    Archive archive(zip_open(file.string().c_str(), ZIP_RDONLY, &error), &zip_discard);
    if (!archive) throw std::runtime_error("cannot open " + file.string());
    const auto workbook = parse(archive.get(), "xl/workbook.xml");
    int count = 0;
    for ([[maybe_unused]] pugi::xml_node s :
         workbook.child("workbook").child("sheets").children("sheet"))
        ++count;
    return count;
}

XlsxSheet readXlsxSheet(const std::filesystem::path& file, int number) {
    int error = 0;
    Archive archive(zip_open(file.string().c_str(), ZIP_RDONLY, &error), &zip_discard);
    if (!archive) throw std::runtime_error("cannot open " + file.string());

    const auto workbook = parse(archive.get(), "xl/workbook.xml");
    const auto sheetXml =
        parse(archive.get(), "xl/worksheets/sheet" + std::to_string(number) + ".xml");
    const auto stylesXml = parse(archive.get(), "xl/styles.xml");
    // sharedStrings.xml is optional, since a workbook without string cells may lack it.
    const auto stringsXml = parse(archive.get(), "xl/sharedStrings.xml", false);

    std::vector<std::string> strings;
    for (pugi::xml_node si : stringsXml.child("sst").children("si"))
        strings.push_back(stringText(si));
    const std::vector<Style> styles = readStyles(stylesXml);

    XlsxSheet sheet;
    pugi::xml_node listed = workbook.child("workbook").child("sheets").child("sheet");
    // If the workbook lists fewer sheets than number, listed becomes null and the name comes back
    // empty.
    for (int i = 1; i < number && listed; ++i) listed = listed.next_sibling("sheet");
    sheet.name = listed.attribute("name").value();
    const pugi::xml_node root = sheetXml.child("worksheet");
    // One col element covers min..max: with min=2, max=4 and width=12, columns 2, 3 and 4 all get
    // 12.
    for (pugi::xml_node col : root.child("cols").children("col"))
        for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c)
            sheet.columnWidths[c] = col.attribute("width").as_double();

    for (pugi::xml_node merge : root.child("mergeCells").children("mergeCell"))
        sheet.merged.push_back(merge.attribute("ref").value());
    for (pugi::xml_node brk : root.child("rowBreaks").children("brk"))
        sheet.rowBreaks.push_back(brk.attribute("id").as_int());
    // Every attribute of pageMargins is copied under its own name.
    for (pugi::xml_attribute a : root.child("pageMargins").attributes())
        sheet.margins[a.name()] = a.as_double();
    const pugi::xml_node printOptions = root.child("printOptions");
    sheet.centredHorizontally = printOptions.attribute("horizontalCentered").as_bool(false);
    sheet.centredVertically = printOptions.attribute("verticalCentered").as_bool(false);

    for (pugi::xml_node row : root.child("sheetData").children("row")) {
        // Only rows marked customHeight get a height; other rows are absent from rowHeights.
        if (row.attribute("customHeight").as_bool(false))
            sheet.rowHeights[row.attribute("r").as_int()] = row.attribute("ht").as_double();
        for (pugi::xml_node c : row.children("c")) {
            XlsxCell cell;
            const std::string type = c.attribute("t").value();
            const pugi::xml_node value = c.child("v");
            // A styled blank cell has neither v nor inlineStr, so hasValue stays false for it.
            cell.hasValue = value || type == "inlineStr";
            if (type == "s") {
                // For type "s", v holds an index into the shared strings: <v>3</v> is the fourth
                // si.
                const std::size_t index = value.text().as_uint();
                if (index >= strings.size()) throw std::runtime_error("bad string index");
                cell.text = strings[index];
            } else if (type == "inlineStr") {
                cell.text = stringText(c.child("is"));
            } else {
                cell.text = value.child_value();
                // Only an untyped cell or type "n" counts as a number; other types such as "b" or
                // "str" keep their text but not isNumber.
                cell.isNumber = value && (type.empty() || type == "n");
            }
            cell.formula = c.child("f").child_value();
            // A cell without an s attribute gets 0 and so takes the first cellXfs entry.
            const std::size_t styleId = c.attribute("s").as_uint();
            if (styleId < styles.size()) {
                cell.numberFormat = styles[styleId].numberFormat;
                cell.font = styles[styleId].font;
                cell.wrap = styles[styleId].wrap;
            }
            // A reference that appears twice keeps the later cell.
            sheet.cells[c.attribute("r").value()] = cell;
        }
    }
    return sheet;
}

}  // namespace chenglan::testing
