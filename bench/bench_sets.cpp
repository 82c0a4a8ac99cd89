#include "bench_sets.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "core/shell/operators.h"
#include "core/vouchers/books_check.h"
#include "core/vouchers/voucher_csv.h"
#include "voucher_generator.h"

namespace chenglan::bench {

std::int64_t benchVouchers() {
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

const std::filesystem::path& generatedCsv() {
    static const std::filesystem::path file = [] {
        const auto dir = benchFolder("csv");
        AccountSets sets{ProgramHome(dir)};
        auto opened = sets.open(createBenchSet(sets));
        const auto accounts = detailAccountsForBench(opened.set->db);
        const auto path = dir / "vouchers.csv";
        std::ofstream out(path, std::ios::binary);
        VoucherGeneratorOptions o;
        o.vouchers = benchVouchers();
        writeVoucherCsv(out, accounts, o);
        return path;
    }();
    return file;
}

BigSet::BigSet() : home(benchFolder("big")), sets(ProgramHome(home)) {
    auto opened = sets.open(createBenchSet(sets));
    set.emplace(std::move(*opened.set));
    EntryContext ctx = benchEntryContext(set->db);
    std::ifstream in(generatedCsv(), std::ios::binary);
    const auto r = importVouchersCsv(ctx, in, {}, [](const Question&) { return true; });
    if (!r.outcome.ok) throw std::runtime_error(r.outcome.message);
}

BigSet::~BigSet() {
    set.reset();
    std::filesystem::remove_all(home);
}

BigSet& bigSet() {
    static BigSet big;
    return big;
}

BigSet& postedYear() {
    static BigSet& big = []() -> BigSet& {
        BigSet& b = bigSet();
        Database& db = b.set->db;
        constexpr int kGeneratedPerMonth = 27778;
        db.execute(
            "UPDATE account SET pzbh = pzbh + (((kjnf - 2026) * 12 + kjyf - 1) % 3) * ?1, "
            "kjyf = ((kjnf - 2026) * 12 + kjyf - 1) / 3 + 1, kjnf = 2026, "
            "fhbz = 1, fh = '复核员', jzbz = 1, jz = '记帐员'",
            kGeneratedPerMonth);
        db.exec("UPDATE account SET kjyf = kjyf + 12 - (SELECT MAX(kjyf) FROM account)");
        db.exec("UPDATE account SET rq = printf('2026-%02d-15', kjyf)");
        db.exec("UPDATE ztxx SET kjyf = 12");
        const auto r = repairBooks(db, administratorId(db).value_or(1), "管理员", 2026,
                                   [](const Question&) { return true; });
        if (!r.outcome.ok) throw std::runtime_error("figures not computed: " + r.outcome.message);
        return b;
    }();
    return big;
}

}  // namespace chenglan::bench
