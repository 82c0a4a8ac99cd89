#pragma once
// A second program on the same program folder: a forked copy of the test
// process that runs one piece of work, and two pipes to step both programs
// through the moment they meet. Fork before the parent opens any account set:
// a connection must not cross a fork.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace chenglan::testing {

class ChildProcess {
  public:
    // Every wait of either side ends after this; a test never hangs.
    static constexpr int kTimeoutSeconds = 30;

    // Starts the child at once; what `work` returns is the child's result.
    explicit ChildProcess(const std::function<std::string(ChildProcess&)>& work) {
        int toParent[2], toChild[2];
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            out_ = toParent[1];
            in_ = toChild[0];
            ::alarm(kTimeoutSeconds);
            std::string result;
            try {
                result = work(*this);
            } catch (const std::exception& e) {
                result = std::string("exception: ") + e.what();
            }
            send(result);
            ::_exit(0);  // no test clean-up and no gtest report in the child
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        in_ = toParent[0];
        out_ = toChild[1];
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(in_);
        ::close(out_);
    }

    // Either side: one message to the other, and the next from it (nullopt
    // when the other side ended or took longer than the timeout).
    void send(const std::string& message) {
        const std::string framed = message + '\0';
        std::size_t done = 0;
        while (done < framed.size()) {
            const ssize_t n = ::write(out_, framed.data() + done, framed.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    std::optional<std::string> receive() {
        std::string message;
        for (;;) {
            pollfd p{in_, POLLIN, 0};
            if (::poll(&p, 1, kTimeoutSeconds * 1000) <= 0) return std::nullopt;
            char c = 0;
            if (::read(in_, &c, 1) != 1) return std::nullopt;
            if (c == '\0') return message;
            message.push_back(c);
        }
    }

    // Parent: the child's result, after which the child has ended.
    std::string result() {
        std::optional<std::string> last;
        while (auto m = receive()) last = m;
        ::waitpid(pid_, nullptr, 0);
        exited_ = true;
        return last.value_or("no result: the child ended or hung");
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool exited_ = false;
};

}  // namespace chenglan::testing
