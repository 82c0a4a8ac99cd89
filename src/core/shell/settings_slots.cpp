/*
 * Lists the automatic-backup slots of an account set from ylTable, and writes a user's suggestion
 * to a new text file in the program folder.
 */
#include "core/shell/settings_slots.h"

#include <fmt/format.h>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/safe_output.h"
#include "core/ledgerdb/text_rules.h"

namespace chenglan {

// Gives one BackupSlot per matching row. yl6 gives the slot number and the file name, so code
// "001" with slot 3 gives "001-3.Bak"; yl2 gives the time text.
std::vector<BackupSlot> listBackupSlots(Database& db, const std::string& code) {
    std::vector<BackupSlot> out;
    Statement st =
        db.prepare("SELECT yl6, yl2 FROM ylTable WHERE yl7 = 2 AND yl1 = ? ORDER BY yl5, idCode");
    st.bind(1, code);
    while (st.step())
        out.push_back(
            {st.integer(0), code + "-" + std::to_string(st.integer(0)) + ".Bak", st.text(1)});
    return out;
}

Outcome saveSuggestion(const ProgramHome& home, const std::string& text,
                       std::chrono::local_seconds now) {
    // A text of only spaces, tabs or line breaks counts as empty.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return Outcome::failure(kMsgSuggestionEmpty);
    if (auto bad = checkText("建议内容", text, TextKind::MultiLine)) return Outcome::failure(*bad);
    using namespace std::chrono;
    // Splits the local time into the day and the time of day, which fill the two parts of the file
    // name.
    const local_days day = floor<days>(now);
    const year_month_day d{day};
    const hh_mm_ss t{now - day};
    const std::string stem =
        fmt::format("建议-{:04d}{:02d}{:02d}-{:02d}{:02d}{:02d}", static_cast<int>(d.year()),
                    static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()),
                    t.hours().count(), t.minutes().count(), t.seconds().count());
    std::filesystem::path file = home.folder() / (stem + ".txt");
    // Counts up from 2 until a free name is found, so a second suggestion in the same second
    // becomes stem + "-2.txt".
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = home.folder() / fmt::format("{}-{}.txt", stem, n);
    try {
        std::filesystem::create_directories(home.folder());
        writeOutputFile(file, text);
    } catch (const std::exception& e) {
        return Outcome::failure(std::string("建议未能保存: ") + e.what());
    }
    return Outcome::success("建议已保存到文件:\r" + file.string() +
                            "\r请将该文件发送给软件提供者,非常感谢您对本软件的支持");
}

}  // namespace chenglan
