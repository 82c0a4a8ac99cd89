#pragma once
// Summary phrases (account_zy): a two-level tree of ready voucher summaries
// under categories, each with a mnemonic code the voucher grid finds them by.
// Database errors are raised as DbError.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgPhraseTwoLevels = "摘要最多2级。";
inline constexpr const char* kMsgPhraseExists = "摘要已经存在，你请输入新的摘要。";
inline constexpr const char* kMsgPhraseEmpty = "请输入摘要";
inline constexpr const char* kMsgPhraseIsCategory = "此节点是分类不能删除，请先删除分类里的数据。";
inline constexpr const char* kMsgAskDeletePhrase = "数据删除后不可恢复，确认要删除？";
inline constexpr const char* kMsgPhraseGone = "该摘要已不存在。";
inline constexpr std::int64_t kPhraseRoot = -1;
inline constexpr std::size_t kPhraseTextChars = 80;
inline constexpr std::size_t kPhraseCodeChars = 20;

struct Phrase {
    std::int64_t id = 0;
    std::int64_t parent = kPhraseRoot;
    std::string text;  // info
    std::string code;  // Code
};

// Categories and top-level phrases in the order they were added, each
// followed by its own phrases.
std::vector<Phrase> listPhrases(Database& db);
std::optional<Phrase> findPhrase(Database& db, std::int64_t id);

// The editor's code for a text: the mnemonic of the text, made unique among
// the phrases other than `exceptId` by appending 1, 2, 3 ...
std::string phraseCodeFor(Database& db, std::string_view text, std::int64_t exceptId = 0);

// Refusal of a new entry under `parent` ("摘要最多2级。" when the parent is
// itself a second-level entry), or nullopt.
std::optional<std::string> childRefusal(Database& db, std::int64_t parent);

struct PhraseEdit {
    std::optional<std::int64_t> id;  // nullopt = a new entry
    std::int64_t parent = kPhraseRoot;
    std::string text;
    std::optional<std::string> code;  // nullopt derives it from the text (new entries)
};
struct PhraseSaved {
    Outcome outcome;
    std::int64_t id = 0;
    std::string code;
};
// Stores the entry on confirm: a blank text, a text used by another entry
// under the same parent, a third level, or text that is no valid UTF-8, holds
// a control character or is too long is refused and nothing is written.
PhraseSaved savePhrase(Database& db, const PhraseEdit& edit);

// A category with phrases is refused; otherwise asks (OK/Cancel, default
// Cancel) and deletes.
Outcome deletePhrase(Database& db, std::int64_t id, const Asker& ask);

// How typed mnemonic text matches (Set/zjSet): 0 contains, 1 equal, 2 starts with.
enum class MatchMode { Contains = 0, Equal = 1, StartsWith = 2 };
MatchMode matchModeFromSetting(int zjSet);
// The LIKE pattern for typed text, with %, _ and the escape character
// escaped (ESCAPE '\').
std::string likePattern(std::string_view typed, MatchMode mode);

// The completion list of the summary cell: phrases whose code matches.
std::vector<Phrase> searchPhrases(Database& db, std::string_view typed, MatchMode mode);

// The completion list of the account cell: accounts whose mnemonic matches.
struct AccountHit {
    std::string code, name, mnemonic;
};
std::vector<AccountHit> searchAccounts(Database& db, std::string_view typed, MatchMode mode);

}  // namespace chenglan
