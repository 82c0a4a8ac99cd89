/*
 * Opens an .xlsx zip package, reads every entry into memory, and parses parts with pugixml only
 * when they are needed. It edits cells and sheets in the XML and writes a complete new archive
 * through a temporary file that is then renamed over the target. Package keeps the raw entries in
 * archive order and the parsed documents. On save, every part that has a parsed document is
 * serialized again, and every other part is written byte for byte as it was read. open calls load,
 * which finds the workbook part through the root relationships, maps sheet names to parts through
 * the workbook's relationships, and reads the shared strings. Elements are matched by local name,
 * so any namespace prefix is accepted, and each new element takes the prefix of its parent.
 */
#include "core/periodend/xlsx_workbook.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <sstream>

namespace chenglan {
namespace {

namespace fs = std::filesystem;

// These are the namespace, relationship type and content type that a new worksheet part is
// registered with.
constexpr const char* kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kWorksheetRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kWorksheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// For example, "x:row" gives "row", and "row" stays "row".
std::string_view localName(const char* name) {
    const std::string_view n(name);
    const std::size_t colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// The prefix keeps its colon ("x:"), so prefix plus local name forms a complete element name. With
// no prefix the result is empty.
std::string prefixOf(pugi::xml_node node) {
    const std::string_view n(node.name());
    const std::size_t colon = n.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(n.substr(0, colon + 1));
}

pugi::xml_node child(pugi::xml_node parent, std::string_view local) {
    for (pugi::xml_node c : parent.children())
        if (c.type() == pugi::node_element && localName(c.name()) == local) return c;
    return {};
}

std::vector<pugi::xml_node> children(pugi::xml_node parent, std::string_view local) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c : parent.children())
        if (c.type() == pugi::node_element && localName(c.name()) == local) out.push_back(c);
    return out;
}

// The text of a string item: <t> directly, or the runs <r><t> joined.
std::string stringItemText(pugi::xml_node item) {
    std::string text;
    // Text directly under <t> and the text of each run's <t> are joined in document order. Other
    // children, such as phonetic runs, are skipped.
    for (pugi::xml_node c : item.children()) {
        if (localName(c.name()) == "t") text += c.child_value();
        if (localName(c.name()) == "r") text += child(c, "t").child_value();
    }
    return text;
}

// An attribute named `local` in any namespace prefix ("r:id").
pugi::xml_attribute attributeLocal(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_attribute a : node.attributes())
        if (localName(a.name()) == local &&
            std::string_view(a.name()).find(':') != std::string_view::npos)
            return a;
    return {};
}

// Part names in the package have no leading "/"; a relationship's target is
// relative to the folder of the part that owns the relationships.
std::string resolveTarget(const std::string& baseFolder, std::string target) {
    // A leading "/" marks a path from the package root. Otherwise the base folder is put in front,
    // "." is dropped and ".." removes one folder. For example, base "xl/" with target
    // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and "../x.xml" gives "x.xml".
    if (!target.empty() && target.front() == '/') return target.substr(1);
    std::vector<std::string> parts;
    std::stringstream in(baseFolder + target);
    for (std::string piece; std::getline(in, piece, '/');) {
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

std::string folderOf(const std::string& part) {
    // The result keeps the trailing slash, so it can be placed directly in front of a relative
    // target. A part at the root gives an empty string.
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string relsOf(const std::string& part) {
    // For example, "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and "a.xml" gives
    // "_rels/a.xml.rels".
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos
               ? "_rels/" + part + ".rels"
               : part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

bool validXmlText(std::string_view s) {
    // Control bytes below 0x20 other than tab, newline and carriage return cannot be written as
    // XML 1.0 text, so setText refuses them before changing anything.
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

}  // namespace

std::string columnLetters(int column) {
    // This is bijective base 26. For example, 28 gives (27 % 26) = 'B', then c = 27 / 26 = 1 gives
    // 'A', which makes "AB". A column of 0 or less gives an empty string.
    std::string s;
    for (int c = column; c > 0; c = (c - 1) / 26)
        s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

std::string cellRef(int row, int column) {
    return columnLetters(column) + std::to_string(row);
}

std::pair<int, int> parseCellRef(std::string_view ref) {
    std::size_t i = 0;
    int column = 0, row = 0;
    // A "$" before the letters and a "$" before the digits are both accepted, so "$AB$12" gives
    // {12, 28}. Only uppercase letters count as column letters.
    if (i < ref.size() && ref[i] == '$') ++i;
    const std::size_t letters = i;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
        column = column * 26 + (ref[i] - 'A' + 1);
        // Stopping on each step keeps the sum from growing past the sheet's largest column, and
        // the same holds for rows below.
        if (column > 16384) return {0, 0};
    }
    if (i == letters) return {0, 0};
    if (i < ref.size() && ref[i] == '$') ++i;
    const std::size_t digits = i;
    for (; i < ref.size() && ref[i] >= '0' && ref[i] <= '9'; ++i) {
        row = row * 10 + (ref[i] - '0');
        if (row > 1048576) return {0, 0};
    }
    // {0, 0} stands for a reference that cannot be used. That covers one with no letters, one with
    // no digits, trailing characters, a row of 0 or a value out of range.
    if (i == digits || i != ref.size() || row == 0) return {0, 0};
    return {row, column};
}

struct XlsxWorkbook::Package {
    fs::path file;
    std::vector<std::pair<std::string, std::string>> entries;         // in archive order
    std::map<std::string, std::unique_ptr<pugi::xml_document>> docs;  // parsed, maybe changed
    // This is the workbook part's path inside the package, such as "xl/workbook.xml". load sets
    // it.
    std::string workbookPart;
    struct Sheet {
        std::string name, part;
    };
    std::vector<Sheet> sheets;
    // The shared strings are indexed by the number stored in a cell of type "s".
    std::vector<std::string> sharedStrings;

    // Every structural fault is reported through this, with the file's path and the reason.
    [[noreturn]] void damaged(const std::string& why) const {
        throw XlsxError("工作簿 " + file.string() + " 已损坏或不是 .xlsx 工作簿（" + why + "）");
    }

    const std::string* entry(const std::string& name) const {
        for (const auto& [n, data] : entries)
            if (n == name) return &data;
        return nullptr;
    }

    // A part is parsed once and cached. Later changes go into the cached tree, and save writes
    // that tree instead of the raw bytes. A missing part or XML that does not parse throws.
    pugi::xml_document& doc(const std::string& part) {
        auto it = docs.find(part);
        if (it != docs.end()) return *it->second;
        const std::string* data = entry(part);
        if (!data) damaged("缺少 " + part);
        auto d = std::make_unique<pugi::xml_document>();
        // parse_ws_pcdata_single keeps text made only of whitespace, such as a cell value of " ",
        // when it is an element's only child.
        if (!d->load_buffer(data->data(), data->size(),
                            pugi::parse_default | pugi::parse_ws_pcdata_single))
            damaged(part + " 不是有效的 XML");
        return *docs.emplace(part, std::move(d)).first->second;
    }

    const Sheet& sheet(const std::string& name) const {
        for (const auto& s : sheets)
            if (s.name == name) return s;
        throw XlsxError("工作簿 " + file.string() + " 中没有工作表“" + name + "”");
    }

    void load() {
        // If several relationships of the officeDocument type exist, the last one wins. With none,
        // the package is refused.
        pugi::xml_document& root = doc("_rels/.rels");
        for (pugi::xml_node r : children(child(root, "Relationships"), "Relationship"))
            if (std::string_view(r.attribute("Type").value()).ends_with("/officeDocument"))
                workbookPart = resolveTarget("", r.attribute("Target").value());
        if (workbookPart.empty()) damaged("没有工作簿部分");
        pugi::xml_node wb = child(doc(workbookPart), "workbook");
        if (!wb) damaged("没有工作簿部分");
        std::map<std::string, std::string> targets;
        std::string sharedPart;
        const std::string rels = relsOf(workbookPart);
        // Each relationship id is mapped to its resolved part, so the sheets' r:id attributes can
        // be looked up. The shared-strings part, if there is one, is found on the way.
        for (pugi::xml_node r : children(child(doc(rels), "Relationships"), "Relationship")) {
            const std::string target =
                resolveTarget(folderOf(workbookPart), r.attribute("Target").value());
            targets[r.attribute("Id").value()] = target;
            if (std::string_view(r.attribute("Type").value()).ends_with("/sharedStrings"))
                sharedPart = target;
        }
        for (pugi::xml_node s : children(child(wb, "sheets"), "sheet")) {
            // The id attribute is read under any prefix. A sheet whose id names no relationship
            // makes the workbook count as damaged.
            const auto it = targets.find(attributeLocal(s, "id").value());
            if (it == targets.end()) damaged("工作表没有对应的部分");
            sheets.push_back({s.attribute("name").value(), it->second});
        }
        // A shared-strings relationship whose part is missing from the archive is ignored. Cells
        // that refer to it then fail in cells() through the index check.
        if (!sharedPart.empty() && entry(sharedPart))
            for (pugi::xml_node si : children(child(doc(sharedPart), "sst"), "si"))
                sharedStrings.push_back(stringItemText(si));
    }

    pugi::xml_node sheetData(const std::string& name) {
        pugi::xml_node ws = child(doc(sheet(name).part), "worksheet");
        pugi::xml_node data = child(ws, "sheetData");
        if (!data) damaged(sheet(name).part + " 没有单元格数据");
        return data;
    }

    // The <c> element of a cell, made (in order) when the sheet has none.
    pugi::xml_node cellNode(const std::string& sheetName, int row, int column) {
        // Rows are kept in ascending order. A new row is inserted before the first row with a
        // higher number, or appended at the end.
        pugi::xml_node data = sheetData(sheetName);
        const std::string prefix = prefixOf(data);
        pugi::xml_node rowNode;
        int implicitRow = 0;
        for (pugi::xml_node r : children(data, "row")) {
            // A row without r is numbered one after the previous row, and the number is written
            // into the row, so later lookups and readers see the same number.
            const int n = r.attribute("r") ? r.attribute("r").as_int() : implicitRow + 1;
            implicitRow = n;
            if (!r.attribute("r")) r.append_attribute("r") = n;
            if (n == row) {
                rowNode = r;
                break;
            }
            if (n > row) {
                rowNode = data.insert_child_before((prefix + "row").c_str(), r);
                break;
            }
        }
        if (!rowNode) rowNode = data.append_child((prefix + "row").c_str());
        if (!rowNode.attribute("r")) rowNode.append_attribute("r") = row;
        const std::string ref = cellRef(row, column);
        int implicitColumn = 0;
        for (pugi::xml_node c : children(rowNode, "c")) {
            int n = parseCellRef(c.attribute("r").value()).second;
            // A cell whose r cannot be parsed takes the column after the previous cell, and its r
            // is rewritten to match.
            if (n == 0) {
                n = implicitColumn + 1;
                c.remove_attribute("r");
                c.append_attribute("r") = cellRef(row, n).c_str();
            }
            implicitColumn = n;
            if (n == column) return c;
            // A new cell goes before the first cell of a higher column, so the cells stay in
            // column order.
            if (n > column) {
                pugi::xml_node made = rowNode.insert_child_before((prefix + "c").c_str(), c);
                made.append_attribute("r") = ref.c_str();
                return made;
            }
        }
        pugi::xml_node made = rowNode.append_child((prefix + "c").c_str());
        made.append_attribute("r") = ref.c_str();
        return made;
    }

    // A cell emptied of its value and formula, keeping its style.
    static void clearValue(pugi::xml_node c) {
        // Attributes other than t, such as the style s and the reference r, stay, so the cell
        // keeps its formatting and position.
        c.remove_attribute("t");
        while (pugi::xml_node k = c.first_child()) c.remove_child(k);
    }

    // The first free "xl/worksheets/sheetN.xml" is chosen, and a name is free only if no archive
    // entry and no known sheet uses it. For example, with sheet1 and sheet2 taken, the result is
    // sheet3.xml.
    std::string unusedPart() const {
        for (int n = 1;; ++n) {
            const std::string part = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
            if (!entry(part) && std::none_of(sheets.begin(), sheets.end(),
                                             [&](const Sheet& s) { return s.part == part; }))
                return part;
        }
    }

    void setEntry(const std::string& name, std::string data) {
        // Any cached tree is dropped, so the raw data given here is what save writes.
        docs.erase(name);
        for (auto& [n, d] : entries)
            if (n == name) {
                d = std::move(data);
                return;
            }
        entries.emplace_back(name, std::move(data));
    }

    // Both the raw entry and any parsed tree are removed, so save leaves the part out entirely.
    void removeEntry(const std::string& name) {
        docs.erase(name);
        std::erase_if(entries, [&](const auto& e) { return e.first == name; });
    }
};

XlsxWorkbook::XlsxWorkbook(std::unique_ptr<Package> p) : p_(std::move(p)) {}
XlsxWorkbook::XlsxWorkbook(XlsxWorkbook&&) noexcept = default;
XlsxWorkbook& XlsxWorkbook::operator=(XlsxWorkbook&&) noexcept = default;
XlsxWorkbook::~XlsxWorkbook() = default;

XlsxWorkbook XlsxWorkbook::open(const fs::path& file) {
    auto p = std::make_unique<Package>();
    p->file = file;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw XlsxError("工作簿 " + file.string() + " 不存在");
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency before any entry is read.
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) p->damaged("不是 zip 文件");
    // zip_discard closes the read-only archive without writing anything.
    std::unique_ptr<zip_t, decltype(&zip_discard)> owner(archive, &zip_discard);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            p->damaged("目录有误");
        // Each entry is limited to 512 MiB before its buffer is allocated.
        if (st.size > (std::uint64_t{512} << 20)) p->damaged("部分过大");
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> f(
            zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0), &zip_fclose);
        if (!f) p->damaged("无法读取 " + std::string(st.name));
        std::string data(static_cast<std::size_t>(st.size), '\0');
        // A short read counts as damage, so a truncated entry is never kept.
        if (zip_fread(f.get(), data.data(), st.size) != static_cast<zip_int64_t>(st.size))
            p->damaged("无法读取 " + std::string(st.name));
        p->entries.emplace_back(st.name, std::move(data));
    }
    p->load();
    return XlsxWorkbook(std::move(p));
}

std::vector<std::string> XlsxWorkbook::sheetNames() const {
    std::vector<std::string> names;
    for (const auto& s : p_->sheets) names.push_back(s.name);
    return names;
}

bool XlsxWorkbook::hasSheet(const std::string& name) const {
    return std::any_of(p_->sheets.begin(), p_->sheets.end(),
                       [&](const Package::Sheet& s) { return s.name == name; });
}

std::vector<XlsxCell> XlsxWorkbook::cells(const std::string& sheet) const {
    std::vector<XlsxCell> out;
    int implicitRow = 0;
    for (pugi::xml_node r : children(p_->sheetData(sheet), "row")) {
        // Row numbers follow the same rules as in cellNode, but here nothing is written back. A
        // number out of range counts as damage.
        const int row = r.attribute("r") ? r.attribute("r").as_int() : implicitRow + 1;
        if (row < 1 || row > 1048576) p_->damaged("行号有误");
        implicitRow = row;
        int implicitColumn = 0;
        for (pugi::xml_node c : children(r, "c")) {
            XlsxCell cell;
            cell.row = row;
            const int col = parseCellRef(c.attribute("r").value()).second;
            // A cell without a usable r takes the column after the previous cell.
            cell.column = col > 0 ? col : implicitColumn + 1;
            if (cell.column > 16384) p_->damaged("列号有误");
            implicitColumn = cell.column;
            cell.formula = child(c, "f").child_value();
            const std::string_view t = c.attribute("t").value();
            const std::string v = child(c, "v").child_value();
            if (t == "s") {
                // A missing or out-of-range shared-string index counts as damage and never reads
                // past the list.
                const auto index = static_cast<std::size_t>(std::strtoul(v.c_str(), nullptr, 10));
                if (v.empty() || index >= p_->sharedStrings.size()) p_->damaged("字符串序号有误");
                cell.value = p_->sharedStrings[index];
            } else if (t == "inlineStr") {
                cell.value = stringItemText(child(c, "is"));
            } else if (t == "str") {
                cell.value = v;
            } else if (t == "b") {
                cell.type = XlsxCell::Type::Boolean;
                cell.value = v;
            } else if (t == "e") {
                cell.type = XlsxCell::Type::Error;
                cell.value = v;
            } else if (!v.empty()) {
                cell.type = XlsxCell::Type::Number;
                cell.value = v;
            }
            // Cells with neither a value nor a formula, such as cells that only carry a style, are
            // left out of the result.
            if (cell.value.empty() && cell.formula.empty()) continue;
            out.push_back(std::move(cell));
        }
    }
    return out;
}

std::vector<std::string> XlsxWorkbook::mergedRanges(const std::string& sheet) const {
    std::vector<std::string> out;
    pugi::xml_node ws = child(p_->doc(p_->sheet(sheet).part), "worksheet");
    for (pugi::xml_node m : children(child(ws, "mergeCells"), "mergeCell"))
        out.push_back(m.attribute("ref").value());
    return out;
}

void XlsxWorkbook::copySheet(const std::string& from, const std::string& to) {
    const Package::Sheet source = p_->sheet(from);
    // The name rules are: not empty, at most 93 bytes, and none of []:*?/\. Anything else throws
    // before the workbook is changed.
    if (to.empty() || to.size() > 93 || to.find_first_of("[]:*?/\\") != std::string::npos)
        throw XlsxError("工作表名称“" + to + "”无效");
    // The copy is the template's XML without what belongs to the template
    // alone: its selection among the tabs and its links to drawings and
    // other parts, which the copy does not carry.
    std::ostringstream xml;
    // The template is copied by serializing it and parsing the text again, which gives an
    // independent tree that can be edited without touching the template.
    p_->doc(source.part).save(xml, "", pugi::format_raw);
    auto copy = std::make_unique<pugi::xml_document>();
    copy->load_string(xml.str().c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    pugi::xml_node ws = child(*copy, "worksheet");
    for (pugi::xml_node view : children(child(ws, "sheetViews"), "sheetView"))
        view.remove_attribute("tabSelected");
    for (const char* linked : {"drawing", "legacyDrawing", "legacyDrawingHF", "picture",
                               "oleObjects", "controls", "tableParts"})
        while (pugi::xml_node n = child(ws, linked)) ws.remove_child(n);
    for (pugi::xml_node setup : children(ws, "pageSetup"))
        if (pugi::xml_attribute id = attributeLocal(setup, "id")) setup.remove_attribute(id);
    for (pugi::xml_node link : children(child(ws, "hyperlinks"), "hyperlink"))
        if (pugi::xml_attribute id = attributeLocal(link, "id")) link.remove_attribute(id);

    // An existing sheet of this name keeps its part, relationship and tab, and only its content is
    // replaced by the fresh copy.
    if (hasSheet(to)) {
        const std::string part = p_->sheet(to).part;
        p_->docs[part] = std::move(copy);
        return;
    }
    const std::string part = p_->unusedPart();
    // The new entry's raw data is empty, and the cached tree below is what save writes for it.
    p_->entries.emplace_back(part, std::string());
    p_->docs[part] = std::move(copy);

    pugi::xml_document& rels = p_->doc(relsOf(p_->workbookPart));
    pugi::xml_node relRoot = child(rels, "Relationships");
    std::set<std::string> ids;
    for (pugi::xml_node r : children(relRoot, "Relationship"))
        ids.insert(r.attribute("Id").value());
    std::string id;
    // The id is the lowest "rIdN" not used yet. For example, with rId1 through rId3 present, the
    // new id is rId4.
    for (int n = 1; id.empty() || ids.count(id); ++n) id = "rId" + std::to_string(n);
    pugi::xml_node rel = relRoot.append_child((prefixOf(relRoot) + "Relationship").c_str());
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = kWorksheetRel;
    const std::string folder = folderOf(p_->workbookPart);
    // A part inside the workbook's folder is written relative to that folder, and any other part
    // is written from the root with a leading "/", so resolveTarget maps the target back to this
    // part.
    rel.append_attribute("Target") =
        (part.starts_with(folder) ? part.substr(folder.size()) : "/" + part).c_str();

    pugi::xml_node wb = child(p_->doc(p_->workbookPart), "workbook");
    pugi::xml_node sheetsNode = child(wb, "sheets");
    int maxId = 0;
    // The new sheetId is one more than the highest existing one, so it never repeats an id.
    for (pugi::xml_node s : children(sheetsNode, "sheet"))
        maxId = std::max(maxId, s.attribute("sheetId").as_int());
    std::string relPrefix;
    // The prefix the workbook already declares for the relationship namespace is used. "r" is
    // declared only when there is none.
    for (pugi::xml_attribute a : wb.attributes())
        if (std::string_view(a.value()) == kRelNs &&
            std::string_view(a.name()).starts_with("xmlns:"))
            relPrefix = std::string(a.name()).substr(6);
    if (relPrefix.empty()) {
        relPrefix = "r";
        wb.append_attribute("xmlns:r") = kRelNs;
    }
    pugi::xml_node s = sheetsNode.append_child((prefixOf(sheetsNode) + "sheet").c_str());
    s.append_attribute("name") = to.c_str();
    s.append_attribute("sheetId") = maxId + 1;
    s.append_attribute((relPrefix + ":id").c_str()) = id.c_str();

    // Without this content-type override, readers would not know the type of the new part.
    pugi::xml_node types = child(p_->doc("[Content_Types].xml"), "Types");
    pugi::xml_node o = types.append_child((prefixOf(types) + "Override").c_str());
    o.append_attribute("PartName") = ("/" + part).c_str();
    o.append_attribute("ContentType") = kWorksheetType;
    p_->sheets.push_back({to, part});
}

void XlsxWorkbook::setNumber(const std::string& sheet, int row, int column,
                             const std::string& number) {
    // The cell is found or created, its value and formula are cleared, and only <v> holds the
    // number. The absent t makes the cell numeric.
    pugi::xml_node c = p_->cellNode(sheet, row, column);
    Package::clearValue(c);
    c.append_child((prefixOf(c) + "v").c_str()).text() = number.c_str();
}

void XlsxWorkbook::setText(const std::string& sheet, int row, int column, const std::string& text) {
    if (!validXmlText(text))
        throw XlsxError("单元格 " + cellRef(row, column) + " 的文字含有控制字符");
    pugi::xml_node c = p_->cellNode(sheet, row, column);
    Package::clearValue(c);
    // An inline string avoids changing the shared-strings part. xml:space="preserve" keeps leading
    // and trailing spaces.
    c.append_attribute("t") = "inlineStr";
    const std::string prefix = prefixOf(c);
    pugi::xml_node t = c.append_child((prefix + "is").c_str()).append_child((prefix + "t").c_str());
    t.append_attribute("xml:space") = "preserve";
    t.text() = text.c_str();
}

void XlsxWorkbook::setFormulaResult(const std::string& sheet, int row, int column,
                                    const std::optional<std::string>& number) {
    // A cell without <f> is left unchanged. Only a formula cell's cached result is replaced.
    pugi::xml_node c = p_->cellNode(sheet, row, column);
    if (!child(c, "f")) return;
    // A text or error result ("str", "e") would no longer match the number.
    c.remove_attribute("t");
    while (pugi::xml_node v = child(c, "v")) c.remove_child(v);
    // With no number, the formula stays with no cached value, and the spreadsheet fills it in on
    // recalculation.
    if (!number) return;
    // <v> follows <f> (and precedes <is>/<extLst>, which a formula cell has not).
    c.insert_child_after((prefixOf(c) + "v").c_str(), child(c, "f")).text() = number->c_str();
}

void XlsxWorkbook::recalculateOnOpen() {
    pugi::xml_node wb = child(p_->doc(p_->workbookPart), "workbook");
    pugi::xml_node calc = child(wb, "calcPr");
    if (!calc) {
        pugi::xml_node after = child(wb, "sheets");
        // calcPr goes after the last element that may precede it among sheets, functionGroups,
        // externalReferences and definedNames, so the element order stays valid.
        for (const char* name : {"functionGroups", "externalReferences", "definedNames"})
            if (pugi::xml_node n = child(wb, name)) after = n;
        calc = wb.insert_child_after((prefixOf(wb) + "calcPr").c_str(), after);
    }
    // The attribute is removed before it is added, so the element never carries it twice.
    calc.remove_attribute("fullCalcOnLoad");
    calc.append_attribute("fullCalcOnLoad") = "1";
    // The calculation chain lists the formula cells of the old content; the
    // spreadsheet builds a new one.
    const std::string chain = folderOf(p_->workbookPart) + "calcChain.xml";
    // A workbook without a calculation chain needs nothing more. Otherwise the part, its
    // relationship and its content-type override are all removed, so no reference to a missing
    // part remains.
    if (!p_->entry(chain)) return;
    p_->removeEntry(chain);
    pugi::xml_node relRoot = child(p_->doc(relsOf(p_->workbookPart)), "Relationships");
    for (pugi::xml_node r : children(relRoot, "Relationship"))
        if (std::string_view(r.attribute("Type").value()).ends_with("/calcChain"))
            relRoot.remove_child(r);
    pugi::xml_node types = child(p_->doc("[Content_Types].xml"), "Types");
    for (pugi::xml_node o : children(types, "Override"))
        if (std::string_view(o.attribute("PartName").value()) == "/" + chain) types.remove_child(o);
}

void XlsxWorkbook::save(const fs::path& file) const {
    // The changed parts as text; they live until the archive is closed.
    std::vector<std::pair<std::string, std::string>> parts = p_->entries;
    for (auto& [name, data] : parts) {
        auto it = p_->docs.find(name);
        if (it == p_->docs.end()) continue;
        std::ostringstream out;
        it->second->save(out, "", pugi::format_raw, pugi::encoding_utf8);
        data = out.str();
    }
    static std::atomic<unsigned> counter{0};
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // The temporary file is in the target's folder, so the final rename stays on one file system.
    // Its name holds the pid and a counter, and ZIP_EXCL refuses an existing file.
    const fs::path temp =
        folder / ("." + file.filename().string() + "." + std::to_string(::getpid()) + "-" +
                  std::to_string(counter++) + ".tmp");
    // fail removes the temporary file and throws, so the target is never left half written.
    const auto fail = [&](const std::string& why) {
        std::error_code ec;
        fs::remove(temp, ec);
        throw XlsxError("无法保存工作簿 " + file.string() + "：" + why);
    };
    int error = 0;
    zip_t* archive = zip_open(temp.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const std::string why = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        fail(why);
    }
    for (const auto& [name, data] : parts) {
        zip_source_t* src = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (!src || zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            // A source that was not added still belongs to the caller and is freed. The archive is
            // discarded without writing.
            if (src) zip_source_free(src);
            const std::string why = zip_strerror(archive);
            zip_discard(archive);
            fail(why);
        }
    }
    if (zip_close(archive) != 0) {
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        fail(why);
    }
    // On disk before it takes the old file's name.
    const int fd = ::open(temp.c_str(), O_RDONLY);
    // fsync before the rename makes sure the new content is on disk before it takes the old file's
    // name.
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0) ::close(fd);
        fail(std::strerror(errno));
    }
    ::close(fd);
    std::error_code ec;
    // rename replaces the old workbook in one step. Until then, readers see only the old file.
    fs::rename(temp, file, ec);
    if (ec) fail(ec.message());
}

}  // namespace chenglan
