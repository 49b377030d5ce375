// Helpers of the command-header tests: folders, compiles, the prelude.
#include "header_test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host_control.h"
#include "module/test_hooks.h"
#include "resource_compiler.h"

namespace headertest {

// A macro rather than an array, because its string literals must join with those before them in
// both preludes at compile time.
#define EXTENDED_TABLES                                                                                      \
    "typedef struct __extcommandentry__ { long number; long subTable; unsigned long cmdClass:6,\n"           \
    "  gap:2, req:1, rest:23; char name[]; } ExtEntry;\n"                                                    \
    "typedef ExtEntry ExtTable[];\n"                                                                         \
    "resourceclass ExtTable 'CmdX';\n"                                                                       \
    "#define XENTRY(n, sub, cls, req, name) {n, sub, cls, 0, req, 0, name}\n"

// ENTRY packs three arguments into the flags word: ENTRY(3, 0, 2, 0, "view") becomes {3, 0 | 2 <<
// 8 | 0 << 16, "view"}, which is a flags value of 0x200.
const char kFlagsWordPrelude[] =
    "struct __cmdentry__ { long number; unsigned long flags; char name[]; };\n"
    "typedef struct __cmdentry__ CmdTable[];\n"
    "resourceclass CmdTable 'CmdT';\n"
    "#define ENTRY(n, sub, cls, req, name) {n, (sub) | (cls) << 8 | (req) << 16, name}\n" EXTENDED_TABLES;

// The widths 8, 6 and 2 put req after 16 bits, in step with the shifts by 8 and 16 in the other
// prelude. ENTRY passes 0 for gap and rest, so the same table source compiles with either prelude.
const char kBitFieldPrelude[] =
    "typedef struct __cmdentry__ { long number; unsigned long subTable:8, cmdClass:6, gap:2, req:1,\n"
    "  rest:15; char name[]; } CmdEntry;\n"
    "typedef CmdEntry CmdTable[];\n"
    "resourceclass CmdTable 'CmdT';\n"
    "#define ENTRY(n, sub, cls, req, name) {n, sub, cls, 0, req, 0, name}\n" EXTENDED_TABLES;

Folder::Folder() {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/cmdheaderXXXXXX";
    if (::mkdtemp(pattern)) dir_ = pattern;
}

Folder::~Folder() {
    // dir_ is empty when no folder could be made; then there is nothing to remove.
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
}

void Folder::write(const std::string &name, const std::string &text) const {
    std::ofstream(path(name), std::ios::binary) << text;
}

std::string Folder::read(const std::string &name) const {
    std::ifstream in(path(name), std::ios::binary);
    // Keeps a missing file apart from an empty one, which reads as "".
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Folder::exists(const std::string &name) const {
    struct stat st;
    return ::stat(path(name).c_str(), &st) == 0;
}

namespace {

std::string replaceAll(std::string text, const std::string &from, const std::string &to) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again. An empty search text would match at every position, so it leaves the
    // text unchanged.
    for (size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Loads the module and fetches its test hooks. hooks stays null if the load fails or the symbol is
// not found, and compile() takes that as its sign of failure.
struct LoadedCompiler {
    host::ResourceCompiler compiler;
    const RescompTestHooks *hooks = nullptr;
    LoadedCompiler() {
        std::string error;
        if (!compiler.load(MKRESDLM_TESTABLE_PATH, error)) return;
        auto hooksFunction = reinterpret_cast<RescompTestHooksFunction>(
            host::moduleSymbol(compiler.module(), "mkresdlm_testHooks"));
        if (hooksFunction) hooks = hooksFunction();
    }
};

} // namespace

Compile compile(const Folder &folder, const std::vector<std::string> &words) {
    // Built on the first call and kept for the whole process, so all compiles of a test program
    // share one loaded module.
    static LoadedCompiler loaded;
    Compile result;
    if (!loaded.hooks) {
        result.status = -1;
        result.messages = "<module not loaded>";
        return result;
    }
    std::vector<std::string> expanded;
    // The replacement works anywhere in a word, so "-o@/out.rsc" is expanded as well as "@/in.r".
    for (const std::string &word : words) expanded.push_back(replaceAll(word, "@/", folder.dir() + "/"));
    // Both baselines are taken after the module is loaded and the words are expanded, so neither
    // counts against the compile.
    size_t hostBaseline = host::liveBlockCount();
    size_t runtimeBaseline = loaded.hooks->liveRuntimeBlocks();
    host::ResourceCompiler::Compile run = loaded.compiler.compile(expanded);
    // The result and the messages are released before the counts are compared; otherwise blocks
    // still held for them could pass for leaks.
    loaded.compiler.destroy(run.db);
    loaded.compiler.resetMessages();
    result.status = run.status;
    // The folder's name differs on each run; writing it as "@" lets tests compare with fixed texts
    // such as "@/in.h".
    result.messages = replaceAll(run.messages, folder.dir(), "@");
    result.heapsAtBaseline =
        host::liveBlockCount() == hostBaseline && loaded.hooks->liveRuntimeBlocks() == runtimeBaseline;
    return result;
}

CommandRun runCommand(const std::string &command) {
    CommandRun run{-1, ""};
    // popen's pipe carries standard output only, so standard error is merged into it.
    FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, n);
    int status = ::pclose(pipe);
    // A command ended by a signal has no exit code and gives -1, as does a pipe that could not be
    // opened.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace headertest
