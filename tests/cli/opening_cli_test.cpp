// opening commands of the command line, in-process, on a temporary program
// folder: a whole year's openings imported, rolled up and started.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/ledgerdb/money.h"

namespace chenglan::cli {
namespace {

// Splits one csv line on commas outside double quotes. The quote characters themselves are
// dropped, so `1001,"1,000.50"` gives {"1001", "1,000.50"}.
std::vector<std::string> splitLine(const std::string& line) {
    // Starting with one empty field gives the characters before the first comma a place to go, and
    // makes an empty line come back as one empty field rather than none.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Rows of a csv listing keyed by the header's names.
std::vector<std::map<std::string, std::string>> parseCsv(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    // The first line is the header. An empty text yields a header of one empty name and no rows.
    std::getline(in, line);
    const auto header = splitLine(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        // Blank lines, such as the one after a final newline, add no row.
        if (line.empty()) continue;
        const auto fields = splitLine(line);
        std::map<std::string, std::string> row;
        // Only names that have a field are set, so a short row lacks the later keys and `row.at`
        // on them throws.
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i)
            row[header[i]] = fields[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

// Turns a listing's amount text back into Money so that columns can be summed and compared as
// values, not as strings.
Money money(const std::string& text) {
    return Money::parseOrThrow(text);
}

// Runs the opening commands against set "A", whose accounting starts in April 2026.
class OpeningCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        date_.clear();  // these commands log in on today
        std::filesystem::create_directories(home_);
        // Starting in April leaves the accumulated figures open to entry.
        ASSERT_EQ(createSet("A", 2026, 4).code, 0);
    }

    // Writes `text` byte for byte into the program folder, in binary mode with no newline
    // translation, and returns the path for commands that take a file argument.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        const auto file = home_ / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
};

// One chart account. Its parent's code is empty for a top-level account, and `leaf` turns false
// once some other code is found to extend it.
struct Account {
    std::string code, parent;
    int accountClass = 0;
    bool debit = true;
    bool leaf = true;
};

// The chart as `chart list` shows it, with each account's parent.
std::map<std::string, Account> readChart(const std::string& csv) {
    std::map<std::string, Account> chart;
    for (const auto& row : parseCsv(csv)) {
        Account a;
        a.code = row.at("code");
        a.accountClass = std::stoi(row.at("class"));
        // The direction column reads 借 for debit-side accounts; anything else is taken as credit.
        a.debit = row.at("direction") == "借";
        chart[a.code] = a;
    }
    // The parent is the longest shorter prefix that is itself a code. For 222100105 the loop tries
    // 22210010, then 2221001, stops there, and marks 2221001 as no leaf.
    for (auto& [code, a] : chart)
        for (std::size_t len = code.size() - 1; len > 0 && a.parent.empty(); --len)
            if (auto p = chart.find(code.substr(0, len)); p != chart.end()) {
                a.parent = p->first;
                p->second.leaf = false;
            }
    return chart;
}

TEST_F(OpeningCli, ImportedYearRollsUpStartsAndRefusesAnUnbalancedStart) {
    auto chartList = admin({"chart", "list"});
    ASSERT_EQ(chartList.code, 0) << chartList.err;
    const auto chart = readChart(chartList.out);

    // About 150 detail accounts; 3001 takes up the difference so that the
    // level-1 openings balance.
    const std::string balancer = "3001";
    std::string csv = "code,amount,ljjf,ljdf\n";
    Money assets, others;
    int count = 0, n = 0;
    for (const auto& [code, a] : chart) {
        // Only leaf accounts take entries. The balancer gets its amount last, and after 150
        // accounts the rest stay empty.
        if (!a.leaf || code == balancer || count == 150) continue;
        ++count;
        ++n;
        // Each account gets distinct figures from n. For n = 1 that is ncye 1012.37, ljjf 3.11 and
        // ljdf 1.73, so a debit account opens at 1013.75 and a credit one at 1010.99.
        const Money ncye = Money::fromCents(100000 + n * 1237);
        const Money ljjf = Money::fromCents(n * 311);
        const Money ljdf = Money::fromCents(n * 173);
        const Money opening = a.debit ? ncye + ljjf - ljdf : ncye - ljjf + ljdf;
        // Assets are summed debit-positive and every other class credit-positive, so the two
        // totals meet when the openings balance.
        if (a.accountClass == 1)
            assets += a.debit ? opening : -opening;
        else
            others += a.debit ? -opening : opening;
        csv += code + "," + ncye.toString() + "," + ljjf.toString() + "," + ljdf.toString() + "\n";
    }
    // Guards against a chart too small for the roll-up checks to mean anything.
    ASSERT_GE(count, 140);
    const Money balance = assets - others;
    // With no accumulated figures the balancer's opening equals the amount it is given, which is
    // exactly what the other side lacks.
    csv += balancer + "," + balance.toString() + ",0,0\n";

    auto imported = admin({"opening", "import", write("openings.csv", csv).string()});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out, "保存完毕!\n");
    auto started = admin({"opening", "start"});
    ASSERT_EQ(started.code, 0) << started.err;
    EXPECT_EQ(started.out, "期初余额已经平衡,启动成功!\n");

    auto listed = admin({"opening", "list"});
    ASSERT_EQ(listed.code, 0) << listed.err;
    const auto rows = parseCsv(listed.out);
    // The listing has one row per chart account: the rolled-up parents as well as the imported
    // leaves.
    ASSERT_EQ(rows.size(), chart.size());
    std::map<std::string, std::map<std::string, std::string>> byCode;
    for (const auto& row : rows) byCode[row.at("code")] = row;
    EXPECT_EQ(byCode.at(balancer).at("ncye"), balance.toString());

    // Every ancestor holds the signed sum of its direct children, column by column.
    const char* columns[] = {"ncye", "ljjf", "ljdf", "opening"};
    int parents = 0;
    for (const auto& [code, a] : chart) {
        if (a.leaf) continue;
        ++parents;
        // A child on the parent's own side adds and one on the other side subtracts, so a credit
        // parent with a debit child holding 10 counts -10.
        for (const char* column : columns) {
            Money sum;
            for (const auto& [childCode, child] : chart) {
                if (child.parent != code) continue;
                const Money v = money(byCode.at(childCode).at(column));
                sum += child.debit == a.debit ? v : -v;
            }
            EXPECT_EQ(money(byCode.at(code).at(column)), sum) << code << " " << column;
        }
        EXPECT_EQ(byCode.at(code).at("direction"), a.debit ? "借" : "贷");
    }
    EXPECT_GT(parents, 20);
    // 2221 is reached only through several levels, so a non-zero opening shows that the roll-up
    // climbs more than one level.
    EXPECT_FALSE(money(byCode.at("2221").at("opening")).isZero());

    // Started: amounts are locked until the start is undone.
    auto locked = admin({"opening", "set", "1001", "--ncye", "1"});
    // Refusals exit with 1; usage errors exit with 2.
    EXPECT_EQ(locked.code, 1);
    EXPECT_NE(locked.err.find("已经启用"), std::string::npos) << locked.err;
    // The amounts can change again only after the start is undone.
    ASSERT_EQ(admin({"opening", "unstart"}).code, 0);

    // Giving the balancer one cent less leaves the sides 0.01 apart, which `opening start` must
    // report and refuse.
    const Money shortBy = balance - Money::fromCents(1);
    auto changed = admin({"opening", "set", balancer, "--ncye", shortBy.toString()});
    ASSERT_EQ(changed.code, 0) << changed.err;
    auto unbalanced = admin({"opening", "start"});
    EXPECT_EQ(unbalanced.code, 1);
    EXPECT_EQ(unbalanced.err, "期初余额不平,相差0.01\n");
}

// The first set stores ljjf 20 and ljdf 5. The second gives only ncye, so those stay, and for this
// credit account the opening is 900 - 20 + 5 = 885.00.
TEST_F(OpeningCli, SetRollsUpAndKeepsAccumulatedFiguresNotGiven) {
    ASSERT_EQ(
        admin({"opening", "set", "222100105", "--ncye", "1,000.50", "--ljjf", "20", "--ljdf", "5"})
            .code,
        0);
    ASSERT_EQ(admin({"opening", "set", "222100105", "--ncye", "900"}).code, 0);
    auto listed = admin({"opening", "list"});
    ASSERT_EQ(listed.code, 0) << listed.err;
    // Only the detail account and its two ancestors are checked. As 2221's only entered
    // descendant, it hands them the same figures unchanged.
    for (const auto& row : parseCsv(listed.out)) {
        if (row.at("code") != "222100105" && row.at("code") != "2221001" &&
            row.at("code") != "2221")
            continue;
        EXPECT_EQ(row.at("ncye"), "900.00") << row.at("code");
        EXPECT_EQ(row.at("ljjf"), "20.00") << row.at("code");
        EXPECT_EQ(row.at("opening"), "885.00") << row.at("code");
    }
    // The same figure appears in the table output, and the json output carries ncye as a bare
    // number after the account's name and direction.
    auto table = run({"--set", "X001", "--user", "管理员", "opening", "list"});
    EXPECT_NE(table.out.find("885.00"), std::string::npos);
    auto json = run({"--format", "json", "--set", "X001", "--user", "管理员", "opening", "list"});
    EXPECT_NE(
        json.out.find(R"("code": "2221", "name": "应交税费", "direction": "贷", "ncye": 900.00)"),
        std::string::npos)
        << json.out;
}

TEST_F(OpeningCli, RefusalsNameTheirReasonAndChangeNothing) {
    const auto file = write("bad.csv", "code,amount\n1001,100\n1002,5\n");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"opening", "import", file.string()},
         1,
         "第3行: 科目 1002 有下级科目,只能录入明细科目的期初数据\n"},
        {{"opening", "set", "1002", "--ncye", "1"},
         1,
         "该科目有下级科目,期初数据由下级科目汇总!\n"},
        {{"opening", "set", "1001", "--ncye", "abc"}, 2, "--ncye needs an amount"},
        {{"opening", "set", "1001", "--ncye", "1.005"}, 2, "--ncye takes at most two decimals"},
        {{"opening", "import", write("round.csv", "code,amount\n1001,0.004\n").string()},
         1,
         "第2行: 金额最多两位小数: \"0.004\"\n"},
        {{"opening", "list", "--year", "2025"}, 1, "年份不能小于开帐年份\n"},
        {{"opening", "start", "--year", "2027"}, 1, "年份不能大于当前会计年份\n"},
        {{"opening", "set", "9999", "--ncye", "1"}, 1, "科目编码不存在! 9999\n"},
    };
    // Amounts that cannot be read exit with 2 and the other refusals with 1. Each message is
    // matched as a substring of stderr.
    for (const Case& c : cases) {
        auto r = admin(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[1];
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // None of the refused commands left an amount behind.
    auto listed = admin({"opening", "list"});
    for (const auto& row : parseCsv(listed.out))
        EXPECT_EQ(row.at("ncye"), "0.00") << row.at("code");

    // An operator with no rights is refused even a listing.
    ASSERT_EQ(admin({"operator", "add", "--name", "李四", "--rights", "none"}).code, 0);
    auto denied = inSet({"opening", "list"}, "李四");
    EXPECT_EQ(denied.code, 1);
    EXPECT_NE(denied.err.find("您没有使用授权"), std::string::npos) << denied.err;
}

}  // namespace
}  // namespace chenglan::cli
