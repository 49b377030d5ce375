// Helpers of the data-definition tests; see datadef_test_support.h.
#include "datadef_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace ddtest {

namespace {

// Each search starts again at the beginning, so a match formed by an earlier removal is taken out
// too. The part must not be empty, since an empty one is found every time and the loop would not
// end.
std::string withoutText(std::string text, const std::string &part) {
    for (size_t at; (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
    return text;
}

// Goes from the highest byte down, so 07 00 00 00 gives 7. The shifts are done unsigned and
// converted at the end; the caller ensures that four bytes are there.
int32_t littleEndianAt(const std::vector<uint8_t> &bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return static_cast<int32_t>(value);
}

} // namespace

std::string commandOutput(const std::string &command, int *status) {
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char piece[4096];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, pipe)) > 0) out.append(piece, n);
    int result = ::pclose(pipe);
    // A command ended by a signal has no exit status and reports -1.
    if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

Folder::Folder() {
    char pattern[] = "/tmp/datadef_test_XXXXXX";
    const char *made = ::mkdtemp(pattern);
    dir_ = made ? made : "/tmp";
}

Folder::~Folder() { std::system(("rm -rf " + dir_).c_str()); }

void Folder::write(const std::string &name, const std::string &text) const {
    std::ofstream(path(name), std::ios::binary) << text;
}

Run Folder::mkres(const std::string &switches, const std::string &name) const {
    Run run;
    // Running from inside the folder lets the source be given by its bare name. Standard error is
    // dropped, so only standard output is compared.
    run.out = commandOutput(
        "cd " + dir_ + " && " TESSA_PROGRAM " mkres " + switches + " " + name + " 2>/dev/null", &run.status);
    // With the folder's random name gone, tests can expect fixed texts such as "f.r(2): ".
    run.out = withoutText(run.out, dir_ + "/");
    return run;
}

DataDef Folder::dataDef(const std::string &rscName, uint32_t id) const {
    DataDef def;
    int status = 0;
    std::string hex = commandOutput(
        "python3 " RSC_READ_PY " --data dDef:" + std::to_string(id) + " " + path(rscName), &status);
    if (status != 0) return def;
    std::vector<uint8_t> bytes;
    // Two hex digits make one byte, and the line end stops the loop.
    for (size_t at = 0; at + 1 < hex.size() && hex[at] != '\n'; at += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
    def.present = true;
    def.size = bytes.size();
    if (bytes.size() < 4) return def;
    def.count = littleEndianAt(bytes, 0);
    // The entries are taken from the bytes present and not from the count, so a test can check one
    // against the other: 20 bytes give one entry whatever the count says.
    for (size_t at = 4; at + 16 <= bytes.size(); at += 16)
        def.entries.push_back(Entry{littleEndianAt(bytes, at), littleEndianAt(bytes, at + 4),
                                    littleEndianAt(bytes, at + 8), littleEndianAt(bytes, at + 12)});
    return def;
}

std::string Folder::listing(const std::string &rscName) const {
    return commandOutput("python3 " RSC_READ_PY " " + path(rscName));
}

std::string Folder::check(const std::string &rscName) const {
    return commandOutput("python3 " RSC_READ_PY " --check " + path(rscName));
}

} // namespace ddtest
