#pragma once
// Asset cards (gdzc_kp) with their attached equipment (gdzc_kpfj): reading,
// the proposed number, saving with every check in order, deleting.

#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/ledgerdb/money.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgCardDepreciatedLimited = "该资产已做过折旧，部分数据修改受限。   ";
inline constexpr const char* kMsgCardUsedNoDelete = "已使用不能删除。  ";
inline constexpr const char* kMsgAskDeleteCard = "确实要删除吗?";
// An asset's life: a hundred years, or a total workload of eight digits.
inline constexpr int kMaxExpectedMonths = 1200;
inline constexpr int kMaxExpectedWorkload = 99'999'999;

struct Equipment {
    std::string name;     // sbmc; a row without a name is dropped on save
    std::string model;    // fjggxh
    std::string unit;     // jldw
    double quantity = 0;  // sl
    Money amount;         // je
    std::string date;     // syrq, YYYY-MM-DD
    std::string remark;   // bz
    friend bool operator==(const Equipment&, const Equipment&) = default;
};

struct AssetCard {
    std::string number;          // gzbh
    std::string name;            // gzmc
    std::string category;        // lbbm
    std::string model;           // ggxh
    std::string department;      // bmbm
    std::string increaseWay;     // zjbm
    std::string condition;       // zkbm
    Money original;              // gzyz
    Money accumulated;           // ljzj
    std::string location;        // cfwz
    std::string date;            // rq, YYYY-MM-DD
    int bookedPeriod = 0;        // rzyf
    std::string method;          // zjff
    double residualRate = 0;     // yjczl, percent
    int expected = 0;            // yjyf: months, or the total workload
    int used = 0;                // ytyf
    double monthlyRate = 0;      // yzjl, percent
    Money monthlyAmount;         // yzje
    std::string expenseAccount;  // dykm
    int decreasePeriod = 0;      // zxyf, 0 while in service
    std::string quantity;        // yl2
    std::vector<Equipment> equipment;

    Money netValue() const { return original - accumulated; }
    friend bool operator==(const AssetCard&, const AssetCard&) = default;
};

// The cards in service in `period` (decreased in it or later, or never),
// ordered by number; without equipment. Throws DbError.
std::vector<AssetCard> listCards(Database& db, int period);
// Every card, ordered by number, without equipment.
std::vector<AssetCard> listAllCards(Database& db);
std::optional<AssetCard> loadCard(Database& db, const std::string& number);
bool cardDepreciated(Database& db, const std::string& number);

// The count of cards plus 1, zero-padded to four digits; empty when a card
// already has that number.
std::string proposeCardNumber(Database& db);

enum class CardField {
    None,
    Number,
    Name,
    Category,
    Department,
    IncreaseWay,
    Condition,
    Original,
    Accumulated,
    ResidualRate,
    Date,
    Method,
    Expected,
    Used,
    ExpenseAccount,
    Quantity,
    Model,
    Location,
    Equipment
};

struct CardSaveResult {
    Outcome outcome;
    CardField field = CardField::None;  // where the cursor goes on a refusal
    bool written = false;               // false also when nothing had changed
};

// Saves a new card (`oldNumber` empty) or a changed one: the checks in order,
// the booking period, the rate and amount of the method (on a card not yet
// depreciated), then in one transaction a new number carried into the
// depreciation, workload and decrease records, the equipment renumbered and
// the card written.
CardSaveResult saveCard(Database& db, AssetCard card, const std::string& oldNumber);

// Refused once the asset was depreciated; asks, then deletes the card with
// its equipment and workload rows in one transaction.
Outcome deleteCard(Database& db, const std::string& number, const Asker& ask);

}  // namespace chenglan
