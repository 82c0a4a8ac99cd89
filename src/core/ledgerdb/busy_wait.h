#pragma once
// Two programs on one program folder: how long one waits for the other, and
// what the user reads when the wait runs out. The engine's own words for
// these cases ("database is locked", "attempt to write a readonly database")
// never reach the user.

#include <chrono>

namespace chenglan {

inline constexpr const char* kMsgSetBusy = "帐套正在被其他程序使用,请稍后再试。";
// The file was replaced under an open connection (a key change or a restore
// in another program): writing on would write into the replaced file.
inline constexpr const char* kMsgSetReplaced =
    "帐套文件已被其他程序更换(如更改密钥或恢复数据),请重新打开帐套后再试。";
inline constexpr const char* kMsgSetsBusy = "其他程序正在建立帐套或更改密钥,请稍后再试。";

// The bound of every wait for another program: a busy account set, a lock on
// a shared file. A few seconds: long enough for another command to finish its
// work, short enough to say so instead of hanging.
std::chrono::milliseconds busyWait();
// Tests shorten the wait; connections opened before keep theirs.
void setBusyWait(std::chrono::milliseconds wait);

}  // namespace chenglan
