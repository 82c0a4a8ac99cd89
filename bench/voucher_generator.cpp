/*
 * Produces a repeatable CSV of balanced vouchers. detailAccountsForBench picks leaf account codes
 * from iteminfo, spread over the chart. writeVoucherCsv spreads the requested vouchers evenly over
 * months from January of firstYear on. It draws line counts, summaries, amounts, attachments and
 * accounts from one seeded mt19937 in a fixed order. So the same options and accounts give the
 * same file, and adding or reordering a draw changes every voucher after it.
 */
#include "voucher_generator.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <ostream>
#include <random>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/money.h"

namespace chenglan::bench {
namespace {

// Each voucher picks one of these 16 with rng() % 16, and all of its lines carry it.
constexpr std::array<const char*, 16> kSummaries = {
    "提现金备用",   "收到货款",   "支付货款",     "报销差旅费",    "购入原材料",   "销售商品",
    "支付水电费",   "计提工资",   "发放工资",     "缴纳税费",      "收回应收账款", "支付房租",
    "购买办公用品", "银行手续费", "结转销售成本", "预付供应商货款"};

const std::string kNoPartner;

// Lines per voucher: 2 to 6 with weights 30/25/20/15/10, 3.5 on average.
int lineCount(std::mt19937& rng) {
    // A roll of 0–99 maps onto the weights: for example, 54 gives 3 lines and 55 gives 4.
    const int roll = static_cast<int>(rng() % 100);
    if (roll < 30) return 2;
    if (roll < 55) return 3;
    if (roll < 75) return 4;
    if (roll < 90) return 5;
    return 6;
}

}  // namespace

std::vector<std::string> detailAccountsForBench(Database& db, std::size_t count) {
    // Text order puts each code's children right after it.
    Statement st = db.prepare("SELECT itembm FROM iteminfo ORDER BY itembm");
    std::vector<std::string> codes;
    while (st.step()) codes.push_back(st.text(0));
    std::vector<std::string> leaves;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // A code is a parent only if the next code is longer and starts with it. For example, in
        // 1001, 1002, 100201 only 1002 is a parent.
        const bool hasChild = i + 1 < codes.size() && codes[i + 1].size() > codes[i].size() &&
                              codes[i + 1].starts_with(codes[i]);
        if (!hasChild) leaves.push_back(codes[i]);
    }
    // With no more leaves than asked for, all of them are returned.
    if (leaves.size() <= count) return leaves;
    // Spread over the whole chart, so that every class (income and expenses
    // included) sees business.
    std::vector<std::string> chosen;
    // Picks leaves at evenly spaced indexes. For example, 300 leaves and a count of 150 take
    // indexes 0, 2, 4, and so on. Since leaves outnumber count, the indexes strictly rise, so
    // there are no duplicates and code order holds.
    for (std::size_t k = 0; k < count; ++k) chosen.push_back(leaves[k * leaves.size() / count]);
    return chosen;
}

std::int64_t writeVoucherCsv(std::ostream& out, const std::vector<std::string>& accounts,
                             const VoucherGeneratorOptions& o) {
    std::mt19937 rng(o.seed);
    std::string buffer =
        "year,month,date,number,line,code,summary,debit,credit,attachments,rate,fx_amount,"
        "qty_debit,qty_credit,unit_price,department,project,partner,statistics\r\n";
    std::int64_t lines = 0;
    // Rounds up: 1,000,000 vouchers at 27,778 a month need 36 months, and 36 × 27,778 is at least
    // 1,000,000. perMonth then evens them out as ceil(1,000,000 / 36) = 27,778. Zero vouchers
    // gives zero months, and the guard avoids dividing by zero.
    const std::int64_t months = (o.vouchers + o.perMonth - 1) / o.perMonth;
    const std::int64_t perMonth = months == 0 ? 0 : (o.vouchers + months - 1) / months;
    std::int64_t written = 0;
    for (std::int64_t m = 0; m < months && written < o.vouchers; ++m) {
        // Month index 13 gives firstYear + 1, month 2.
        const int year = o.firstYear + static_cast<int>(m / 12);
        const int month = static_cast<int>(m % 12) + 1;
        const unsigned days = static_cast<unsigned>(
            (std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
             std::chrono::last)
                .day());
        for (int number = 1; number <= perMonth && written < o.vouchers; ++number, ++written) {
            // Dates rise with the numbers through the month, as typed.
            const unsigned day = 1 + static_cast<unsigned>((number - 1) * days / perMonth);
            const std::string date = fmt::format("{:04d}-{:02d}-{:02d}", year, month, day);
            const int n = lineCount(rng);
            // Gives 1 to n − 1 debit lines, so at least one credit remains.
            const int debits = 1 + static_cast<int>(rng() % static_cast<unsigned>(n - 1));
            const char* summary = kSummaries[rng() % kSummaries.size()];
            const int attachments = static_cast<int>(rng() % 5);
            std::vector<Money> amounts(static_cast<std::size_t>(n));
            Money total;
            for (int i = 0; i < debits; ++i) {
                // Each debit is 100 to 5,000,099 cents.
                amounts[i] = Money::fromCents(100 + static_cast<std::int64_t>(rng() % 5'000'000));
                total += amounts[i];
            }
            // Credits share the total; the last one takes what is left.
            Money left = total;
            // Each credit but the last takes an even share of what is left; the last takes the
            // rest. For example, 10,001 cents over three credits gives 3,333, 3,334 and 3,334,
            // which sum back to the total.
            for (int i = debits; i < n; ++i) {
                const int remaining = n - i;
                Money part = left;
                if (remaining > 1) {
                    const std::int64_t share = left.cents() / remaining;
                    part = Money::fromCents(std::max<std::int64_t>(1, share));
                }
                amounts[i] = part;
                left -= part;
            }
            // Every column, as the export writes them, so that an export of the
            // imported set gives this file back.
            for (int i = 0; i < n; ++i) {
                const std::string* code = &accounts[rng() % accounts.size()];
                const std::string* partner = &kNoPartner;
                // With partnerPercent 20, rolls 0–19 swap in a partner account and code.
                if (!o.partnerCodes.empty() && static_cast<int>(rng() % 100) < o.partnerPercent) {
                    code = &o.partnerAccounts[rng() % o.partnerAccounts.size()];
                    partner = &o.partnerCodes[rng() % o.partnerCodes.size()];
                }
                const bool debit = i < debits;
                // The rate, foreign amount, quantities and unit price are written as zeros.
                // Department, project and statistics are left empty.
                buffer += fmt::format(
                    "{},{},{},{},{},{},{},{},{},{},0,0.00,0,0,0,,,{},\r\n", year, month, date,
                    number, i + 1, *code, summary, debit ? amounts[i].toString() : "0.00",
                    debit ? "0.00" : amounts[i].toString(), attachments, *partner);
                ++lines;
            }
            // Flushes once the buffer passes 65,536 bytes; the last write after the loop sends the
            // rest, which is the header alone when there are no vouchers.
            if (buffer.size() > (1 << 16)) {
                out << buffer;
                buffer.clear();
            }
        }
    }
    out << buffer;
    // Counts lines, not vouchers.
    return lines;
}

}  // namespace chenglan::bench
