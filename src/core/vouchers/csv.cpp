/*
 * Parses CSV one byte at a time through a 64 KiB buffer that is refilled from the stream, and
 * quotes single fields for output. get and peek share pos_ and end_ and refill the buffer when it
 * is used up. next consumes one record and counts every line feed, including those inside quoted
 * fields, so that recordLine and the lines named in errors match the file. splitCsvRecord runs the
 * same reader over one string, and appendCsvField writes the form that next reads back.
 */
#include "core/vouchers/csv.h"

#include <sstream>

namespace chenglan {

CsvReader::CsvReader(std::istream& in) : in_(in), buffer_(1 << 16) {}

// Returns false once the stream has failed or ended. A short last read still yields the bytes that
// gcount reports, and end_ of 0 makes get and peek return -1.
bool CsvReader::fill() {
    if (!in_) return false;
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    end_ = static_cast<std::size_t>(in_.gcount());
    pos_ = 0;
    return end_ > 0;
}

int CsvReader::get() {
    if (pos_ == end_ && !fill()) return -1;
    // The cast through unsigned char makes byte 0xFF come back as 255, so only the end of input
    // returns -1.
    return static_cast<unsigned char>(buffer_[pos_++]);
}

int CsvReader::peek() {
    if (pos_ == end_ && !fill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
}

bool CsvReader::next(std::vector<std::string>& fields) {
    fields.clear();
    // peek rather than get, so an empty stream, or one ending right after a line break, gives
    // false with no empty record; a last record without a line break still returns true at the end
    // of input.
    if (peek() == -1) return false;
    recordLine_ = line_;
    fields.emplace_back();
    bool quoted = false;      // inside a quoted field
    bool afterQuote = false;  // just past the closing quote
    int quoteLine = 0;        // where the quoted field began
    for (;;) {
        const int c = get();
        if (c == -1) {
            if (quoted) throw CsvError(quoteLine, "引号没有结束");
            return true;
        }
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside a quoted field stands for one literal quote.
                if (peek() == '"') {
                    fields.back() += '"';
                    get();
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == '\n') ++line_;
                fields.back() += static_cast<char>(c);
            }
            continue;
        }
        // A quote left open swallows the lines after it until some later
        // quote closes it; text right after that quote gives it away.
        if (afterQuote && c != ',' && c != '\r' && c != '\n') {
            // When the closing quote is on the line where the field opened, the short message is
            // used; otherwise the message also names the line where the quote closed.
            if (quoteLine == line_) throw CsvError(quoteLine, "引号结束后应为逗号或行尾");
            throw CsvError(quoteLine, "此行的引号到第" + std::to_string(line_) +
                                          "行才结束，其后应为逗号或行尾，引号没有成对");
        }
        afterQuote = false;
        if (c == ',') {
            fields.emplace_back();
        } else if (c == '"' && fields.back().empty()) {
            // A quote opens a quoted field only at the start of a field; a quote later in an
            // unquoted field falls through and is kept as text.
            quoted = true;
            quoteLine = line_;
        } else if (c == '\r' && peek() == '\n') {
            get();
            ++line_;
            return true;
        } else if (c == '\n') {
            ++line_;
            return true;
        } else {
            // A lone carriage return that is not followed by a line feed is kept in the field as
            // an ordinary character.
            fields.back() += static_cast<char>(c);
        }
    }
}

std::vector<std::string> splitCsvRecord(std::string_view text) {
    std::istringstream in{std::string(text)};
    CsvReader reader(in);
    std::vector<std::string> fields;
    // Empty text still yields one empty field, so the caller always gets at least one field.
    if (!reader.next(fields)) fields.assign(1, "");
    return fields;
}

void appendCsvField(std::string& out, std::string_view field) {
    // Fields with no comma, quote, CR or LF are written bare; otherwise the field is quoted with
    // its quotes doubled, e.g. a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace chenglan
