/*
 * Keeps the list of statements in the bbmc table and one workbook per statement in the program's
 * table folder, and fills a period's sheet from the template sheet. Create and rename change the
 * row inside a transaction and commit only after the file step has worked; if the commit throws,
 * they undo the file step. filledWorkbook runs the fill entirely in memory: it checks the row, the
 * code, the year and the file, copies the template, evaluates the text cells through the given
 * sources and stores the results of spreadsheet formulas. fillStatement saves that workbook,
 * previewStatement only reads values from it, and statementSheet reads a sheet that an earlier
 * fill saved.
 */
#include "core/periodend/statements.h"

#include <unistd.h>

#include <atomic>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/ledgerdb/xlsx_support.h"
#include "core/periodend/account_figures.h"
#include "core/periodend/cash_flow_value.h"
#include "core/periodend/xlsx_workbook.h"
#include "core/shell/account_set_info.h"
#include "core/shell/operation_log.h"

namespace chenglan {
namespace {

namespace fs = std::filesystem;

// These limits match the dialog's messages (20 and 60). The code is measured in bytes, but it
// holds only ASCII, so bytes equal characters; the name is measured with characterCount.
constexpr std::size_t kCodeLength = 20, kNameLength = 60;  // bbmc's columns

// The code names a file: letters, digits, '-' and '_' only, so that it can
// never reach outside the table folder.
bool validCodeCharacters(std::string_view code) {
    // An empty code passes this loop. Callers test for emptiness on their own.
    for (char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              c == '-' || c == '_'))
            return false;
    return true;
}

bool rowExists(Database& db, const std::string& code) {
    // A missing COUNT result counts as zero, so the row is treated as absent.
    return db.queryInt("SELECT COUNT(*) FROM bbmc WHERE bm = ?1", code).value_or(0) > 0;
}

// The checks of the "报表名称" dialog, in its order; nullopt when all pass.
std::optional<std::string> checkEntry(Database& db, const fs::path& folder, const std::string& code,
                                      const std::string& name, const std::string& oldCode) {
    // The checks run in the dialog's order, and the first one that fails gives the message. The
    // two duplicate checks run only when the code changes, so a rename that keeps the code and
    // changes only the name passes them. The file check also refuses a code whose workbook is
    // still on disk after deleteStatement removed its row.
    if (code.empty()) return "请输入报表编码。";
    if (name.empty()) return "请输入报表名称。";
    if (!validCodeCharacters(code)) return "报表编码只能由字母、数字、“-”和“_”组成，请重新输入。";
    if (code.size() > kCodeLength) return "报表编码不能超过20个字符。";
    if (auto refusal = checkText("报表名称", name)) return refusal;
    if (characterCount(name) > kNameLength) return "报表名称不能超过60个字符。";
    std::error_code ec;
    if (code != oldCode && fs::exists(statementWorkbook(folder, code), ec))
        return "报表编码已经使用，请重新定义一个报表编码";
    if (code != oldCode && rowExists(db, code)) return "报表编码重复,请重新输入。 ";
    return std::nullopt;
}

// An empty workbook with the template sheet, written whole or not at all.
std::optional<std::string> writeNewWorkbook(const fs::path& file) {
    // The error from create_directories is not acted on. If the folder cannot be made,
    // workbook_new or the rename below does not succeed, and the refusal is returned.
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    static std::atomic<unsigned> counter{0};
    // The temporary name starts with a dot and carries the process id and a counter, so two
    // writes, whether in one process or in several, never share a temporary file. An example is
    // ".R1.xlsx.4242-0.tmp".
    const fs::path temp =
        file.parent_path() / ("." + file.filename().string() + "." + std::to_string(::getpid()) +
                              "-" + std::to_string(counter++) + ".tmp");
    const ClassicNumbers classicNumbers;
    WorkbookOwner owner{workbook_new(temp.string().c_str())};
    bool written = owner.workbook && workbook_add_worksheet(owner.workbook, kTemplateSheet);
    // The pointer is taken out of the owner before workbook_close, which writes the file and frees
    // the workbook. Because the owner no longer holds it, the owner does not free it a second
    // time.
    if (written) {
        lxw_workbook* workbook = owner.workbook;
        owner.workbook = nullptr;
        written = workbook_close(workbook) == LXW_NO_ERROR;
    }
    // The target name appears only after the whole workbook is on disk. On any failure the
    // temporary file is removed and the target is left as it was.
    if (written) fs::rename(temp, file, ec);
    if (!written || ec) {
        fs::remove(temp, ec);
        return "无法写入报表文件 " + file.string();
    }
    return std::nullopt;
}

// A spreadsheet program that has the workbook open leaves a lock file beside
// it: LibreOffice ".~lock.<name>#", Excel "~$<name>". Saving under it would
// lose what the user is editing there, or be lost when they save.
bool openElsewhere(const fs::path& file) {
    // Errors share ec and count as "no lock file", so a folder that cannot be read does not block
    // a save.
    std::error_code ec;
    const std::string name = file.filename().string();
    return fs::exists(file.parent_path() / (".~lock." + name + "#"), ec) ||
           fs::exists(file.parent_path() / ("~$" + name), ec);
}

// A code from the list that cannot name a file in the table folder (a row
// written by something other than this program).
std::optional<std::string> badStoredCode(const std::string& code) {
    // An empty code is also refused here, because the test needs both valid characters and a
    // non-empty code.
    if (validCodeCharacters(code) && !code.empty()) return std::nullopt;
    return "报表编码“" + code + "”无效，请先修改报表编码。";
}

// A statement is a page or a few; a sheet far larger is not shown as a grid.
constexpr int kMaxShownRows = 10000, kMaxShownColumns = 256;

// One cell beyond either limit empties all values and sets the refusal. The merged ranges are left
// as they are.
void checkShowable(StatementSheet& sheet) {
    for (const SheetValue& v : sheet.values)
        if (v.row > kMaxShownRows || v.column > kMaxShownColumns) {
            sheet.values.clear();
            sheet.refusal =
                "报表的单元格超出了可以显示的范围（" + cellRef(v.row, v.column) + "）。";
            return;
        }
}

// The message names the cell by row number and column number, and then gives the cell's formula
// text.
std::string formulaError(int row, int column, const std::string& text) {
    return "第" + std::to_string(row) + "行" + std::to_string(column) + "列公式错误 " + text;
}

}  // namespace

std::vector<StatementEntry> listStatements(Database& db) {
    std::vector<StatementEntry> out;
    Statement st = db.prepare("SELECT bm, name FROM bbmc ORDER BY bm");
    while (st.step()) out.push_back({st.text(0), st.text(1)});
    return out;
}

bool isStatementCode(std::string_view code) {
    return !code.empty() && validCodeCharacters(code);
}

fs::path statementWorkbook(const fs::path& programFolder, std::string_view code) {
    return programFolder / "table" / (std::string(code) + ".xlsx");
}

// An empty oldCode makes both duplicate checks in checkEntry run. The row is inserted first and
// the file is written second. If the write fails, the function returns before commit. If commit
// throws, the new file is removed and the exception goes on to the caller.
Outcome createStatement(Database& db, const fs::path& folder, const std::string& code,
                        const std::string& name) {
    if (auto refusal = checkEntry(db, folder, code, name, {})) return Outcome::failure(*refusal);
    Transaction tx(db);
    db.execute("INSERT INTO bbmc (bm, name) VALUES (?1, ?2)", code, name);
    const fs::path file = statementWorkbook(folder, code);
    if (auto refusal = writeNewWorkbook(file)) return Outcome::failure(*refusal);
    try {
        tx.commit();
    } catch (...) {
        std::error_code ec;
        fs::remove(file, ec);
        throw;
    }
    return Outcome::success();
}

Outcome renameStatement(Database& db, const fs::path& folder, const std::string& oldCode,
                        const std::string& code, const std::string& name) {
    // A missing old row is refused before any entry check runs.
    if (!rowExists(db, oldCode)) return Outcome::failure("报表编码“" + oldCode + "”不存在。");
    if (auto refusal = checkEntry(db, folder, code, name, oldCode))
        return Outcome::failure(*refusal);
    Transaction tx(db);
    db.execute("UPDATE bbmc SET bm = ?1, name = ?2 WHERE bm = ?3", code, name, oldCode);
    const fs::path from = statementWorkbook(folder, oldCode), to = statementWorkbook(folder, code);
    std::error_code ec;
    // A stored code that names no file of the table folder has no file to move.
    const bool moveFile = code != oldCode && !badStoredCode(oldCode) && fs::exists(from, ec);
    if (moveFile) {
        // The file moves before the commit. A failed move returns before commit, so the row change
        // is not committed.
        fs::rename(from, to, ec);
        if (ec)
            return Outcome::failure("无法重命名报表文件 " + from.string() + "：" + ec.message());
    }
    try {
        tx.commit();
    } catch (...) {
        // The file is moved back if the commit throws. The error from moving it back is ignored,
        // and the original exception is rethrown.
        if (moveFile) fs::rename(to, from, ec);
        throw;
    }
    return Outcome::success();
}

Outcome deleteStatement(Database& db, const std::string& code, const Asker& ask) {
    if (!rowExists(db, code)) return Outcome::failure("报表编码“" + code + "”不存在。");
    // If the user declines, the result is a failure that carries an empty message.
    if (!ask({"确实要删除吗?    ", "操作确认", false})) return Outcome::failure({});
    // Only the row is removed. table/<code>.xlsx stays on disk, so checkEntry keeps refusing that
    // code until the file is gone.
    db.execute("DELETE FROM bbmc WHERE bm = ?1", code);
    return Outcome::success();
}

FigureSource accountFigureSource(AccountFigures& figures) {
    // figures is captured by reference, so it must outlive the returned source.
    return [&figures](std::string_view code, int year, int first, std::string_view keyword,
                      int last) { return figures.value(code, year, first, keyword, last); };
}

FigureSource cashFlowFigureSource(Database& db, const ErrorSink& onError) {
    // db is captured by reference and onError by copy, so only db must outlive the source.
    return [&db, onError](std::string_view code, int year, int first, std::string_view keyword,
                          int last) {
        return cashFlowResult(db, code, year, first, keyword, last, onError);
    };
}

namespace {

// The workbook with the period's sheet filled; nullopt and the refusal in
// `refusal` when the fill cannot be done. Nothing is written.
std::optional<XlsxWorkbook> filledWorkbook(Database& db, const fs::path& folder,
                                           const std::string& code, const CallSources& sources,
                                           std::string& refusal) {
    // The checks run in this order: row, stored code, year, file, template sheet. The first
    // failure sets refusal and returns nullopt.
    if (!rowExists(db, code)) {
        refusal = "报表编码“" + code + "”不存在。";
        return std::nullopt;
    }
    if (auto bad = badStoredCode(code)) {
        refusal = *bad;
        return std::nullopt;
    }
    // A year the set never kept has no figures: its sheet would be all zeros.
    const AccountSetInfo info = readAccountSetInfo(db);
    // For example, with startYear 2020 and currentYear 2024, the year 2019 or 2025 is refused, and
    // 2020 through 2024 are accepted.
    if (sources.period.year < info.startYear || sources.period.year > info.currentYear) {
        refusal = "报表年度应在" + std::to_string(info.startYear) + "年到" +
                  std::to_string(info.currentYear) + "年之间。";
        return std::nullopt;
    }
    const fs::path file = statementWorkbook(folder, code);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        refusal = file.string() + "报表不存在！";
        return std::nullopt;
    }
    XlsxWorkbook book = XlsxWorkbook::open(file);
    if (!book.hasSheet(kTemplateSheet)) {
        refusal = "没有发现'报表公式'页，无法完成帐转表     ";
        return std::nullopt;
    }
    const std::string& sheet = sources.period.text;
    // The sheet is named by the period text. copySheet replaces a sheet of that name if one
    // exists, so filling the same period again starts from a fresh copy of the template.
    book.copySheet(kTemplateSheet, sheet);
    for (const XlsxCell& cell : book.cells(sheet)) {
        // Only text cells without a spreadsheet formula are evaluated. Numbers and formula cells
        // stay as the template has them, and a Kept result leaves the cell untouched.
        if (cell.type != XlsxCell::Type::Text || !cell.formula.empty()) continue;
        const CellValue v = evaluateStatementCell(cell.value, sources);
        switch (v.kind) {
            case CellValue::Kind::Kept:
                break;
            case CellValue::Kind::Number:
                book.setNumber(sheet, cell.row, cell.column, v.number->toString());
                break;
            case CellValue::Kind::Text:
                book.setText(sheet, cell.row, cell.column, v.text);
                break;
            case CellValue::Kind::Error:
                // The first formula error stops the fill. The workbook exists only in memory, so
                // nothing reaches the disk.
                refusal = formulaError(cell.row, cell.column, cell.value);
                return std::nullopt;
        }
    }
    // Readers that show the stored results (file previews, viewers) see the
    // sheet's own totals as the program computes them, not the template's.
    const std::vector<XlsxCell> filled = book.cells(sheet);
    const std::vector<SheetValue> values = sheetValues(filled);
    // Each cell in filled is paired with the value at the same position in values.
    for (std::size_t i = 0; i < filled.size(); ++i) {
        if (filled[i].formula.empty()) continue;
        // Only a numeric result is stored. Any other result clears the cached value, so no
        // outdated text is shown.
        book.setFormulaResult(sheet, filled[i].row, filled[i].column,
                              values[i].isNumber ? std::optional(values[i].text) : std::nullopt);
    }
    book.recalculateOnOpen();
    return book;
}

}  // namespace

Outcome fillStatement(Database& db, const fs::path& folder, const std::string& code,
                      const CallSources& sources, std::string_view operatorName) {
    const fs::path file = statementWorkbook(folder, code);
    try {
        std::string refusal;
        auto book = filledWorkbook(db, folder, code, sources, refusal);
        if (!book) return Outcome::failure(refusal);
        // The lock-file check runs after the fill has been computed and before anything is saved,
        // so a refusal leaves the file unchanged.
        if (openElsewhere(file))
            return Outcome::failure("报表 " + file.string() +
                                    " 正在被其他程序打开，请关闭后再帐转表。");
        book->save(file);
    } catch (const XlsxError& e) {
        return Outcome::failure(e.what());
    }
    // The log is written only after a successful save. Every refusal and every XlsxError returns
    // before this line.
    appendOperationLog(db, operatorName, "账转表完成:" + file.string());
    return Outcome::success("帐转表完成     ");
}

StatementSheet previewStatement(Database& db, const fs::path& folder, const std::string& code,
                                const CallSources& sources) {
    StatementSheet out;
    try {
        // Refusals from filledWorkbook are written straight into the result's refusal field.
        auto book = filledWorkbook(db, folder, code, sources, out.refusal);
        if (!book) return out;
        out.values = sheetValues(book->cells(sources.period.text));
        out.merged = book->mergedRanges(sources.period.text);
        checkShowable(out);
    } catch (const XlsxError& e) {
        out.refusal = e.what();
    }
    return out;
}

// The database is not used: the row and the year are not checked. Only the stored code, the file
// and the period's sheet are checked.
StatementSheet statementSheet(const fs::path& folder, const std::string& code,
                              const std::string& periodText) {
    StatementSheet out;
    if (auto bad = badStoredCode(code)) {
        out.refusal = *bad;
        return out;
    }
    const fs::path file = statementWorkbook(folder, code);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        out.refusal = file.string() + "报表不存在！";
        return out;
    }
    try {
        XlsxWorkbook book = XlsxWorkbook::open(file);
        if (!book.hasSheet(periodText)) {
            out.refusal = "报表中没有“" + periodText + "”页，请先帐转表。";
            return out;
        }
        out.values = sheetValues(book.cells(periodText));
        out.merged = book.mergedRanges(periodText);
        checkShowable(out);
    } catch (const XlsxError& e) {
        out.refusal = e.what();
    }
    return out;
}

const std::string& formulaHelpText() {
    // The help text is built once, on the first call, and every later call returns the same
    // string.
    static const std::string text =
        "报表公式写在工作表“报表公式”的单元格中，帐转表时复制到以期间命名的工作表并求值。\n"
        "\n"
        "ASC(\"ZW,科目代码,关键字\")    科目的数据，关键字为：\n"
        "    年初余额 期初余额 期末余额 本期借方累计 本期贷方累计 本年借方累计 本年贷方累计\n"
        "    本期损益结转 本年损益结转\n"
        "    下级科目年初借方余额 下级科目年初贷方余额 下级科目期初借方余额\n"
        "    下级科目期初贷方余额 下级科目期末借方余额 下级科目期末贷方余额\n"
        "ASC(\"XJ,现金流量代码,关键字\")  现金流量，关键字为：\n"
        "    流入 流出 本期流入 本期流出 本年累计流入 本年累计流出\n"
        "ASC(\"帐套名称\")               帐套名称\n"
        "ASC(\"期间\")                   年度和期间，如 2026年一季度\n"
        "在引号内末尾加“,1”取上年同期的数，如 ASC(\"ZW,1001,期末余额,1\")。\n"
        "\n"
        "一个单元格中的多个公式可以用 + - * / 和括号连接，如\n"
        "    ASC(\"ZW,1001,期末余额\")+ASC(\"ZW,1002,期末余额\")\n"
        "结果按精确的十进制计算；不含公式的单元格保持原样。\n"
        "电子表格自己的公式（如 =B5+B6、=SUM(B5:B9)）保留，打开工作簿时重新计算。";
    return text;
}

}  // namespace chenglan
