#pragma once
// The template account set (data/test2.db) that new account sets are copied
// from. It is made by the program from the schema and the standard chart
// whenever it is missing or cannot serve.

#include <filesystem>
#include <optional>
#include <string>

namespace chenglan {

class Database;
class DbKey;

// Fills an empty database with the template content: every table of the
// current layout, the standard chart, the administrator and the version row.
void fillTemplate(Database& db);

// Why the template file cannot serve (it does not open with the key, fails the
// database's own check, lacks a table, or lacks its ztxx row, chart or
// administrator), or nothing when it can.
std::optional<std::string> templateProblem(const std::filesystem::path& file, const DbKey& key);

// Builds the template file when it is missing or cannot serve; returns why it
// was rebuilt ("missing" or the problem), or nothing when the file was fine.
// A damaged template is kept as test2.db.damaged. The new file is written
// beside the target and renamed into place, so a crash never leaves a
// half-made template.
std::optional<std::string> ensureTemplate(const std::filesystem::path& file, const DbKey& key);

}  // namespace chenglan
