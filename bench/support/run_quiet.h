/* One program run for a benchmark, in a process of its own with its
 * standard output and error on the null device: its wall time, its peak
 * resident set (wait4's ru_maxrss) and its exit status. The benchmarks
 * that compare whole programs (the compiler against gcc -E) use it. */
#ifndef BENCH_SUPPORT_RUN_QUIET_H
#define BENCH_SUPPORT_RUN_QUIET_H

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace bench {

struct QuietRun {
    double seconds = 0;
    long peakKb = 0;
    int status = 0; // the exit status, -1 for a program that did not exit
};

// Runs words (words[0] found on PATH); a program that cannot be started
// ends the benchmark with a message naming benchName.
inline QuietRun runQuiet(const std::vector<std::string> &words, const char *benchName) {
    std::vector<char *> argv;
    for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", benchName, argv[0]);
        std::exit(1);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    QuietRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The best of `rounds` runs: the least wall time, the largest peak, the
// last status.
inline QuietRun bestOfQuietRuns(const std::vector<std::string> &words, int rounds, const char *benchName) {
    QuietRun best;
    best.seconds = 1e30;
    for (int r = 0; r < rounds; ++r) {
        QuietRun run = runQuiet(words, benchName);
        if (run.seconds < best.seconds) best.seconds = run.seconds;
        if (run.peakKb > best.peakKb) best.peakKb = run.peakKb;
        best.status = run.status;
    }
    return best;
}

} // namespace bench

#endif
