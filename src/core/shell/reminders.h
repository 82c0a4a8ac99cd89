#pragma once
// The timed reminder of the main window (settings of [提示设置]).

#include <chrono>
#include <optional>
#include <string>

#include "core/shell/settings.h"

namespace chenglan {

struct LocalTime {
    int year, month, day, hour, minute, second;
};

struct ReminderDue {
    std::chrono::seconds showFor;
    bool once = false;  // a once-only reminder: the caller switches it off afterwards
};

// Whether the reminder is due at this second: hourly at minute 0 second 0 for
// 8 seconds; daily at the reminder time for 6000 seconds; once at the
// reminder date and time for 6000 seconds.
std::optional<ReminderDue> reminderDue(const Settings& settings, const LocalTime& now);

// Switches a once-only reminder off in the configuration: type 0, date and
// time removed.
void clearOnceReminder(Settings& settings);

}  // namespace chenglan
