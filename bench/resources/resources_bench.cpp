/* resources_bench: the whole resource compiler on the generated
 * 60,000-resource source. Runs, as separate processes with their output to
 * the null device, `tessa mkres -o out.rsc file` (statements, initializers,
 * the resource file), `tessa mkres file` (the same without the file) and
 * `gcc -E -P` on the same file, several rounds each in one run; prints each
 * one's best wall time, resources per second and peak resident size, and
 * the ratios against gcc. */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resource_source.h"
#include "run_quiet.h"

namespace {

constexpr int kRounds = 5;

using Measured = bench::QuietRun;

Measured best(const std::vector<std::string> &words) {
    return bench::bestOfQuietRuns(words, kRounds, "resources_bench");
}

void print(const char *name, const Measured &m, const Measured &reference) {
    std::printf(
        "%-26s %8.3f s  %9.0f resources/s  peak %7ld kB  time ratio %5.2f  rss ratio %5.2f  (exit %d)\n",
        name, m.seconds, benchsource::kDefaultResourceCount / m.seconds, m.peakKb,
        m.seconds / reference.seconds, static_cast<double>(m.peakKb) / reference.peakKb, m.status);
}

} // namespace

int main() {
    char pattern[] = "/tmp/resourcesbenchXXXXXX";
    const char *dir = mkdtemp(pattern);
    if (!dir) return 1;
    std::string main = benchsource::writeResourceSource(dir);
    if (main.empty()) return 1;
    FILE *f = std::fopen(main.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    long bytes = std::ftell(f);
    std::fclose(f);
    std::printf("resources_bench: %d resources, %ld bytes, best of %d rounds\n",
                benchsource::kDefaultResourceCount, bytes, kRounds);

    Measured gcc = best({"gcc", "-E", "-P", "-undef", "-nostdinc", "-x", "c", "-I", dir, main});
    std::string output = std::string(dir) + "/out.rsc";
    Measured withFile = best({TESSA_PROGRAM_PATH, "mkres", "-o", output, main});
    Measured withoutFile = best({TESSA_PROGRAM_PATH, "mkres", main});
    print("gcc -E -P (reference)", gcc, gcc);
    print("tessa mkres -o", withFile, gcc);
    print("tessa mkres", withoutFile, gcc);

    std::remove(output.c_str());
    std::remove(main.c_str());
    std::remove((std::string(dir) + "/rscdefs.h").c_str());
    rmdir(dir);
    return 0;
}
