// Helpers of the statement tests; see stmt_test_support.h.
#include "stmt_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "resource_compiler.h"

namespace stmttest {

namespace {

// Loads the compiler library on the first call and hands the same instance to every later one, so
// all tests of the program share it.
host::ResourceCompiler &compiler() {
    static std::unique_ptr<host::ResourceCompiler> loaded;
    if (!loaded) {
        loaded = std::make_unique<host::ResourceCompiler>();
        std::string error;
        // No statement test can run without the library, so a failed load ends the whole program
        // instead of failing test by test.
        if (!loaded->load(MKRESDLM_PATH, error)) std::abort();
    }
    return *loaded;
}

// Each search starts again at the front of the shortened text. The folder must not be empty, since
// an empty match would be found forever; the callers pass the directory with its slash.
std::string withoutFolder(std::string text, const std::string &folder) {
    for (size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
    return text;
}

} // namespace

Folder::Folder() {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/stmt_test_XXXXXX";
    const char *made = ::mkdtemp(pattern);
    dir_ = made ? made : "/tmp";
}

Folder::~Folder() { std::system(("rm -rf " + dir_).c_str()); }

void Folder::write(const std::string &name, const std::string &text) const {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a compile reads it.
    std::ofstream(path(name), std::ios::binary) << text;
}

Result Folder::compile(const std::string &name, std::vector<std::string> switches) const {
    // The list was taken by value, so rewriting its words leaves the caller's switches alone.
    for (std::string &word : switches)
        if (word == "-o") word = "-o" + path("out.rsc");
    switches.push_back(path(name));
    host::ResourceCompiler::Compile run = compiler().compile(switches);
    Result result;
    result.status = run.status;
    result.messages = withoutFolder(run.messages, dir_ + "/");
    // The description has to be taken before destroy ends the database's life.
    result.database = withoutFolder(compiler().describe(run.db), dir_ + "/");
    compiler().destroy(run.db);
    // Tried even without an -o switch; a file that cannot be opened just leaves outputExists
    // false.
    std::ifstream in(path("out.rsc"), std::ios::binary);
    result.outputExists = static_cast<bool>(in);
    if (in) result.output.assign(std::istreambuf_iterator<char>(in), {});
    return result;
}

std::string resourcesOf(const std::string &database) {
    std::string out;
    bool inResource = false;
    for (size_t at = 0; at < database.size();) {
        size_t end = database.find('\n', at);
        // A last line without a newline ends at the last character, so the step past it finishes
        // the loop.
        if (end == std::string::npos) end = database.size() - 1;
        std::string line = database.substr(at, end - at + 1);
        // Indented field lines match none of the prefixes and so share the fate of the line above
        // them.
        if (line.rfind("resource ", 0) == 0) inResource = true;
        if (line.rfind("file ", 0) == 0 || line.rfind("macro ", 0) == 0) inResource = false;
        if (inResource) out += line;
        at = end + 1;
    }
    return out;
}

Result compileText(const std::string &source, std::vector<std::string> switches) {
    Folder folder;
    folder.write("text.r", source);
    return folder.compile("text.r", std::move(switches));
}

} // namespace stmttest
