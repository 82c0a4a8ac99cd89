#pragma once
// The template account set (data/test2.db) that new account sets are copied
// from. It is made by the program from the schema and the standard chart
// whenever it is missing.

#include <filesystem>

namespace chenglan {

class Database;
class DbKey;

// Fills an empty database with the template content: every table of the
// current layout, the standard chart, the administrator and the version row.
void fillTemplate(Database& db);

// Builds the template file when it is missing; returns true when it built it.
// The file is written beside the target and renamed into place, so a crash
// never leaves a half-made template.
bool ensureTemplate(const std::filesystem::path& file, const DbKey& key);

}  // namespace chenglan
