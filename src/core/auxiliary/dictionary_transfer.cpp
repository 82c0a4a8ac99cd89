/*
 * Moves a tree dictionary to and from a tab-separated file. Export writes a header and one row per
 * code from loadAuxCodes, converted to GB18030. Import goes in stages: it refuses if voucher lines
 * exist, asks, picks a file, then has readDictionaryFile decode and check every line and the whole
 * tree. The first problem surfaces through a private Refused exception. Only a file that passes
 * everything replaces the table, in one transaction that first ensures every code still referred
 * to is in the file. Projects have no file in either direction.
 */
#include "core/auxiliary/dictionary_transfer.h"

#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "core/auxiliary/dictionary_rules.h"
#include "core/auxiliary/dictionary_store.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/safe_output.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/text_encoding.h"

namespace chenglan {

namespace {

// A tab or line break inside a value would split a field or a row, so each becomes a space.
std::string cleanValue(std::string value) {
    for (char& c : value)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return value;
}

std::string headerLine(Dimension dimension) {
    const DictionaryTexts& t = dictionaryTexts(dimension);
    // Example for departments: 部门编码, 部门名称, id and parent joined by tabs. The import expects the
    // same line as its header.
    return std::string(t.codeField) + '\t' + std::string(t.nameField) + "\tid\tparent";
}

std::string errorText(const std::exception& e) {
    // Database errors show the engine's own message instead of what().
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->engineMessage();
    return e.what();
}

std::string tag(Dimension dimension, const char* handler) {
    // Example: "Tbmzdnew.ExportClick--" prefixes the log line.
    return std::string(dictionaryTexts(dimension).windowClass) + "." + handler + "--";
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Empty pieces are kept: "a\t\tb" gives three, and an empty text gives one empty piece, so the
    // caller's lines.front() always exists.
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return pieces;
}

std::optional<int> int32Of(std::string_view text) {
    const std::string t = trimmedText(text);
    std::int64_t value = 0;
    const char* end = t.data() + t.size();
    // Parsed as 64-bit and then range-checked, so out-of-range values are refused, not wrapped.
    // Example: " 12 " gives 12; "12x" and "" give nothing, and so does "+5", since from_chars
    // takes no plus sign.
    auto [ptr, ec] = std::from_chars(t.data(), end, value);
    if (t.empty() || ec != std::errc() || ptr != end || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

struct Refused {
    DictionaryFileRefusal refusal;
};
[[noreturn]] void refuse(int line, std::string reason) {
    throw Refused{{line, std::move(reason)}};
}

std::string decoded(std::string_view bytes) {
    auto text = utf8OrGbkText(bytes);
    // An undecodable file is refused as a whole, with no line number.
    if (!text) refuse(0, kMsgNotUtf8OrGbk);
    return std::move(*text);
}

AuxCode readLine(Dimension dimension, std::string_view line, int n) {
    const std::vector<std::string_view> f = split(line, '\t');
    // Fields after the fourth are ignored, including the empty fifth one that the export's
    // trailing tab makes.
    if (f.size() < 4) refuse(n, "应有编码、名称、id、parent四项,以TAB分隔");
    AuxCode c;
    c.code = trimmedText(f[0]);
    // Length is in bytes: "01A" is refused here as a bad segment, before the character check. An
    // even-length code with non-ASCII bytes reaches codeRefusal instead.
    if (c.code.empty() || c.code.size() % kSegmentChars != 0)
        refuse(n, std::string(kMsgSegmentLength) + ": " + quotedExcerpt(c.code));
    if (c.code.size() > kMaxTreeCodeChars) refuse(n, std::string(kMsgMaxThreeLevels));
    if (auto bad = codeRefusal(dimension, c.code)) refuse(n, *bad);
    c.name = trimmedText(f[1]);
    if (c.name.empty()) refuse(n, std::string(dictionaryTexts(dimension).nameMissing));
    if (auto bad = nameRefusal(dimension, c.name)) refuse(n, *bad);
    const auto id = int32Of(f[2]);
    // -1 is refused as an id because it marks the top in every parent column.
    if (!id || *id == -1) refuse(n, "id须为整数且不能为-1: " + quotedExcerpt(f[2]));
    const auto parent = int32Of(f[3]);
    if (!parent) refuse(n, "parent须为整数: " + quotedExcerpt(f[3]));
    c.id = *id;
    c.parent = *parent;
    return c;
}

// Every code below the top hangs on the code without its last segment.
void checkTree(const std::vector<AuxCode>& codes, const std::vector<int>& lines) {
    std::map<std::string, int> idByCode;
    // The map is built from every row first, so a child may come before its parent in the file.
    for (const AuxCode& c : codes) idByCode.emplace(c.code, c.id);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const AuxCode& c = codes[i];
        const std::string parentCode = parentCodeOf(c.code);
        if (parentCode.empty()) {
            if (c.parent != -1) refuse(lines[i], "顶级编码" + c.code + "的parent应为-1");
            continue;
        }
        const auto parent = idByCode.find(parentCode);
        if (parent == idByCode.end())
            refuse(lines[i], "编码" + c.code + "的上级编码" + parentCode + "不存在");
        // Example: code "0102" with parent 9 passes only if the file's "01" has id 9.
        if (parent->second != c.parent)
            refuse(lines[i], "编码" + c.code + "的parent应为上级编码" + parentCode + "的id " +
                                 std::to_string(parent->second));
    }
}

}  // namespace

std::string DictionaryFileRefusal::text() const {
    return line > 0 ? "第" + std::to_string(line) + "行: " + reason : reason;
}

std::string dictionaryFileText(Database& db, Dimension dimension) {
    // Each row ends with a tab before CRLF; the reader ignores the extra field this makes.
    std::string out = headerLine(dimension) + "\r\n";
    for (const AuxCode& c : loadAuxCodes(db, dimension))
        out += cleanValue(c.code) + '\t' + cleanValue(c.name) + '\t' + std::to_string(c.id) + '\t' +
               std::to_string(c.parent) + "\t\r\n";
    return out;
}

Outcome exportDictionary(Database& db, Dimension dimension, const std::filesystem::path& file,
                         const ErrorSink& errorLog) {
    if (!dimensionInfo(dimension).tree) return Outcome::failure(kMsgNoProjectFile);
    try {
        // Both conversion and writing are inside the try, so either failure is logged and reported
        // the same way.
        writeOutputFile(file, utf8ToGb18030(dictionaryFileText(db, dimension)));
    } catch (const std::exception& e) {
        report(errorLog, tag(dimension, "ExportClick") + e.what());
        return Outcome::failure(std::string(kMsgDictionaryExportFailed) + "\r" + errorText(e));
    }
    return Outcome::success(kMsgDictionaryExported);
}

std::variant<DictionaryFileRefusal, std::vector<AuxCode>> readDictionaryFile(
    Dimension dimension, std::string_view bytes) {
    try {
        const std::string text = decoded(bytes);
        std::vector<std::string_view> lines = split(text, '\n');
        for (std::string_view& l : lines)
            if (l.ends_with('\r')) l.remove_suffix(1);
        const std::vector<std::string_view> header = split(lines.front(), '\t');
        const std::string wanted = headerLine(dimension);
        const std::vector<std::string_view> expected = split(wanted, '\t');
        // Header fields are trimmed before comparing, and extra columns after parent are allowed.
        if (header.size() < expected.size() ||
            !std::equal(expected.begin(), expected.end(), header.begin(),
                        [](std::string_view a, std::string_view b) { return a == trimmedText(b); }))
            refuse(1, "标题行应为 " + wanted);

        std::vector<AuxCode> codes;
        std::vector<int> lineOf;
        std::set<std::string> seenCodes;
        std::set<int> seenIds;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (trimmedText(lines[i]).empty()) continue;
            // n is the 1-based line in the file, counting the header and blank lines, so refusals
            // point at the line a user sees.
            const int n = static_cast<int>(i) + 1;
            AuxCode c = readLine(dimension, lines[i], n);
            // A duplicate is refused at its second occurrence.
            if (!seenCodes.insert(c.code).second) refuse(n, "编码" + c.code + "重复");
            if (!seenIds.insert(c.id).second) refuse(n, "id " + std::to_string(c.id) + "重复");
            codes.push_back(std::move(c));
            lineOf.push_back(n);
        }
        // A header followed only by blank lines is refused as having no codes.
        if (codes.empty()) refuse(0, "文件中没有编码");
        checkTree(codes, lineOf);
        return codes;
    } catch (const Refused& r) {
        return r.refusal;
    }
}

Outcome importDictionary(Database& db, Dimension dimension, const Asker& ask,
                         const ImportFileChooser& chooseFile, const ErrorSink& errorLog) {
    const DimensionInfo& info = dimensionInfo(dimension);
    if (!info.tree) return Outcome::failure(kMsgNoProjectFile);
    try {
        // Any voucher line at all blocks the import.
        if (db.queryInt("SELECT 1 FROM account LIMIT 1"))
            return Outcome::failure(kMsgDictionaryImportRefused);
    } catch (const DbError& e) {
        report(errorLog, tag(dimension, "ImportClick") + e.what());
        return Outcome::failure(kMsgDictionaryImportQueryFailed);
    }
    const Question question{std::string(dictionaryTexts(dimension).importQuestion),
                            kCaptionDictionaryImport, false};
    // A missing asker or file chooser counts as a cancel: a failure with no message.
    if (!ask || !ask(question)) return Outcome::failure({});
    const auto file = chooseFile ? chooseFile() : std::nullopt;
    if (!file) return Outcome::failure({});
    const auto failed = [](const std::string& why) {
        return Outcome::failure(std::string(kMsgDictionaryImportFailed) + "\r" + why);
    };
    try {
        std::ifstream in(*file, std::ios::binary);
        if (!in) return failed("无法打开文件");
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        if (in.bad()) return failed("无法读取文件");
        // The whole file is checked before the table is touched.
        auto checked = readDictionaryFile(dimension, bytes);
        // The first refusal ends the import before anything is written.
        if (const auto* refusal = std::get_if<DictionaryFileRefusal>(&checked))
            return failed(refusal->text());
        const auto& codes = std::get<std::vector<AuxCode>>(checked);
        std::set<std::string> inFile;
        for (const AuxCode& c : codes) inFile.insert(c.code);

        // The check of used codes runs in the same transaction as the delete and the inserts.
        Transaction tx(db);
        // Codes the openings, employees or asset records use stay.
        for (const std::string& used : referencedCodes(db, dimension))
            if (!inFile.contains(used))
                return failed("编码" + quotedExcerpt(used) + "已使用,文件中没有此编码");
        const std::string table(info.table);
        // Every row is deleted, and the file's rows are inserted with their own ids and parents,
        // so nothing is renumbered.
        db.exec("DELETE FROM " + table);
        Statement insert =
            db.prepare("INSERT INTO " + table + "(" + table + ", " + std::string(info.nameColumn) +
                       ", id, parent) VALUES (?1, ?2, ?3, ?4)");
        for (const AuxCode& c : codes) {
            // Reset before each row so the prepared insert can run again with new values.
            insert.reset();
            insert.bindAll(c.code, c.name, c.id, c.parent);
            insert.run();
        }
        tx.commit();
    } catch (const std::exception& e) {
        report(errorLog, tag(dimension, "ImportClick") + e.what());
        // Any exception, from the file or the database, is logged with the tag and shown through
        // errorText.
        return failed(errorText(e));
    }
    return Outcome::success(kMsgDictionaryImported);
}

}  // namespace chenglan
