#pragma once
// Writing a file the user named (exports, printed PDFs, listings, layouts)
// without ever losing what was there or damaging what is not a file:
// - a regular file, or a new one, is written under a private name beside the
//   target, flushed to disk and renamed into place, so the old file stays
//   whole until the new one is complete;
// - a character device or a named pipe (/dev/stdout, a fifo) is written in
//   place and never replaced;
// - anything else (a folder, a socket, a block device) is refused.
// A write that fails (a full disk, /dev/full) is an error, never a success.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace chenglan {

// "cannot write FILE: REASON"; the reason alone for messages that name the file.
class OutputError : public std::runtime_error {
  public:
    OutputError(const std::filesystem::path& file, std::string reason);
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

enum class OutputTargetKind {
    Missing,      // nothing there yet: a new file is made
    RegularFile,  // replaced as a whole
    Stream,       // character device or fifo: written in place
    Refused,      // folder, socket, block device ...
};

struct OutputTarget {
    OutputTargetKind kind = OutputTargetKind::Missing;
    // The place written: a symbolic link is followed, so the link stays and
    // the file it names is replaced.
    std::filesystem::path path;
    std::string problem;  // why it is refused
};

// What is at `file` now.
OutputTarget inspectOutputTarget(const std::filesystem::path& file);

// Makes the file through `produce`, which writes the whole content to the path
// it is given (a private file), then puts it in place as described above.
// Throws OutputError naming the file and the reason; whatever `produce` throws
// passes through. Either way no private file is left behind.
void writeOutputFile(const std::filesystem::path& file,
                     const std::function<void(const std::filesystem::path& scratch)>& produce);
// The same for content already in memory.
void writeOutputFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace chenglan
