/*
 * Converts text between UTF-8 and GBK or GB18030 through iconv. Each call builds a Converter,
 * which opens a fresh conversion descriptor and closes it when the call ends. Converter::convert
 * doubles its output buffer whenever iconv runs out of room. Any other iconv failure becomes a
 * std::runtime_error that names the byte offset. utf8OrGbkText keeps valid UTF-8 as it is,
 * otherwise decodes the bytes as GB18030, and turns a failed decode into nullopt.
 */
#include "core/shell/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace chenglan {

namespace {

class Converter {
  public:
    // Throws when iconv does not support this pair of encodings, so a constructed Converter always
    // holds an open descriptor.
    Converter(const char* to, const char* from) : to_(to), from_(from) {
        cd_ = iconv_open(to, from);
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv_open ") + from + " -> " + to + ": " +
                                     std::strerror(errno));
        }
    }
    // Copying is deleted because the destructor closes the descriptor, and a copy would close it a
    // second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { iconv_close(cd_); }

    std::string convert(std::string_view in) {
        // The first guess is twice the input plus 16 bytes, so a 10-byte input starts with 36
        // bytes; grow() covers any output longer than that.
        std::string out(in.size() * 2 + 16, '\0');
        // iconv's interface is not const-correct; it does not write the input.
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        // Keeps the count of bytes already written, because resize may move the buffer. With 30 of
        // 36 bytes used, the buffer becomes 72 bytes, outPtr points at offset 30 and outLeft is
        // 42.
        const auto grow = [&] {
            const std::size_t used = static_cast<std::size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        };
        while (inLeft > 0) {
            if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
                continue;
            }
            if (errno == E2BIG) {
                grow();
                continue;
            }
            // At this point the input consumed so far ends where the bad sequence begins, so
            // in.size() - inLeft is its byte offset.
            fail(in.size() - inLeft);
        }
        // Flush any shift state (none for these encodings, but harmless).
        while (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            if (errno != E2BIG) fail(in.size());
            grow();
        }
        // Trims the buffer to the bytes actually written.
        out.resize(static_cast<std::size_t>(outPtr - out.data()));
        return out;
    }

  private:
    [[noreturn]] void fail(std::size_t offset) const {
        // errno is read first, before any string building can overwrite it.
        const int error = errno;
        const char* what = error == EILSEQ   ? "invalid or unconvertible character"
                           : error == EINVAL ? "incomplete character at the end"
                                             : std::strerror(error);
        throw std::runtime_error(std::string("cannot convert text from ") + from_ + " to " + to_ +
                                 " at byte " + std::to_string(offset) + ": " + what);
    }

    const char* to_;
    const char* from_;
    iconv_t cd_;
};

}  // namespace

// An empty input returns before any descriptor is opened.
std::string gbkToUtf8(std::string_view gbk) {
    if (gbk.empty()) return {};
    return Converter("UTF-8", "GB18030").convert(gbk);
}

std::string utf8ToGbk(std::string_view utf8) {
    if (utf8.empty()) return {};
    // The target is GBK, so a character outside GBK stops the conversion with EILSEQ, and fail()
    // reports it.
    return Converter("GBK", "UTF-8").convert(utf8);
}

std::string utf8ToGb18030(std::string_view utf8) {
    if (utf8.empty()) return {};
    return Converter("GB18030", "UTF-8").convert(utf8);
}

std::optional<std::string> utf8OrGbkText(std::string_view bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // The byte-order mark is dropped before the UTF-8 test, so it never reaches the returned text.
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    if (isValidUtf8(bytes)) return std::string(bytes);
    try {
        return gbkToUtf8(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace chenglan
