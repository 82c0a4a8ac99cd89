/*
 * Reads and writes report layouts as a line-based text format and checks them. serialize validates
 * a layout, then writes a magic-and-version line, the top-level key=value pairs and one [column]
 * section per column. Values are escaped so that each stays on one line. parseLayout runs Parser
 * over such text: it reads the version line, hands each key to the top-level or current-column
 * handler, and skips unknown keys and sections so that newer files still load. It finishes with
 * validateLayout, the same cross-field check serialize applies; paperDimensions and lineHeight
 * give the sizes that check uses.
 */
#include "core/ledgerdb/report_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "core/ledgerdb/text_rules.h"

namespace chenglan {
namespace {

constexpr std::string_view kMagic = "CHENGLAN-REPORT";
// Millimetres per typographic point (1/72 inch).
constexpr double kPointMm = 0.3528;
constexpr double kLineFactor = 1.6;

// ---- limits ----

// Each returns what is wrong with a value, or nothing. Texts may hold tabs and
// line breaks (the format escapes them), no other control characters.
std::string textProblem(std::string_view text, std::size_t maxChars) {
    // UTF-8 is checked first so characterCount sees valid text. Tab, LF and CR pass because escape
    // writes them as \t, \n and \r; DEL (0x7F) is refused like the other control characters.
    if (!isValidUtf8(text)) return "is not valid UTF-8 text";
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
            return "holds a control character";
    if (characterCount(text) > maxChars)
        return fmt::format("is longer than {} characters", maxChars);
    return {};
}

std::string fontSizeProblem(double points) {
    // Written as a range test that must pass, so a NaN, which fails every comparison, is reported
    // as a problem; the same holds for margins and widths.
    if (points >= kMinFontPoints && points <= kMaxFontPoints) return {};
    return fmt::format("must be {} to {} points", kMinFontPoints, kMaxFontPoints);
}

std::string marginProblem(double mm) {
    if (mm >= 0 && mm <= kMaxMarginMm) return {};
    return fmt::format("must be 0 to {} mm", kMaxMarginMm);
}

std::string widthProblem(double mm) {
    // A width must be strictly positive; zero is refused, unlike a zero margin.
    if (mm > 0 && mm <= kMaxColumnWidthMm) return {};
    return fmt::format("must be more than 0 and at most {} mm", kMaxColumnWidthMm);
}

// ---- writing ----

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Backslash is doubled so unescape can tell a literal backslash from an escape. Escaped line
    // breaks keep each value on its own line, which the parser needs because it reads line by
    // line. Other bytes, UTF-8 included, pass unchanged.
    for (char c : text) {
        switch (c) {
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
                out += c;
        }
    }
    return out;
}

const char* alignName(TextAlign align) {
    switch (align) {
        case TextAlign::Left:
            return "left";
        case TextAlign::Center:
            return "center";
        case TextAlign::Right:
            return "right";
    }
    // Reached only for a value outside the enumeration; it falls back to the first name.
    return "left";
}

const char* paperName(PaperSize paper) {
    switch (paper) {
        case PaperSize::A4:
            return "A4";
        case PaperSize::A5:
            return "A5";
        case PaperSize::B5:
            return "B5";
        case PaperSize::Letter:
            return "Letter";
    }
    return "A4";
}

std::string number(double value) {
    // fmt's "{}" writes the shortest text that reads back as the same double, such as 20 or 12.5,
    // and asNumber parses it with std::from_chars.
    return fmt::format("{}", value);
}

class Writer {
  public:
    void put(std::string_view key, std::string_view value) {
        out_ += key;
        out_ += '=';
        out_ += escape(value);
        out_ += '\n';
    }
    void put(std::string_view key, double value) { put(key, number(value)); }
    void put(std::string_view key, bool value) { put(key, value ? "1" : "0"); }
    // Without this overload a string literal would bind to the bool overload, because a pointer
    // converts to bool ahead of a user-defined conversion to string_view.
    void put(std::string_view key, const char* value) { put(key, std::string_view(value)); }
    void put(std::string_view key, const std::string& value) { put(key, std::string_view(value)); }
    // Writes the suffixes .font.family, .font.size and .font.bold, which fontKey reads back.
    void putFont(const std::string& prefix, const PageFont& font) {
        put(prefix + ".font.family", font.family);
        put(prefix + ".font.size", font.pointSize);
        put(prefix + ".font.bold", font.bold);
    }
    void putText(const std::string& prefix, const LayoutText& line) {
        // The bare prefix holds the text itself: header1=…, then header1.align=center and the font
        // keys.
        put(prefix, line.text);
        put(prefix + ".align", alignName(line.align));
        putFont(prefix, line.font);
    }
    void raw(std::string_view text) { out_ += text; }
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

// ---- reading ----

class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    ReportLayout run() {
        // A UTF-8 byte-order mark is dropped, so files saved with one still read.
        if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
        if (!nextLine()) fail("empty text, not a report layout");
        readVersion();
        while (nextLine()) {
            if (line_.empty() || line_.front() == '#') continue;
            if (line_.front() == '[') {
                openSection();
                continue;
            }
            const auto eq = line_.find('=');
            if (eq == std::string_view::npos) fail("expected key=value");
            // Only the key is trimmed; the value after '=' keeps its spaces and is then unescaped.
            const std::string_view key = trim(line_.substr(0, eq));
            if (key.empty()) fail("missing key before '='");
            value_ = unescape(line_.substr(eq + 1));
            // Keys inside an Unknown section go to neither handler and are ignored.
            if (section_ == Section::Top)
                topKey(key);
            else if (section_ == Section::Column)
                columnKey(key);
        }
        // The per-key checks cannot see the whole layout, so the printable area and the room for a
        // row are checked once every line has been read.
        validateLayout(layout_);
        return std::move(layout_);
    }

  private:
    enum class Section { Top, Column, Unknown };

    // [[noreturn]] lets asBool and asAlign end in fail without a return. The message carries the
    // line number and the current line, passed to quotedExcerpt.
    [[noreturn]] void fail(std::string_view why) const {
        throw std::invalid_argument(
            fmt::format("report layout, line {}: {}: {}", lineNo_, why, quotedExcerpt(line_, 60)));
    }

    // Fails naming the key when a check found a problem.
    void check(std::string_view key, const std::string& problem) const {
        if (!problem.empty()) fail(fmt::format("{} {}", key, problem));
    }
    std::string text(std::string_view key, std::size_t maxChars) const {
        check(key, textProblem(value_, maxChars));
        return value_;
    }

    bool nextLine() {
        // After the last line pos_ runs one past the end. Text ending in a line break therefore
        // yields a final empty line, and text without one still yields its last line.
        if (pos_ > text_.size()) return false;
        auto end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        line_ = text_.substr(pos_, end - pos_);
        // A trailing CR is dropped, so CRLF files read like LF ones.
        if (line_.ends_with('\r')) line_.remove_suffix(1);
        pos_ = end + 1;
        ++lineNo_;
        // Each line is checked as it is read, so a bad byte is reported with its line number.
        if (!isValidUtf8(line_)) fail("not valid UTF-8 text");
        return true;
    }

    static std::string_view trim(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    }

    void readVersion() {
        const std::string expected =
            fmt::format("expected \"{} {}\"", kMagic, kReportFormatVersion);
        // The size test comes before indexing, so a bare magic line fails cleanly.
        if (!line_.starts_with(kMagic) || line_.size() <= kMagic.size() ||
            line_[kMagic.size()] != ' ')
            fail("not a report layout, " + expected);
        const std::string_view version = trim(line_.substr(kMagic.size() + 1));
        int major = 0, minor = 0;
        const char* end = version.data() + version.size();
        // Accepts "CHENGLAN-REPORT 1" or "CHENGLAN-REPORT 1.2". The major number must be at least
        // 1 and at most kReportFormatVersion; a minor number must be whole but is not otherwise
        // used. "1." and "1.x" fail as malformed.
        auto r = std::from_chars(version.data(), end, major);
        if (r.ec == std::errc() && r.ptr != end && *r.ptr == '.')
            r = std::from_chars(r.ptr + 1, end, minor);
        if (r.ec != std::errc() || r.ptr != end || major < 1)
            fail("malformed format version, " + expected);
        if (major > kReportFormatVersion)
            fail(fmt::format("format version {} is newer than this program reads ({})", major,
                             kReportFormatVersion));
        // Whatever version was read, the layout records kReportFormatVersion.
        layout_.version = kReportFormatVersion;
    }

    void openSection() {
        // line_ starts with '[', so back() has a character to read; the name is trimmed, so "[
        // column ]" also opens a column.
        if (line_.back() != ']') fail("expected [section]");
        const std::string_view name = trim(line_.substr(1, line_.size() - 2));
        if (name == "column") {
            if (layout_.columns.size() >= kMaxColumns)
                fail(fmt::format("more than {} columns", kMaxColumns));
            section_ = Section::Column;
            // Later keys fill in this fresh column. No section leads back to the top level, so
            // top-level keys must come before the first section, as serialize writes them.
            layout_.columns.emplace_back();
        } else {
            section_ = Section::Unknown;  // a later version's section
        }
    }

    std::string unescape(std::string_view raw) const {
        std::string out;
        out.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                out += raw[i];
                continue;
            }
            // A lone trailing backslash, or any escape other than \\, \n, \r and \t, is an error:
            // this is the inverse of escape.
            if (++i == raw.size()) fail("value ends with a lone backslash");
            switch (raw[i]) {
                case '\\':
                    out += '\\';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    fail(fmt::format("unknown escape \\{}", raw[i]));
            }
        }
        return out;
    }

    double asNumber() const {
        double v = 0;
        const char* end = value_.data() + value_.size();
        // std::from_chars must consume the whole value, with no leading spaces or '+', and does
        // not depend on the locale; infinities and NaN are refused after it.
        auto [p, ec] = std::from_chars(value_.data(), end, v);
        if (ec != std::errc() || p != end || !std::isfinite(v)) fail("expected a number");
        return v;
    }

    double margin(std::string_view key) const {
        const double mm = asNumber();
        check(key, marginProblem(mm));
        return mm;
    }

    bool asBool() const {
        // "true" and "false" are accepted as well; serialize writes only 1 and 0.
        if (value_ == "1" || value_ == "true") return true;
        if (value_ == "0" || value_ == "false") return false;
        fail("expected 0 or 1");
    }

    TextAlign asAlign() const {
        if (value_ == "left") return TextAlign::Left;
        if (value_ == "center") return TextAlign::Center;
        if (value_ == "right") return TextAlign::Right;
        fail("expected left, center or right");
    }

    // Reads key suffixes ".font.family", ".font.size", ".font.bold"; false
    // when the suffix is none of them.
    bool fontKey(std::string_view key, std::string_view suffix, PageFont& font) const {
        if (suffix == ".font.family") {
            font.family = text(key, kMaxNameChars);
        } else if (suffix == ".font.size") {
            font.pointSize = asNumber();
            check(key, fontSizeProblem(font.pointSize));
        } else if (suffix == ".font.bold") {
            font.bold = asBool();
        } else {
            // Callers ignore false, so an unknown font suffix is skipped like an unknown key.
            return false;
        }
        return true;
    }

    // "header2.align" -> the second header line, suffix ".align"; nullptr
    // when the key names no text line of this version.
    LayoutText* textLine(std::string_view key, std::string_view& suffix) {
        const auto dot = key.find('.');
        const std::string_view head = key.substr(0, dot);
        suffix = dot == std::string_view::npos ? std::string_view{} : key.substr(dot);
        if (head == "title") return &layout_.title;
        auto numbered = [&](std::string_view word, std::vector<LayoutText>& lines,
                            std::size_t max) -> LayoutText* {
            // The head must be the word plus exactly one digit from 1 to max, so keys such as
            // "header0" or "header12" name no line and are ignored.
            if (head.size() != word.size() + 1 || !head.starts_with(word)) return nullptr;
            const char digit = head.back();
            if (digit < '1' || static_cast<std::size_t>(digit - '0') > max) return nullptr;
            const auto index = static_cast<std::size_t>(digit - '1');
            // Naming line n grows the list to n lines: "footer3" on its own adds two default
            // footer lines before it.
            if (lines.size() <= index) lines.resize(index + 1);
            return &lines[index];
        };
        if (auto* line = numbered("header", layout_.headers, kMaxHeaderLines)) return line;
        return numbered("footer", layout_.footers, kMaxFooterLines);
    }

    void topKey(std::string_view key) {
        // Exact keys are matched before the text-line fallback, so "title.everyPage" is read as a
        // flag rather than as a suffix of the title.
        if (key == "paper") {
            if (value_ == "A4")
                layout_.paper = PaperSize::A4;
            else if (value_ == "A5")
                layout_.paper = PaperSize::A5;
            else if (value_ == "B5")
                layout_.paper = PaperSize::B5;
            else if (value_ == "Letter")
                layout_.paper = PaperSize::Letter;
            else
                fail("expected A4, A5, B5 or Letter");
        } else if (key == "orientation") {
            if (value_ == "portrait")
                layout_.orientation = Orientation::Portrait;
            else if (value_ == "landscape")
                layout_.orientation = Orientation::Landscape;
            else
                fail("expected portrait or landscape");
        } else if (key == "margin.top") {
            layout_.margins.top = margin(key);
        } else if (key == "margin.bottom") {
            layout_.margins.bottom = margin(key);
        } else if (key == "margin.left") {
            layout_.margins.left = margin(key);
        } else if (key == "margin.right") {
            layout_.margins.right = margin(key);
        } else if (key == "title.everyPage") {
            layout_.titleOnEveryPage = asBool();
        } else if (key.starts_with("body.")) {
            // substr(4) keeps the dot: "body.font.size" gives ".font.size" for fontKey.
            fontKey(key, key.substr(4), layout_.bodyFont);
        } else if (key == "columnHeaders.repeat") {
            layout_.repeatColumnHeaders = asBool();
        } else if (key == "total") {
            layout_.totalRow = asBool();
        } else if (key == "total.caption") {
            layout_.totalCaption = text(key, kMaxNameChars);
        } else if (key == "total.span") {
            layout_.totalSpan = asBool();
        } else if (key == "footer.afterRows") {
            layout_.footersAfterRows = asBool();
        } else if (key == "grid") {
            layout_.gridLines = asBool();
        } else if (key == "columns.fit") {
            layout_.fitColumns = asBool();
        } else {
            std::string_view suffix;
            LayoutText* line = textLine(key, suffix);
            if (!line) return;  // unknown key
            if (suffix.empty())
                line->text = text(key, kMaxLineChars);
            else if (suffix == ".align")
                line->align = asAlign();
            else
                fontKey(key, suffix, line->font);
        }
    }

    void columnKey(std::string_view key) {
        // Keys go to the column opened by the latest [column]; unknown keys are ignored.
        LayoutColumn& c = layout_.columns.back();
        if (key == "field") {
            c.field = text(key, kMaxNameChars);
        } else if (key == "caption") {
            c.caption = text(key, kMaxNameChars);
        } else if (key == "width") {
            c.width = asNumber();
            check(key, widthProblem(c.width));
        } else if (key == "align") {
            c.align = asAlign();
        } else if (key == "format") {
            c.format = text(key, kMaxNameChars);
        } else if (key == "sum") {
            c.sum = asBool();
        } else if (key == "when") {
            c.when = text(key, kMaxNameChars);
        }
    }

    // text_ and line_ are views of the caller's text, which must outlive the parser; value_ owns
    // the unescaped value of the current line.
    std::string_view text_;
    std::size_t pos_ = 0;
    int lineNo_ = 0;
    std::string_view line_;
    std::string value_;
    Section section_ = Section::Top;
    ReportLayout layout_;
};

bool positive(double v) {
    // Also false for NaN and infinities.
    return std::isfinite(v) && v > 0;
}

}  // namespace

PaperDimensions paperDimensions(PaperSize paper) {
    switch (paper) {
        case PaperSize::A4:
            // Sheet sizes in millimetres, portrait width by height; Letter is 8.5 × 11 inches.
            return {210, 297};
        case PaperSize::A5:
            return {148, 210};
        case PaperSize::B5:
            return {176, 250};
        case PaperSize::Letter:
            return {215.9, 279.4};
    }
    return {210, 297};
}

double ReportLayout::pageWidth() const {
    const auto d = paperDimensions(paper);
    // Landscape swaps the two sides.
    return orientation == Orientation::Portrait ? d.width : d.height;
}

double ReportLayout::pageHeight() const {
    const auto d = paperDimensions(paper);
    return orientation == Orientation::Portrait ? d.height : d.width;
}

double lineHeight(const PageFont& font) {
    // At 10 pt: 10 × 0.3528 × 1.6 = 5.6448, rounded to a tenth, gives 5.6 mm; the result is never
    // below 0.1 mm.
    return std::max(0.1, std::round(font.pointSize * kPointMm * kLineFactor * 10) / 10);
}

void validateLayout(const ReportLayout& layout) {
    // These messages carry no line number; they name the field instead, as in "the width of column
    // 2 (amount)".
    auto bad = [](const std::string& why) { throw std::invalid_argument("report layout: " + why); };
    auto check = [&](const std::string& what, const std::string& problem) {
        if (!problem.empty()) bad(what + " " + problem);
    };
    if (layout.headers.size() > kMaxHeaderLines)
        bad(fmt::format("more than {} header lines", kMaxHeaderLines));
    if (layout.footers.size() > kMaxFooterLines)
        bad(fmt::format("more than {} footer lines", kMaxFooterLines));
    if (layout.columns.size() > kMaxColumns) bad(fmt::format("more than {} columns", kMaxColumns));
    const auto& m = layout.margins;
    check("the top margin", marginProblem(m.top));
    check("the bottom margin", marginProblem(m.bottom));
    check("the left margin", marginProblem(m.left));
    check("the right margin", marginProblem(m.right));
    // Each margin can be in range and still leave no room once the margins are taken together, so
    // the printable sizes must be finite and positive.
    if (!positive(layout.printableWidth()) || !positive(layout.printableHeight()))
        bad("the margins leave no printable area");
    auto checkFont = [&](const PageFont& f, const std::string& what) {
        check("the font size of the " + what, fontSizeProblem(f.pointSize));
        check("the font of the " + what, textProblem(f.family, kMaxNameChars));
    };
    auto checkLine = [&](const LayoutText& line, const std::string& what) {
        check("the " + what, textProblem(line.text, kMaxLineChars));
        checkFont(line.font, what);
    };
    checkLine(layout.title, "title");
    for (std::size_t i = 0; i < layout.headers.size(); ++i)
        checkLine(layout.headers[i], fmt::format("header line {}", i + 1));
    for (std::size_t i = 0; i < layout.footers.size(); ++i)
        checkLine(layout.footers[i], fmt::format("footer line {}", i + 1));
    checkFont(layout.bodyFont, "body");
    check("the total caption", textProblem(layout.totalCaption, kMaxNameChars));
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        const auto& c = layout.columns[i];
        const std::string what = fmt::format("column {}", i + 1);
        check("the field of " + what, textProblem(c.field, kMaxNameChars));
        check("the caption of " + what, textProblem(c.caption, kMaxNameChars));
        check("the format of " + what, textProblem(c.format, kMaxNameChars));
        check("the condition of " + what, textProblem(c.when, kMaxNameChars));
        check(fmt::format("the width of {} ({})", what, c.field), widthProblem(c.width));
    }
    // At least one row must fit on the first page and on every later one.
    const double row = lineHeight(layout.bodyFont);
    // A heading row counts when there are columns, every header and footer line counts on every
    // page, and the title counts on the first page. Example: a 10 pt body and three 10 pt header
    // and footer lines (5.6 mm each) with a 16 pt title (9.0 mm) need a printable height of at
    // least 4 × 5.6 + 9.0 + 5.6 = 37.0 mm.
    double fixed = row * (layout.columns.empty() ? 0 : 1);  // the column headings
    for (const auto& h : layout.headers) fixed += lineHeight(h.font);
    for (const auto& f : layout.footers) fixed += lineHeight(f.font);
    const double title = layout.title.text.empty() ? 0 : lineHeight(layout.title.font);
    if (layout.printableHeight() - fixed - title < row - 1e-9)
        bad("the title, header and footer lines leave no room for a row");
}

std::string serialize(const ReportLayout& layout) {
    // Validating first means a layout that validateLayout rejects is never written, and
    // parseLayout ends with the same check.
    validateLayout(layout);
    Writer w;
    // All top-level keys are written before the first [column], because the parser cannot return
    // to the top section.
    w.raw(fmt::format("{} {}\n", kMagic, kReportFormatVersion));
    w.put("paper", paperName(layout.paper));
    w.put("orientation", layout.orientation == Orientation::Portrait ? "portrait" : "landscape");
    w.put("margin.top", layout.margins.top);
    w.put("margin.bottom", layout.margins.bottom);
    w.put("margin.left", layout.margins.left);
    w.put("margin.right", layout.margins.right);
    w.putText("title", layout.title);
    w.put("title.everyPage", layout.titleOnEveryPage);
    for (std::size_t i = 0; i < layout.headers.size(); ++i)
        w.putText(fmt::format("header{}", i + 1), layout.headers[i]);
    for (std::size_t i = 0; i < layout.footers.size(); ++i)
        w.putText(fmt::format("footer{}", i + 1), layout.footers[i]);
    w.putFont("body", layout.bodyFont);
    w.put("columnHeaders.repeat", layout.repeatColumnHeaders);
    w.put("total", layout.totalRow);
    w.put("total.caption", layout.totalCaption);
    w.put("total.span", layout.totalSpan);
    w.put("footer.afterRows", layout.footersAfterRows);
    w.put("grid", layout.gridLines);
    // Written only when on, so that the files of fixed layouts stay as they were.
    if (layout.fitColumns) w.put("columns.fit", true);
    for (const auto& c : layout.columns) {
        // The parser skips the blank line that separates sections.
        w.raw("\n[column]\n");
        w.put("field", c.field);
        w.put("caption", c.caption);
        w.put("width", c.width);
        w.put("align", alignName(c.align));
        w.put("format", c.format);
        w.put("sum", c.sum);
        // An empty condition always prints, so it is written only when set.
        if (!c.when.empty()) w.put("when", c.when);
    }
    return w.take();
}

ReportLayout parseLayout(std::string_view text) {
    // The temporary Parser lives only for this call, while the text it views is still valid.
    return Parser(text).run();
}

ReportLayout defaultLayout(std::string_view title, const DataTable& columnsOnly) {
    ReportLayout layout;
    layout.title.text = std::string(title);
    // The header uses the kAccountSetNameVariable variable and the footer uses the page-number and
    // page-count variables.
    layout.headers.push_back({"{帐套名称}", TextAlign::Left, PageFont{}});
    layout.footers.push_back({"第{页码}页 共{总页数}页", TextAlign::Center, PageFont{}});
    // Fitted, so fitLayout grows each column from kFittedMinWidthMm; the stored width acts as its
    // least width.
    layout.fitColumns = true;
    for (const auto& c : columnsOnly.columns) {
        LayoutColumn col;
        col.field = c.name;
        col.caption = c.caption.empty() ? c.name : c.caption;
        col.width = kFittedMinWidthMm;
        switch (c.kind) {
            case CellKind::Text:
                col.align = TextAlign::Left;
                break;
            case CellKind::Date:
                col.align = TextAlign::Center;
                break;
            case CellKind::Integer:
            case CellKind::Real:
                col.align = TextAlign::Right;
                break;
            // Amounts are right-aligned, shown with thousands separators and two decimals, and
            // summed in the total row.
            case CellKind::Money:
                col.align = TextAlign::Right;
                col.format = "#,##0.00";
                col.sum = true;
                break;
        }
        layout.columns.push_back(std::move(col));
    }
    return layout;
}

}  // namespace chenglan
