/*
 * Finds the statement workbooks that still refer to account codes being replaced by a code-length
 * change. The old codes of all changes are collected, and each listed statement's workbook is
 * opened. Its template sheet's cell values and formulas are then scanned for those codes as whole
 * digit runs. statementScan wraps this as the change's callback and holds the database by
 * reference, so the Database must outlive the callback.
 */
#include "core/periodend/code_relength_statements.h"

#include <set>

#include "core/periodend/statements.h"
#include "core/periodend/xlsx_workbook.h"

namespace chenglan {
namespace {

// Splits the text into maximal digit runs and looks up each one. With old code 1001, "=B1001"
// matches but "=10012" does not.
bool mentionsAny(std::string_view text, const std::set<std::string, std::less<>>& codes) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (codes.count(text.substr(i, end - i))) return true;
        i = end;
    }
    return false;
}

}  // namespace

std::vector<std::string> statementsMentioning(Database& db,
                                              const std::filesystem::path& programFolder,
                                              const std::vector<CodeChange>& changes) {
    std::set<std::string, std::less<>> oldCodes;
    for (const CodeChange& c : changes) oldCodes.insert(c.from);
    std::vector<std::string> out;
    // With no changes, no workbook is opened.
    if (oldCodes.empty()) return out;
    for (const StatementEntry& s : listStatements(db)) {
        try {
            const XlsxWorkbook book = XlsxWorkbook::open(statementWorkbook(programFolder, s.code));
            // A workbook without the template sheet has nothing to report.
            if (!book.hasSheet(kTemplateSheet)) continue;
            for (const XlsxCell& cell : book.cells(kTemplateSheet))
                if (mentionsAny(cell.value, oldCodes) || mentionsAny(cell.formula, oldCodes)) {
                    out.push_back(s.name + "(" + s.code + ")");
                    // One matching cell is enough, so each statement is listed at most once.
                    break;
                }
        } catch (const std::exception&) {
            // A missing or damaged workbook has no formulas to report.
        }
    }
    return out;
}

StatementScan statementScan(Database& db, const std::filesystem::path& programFolder) {
    // The folder path is copied into the callback; the database is captured by reference.
    return [&db, programFolder](const std::vector<CodeChange>& changes) {
        return statementsMentioning(db, programFolder, changes);
    };
}

}  // namespace chenglan
