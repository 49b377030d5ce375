// A child process for the engine's tests of several processes on one
// table; the tests of locks, concurrent inserts and killed writers use it.
#ifndef XBASE_TESTS_SUPPORT_CHILD_PROCESS_H
#define XBASE_TESTS_SUPPORT_CHILD_PROCESS_H

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace xbase::testing {

// A child process forked before the parent opens anything, so it has its
// own open files; it waits for go(), runs `body` and exits with its result.
class Child {
public:
    explicit Child(std::function<int()> body) {
        int toChild[2];
        if (::pipe(toChild) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            char c;
            ssize_t n = ::read(toChild[0], &c, 1);
            ::_exit(n == 1 ? body() : 99);
        }
        ::close(toChild[0]);
        write_ = toChild[1];
    }
    ~Child() {
        if (write_ >= 0) ::close(write_);
        if (pid_ > 0 && !waited_) {
            int status;
            ::waitpid(pid_, &status, 0);
        }
    }
    // Lets the child run and returns its exit code.
    int run() { return start() ? wait() : -1; }
    // Lets the child run without waiting for it.
    bool start() {
        char c = 'g';
        return ::write(write_, &c, 1) == 1;
    }
    // Its exit code once it has ended (-1 when it did not exit).
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int write_ = -1;
    bool waited_ = false;
};

} // namespace xbase::testing

#endif
