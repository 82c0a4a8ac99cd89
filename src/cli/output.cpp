/*
 * Turns command output into aligned text tables, CSV or JSON. parseFormat maps a --format word to
 * a Format, refusing xlsx and pdf when no output file is given. render then writes either a whole
 * TextTable, or a RowStream whose rows arrive one at a time through produce. Table output needs
 * every column width before its first line, so a TextTable is walked twice while a RowStream is
 * spooled to a temporary file and replayed; CSV and JSON write each row as it comes. Widths count
 * display columns rather than bytes, through displayWidth.
 */
#include "cli/output.h"
#include "core/ledgerdb/text_rules.h"

#include <cstdio>
#include <stdexcept>

namespace chenglan::cli {

Format parseFormat(const std::string& name) {
    if (name == "table") return Format::Table;
    if (name == "csv") return Format::Csv;
    if (name == "json") return Format::Json;
    if (name == "xlsx") return Format::Xlsx;
    if (name == "pdf") return Format::Pdf;
    throw std::invalid_argument("unknown format " + quotedExcerpt(name) +
                                " (table, csv, json, xlsx or pdf)");
}

// Xlsx and pdf are accepted only when an output file is given.
Format parseFormat(const std::string& name, bool hasOutFile) {
    const Format format = parseFormat(name);
    if ((format == Format::Xlsx || format == Format::Pdf) && !hasOutFile)
        throw std::invalid_argument("--format " + name + " needs --out FILE");
    return format;
}

// Steps by the UTF-8 lead byte: below 0x80 one byte, below 0xE0 two, below 0xF0 three, otherwise
// four. Sequences of three or more bytes count as two columns, so 凭证 (six bytes) is 4 wide, ab is
// 2, and é (two bytes) is 1.
std::size_t displayWidth(const std::string& text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        width += len >= 3 ? 2 : 1;  // wide East Asian characters
        i += len;
    }
    return width;
}

namespace {

// Quotes only when the value holds a comma, quote, CR or LF, and doubles each quote inside: a"b,c
// becomes "a""b,c".
std::string csvField(const std::string& v) {
    if (v.find_first_of(",\"\r\n") == std::string::npos) return v;
    std::string out = "\"";
    for (char c : v) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string jsonString(const std::string& v) {
    std::string out = "\"";
    // Reading bytes as unsigned keeps bytes of 0x80 and above out of the control branch, so UTF-8
    // text passes through unchanged.
    for (unsigned char c : v) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void tableLine(std::ostream& out, const std::vector<TableColumn>& columns,
               const std::vector<std::size_t>& widths, const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Missing cells print blank, and cells beyond the widths are not printed at all.
        const std::string cell = i < cells.size() ? cells[i] : "";
        // Each width must be at least the display width of every cell in its column, which widen
        // ensures over the same rows; otherwise the pad size would wrap around.
        const std::string pad(widths[i] - displayWidth(cell), ' ');
        if (i) text += "  ";
        // Numeric columns are right-aligned; all others are left-aligned.
        text += columns[i].isNumeric() ? pad + cell : cell + pad;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << '\n';
}

void tableHead(std::ostream& out, const std::vector<TableColumn>& columns,
               const std::vector<std::size_t>& widths) {
    std::vector<std::string> header;
    for (const auto& c : columns) header.push_back(c.name);
    tableLine(out, columns, widths, header);
    std::vector<std::string> rule;
    // The rule under the header is a run of dashes as wide as each column.
    for (auto w : widths) rule.push_back(std::string(w, '-'));
    tableLine(out, columns, widths, rule);
}

std::vector<std::size_t> headWidths(const std::vector<TableColumn>& columns) {
    std::vector<std::size_t> widths;
    for (const auto& c : columns) widths.push_back(displayWidth(c.name));
    return widths;
}

void widen(std::vector<std::size_t>& widths, const std::vector<std::string>& row) {
    // Cells beyond the column count widen nothing.
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
        widths[i] = std::max(widths[i], displayWidth(row[i]));
}

void renderTable(std::ostream& out, const TextTable& t) {
    std::vector<std::size_t> widths = headWidths(t.columns);
    for (const auto& row : t.rows) widen(widths, row);
    tableHead(out, t.columns, widths);
    for (const auto& row : t.rows) tableLine(out, t.columns, widths, row);
}

void csvHead(std::ostream& out, const std::vector<TableColumn>& columns) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        out << (i ? "," : "") << csvField(columns[i].name);
    out << '\n';
}

void csvRow(std::ostream& out, const std::vector<std::string>& row) {
    for (std::size_t i = 0; i < row.size(); ++i) out << (i ? "," : "") << csvField(row[i]);
    out << '\n';
}

void jsonRow(std::ostream& out, const std::vector<TableColumn>& columns,
             const std::vector<std::string>& row, bool first) {
    // first decides whether a comma comes before the object; every object starts on its own line,
    // indented by one space.
    out << (first ? "\n " : ",\n ") << '{';
    for (std::size_t i = 0; i < columns.size(); ++i) {
        static const std::string kEmpty;
        const std::string& v = i < row.size() ? row[i] : kEmpty;
        out << (i ? ", " : "") << jsonString(columns[i].name) << ": "
            << (columns[i].isNumeric() && !v.empty() ? v : jsonString(v));
    }
    out << '}';
}

// The table's rows wait in a scratch file until the widths are known, each
// cell as its length and bytes.
class Spool {
  public:
    // std::tmpfile gives an anonymous file that is removed when closed, so the destructor's fclose
    // also deletes it.
    Spool() : file_(std::tmpfile()) {
        if (!file_) throw std::runtime_error("no scratch file for the table");
    }
    ~Spool() { std::fclose(file_); }
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    // Each row is stored as its cell count in a native size_t, then each cell's length as a size_t
    // followed by its bytes. The same process reads it back.
    void put(const std::vector<std::string>& row) {
        putSize(row.size());
        for (const std::string& cell : row) {
            putSize(cell.size());
            std::fwrite(cell.data(), 1, cell.size(), file_);
        }
    }
    // Flushing and testing the error flag before rewinding makes a failed write show here, instead
    // of as short reads later.
    void rewind() {
        if (std::fflush(file_) != 0 || std::ferror(file_))
            throw std::runtime_error("the table's scratch file could not be written");
        std::rewind(file_);
    }
    bool get(std::vector<std::string>& row) {
        std::size_t count = 0;
        // A row count that cannot be read marks the end of the spool.
        if (!getSize(count)) return false;
        row.resize(count);
        for (std::string& cell : row) {
            std::size_t size = 0;
            getSize(size);
            cell.resize(size);
            if (size && std::fread(cell.data(), 1, size, file_) != size)
                throw std::runtime_error("the table's scratch file could not be read");
        }
        return true;
    }

  private:
    void putSize(std::size_t n) { std::fwrite(&n, sizeof n, 1, file_); }
    bool getSize(std::size_t& n) { return std::fread(&n, sizeof n, 1, file_) == 1; }
    std::FILE* file_;
};

}  // namespace

void render(std::ostream& out, const TextTable& t, Format format) {
    switch (format) {
        case Format::Table:
            renderTable(out, t);
            return;
        case Format::Csv:
            csvHead(out, t.columns);
            for (const auto& row : t.rows) csvRow(out, row);
            return;
        case Format::Json:
            out << '[';
            for (std::size_t r = 0; r < t.rows.size(); ++r)
                jsonRow(out, t.columns, t.rows[r], r == 0);
            // An empty table gives [] on one line; otherwise the closing bracket goes on its own
            // line after the last object.
            out << (t.rows.empty() ? "]\n" : "\n]\n");
            return;
        case Format::Xlsx:
        case Format::Pdf:
            break;
    }
    // Xlsx and Pdf arrive here, because this renderer writes only the three text formats.
    throw std::invalid_argument("this command writes table, csv or json only");
}

// For table output, every row is produced into the spool while the widths grow, and the spool is
// replayed once the widths are final. CSV and JSON write each row as produce hands it over.
void render(std::ostream& out, const RowStream& rows, Format format) {
    const auto& columns = rows.columns;
    switch (format) {
        case Format::Table: {
            std::vector<std::size_t> widths = headWidths(columns);
            Spool spool;
            rows.produce([&](const std::vector<std::string>& row) {
                widen(widths, row);
                spool.put(row);
            });
            spool.rewind();
            tableHead(out, columns, widths);
            std::vector<std::string> row;
            while (spool.get(row)) tableLine(out, columns, widths, row);
            return;
        }
        case Format::Csv:
            csvHead(out, columns);
            rows.produce([&](const std::vector<std::string>& row) { csvRow(out, row); });
            return;
        case Format::Json: {
            out << '[';
            bool first = true;
            rows.produce([&](const std::vector<std::string>& row) {
                jsonRow(out, columns, row, first);
                first = false;
            });
            out << (first ? "]\n" : "\n]\n");
            return;
        }
        case Format::Xlsx:
        case Format::Pdf:
            break;
    }
    throw std::invalid_argument("this command writes table, csv or json only");
}

}  // namespace chenglan::cli
