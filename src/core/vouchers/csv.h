#pragma once
// CSV as RFC 4180 writes it: comma-separated fields, double quotes around a
// field holding a comma, quote or line break, a quote inside doubled.
// Records end with CRLF or LF. Fields are kept verbatim, blanks included.

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace chenglan {

class CsvError : public std::runtime_error {
  public:
    CsvError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

  private:
    int line_;
};

// Reads a stream record by record through a buffer of its own, so a file of
// any size takes constant memory.
class CsvReader {
  public:
    explicit CsvReader(std::istream& in);
    // The next record into `fields`; false at the end. An unterminated quoted
    // field, or one followed by anything but a comma or the record's end,
    // throws CsvError naming the line it began on.
    bool next(std::vector<std::string>& fields);
    // The line (1-based) the last record began on.
    int recordLine() const { return recordLine_; }

  private:
    bool fill();
    int get();  // next byte or -1
    int peek();

    std::istream& in_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, end_ = 0;
    int line_ = 1;
    int recordLine_ = 0;
};

// One record from a text (e.g. a command-line argument).
std::vector<std::string> splitCsvRecord(std::string_view text);

// Appends the field, quoted when needed.
void appendCsvField(std::string& out, std::string_view field);

}  // namespace chenglan
