// Opening an account set (connect, version check, ztxx) and creating one
// (template copy, chart year rows, Config.ini entry).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "core/shell/account_sets.h"

namespace {

// Any folder left over from an earlier run with the same tag and process id is removed first, so
// each benchmark starts from an empty program home.
std::filesystem::path freshHome(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("chenglan-bench-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

chenglan::CreateRequest request(int n) {
    chenglan::CreateRequest req;
    req.name = "bench-" + std::to_string(n);
    req.year = 2026;
    req.month = 1;
    return req;
}

void BM_OpenAccountSet(benchmark::State& state) {
    const auto dir = freshHome("open");
    chenglan::AccountSets sets{chenglan::ProgramHome(dir)};
    // The set is created once before the loop, so each iteration times only the open: connect,
    // version check and ztxx.
    const std::string code = sets.create(request(0)).code;
    for (auto _ : state) {
        auto opened = sets.open(code);
        if (!opened.outcome.ok) state.SkipWithError("open failed");
        // Reading a field of the opened set keeps the open from being optimized away.
        benchmark::DoNotOptimize(opened.set->info.currentYear);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenAccountSet)->Unit(benchmark::kMillisecond);

void BM_CreateAccountSet(benchmark::State& state) {
    const auto dir = freshHome("create");
    chenglan::AccountSets sets{chenglan::ProgramHome(dir)};
    sets.create(request(0));  // the template is built once, outside the timing
    // Names start at bench-1 because bench-0 already exists; each iteration creates one more
    // distinct set in the same home.
    int n = 1;
    for (auto _ : state) {
        auto r = sets.create(request(n++));
        if (!r.outcome.ok) state.SkipWithError("create failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CreateAccountSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
