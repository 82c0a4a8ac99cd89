/*
 * Holds the process-wide wait bound as an atomic millisecond count, five seconds until a test
 * changes it.
 */
#include "core/ledgerdb/busy_wait.h"

#include <atomic>

namespace chenglan {
namespace {

std::atomic<std::chrono::milliseconds::rep> waitMs{5000};

}  // namespace

std::chrono::milliseconds busyWait() {
    return std::chrono::milliseconds(waitMs.load());
}

void setBusyWait(std::chrono::milliseconds wait) {
    waitMs.store(wait.count());
}

}  // namespace chenglan
