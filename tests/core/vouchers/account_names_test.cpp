// Long account names of the voucher grid, from the standard chart.

#include "core/vouchers/account_names.h"

#include <gtest/gtest.h>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/lookups.h"
#include "core/shell/temp_home.h"

namespace chenglan::testing {
namespace {

class AccountNames : public TempHomeWithSet {};

TEST_F(AccountNames, JoinsTheAncestorsFromTheTop) {
    const CodeStructure codes;
    const auto cache = AccountNameCache::load(db(), codes);
    ASSERT_NE(cache.longName("222100101"), nullptr);
    EXPECT_EQ(*cache.longName("222100101"), "应交税费/应交增值税/进项税额");
    EXPECT_EQ(*cache.longName("1001"), "库存现金");
    EXPECT_EQ(cache.longName("9999"), nullptr);
    // The same as the lookup routine gives, for every account of the chart.
    Statement st = db().prepare("SELECT itembm FROM iteminfo");
    int n = 0;
    while (st.step()) {
        const std::string code = st.text(0);
        EXPECT_EQ(*cache.longName(code), accountLongName2(db(), codes, code)) << code;
        ++n;
    }
    EXPECT_EQ(cache.size(), static_cast<std::size_t>(n));
}

}  // namespace
}  // namespace chenglan::testing
