// Helpers for the engine's tests: a scratch directory per test, engine
// settings that fail fast on locks, and small file utilities.
#ifndef XBASE_TESTS_SUPPORT_TEST_SUPPORT_H
#define XBASE_TESTS_SUPPORT_TEST_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "xbase/xbase.h"

namespace xbase::testing {

// A fresh directory under /tmp, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Settings with one lock attempt and a hook that records errors.
struct TestSettings {
    TestSettings();
    XbaseSettings settings;
    std::vector<int> errors; // codes the hook saw
    std::string lastText;    // texts of the last error, joined
    static void hook(XbaseSettings *s, int code, const char *a, const char *b, const char *c);
};

std::vector<uint8_t> readFileBytes(const std::string &path);
void writeFileBytes(const std::string &path, const std::vector<uint8_t> &bytes);
bool fileExists(const std::string &path);
// Copies a sample file into `dir` and returns the new path.
std::string copySample(const ScratchDir &dir, const std::string &name);
std::string samplePath(const std::string &name);
// The folder of other programs' files: XBASE_SAMPLES_DIR in the environment,
// else the one the build was configured with.
std::string samplesDir();
// Whether the folder of other programs' files is there (it may be absent).
bool haveSamples();
// Runs a shell command and returns its standard output (and its exit code).
std::string runCommand(const std::string &command, int *exitCode = nullptr);
bool haveCommand(const std::string &name);

} // namespace xbase::testing

#endif
