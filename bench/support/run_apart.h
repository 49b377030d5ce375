/* One side of a benchmark run in a forked child process, so that each
 * side's peak memory is its own: the child does the work and sends back its
 * result (a plain record) and its peak resident set (getrusage of itself,
 * ru_maxrss), which counts from the pages it shared with the parent at the
 * fork, so the parent's own peak is printed beside it. The benchmarks in
 * bench/ use it; it knows nothing of what they measure. */
#ifndef BENCH_SUPPORT_RUN_APART_H
#define BENCH_SUPPORT_RUN_APART_H

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <type_traits>

namespace bench {

inline long peakKilobytes() {
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

template <typename Result>
struct Apart {
    Result result{};
    long peakKilobytes = 0; // the child's peak resident set
};

// Runs work() in a child process; false when the child failed or sent
// nothing whole (its own message on standard error says why).
template <typename Result, typename Work>
bool runApart(Work work, Apart<Result> &out) {
    static_assert(std::is_trivially_copyable_v<Result>, "the result travels as bytes");
    int ends[2];
    if (::pipe(ends) != 0) return false;
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(ends[0]);
        Apart<Result> apart;
        apart.result = work();
        apart.peakKilobytes = peakKilobytes();
        std::fflush(stdout);
        const char *bytes = reinterpret_cast<const char *>(&apart);
        size_t sent = 0;
        while (sent < sizeof apart) {
            ssize_t n = ::write(ends[1], bytes + sent, sizeof apart - sent);
            if (n <= 0) ::_exit(1);
            sent += size_t(n);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    char *bytes = reinterpret_cast<char *>(&out);
    size_t got = 0;
    while (got < sizeof out) {
        ssize_t n = ::read(ends[0], bytes + got, sizeof out - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return got == sizeof out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace bench

#endif
