#pragma once
// The program folder and the files and folders kept under it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace chenglan {

// An account-set code as it may name a file in data/: an ASCII letter, then
// letters and digits, at most 8 characters in all (the program makes X + three
// or four digits), and never the name of the template or of a scratch file.
bool isValidAccountSetCode(std::string_view code);

class ProgramHome {
  public:
    explicit ProgramHome(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // --home DIR, else $CHENGLAN_HOME, else the user's data folder
    // ($XDG_DATA_HOME/chenglan or ~/.local/share/chenglan).
    static ProgramHome resolve(const std::optional<std::string>& homeArgument);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path configFile() const { return folder_ / "Config.ini"; }
    std::filesystem::path dataFolder() const { return folder_ / "data"; }
    // Throws std::invalid_argument for a code that is not valid, so that a set's
    // file always lies in the data folder.
    std::filesystem::path accountSetFile(std::string_view code) const;
    std::filesystem::path templateFile() const { return dataFolder() / "test2.db"; }
    // Held while the list of sets or the key of their files changes (file_lock.h).
    std::filesystem::path setsLockFile() const { return dataFolder() / "sets.lock"; }
    std::filesystem::path tempFolder() const { return folder_ / "Temp"; }
    // The statement workbooks, table/<code>.xlsx.
    std::filesystem::path tableFolder() const { return folder_ / "table"; }

  private:
    std::filesystem::path folder_;
};

}  // namespace chenglan
