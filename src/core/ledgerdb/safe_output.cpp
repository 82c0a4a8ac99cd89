/*
 * Writes output files so that a regular file is only ever replaced by complete content.
 * inspectOutputTarget sorts the destination into missing, regular file, stream (character device
 * or FIFO) or refused, resolving symbolic links. writeOutputFile dispatches on that result. For a
 * file, the producer writes a scratch file in the target's folder, which is synced, given the old
 * permissions and renamed over the target. For a stream, the scratch file lives in the temporary
 * folder and is copied into the opened device afterwards. Failures surface as OutputError naming
 * the file, and ScratchFile deletes the scratch file on every exit path.
 */
#include "core/ledgerdb/safe_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

namespace chenglan {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const fs::path& file, std::string_view why) {
    throw OutputError(file, std::string(why));
}

fs::path scratchIn(const fs::path& folder, const fs::path& file) {
    std::random_device random;
    // The name is hidden by a leading dot and carries eight random hex digits, so two writes to
    // the same target use different scratch names.
    return folder / fmt::format(".{}.{:08x}.part", file.filename().string(), random());
}

// Removes the private file however the write ends.
struct ScratchFile {
    fs::path path;
    // After a successful rename the scratch path no longer exists, and the failed remove is
    // silently absorbed.
    ~ScratchFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

// Flushes the finished private file to disk, so that a full disk shows here
// and not after the old file is gone.
void syncToDisk(const fs::path& scratch, const fs::path& file) {
    const int fd = ::open(scratch.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(file, std::strerror(errno));
    const int synced = ::fsync(fd);
    // errno is saved before close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    if (synced != 0) fail(file, std::strerror(error));
}

void replaceRegular(const OutputTarget& target, const fs::path& file,
                    const std::function<void(const fs::path&)>& produce) {
    // A bare file name has an empty parent, so the scratch file goes into the working directory.
    const fs::path folder =
        target.path.parent_path().empty() ? fs::path(".") : target.path.parent_path();
    std::error_code error;
    if (!fs::is_directory(folder, error)) fail(file, "the folder does not exist");
    // The scratch file sits beside the target so that the final rename stays within one
    // filesystem.
    ScratchFile scratch{scratchIn(folder, target.path)};
    produce(scratch.path);
    // A producer that returns without creating the file is caught here rather than by the rename.
    if (!fs::is_regular_file(scratch.path, error)) fail(file, "nothing was written");
    syncToDisk(scratch.path, file);
    if (target.kind == OutputTargetKind::RegularFile) {
        // The replacement keeps the old file's mode; a new file keeps the mode it was created
        // with, and errors here are ignored.
        const auto perms = fs::status(target.path, error).permissions();
        if (!error) fs::permissions(scratch.path, perms, error);
    }
    // The target may have changed since it was inspected.
    const OutputTarget now = inspectOutputTarget(file);
    // A folder or device that appeared at the path meanwhile is refused instead of being renamed
    // over.
    if (now.kind != OutputTargetKind::Missing && now.kind != OutputTargetKind::RegularFile)
        fail(file, now.problem.empty() ? "it is no regular file" : now.problem);
    // target.path is the resolved path, so a symbolic link at `file` stays in place and its
    // destination is replaced.
    fs::rename(scratch.path, target.path, error);
    if (error) fail(file, error.message());
}

void copyInto(int fd, const fs::path& scratch, const fs::path& file) {
    std::ifstream in(scratch, std::ios::binary);
    if (!in) fail(file, "the content cannot be read back");
    std::vector<char> buffer(1 << 16);
    // A short last read sets failbit, but gcount still counts its bytes, so they are written
    // before the loop ends.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const char* p = buffer.data();
        auto left = static_cast<std::size_t>(in.gcount());
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            // An interrupted write is retried. A write that takes zero bytes fails, because
            // retrying it could loop forever.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) fail(file, n < 0 ? std::strerror(errno) : "nothing was taken");
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    if (in.bad()) fail(file, "the content cannot be read back");
}

void writeStream(const OutputTarget& target, const fs::path& file,
                 const std::function<void(const fs::path&)>& produce) {
    // Made in the temporary folder: a device's folder is no place for it.
    ScratchFile scratch{scratchIn(fs::temp_directory_path(), target.path)};
    produce(scratch.path);
    // The device already exists, so there is no O_CREAT or O_TRUNC. O_NOCTTY keeps a terminal from
    // becoming the controlling terminal.
    const int fd = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(file, std::strerror(errno));
    try {
        copyInto(fd, scratch.path, file);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) fail(file, std::strerror(errno));
}

}  // namespace

OutputError::OutputError(const fs::path& file, std::string reason)
    : std::runtime_error(fmt::format("cannot write {}: {}", file.string(), reason)),
      reason_(std::move(reason)) {}

OutputTarget inspectOutputTarget(const fs::path& file) {
    OutputTarget target{OutputTargetKind::Missing, file, {}};
    std::error_code error;
    if (file.empty()) return {OutputTargetKind::Refused, file, "no file name"};
    // symlink_status does not follow the link, while status does, so `link` and `status` describe
    // the two ends.
    const bool link = fs::is_symlink(fs::symlink_status(file, error));
    const fs::file_status status = fs::status(file, error);  // of what a link names
    switch (status.type()) {
        case fs::file_type::not_found:
            // A dangling link: the file is made where it points.
            error.clear();
            // weakly_canonical resolves the existing part of the path, so a dangling link out.pdf
            // -> /tmp/x/out.pdf gets its file created at /tmp/x/out.pdf.
            if (link) target.path = fs::weakly_canonical(file, error);
            if (error) return {OutputTargetKind::Refused, file, error.message()};
            return target;
        case fs::file_type::regular:
            target.kind = OutputTargetKind::RegularFile;
            if (link) target.path = fs::canonical(file, error);
            if (error) return {OutputTargetKind::Refused, file, error.message()};
            return target;
        case fs::file_type::character:
        case fs::file_type::fifo:
            // Opened by its own name: /dev/stdout names a pipe no path leads to.
            target.kind = OutputTargetKind::Stream;
            return target;
        case fs::file_type::directory:
            return {OutputTargetKind::Refused, file, "it is a folder"};
        default:
            // This catches sockets, block devices and a failed status call, whose error message is
            // preferred when there is one.
            return {OutputTargetKind::Refused, file,
                    error ? error.message() : "it is no regular file"};
    }
}

void writeOutputFile(const fs::path& file, const std::function<void(const fs::path&)>& produce) {
    const OutputTarget target = inspectOutputTarget(file);
    switch (target.kind) {
        case OutputTargetKind::Refused:
            // fail never returns, so this case does not fall through into Stream.
            fail(file, target.problem);
        case OutputTargetKind::Stream:
            return writeStream(target, file, produce);
        case OutputTargetKind::Missing:
        case OutputTargetKind::RegularFile:
            return replaceRegular(target, file, produce);
    }
}

void writeOutputFile(const fs::path& file, std::string_view bytes) {
    writeOutputFile(file, [&](const fs::path& scratch) {
        // The scratch file is truncated and filled with the bytes; the stream state checked after
        // close covers both the write and the flush.
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) fail(file, std::strerror(errno));
    });
}

}  // namespace chenglan
