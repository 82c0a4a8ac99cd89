#pragma once
// What an operation tells its caller: success or failure and the system's own
// message text, which the window shows in a message box and the command line
// prints.

#include <string>
#include <utility>

namespace chenglan {

enum class MessageKind {
    Info,   // information box "提示信息"
    Plain,  // plain message box with the application title
};

struct Outcome {
    bool ok = true;
    std::string message;
    MessageKind kind = MessageKind::Info;

    static Outcome success(std::string message = {}, MessageKind kind = MessageKind::Info) {
        return {true, std::move(message), kind};
    }
    static Outcome failure(std::string message, MessageKind kind = MessageKind::Info) {
        return {false, std::move(message), kind};
    }
};

}  // namespace chenglan
