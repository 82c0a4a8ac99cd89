#include "cli/output.h"
#include "core/ledgerdb/text_rules.h"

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

Format parseFormat(const std::string& name, bool hasOutFile) {
    const Format format = parseFormat(name);
    if ((format == Format::Xlsx || format == Format::Pdf) && !hasOutFile)
        throw std::invalid_argument("--format " + name + " needs --out FILE");
    return format;
}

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

void renderTable(std::ostream& out, const TextTable& t) {
    std::vector<std::size_t> widths;
    for (const auto& c : t.columns) widths.push_back(displayWidth(c.name));
    for (const auto& row : t.rows)
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(row[i]));
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            const std::string cell = i < cells.size() ? cells[i] : "";
            const std::string pad(widths[i] - displayWidth(cell), ' ');
            if (i) text += "  ";
            text += t.columns[i].isNumeric() ? pad + cell : cell + pad;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out << text << '\n';
    };
    std::vector<std::string> header;
    for (const auto& c : t.columns) header.push_back(c.name);
    line(header);
    std::vector<std::string> rule;
    for (auto w : widths) rule.push_back(std::string(w, '-'));
    line(rule);
    for (const auto& row : t.rows) line(row);
}

}  // namespace

void render(std::ostream& out, const TextTable& t, Format format) {
    switch (format) {
        case Format::Table:
            renderTable(out, t);
            return;
        case Format::Csv: {
            for (std::size_t i = 0; i < t.columns.size(); ++i)
                out << (i ? "," : "") << csvField(t.columns[i].name);
            out << '\n';
            for (const auto& row : t.rows) {
                for (std::size_t i = 0; i < row.size(); ++i)
                    out << (i ? "," : "") << csvField(row[i]);
                out << '\n';
            }
            return;
        }
        case Format::Json: {
            out << '[';
            for (std::size_t r = 0; r < t.rows.size(); ++r) {
                out << (r ? ",\n " : "\n ") << '{';
                for (std::size_t i = 0; i < t.columns.size(); ++i) {
                    const std::string& v = i < t.rows[r].size() ? t.rows[r][i] : "";
                    out << (i ? ", " : "") << jsonString(t.columns[i].name) << ": "
                        << (t.columns[i].isNumeric() && !v.empty() ? v : jsonString(v));
                }
                out << '}';
            }
            out << (t.rows.empty() ? "]\n" : "\n]\n");
            return;
        }
        case Format::Xlsx:
        case Format::Pdf:
            break;
    }
    throw std::invalid_argument("this command writes table, csv or json only");
}

}  // namespace chenglan::cli
