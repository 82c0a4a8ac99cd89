#pragma once
// The monthly depreciation run over all cards in service, its reversal, and
// the month's workload of the workload-method assets. Periods are numbered
// year x 12 + month.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/ledgerdb/money.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgRunAlready = "本月已经做过折旧。 ";
inline constexpr const char* kMsgRunLater = "本月以后的月份已经做过折旧。 ";
inline constexpr const char* kMsgWorkloadLocked = "本月已经折旧不能修改。 ";
inline constexpr const char* kMsgReverseLaterFirst = "应该先反折旧本月以后月份所做的折旧。 ";
inline constexpr const char* kMsgReverseNothing = "本月尚未做过折旧。 ";
inline constexpr const char* kMsgRunDone = "折旧计算完毕！     ";
inline constexpr const char* kMsgRunFailed = "折旧计算失败！     ";
inline constexpr const char* kMsgReverseDone = "反折旧计算完毕！     ";
inline constexpr const char* kMsgReverseFailed = "反折旧计算失败！     ";
inline constexpr const char* kLogRunEntry = "进入月末折旧";
inline constexpr const char* kLogReverseEntry = "进入反折旧";

// A record of gdzc_zjjl.
struct DepreciationRecord {
    std::string number;                                // gzbh
    int period = 0;                                    // yue
    double ratePercent = 0;                            // yzjl
    Money amount;                                      // yzje
    Money accumulated;                                 // ljzj
    std::int64_t used = 0;                             // ytyf
    Money previousAccumulated;                         // y_ljzj
    std::int64_t previousUsed = 0;                     // y_ytyf
    double previousRate = 0;                           // y_yzjl
    Money previousAmount;                              // y_yzje
    std::string expenseAccount, category, department;  // dykm, lbbm, bmbm
    friend bool operator==(const DepreciationRecord&, const DepreciationRecord&) = default;
};

// The records of a period in number order. Throws DbError.
std::vector<DepreciationRecord> depreciationRecords(Database& db, int period);

// The refusals of the menu commands for the period, or nullopt.
std::optional<std::string> runRefusal(Database& db, int period);
std::optional<std::string> workloadRefusal(Database& db, int period);
// Also refused while the period's depreciation voucher is saved: reversing
// under it would leave a voucher for amounts no longer recorded.
std::optional<std::string> reverseRefusal(Database& db, int period);

// The run: every card in service and booked by the period gets a record; the
// cards and records are written in one transaction. The refusal or
// "折旧计算完毕！     " / "折旧计算失败！     " (the error goes to the sink).
Outcome runDepreciation(Database& db, int period, const ErrorSink& onError = {});
// Gives every card of the period's records its saved values back and deletes
// the records, in one transaction.
Outcome reverseDepreciation(Database& db, int period, const ErrorSink& onError = {});

struct WorkloadRow {
    std::string number, name;   // gzbh, gzmc
    std::int64_t expected = 0;  // yjyf of the card
    std::int64_t before = 0;    // qcgzl
    std::int64_t amount = 0;    // gzl
};
// Opening the workload entry: the period's rows brought in line with the
// qualifying assets (rows of others deleted, missing rows added with 0) and
// written at once; in number order.
std::vector<WorkloadRow> prepareWorkload(Database& db, int period);
// Checks every row (not negative, within the expected total) and writes the
// workloads in one transaction.
Outcome saveWorkload(Database& db, int period, const std::vector<WorkloadRow>& rows);

}  // namespace chenglan
