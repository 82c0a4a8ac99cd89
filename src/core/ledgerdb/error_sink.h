#pragma once
// Shared routines report a caught error by a tagged text ("f_kmxx--" + message)
// to a sink the caller supplies, usually the error log, and go on with their
// neutral result.

#include <functional>
#include <string>

namespace chenglan {

using ErrorSink = std::function<void(const std::string& taggedText)>;

inline void report(const ErrorSink& sink, const std::string& taggedText) {
    if (sink) sink(taggedText);
}

// A question put to the user mid-way through an operation. The GUI shows it in
// a message box, the command line answers it from flags or the terminal.
struct Question {
    std::string text;
    std::string caption;
    bool defaultYes = false;
};
using Asker = std::function<bool(const Question&)>;  // true = Yes

}  // namespace chenglan
