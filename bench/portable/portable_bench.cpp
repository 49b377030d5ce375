/* portable_bench: the command-number header and the host's conversion on
 * load, on the 60,000-resource source of which 1,000 are command tables of
 * 60 entries linked by sub-tables. In the same run, round after round:
 * `gcc -E -P` of the file (the reference), `tessa mkres -o` and `tessa
 * mkres -o -h` as separate processes; then, each in a child process of its
 * own (bench/support/run_apart.h), loading every resource of the file
 * compiled with -fmac through the host (converted by its data definitions)
 * against loading the native file's and the format-0 file's (stored bytes).
 * Prints min and median wall times, their ratios and peak resident sizes;
 * checks that the converted resources equal the native ones. */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "apx_resource.h"
#include "command_tables_source.h"
#include "host_control.h"
#include "resource_source.h"
#include "run_apart.h"
#include "run_quiet.h"

namespace {

constexpr int kDefaultRounds = 7;

struct Series {
    std::vector<double> seconds;
    long peakKb = 0;
    int lastStatus = 0;
    double min() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double median() const {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// One quiet run of words; adds its wall time and peak RSS to the series.
void runOnce(const std::vector<std::string> &words, Series &series) {
    bench::QuietRun run = bench::runQuiet(words, "portable_bench");
    series.seconds.push_back(run.seconds);
    series.peakKb = std::max(series.peakKb, run.peakKb);
    series.lastStatus = run.status;
}

void print(const char *name, const Series &s, const Series &reference, const char *referenceName) {
    std::printf("%-34s min %7.3f s  median %7.3f s  peak %7ld kB  vs %-10s min %5.2f  median %5.2f  rss %5.2f"
                "  (exit %d)\n",
                name, s.min(), s.median(), s.peakKb, referenceName, s.min() / reference.min(),
                s.median() / reference.median(), double(s.peakKb) / double(reference.peakKb), s.lastStatus);
}

// What a child that loads every resource of a file sends back.
struct LoadRun {
    double seconds = 0;
    long loaded = 0;
    long failed = 0;
    unsigned long long bytes = 0;
    uint32_t digest = 2166136261u; // FNV-1a over every loaded byte, in order
};

LoadRun loadEvery(const std::string &file, const std::vector<benchportable::ResourceKey> &keys) {
    LoadRun run;
    auto start = std::chrono::steady_clock::now();
    RscFileHandle handle = 0;
    if (apxResource_openFile(&handle, file.c_str(), 0) != 0) {
        run.failed = long(keys.size());
        return run;
    }
    for (const benchportable::ResourceKey &key : keys) {
        void *block = apxResource_load(handle, key.type, key.id);
        uint32_t size = 0;
        if (!block || apxResource_query(&size, block, 1) != 0) {
            ++run.failed;
        } else {
            ++run.loaded;
            run.bytes += size;
            const unsigned char *at = static_cast<const unsigned char *>(block);
            for (uint32_t i = 0; i < size; ++i) run.digest = (run.digest ^ at[i]) * 16777619u;
        }
        apxResource_free(block);
    }
    apxResource_closeFile(handle);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

struct LoadSeries {
    Series times;
    LoadRun last;
    long parentPeakKb = 0;
};

void loadRound(const std::string &file, const std::vector<benchportable::ResourceKey> &keys,
               LoadSeries &series) {
    bench::Apart<LoadRun> apart;
    if (!bench::runApart<LoadRun>([&] { return loadEvery(file, keys); }, apart)) {
        std::fprintf(stderr, "portable_bench: the loading child failed\n");
        std::exit(1);
    }
    series.times.seconds.push_back(apart.result.seconds);
    series.times.peakKb = std::max(series.times.peakKb, apart.peakKilobytes);
    series.last = apart.result;
}

void printLoad(const char *name, const LoadSeries &s, const LoadSeries &reference) {
    print(name, s.times, reference.times, "native");
    std::printf("%-34s %ld loaded, %ld failed, %llu bytes, digest %08x\n", "", s.last.loaded, s.last.failed,
                s.last.bytes, s.last.digest);
}

long defineLines(const std::string &path) {
    std::ifstream in(path);
    long lines = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("#define ", 0) == 0) ++lines;
    return lines;
}

bool compileOnce(const std::vector<std::string> &words) {
    Series s;
    runOnce(words, s);
    return s.lastStatus == 0;
}

} // namespace

int main(int argc, char **argv) {
    host::setAllocatorLedger(false); // test support, off as in the host program
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
    char pattern[] = "/tmp/portablebenchXXXXXX";
    const char *made = mkdtemp(pattern);
    if (!made) return 1;
    std::string dir = made;
    benchportable::GeneratedSource source = benchportable::writeCommandTableSource(
        dir, benchsource::kDefaultResourceCount, benchportable::kTables, benchportable::kEntriesPerTable);
    if (source.mainFile.empty()) return 1;
    std::ifstream sized(source.mainFile, std::ios::binary | std::ios::ate);
    std::printf("portable_bench: %zu resources (%d command tables of %d entries), %lld bytes, %d rounds\n",
                source.resources.size(), benchportable::kTables, benchportable::kEntriesPerTable,
                static_cast<long long>(sized.tellg()), rounds);

    // ---- The compile, with and without the header, against gcc -E -P.
    std::string output = dir + "/out.rsc", header = dir + "/out.h";
    std::vector<std::string> gccWords = {"gcc", "-E", "-P", "-undef", "-nostdinc",
                                         "-x",  "c",  "-I", dir,      source.mainFile};
    std::vector<std::string> plainWords = {TESSA_PROGRAM_PATH, "mkres", "-o", output, source.mainFile};
    std::vector<std::string> headerWords = {TESSA_PROGRAM_PATH, "mkres", "-o", output, "-ho", header,
                                            source.mainFile};
    Series gcc, plain, withHeader;
    for (int r = 0; r < rounds; ++r) {
        runOnce(gccWords, gcc);
        runOnce(plainWords, plain);
        runOnce(headerWords, withHeader);
    }
    std::printf("header: %ld #define lines (expected %d)\n", defineLines(header), source.commandLines);
    print("gcc -E -P (reference)", gcc, gcc, "gcc");
    print("tessa mkres -o", plain, gcc, "gcc");
    print("tessa mkres -o -h", withHeader, gcc, "gcc");
    print("tessa mkres -o -h", withHeader, plain, "-o");

    // ---- Loading every resource through the host.
    std::string nativeFile = dir + "/native.rsc", macFile = dir + "/mac.rsc", format0File = dir + "/4x.rsc";
    if (!compileOnce({TESSA_PROGRAM_PATH, "mkres", "-o", nativeFile, source.mainFile}) ||
        !compileOnce({TESSA_PROGRAM_PATH, "mkres", "-fmac", "-o", macFile, source.mainFile}) ||
        !compileOnce({TESSA_PROGRAM_PATH, "mkres", "-f4x", "-o", format0File, source.mainFile})) {
        std::fprintf(stderr, "portable_bench: a compile for loading failed\n");
        return 1;
    }
    LoadSeries native, mac, format0;
    for (int r = 0; r < rounds; ++r) {
        loadRound(nativeFile, source.resources, native);
        loadRound(macFile, source.resources, mac);
        loadRound(format0File, source.resources, format0);
    }
    std::printf("loading parent peak %ld kB (the children's peaks count from it)\n", bench::peakKilobytes());
    printLoad("load native file (reference)", native, native);
    printLoad("load -fmac file, converted", mac, native);
    printLoad("load -f4x file, as stored", format0, native);
    std::printf("converted resources %s the native ones\n",
                mac.last.digest == native.last.digest && mac.last.bytes == native.last.bytes ? "equal"
                                                                                             : "DIFFER FROM");

    for (const std::string &f :
         {output, header, nativeFile, macFile, format0File, source.mainFile, dir + "/rscdefs.h"})
        std::remove(f.c_str());
    rmdir(dir.c_str());
    return 0;
}
