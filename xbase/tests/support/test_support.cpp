// Scratch directories, recording settings and file helpers for tests.
#include "support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace xbase::testing {

ScratchDir::ScratchDir() {
    // mkdtemp replaces the X's in place, so this has to be a writable array; path_ takes its own
    // copy before the array goes.
    char pattern[] = "/tmp/xbase-test-XXXXXX";
    char *made = ::mkdtemp(pattern);
    path_ = made ? made : "/tmp";
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // When mkdtemp failed, path_ is the shared /tmp, and without this test everything in it would
    // be removed. The error code overload reports a failed removal without throwing from the
    // destructor.
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
}

TestSettings::TestSettings() {
    // The defaults go in first, so that they cannot replace the values set below.
    xbase_init(&settings);
    settings.lockAttempts = 1;
    settings.errorHook = &TestSettings::hook;
    // The hook finds its object through this pointer, so the object must stay where it is while
    // the settings are in use.
    settings.hookData = this;
}

void TestSettings::hook(XbaseSettings *s, int code, const char *a, const char *b, const char *c) {
    TestSettings *self = static_cast<TestSettings *>(s->hookData);
    self->errors.push_back(code);
    // Codes pile up in errors, but only the latest texts are kept. A null text becomes an empty
    // part: "t.dbf" and two nulls give "t.dbf||".
    self->lastText = std::string(a ? a : "") + "|" + (b ? b : "") + "|" + (c ? c : "");
}

std::vector<uint8_t> readFileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take each byte as it is, blanks and newlines included; a file that
    // does not open gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

bool fileExists(const std::string &path) { return std::filesystem::exists(path); }

std::string samplesDir() {
    const char *set = std::getenv("XBASE_SAMPLES_DIR");
    // A variable that is set but empty counts as not set.
    return set && *set ? std::string(set) : std::string(XBASE_SAMPLES_DIR);
}

std::string samplePath(const std::string &name) { return samplesDir() + "/" + name; }

bool haveSamples() { return std::filesystem::is_directory(samplesDir()); }

std::string copySample(const ScratchDir &dir, const std::string &name) {
    std::string target = dir.file(name);
    std::filesystem::copy_file(samplePath(name), target, std::filesystem::copy_options::overwrite_existing);
    // copy_file carries the sample's permissions over, so a read-only sample would give a copy the
    // test could not open for writing.
    std::filesystem::permissions(target,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    return target;
}

std::string runCommand(const std::string &command, int *exitCode) {
    std::string output;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        if (exitCode) *exitCode = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // pclose waits for the command and yields its wait status; the output is read to its end
    // first, so the command is not stopped by a full or closed pipe.
    int status = ::pclose(pipe);
    // A command ended by a signal has no exit code and gives -1, as does one that could not be
    // started.
    if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

bool haveCommand(const std::string &name) {
    int code = 0;
    runCommand("command -v " + name + " >/dev/null 2>&1", &code);
    return code == 0;
}

} // namespace xbase::testing
