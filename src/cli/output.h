#pragma once
// Listings of the command line in table, csv or json form.

#include <ostream>
#include <string>
#include <vector>

namespace chenglan::cli {

enum class Format { Table, Csv, Json };

struct TableColumn {
    std::string name;
    bool numeric = false;  // json writes the value unquoted
};

struct TextTable {
    std::vector<TableColumn> columns;
    std::vector<std::vector<std::string>> rows;
};

// Throws std::invalid_argument for an unknown format name.
Format parseFormat(const std::string& name);
void render(std::ostream& out, const TextTable& table, Format format);

// Display width of UTF-8 text: CJK characters take two columns.
std::size_t displayWidth(const std::string& text);

}  // namespace chenglan::cli
