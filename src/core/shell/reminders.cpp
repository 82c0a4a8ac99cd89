/*
 * Decides, for each second, whether the main window's reminder fires, from the reminder type and
 * its stored date and time text, and resets a once-only reminder. Parsing uses sscanf, so a value
 * it cannot read simply never matches.
 */
#include "core/shell/reminders.h"

#include <cstdio>

namespace chenglan {
namespace {

bool timeMatches(const std::string& text, const LocalTime& now) {
    int h = -1, m = -1, s = 0;
    // The seconds are optional. "9:30" fills two fields and leaves s at 0, so it matches only
    // 9:30:00.
    if (std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &s) < 2) return false;
    return h == now.hour && m == now.minute && s == now.second;
}

bool dateMatches(const std::string& text, const LocalTime& now) {
    int y = 0, mo = 0, d = 0;
    // All three parts must parse. "2024-5-3" works without leading zeros.
    if (std::sscanf(text.c_str(), "%d-%d-%d", &y, &mo, &d) != 3) return false;
    return y == now.year && mo == now.month && d == now.day;
}

}  // namespace

std::optional<ReminderDue> reminderDue(const Settings& s, const LocalTime& now) {
    using std::chrono::seconds;
    // Type 0 and any other unknown type never fire.
    switch (s.reminderType) {
        case 1:
            if (now.minute == 0 && now.second == 0) return ReminderDue{seconds(8), false};
            break;
        case 2:
            if (timeMatches(s.reminderTime, now)) return ReminderDue{seconds(6000), false};
            break;
        case 3:
            // Only this type sets once to true, telling the caller to call clearOnceReminder
            // afterwards.
            if (dateMatches(s.reminderDate, now) && timeMatches(s.reminderTime, now))
                return ReminderDue{seconds(6000), true};
            break;
        default:
            break;
    }
    return std::nullopt;
}

void clearOnceReminder(Settings& s) {
    s.reminderType = 0;
    s.reminderDate.clear();
    s.reminderTime.clear();
}

}  // namespace chenglan
