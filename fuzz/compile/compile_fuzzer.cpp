// libFuzzer target over a whole compile: the bytes after the first are a
// resource source, compiled once without and once with -o into a temporary
// folder (the current one); the first byte picks the platform. Every
// compile must end with status 0 or 1 and hand out a database; afterwards
// (with the message buffer released) the host heap and the module's
// C-runtime heap are back where they were,
// no file is open, and a failed compile has left no output file.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apx_sourcer.h"
#include "driver/compile_driver.h"
#include "host_control.h"
#include "sourcer/sourcer_api.h"
#include "support/message_buffer.h"
#include "support/runtime_heap.h"

namespace {

const char *const kPlatforms[] = {"-fnative", "-f4x", "-fpc", "-fmac", "-fvax", "-fsparc", "-fmiddle"};

int openDescriptors() {
    int count = 0;
    DIR *dir = ::opendir("/proc/self/fd");
    while (dir && ::readdir(dir)) ++count;
    if (dir) ::closedir(dir);
    return count;
}

void check(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "compile_fuzzer: %s\n", what);
        std::abort();
    }
}

bool exists(const char *name) {
    struct stat st;
    return ::stat(name, &st) == 0;
}

void compileOnce(const std::vector<std::string> &switches) {
    std::vector<std::string> words{"mkres"};
    words.insert(words.end(), switches.begin(), switches.end());
    words.push_back("in.r");
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::remove("out.rsc");
    rescomp::messageBufferReset();
    size_t hostBlocks = host::liveBlockCount();
    size_t runtimeBlocks = rescomp::liveRuntimeBlocks();
    int descriptors = openDescriptors();
    SourcerDb *db = nullptr;
    int status = rescomp::compile_entry(&db, static_cast<int>(words.size()), argv.data());
    check(status == 0 || status == 1, "a compile ends with 0 or 1");
    check(db != nullptr, "the database is handed out");
    rescomp::sourcer::destroyDataBase(db);
    rescomp::messageBufferReset(); // the messages stay until the next compile
    check(status == 0 || !exists("out.rsc"), "a failed compile leaves no output file");
    check(host::liveBlockCount() == hostBlocks, "the host heap is back at its baseline");
    check(rescomp::liveRuntimeBlocks() == runtimeBlocks, "the C-runtime heap is back at its baseline");
    check(openDescriptors() == descriptors, "no file stays open");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char pattern[] = "/tmp/compilefuzzXXXXXX";
    if (!::mkdtemp(pattern) || ::chdir(pattern) != 0) std::abort();
    ::unsetenv("RSC_COMP");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const char *platform = kPlatforms[data[0] % (sizeof kPlatforms / sizeof kPlatforms[0])];
    if (FILE *file = std::fopen("in.r", "wb")) {
        std::fwrite(data + 1, 1, size - 1, file);
        std::fclose(file);
    }
    compileOnce({platform});
    compileOnce({"-o", "out.rsc", platform});
    return 0;
}
