/*
 * Builds the account sets the benchmarks share: a scratch program home per tag, a January 2026 set
 * created in it, and generated vouchers written to a CSV and imported through the voucher import.
 * generatedCsv, bigSet, postedYear and postedPartnerYear each build their data once per process
 * through function-local statics. postedYear folds and posts the very BigSet that bigSet returns,
 * so once it has run, bigSet() also gives the posted year. The partner variant lives in its own
 * folder and gets its sub-accounts and partner dictionary before its import. Every question raised
 * by the import or the repair is answered yes.
 */
#include "bench_sets.h"

#include <unistd.h>

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "core/shell/operators.h"
#include "core/vouchers/books_check.h"
#include "core/vouchers/voucher_csv.h"
#include "voucher_generator.h"

namespace chenglan::bench {

std::int64_t benchVouchers() {
    // A value that is not a number gives 0 through atoll.
    if (const char* v = std::getenv("CHENGLAN_BENCH_VOUCHERS")) return std::atoll(v);
    return 20000;
}

std::filesystem::path benchFolder(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("chenglan-bench-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string createBenchSet(AccountSets& sets) {
    CreateRequest req;
    req.name = "凭证基准";
    req.year = 2026;
    req.month = 1;
    return sets.create(req).code;
}

EntryContext benchEntryContext(Database& db) {
    return EntryContext{db, "管理员", true, false, 2026, 1, false, {}};
}

namespace {

// Groups 01..50, each followed by its nine codes; only the latter are drawn.
std::vector<std::string> partnerCodes(bool leavesOnly) {
    // With leavesOnly false the order is 01, 0101..0109, 02, 0201..: each group is followed
    // directly by its nine codes, 500 codes in all, 450 of them leaves. addPartnerChart relies on
    // this order for its parent ids.
    std::vector<std::string> codes;
    for (int g = 1; g <= 50; ++g) {
        if (!leavesOnly) codes.push_back(fmt::format("{:02d}", g));
        for (int c = 1; c <= 9; ++c) codes.push_back(fmt::format("{:02d}{:02d}", g, c));
    }
    return codes;
}

void addPartnerChart(Database& db) {
    Transaction tx(db);
    // Each sub-account, e.g. 1122001, copies zl and jhd from its four-digit parent 1122, takes the
    // next id after the current maximum and points parent at that parent's id.
    for (const std::string& code : kBenchPartnerAccounts)
        db.execute(
            "INSERT INTO iteminfo (itembm, itemmc, zl, jhd, kmjc, id, parent) SELECT ?1, "
            "'往来' || ?1, zl, jhd, 2, (SELECT max(id) + 1 FROM iteminfo), id FROM iteminfo "
            "WHERE itembm = substr(?1, 1, 4)",
            code);
    // The prefix test marks 1122, 2202 and all four new sub-accounts as carrying partners.
    db.exec("UPDATE iteminfo SET khhs = 1 WHERE substr(itembm, 1, 4) IN ('1122', '2202')");
    int id = 0;
    for (const std::string& code : partnerCodes(false)) {
        ++id;
        // Ids run 1 for 01, 2..10 for 0101..0109, 11 for 02; for 0203 (id 14), code[3] is '3', so
        // the parent is 14 - 3 = 11, the id of 02. Groups get -1.
        const int parent = code.size() == 2 ? -1 : id - static_cast<int>(code[3] - '0');
        db.execute("INSERT INTO khbm (khbm, khmc, id, parent) VALUES (?, ?, ?, ?)", code,
                   "单位" + code, id, parent);
    }
    tx.commit();
}

std::filesystem::path writeGeneratedCsv(bool withPartners) {
    const auto dir = benchFolder(withPartners ? "partner-csv" : "csv");
    AccountSets sets{ProgramHome(dir)};
    auto opened = sets.open(createBenchSet(sets));
    auto accounts = detailAccountsForBench(opened.set->db);
    const auto path = dir / "vouchers.csv";
    std::ofstream out(path, std::ios::binary);
    VoucherGeneratorOptions o;
    o.vouchers = benchVouchers();
    if (withPartners) {
        // 1122 and 2202 get sub-accounts in that set: no longer detail accounts.
        std::erase_if(accounts, [](const std::string& a) { return a == "1122" || a == "2202"; });
        o.partnerAccounts = kBenchPartnerAccounts;
        o.partnerCodes = partnerCodes(true);
    }
    writeVoucherCsv(out, accounts, o);
    return path;
}

}  // namespace

const std::filesystem::path& generatedCsv() {
    // Written on the first call only; every BigSet without partners then reads the same file.
    static const std::filesystem::path file = writeGeneratedCsv(false);
    return file;
}

BigSet::BigSet(bool withPartners)
    : home(benchFolder(withPartners ? "partner" : "big")), sets(ProgramHome(home)) {
    auto opened = sets.open(createBenchSet(sets));
    set.emplace(std::move(*opened.set));
    EntryContext ctx = benchEntryContext(set->db);
    // The partner chart is added before the import so the partner lines find their sub-accounts
    // and codes.
    if (withPartners) addPartnerChart(set->db);
    std::ifstream in(withPartners ? writeGeneratedCsv(true) : generatedCsv(), std::ios::binary);
    const auto r = importVouchersCsv(ctx, in, {}, [](const Question&) { return true; });
    // A failed import throws, which leaves the static holding the BigSet unconstructed.
    if (!r.outcome.ok) throw std::runtime_error(r.outcome.message);
}

BigSet::~BigSet() {
    // The set is closed before its folder is deleted.
    set.reset();
    std::filesystem::remove_all(home);
}

BigSet& bigSet() {
    static BigSet big;
    return big;
}

namespace {

// Folds the generated months into one posted year and computes its figures.
void postAsOneYear(BigSet& b) {
    Database& db = b.set->db;
    constexpr int kGeneratedPerMonth = 27778;
    // In an UPDATE each expression reads the row's old values. Generated month g = (kjnf - 2026) *
    // 12 + kjyf - 1; for g = 4 (May 2026) pzbh gains 1 × 27778 and kjyf becomes 4 / 3 + 1 = 2.
    db.execute(
        "UPDATE account SET pzbh = pzbh + (((kjnf - 2026) * 12 + kjyf - 1) % 3) * ?1, "
        "kjyf = ((kjnf - 2026) * 12 + kjyf - 1) / 3 + 1, kjnf = 2026, "
        "fhbz = 1, fh = '复核员', jzbz = 1, jz = '记帐员'",
        kGeneratedPerMonth);
    // Moves the last month to December: 20000 vouchers fill only generated month 0, so MAX is 1
    // and every line moves to 12; with 1,000,000 the maximum is already 12 and nothing moves.
    db.exec("UPDATE account SET kjyf = kjyf + 12 - (SELECT MAX(kjyf) FROM account)");
    db.exec("UPDATE account SET rq = printf('2026-%02d-15', kjyf)");
    db.exec("UPDATE ztxx SET kjyf = 12");
    // Falls back to operator id 1 when no administrator is found.
    const auto r = repairBooks(db, administratorId(db).value_or(1), "管理员", 2026,
                               [](const Question&) { return true; });
    if (!r.outcome.ok) throw std::runtime_error("figures not computed: " + r.outcome.message);
}

}  // namespace

BigSet& postedYear() {
    // The lambda runs once, on the first call; later calls return the already posted set.
    static BigSet& big = []() -> BigSet& {
        BigSet& b = bigSet();
        postAsOneYear(b);
        return b;
    }();
    return big;
}

BigSet& postedPartnerYear() {
    static BigSet big(true);
    // The comma expression runs postAsOneYear exactly once, after big is constructed.
    static const bool posted = (postAsOneYear(big), true);
    (void)posted;
    return big;
}

}  // namespace chenglan::bench
