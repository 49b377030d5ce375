/* front_end_bench: the resource compiler's front end on the generated
 * 60,000-resource source. Runs, as separate processes with their output to
 * the null device, `tessa mkres file` (the statement loop reads every token),
 * `tessa mkres -p file` (the listing as well) and `gcc -E -P` on the same
 * file, several rounds each in one run; prints each one's best wall time
 * and peak resident size, and the ratios against gcc. */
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

#include "resource_source.h"

extern char **environ;

namespace {

constexpr int kRounds = 5;

struct Measured {
    double seconds = 1e30;
    long peakKb = 0;
    int status = 0;
};

// Runs argv with stdout and stderr on /dev/null; wall time and peak RSS.
Measured runOnce(const std::vector<std::string> &words) {
    std::vector<char *> argv;
    for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Measured m;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "front_end_bench: cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKb = usage.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

Measured best(const std::vector<std::string> &words) {
    Measured b;
    for (int r = 0; r < kRounds; ++r) {
        Measured m = runOnce(words);
        if (m.seconds < b.seconds) b.seconds = m.seconds;
        if (m.peakKb > b.peakKb) b.peakKb = m.peakKb;
        b.status = m.status;
    }
    return b;
}

void print(const char *name, const Measured &m, const Measured &reference) {
    std::printf("%-26s %8.3f s  peak %7ld kB  time ratio %5.2f  rss ratio %5.2f  (exit %d)\n", name,
                m.seconds, m.peakKb, m.seconds / reference.seconds,
                static_cast<double>(m.peakKb) / reference.peakKb, m.status);
}

} // namespace

int main() {
    char pattern[] = "/tmp/frontendbenchXXXXXX";
    const char *dir = mkdtemp(pattern);
    if (!dir) return 1;
    std::string main = benchsource::writeResourceSource(dir);
    if (main.empty()) return 1;
    FILE *f = std::fopen(main.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    long bytes = std::ftell(f);
    std::fclose(f);
    std::printf("front_end_bench: %d resources, %ld bytes, best of %d rounds\n",
                benchsource::kDefaultResourceCount, bytes, kRounds);

    Measured gcc = best({"gcc", "-E", "-P", "-undef", "-nostdinc", "-x", "c", "-I", dir, main});
    Measured plain = best({TESSA_PROGRAM_PATH, "mkres", main});
    Measured listing = best({TESSA_PROGRAM_PATH, "mkres", "-p", main});
    print("gcc -E -P (reference)", gcc, gcc);
    print("tessa mkres", plain, gcc);
    print("tessa mkres -p", listing, gcc);

    std::remove(main.c_str());
    std::remove((std::string(dir) + "/rscdefs.h").c_str());
    rmdir(dir);
    return 0;
}
