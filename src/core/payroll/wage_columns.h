#pragma once
// The amount columns of gz_data as SQL text. Column names are made by the
// program from field numbers 1..90, never from user text.

#include <string>

namespace chenglan {

// "je1, je2, ..., je90", optionally each prefixed ("t.je1, ...") or wrapped ("sum(je1), ...").
std::string wageAmountColumns(const std::string& prefix = {}, const std::string& wrap = {});
// "je<field>"
std::string wageColumn(int field);

// SQL condition keeping the rows whose `column` begins with the bound text
// ?<parameter> (true for an empty prefix): a prefix compared by substr, so
// that no character of the prefix is a pattern.
std::string departmentPrefixCondition(const std::string& column, int parameter);

}  // namespace chenglan
