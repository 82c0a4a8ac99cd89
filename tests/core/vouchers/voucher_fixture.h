#pragma once
// An account set with the standard chart, its accounting month March 2026,
// and helpers to type and read back vouchers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/shell/temp_home.h"
#include "core/vouchers/voucher_entry.h"

namespace chenglan::testing {

using std::chrono::year_month_day;

inline year_month_day ymd(int y, unsigned m, unsigned d) {
    return year_month_day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

inline VoucherLine line(std::string code, const char* debit, const char* credit,
                        std::string summary = "摘要") {
    VoucherLine l;
    l.code = std::move(code);
    l.debit = Money::parseOrThrow(debit);
    l.credit = Money::parseOrThrow(credit);
    l.summary = std::move(summary);
    return l;
}

class VoucherTest : public TempHomeWithSet {
  protected:
    void SetUp() override {
        TempHomeWithSet::SetUp();
        ctx_.emplace(EntryContext{db(), "张三", true, false, 2026, 3, true,
                                  [this](const std::string& t) { errors_.push_back(t); }});
        // January is closed, so the open-months check before saving stays quiet.
        setMonthStatus(db(), 2026, 1, true);
    }
    void TearDown() override {
        ctx_.reset();
        TempHomeWithSet::TearDown();
    }
    EntryContext& ctx() { return *ctx_; }

    // A new voucher on the date with the lines, number proposed by the month.
    VoucherDraft draft(year_month_day date, std::vector<VoucherLine> lines) {
        VoucherDraft d = newVoucherOn(ctx(), date);
        d.lines = std::move(lines);
        return d;
    }
    // Saves and expects success; returns the stored key.
    VoucherKey save(year_month_day date, std::vector<VoucherLine> lines) {
        VoucherDraft d = draft(date, std::move(lines));
        const SaveResult r = saveVoucher(ctx(), d, yes_);
        EXPECT_TRUE(r.saved()) << r.outcome.message;
        return d.savedKey.value_or(VoucherKey{});
    }
    VoucherKey saveSimple(year_month_day date, const char* amount = "100") {
        return save(date, {line("1001", amount, "0"), line("5001", "0", amount)});
    }
    std::int64_t count(const std::string& sql) { return db().queryInt(sql).value_or(-1); }

    Asker yes_ = [this](const Question& q) {
        questions_.push_back(q.text);
        return true;
    };
    Asker no_ = [this](const Question& q) {
        questions_.push_back(q.text);
        return false;
    };
    std::vector<std::string> questions_;
    std::vector<std::string> errors_;
    std::optional<EntryContext> ctx_;
};

}  // namespace chenglan::testing
