#pragma once
// A statement workbook (.xlsx) read and changed in place: the sheets and
// their cells, a copy of a sheet under another name with every style, merged
// range, column width and row height, numbers and texts written into cells,
// and an atomic save. Parts of the package this layer does not touch are
// written back byte for byte.
//
// Every failure throws XlsxError with a message for the user; the file on
// disk is only ever replaced whole by save().

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

namespace chenglan {

class XlsxError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct XlsxCell {
    enum class Type { Text, Number, Boolean, Error };
    int row = 0, column = 0;  // 1-based
    Type type = Type::Text;
    std::string value;    // the text, or the number as stored ("1480", "-0.5")
    std::string formula;  // a spreadsheet formula without "=", empty when none
};

// "B5" -> {5, 2}; {0, 0} for text that is no cell reference.
std::pair<int, int> parseCellRef(std::string_view ref);
std::string cellRef(int row, int column);
std::string columnLetters(int column);

class XlsxWorkbook {
  public:
    // Reads the whole package; a missing, damaged or non-xlsx file throws.
    static XlsxWorkbook open(const std::filesystem::path& file);
    XlsxWorkbook(XlsxWorkbook&&) noexcept;
    XlsxWorkbook& operator=(XlsxWorkbook&&) noexcept;
    ~XlsxWorkbook();

    std::vector<std::string> sheetNames() const;
    bool hasSheet(const std::string& name) const;
    // The sheet's non-empty cells, row by row and column by column.
    std::vector<XlsxCell> cells(const std::string& sheet) const;
    // Merged ranges of the sheet, "A1:G1".
    std::vector<std::string> mergedRanges(const std::string& sheet) const;

    // Makes `to` a copy of `from`: a new sheet at the end, or the existing
    // sheet's content replaced (its place among the sheets kept).
    void copySheet(const std::string& from, const std::string& to);
    // Writes a value into a cell, keeping the cell's style; a formula the
    // cell had is dropped.
    void setNumber(const std::string& sheet, int row, int column, const std::string& number);
    void setText(const std::string& sheet, int row, int column, const std::string& text);
    // The value stored with a cell's formula, which readers that do not
    // calculate show: the number, or none (nullopt) when it is not known.
    // The formula and the style stay; a cell without formula is left alone.
    void setFormulaResult(const std::string& sheet, int row, int column,
                          const std::optional<std::string>& number);
    // Spreadsheet formulas are computed again when the workbook is opened.
    void recalculateOnOpen();

    // Writes a temporary file beside `file` and renames it over; on any
    // failure the file on disk is as it was.
    void save(const std::filesystem::path& file) const;

  private:
    struct Package;
    explicit XlsxWorkbook(std::unique_ptr<Package> p);
    std::unique_ptr<Package> p_;
};

}  // namespace chenglan
