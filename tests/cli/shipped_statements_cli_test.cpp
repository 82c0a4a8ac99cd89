// `set create` gives the new set the shipped statements: their workbooks in
// the program folder's table/ and their rows in the set.

#include <fstream>

#include "cli_fixture.h"
#include "core/ledgerdb/xlsx_reader_fixture.h"

namespace chenglan::cli::testing {
namespace {

TEST_F(CliTest, ANewSetComesWithTheShippedStatementWorkbooks) {
    const auto table = home_ / "table";
    std::filesystem::create_directories(table);
    std::ofstream(table / "xq02.xlsx") << "edited by the user";

    ASSERT_EQ(createSet("甲公司", 2026, 1).code, 0);
    for (const char* code : {"xq01", "xq03"})
        EXPECT_EQ(chenglan::testing::readXlsxSheet(table / (std::string(code) + ".xlsx")).name,
                  "报表公式")
            << code;
    std::ifstream kept(table / "xq02.xlsx");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "edited by the user");
}

}  // namespace
}  // namespace chenglan::cli::testing
