// The command line meeting another program on the same folder (a forked
// process standing for the desktop program): what the user reads.

#include "child_process.h"
#include "cli/cli_fixture.h"
#include "core/ledgerdb/busy_wait.h"
#include "core/shell/account_sets.h"
#include "core/shell/ini_file.h"

namespace chenglan::cli {
namespace {

using chenglan::testing::ChildProcess;
using testing::contains;

// Runs the command line while a forked child process holds set X001 open, and checks the messages
// the user reads. SetUp saves the busy-wait duration and creates X001 with one reviewed, unposted
// voucher, so a post has work to do. otherProgram starts the child and blocks until it reports
// holding, then shortens the busy wait so the command gives up quickly. endOther releases the
// child, checks its result and restores the saved wait, and TearDown restores it again in case a
// test stopped early.
class TwoProgramsCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        wait_ = busyWait();
        ASSERT_EQ(createSet("A", 2026, 3).code, 0);
        ASSERT_EQ(admin({"voucher", "add", "--date", "2026-03-05", "--line", "1001,收款,10,0",
                         "--line", "5001,收款,0,10"})
                      .code,
                  0);
        ASSERT_EQ(admin({"voucher", "review", "--all"}).code, 0);
    }
    void TearDown() override {
        setBusyWait(wait_);
        CliTest::TearDown();
    }

    // Another program with X001 open; `hold` is run in it before it reports.
    std::unique_ptr<ChildProcess> otherProgram(const std::string& hold = {}) {
        // The child opens X001 and runs the optional SQL, and it keeps the set open until the
        // parent sends its next message.
        auto other = std::make_unique<ChildProcess>([this, hold](ChildProcess& self) {
            OpenResult opened = AccountSets(ProgramHome(home_)).open("X001");
            if (!opened.outcome.ok) return opened.outcome.message;
            if (!hold.empty()) opened.set->db.exec(hold);
            self.send("holding");
            self.receive();
            return std::string("ok");
        });
        EXPECT_EQ(other->receive(), "holding");
        setBusyWait(std::chrono::milliseconds(300));
        return other;
    }
    void endOther(std::unique_ptr<ChildProcess> other) {
        other->send("done");
        EXPECT_EQ(other->result(), "ok");
        setBusyWait(wait_);
    }

    std::chrono::milliseconds wait_{};
};

TEST_F(TwoProgramsCli, PostingInASetAnotherProgramWritesSaysSoAndPostsLater) {
    // BEGIN IMMEDIATE takes the write lock, so posting cannot write within the 300 ms wait and
    // fails with the busy message.
    auto other = otherProgram("BEGIN IMMEDIATE");
    const auto r = admin({"voucher", "post"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string("登帐失败: ") + kMsgSetBusy + "\n");
    endOther(std::move(other));

    const auto again = admin({"voucher", "post"});
    EXPECT_EQ(again.code, 0) << again.err;
    // Once the child is gone, the same voucher posts both of its lines.
    EXPECT_EQ(again.out, "2026-3 登帐2行\n");
}

TEST_F(TwoProgramsCli, AKeyChangeNamesTheSetAnotherProgramHasOpen) {
    ASSERT_EQ(createSet("B", 2026, 3).code, 0);
    auto other = otherProgram();
    // The key change is refused because X001 is open elsewhere, and the message lists that set by
    // code and name. B is not listed.
    const auto r = run({"key", "change", "--new-key", "晴川历历 hanyang 树", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "密钥未更改：以下帐套正在被其他程序使用，请先关闭这些程序再更改密钥。\nX001 A\n");
    endOther(std::move(other));
    // The refusal left Config.ini without a Database Key.
    EXPECT_FALSE(IniFile::load(home_ / "Config.ini").hasKey("Database", "Key"));
}

}  // namespace
}  // namespace chenglan::cli
