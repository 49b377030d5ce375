// Helpers of the command-header tests: a fresh folder for sources, files
// and headers, and whole compiles through the host's compiler client (the
// test build of the module, loaded once), each checked to leave the host's
// heap and the module's runtime heap at their baselines.
#ifndef RESCOMP_TESTS_HEADER_HEADER_TEST_SUPPORT_H
#define RESCOMP_TESTS_HEADER_HEADER_TEST_SUPPORT_H

#include <string>
#include <vector>

namespace headertest {

class Folder {
public:
    Folder();
    ~Folder();
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    const std::string &dir() const { return dir_; }
    std::string path(const std::string &name) const { return dir_ + "/" + name; }
    void write(const std::string &name, const std::string &text) const;
    // The file's bytes, or "<missing>".
    std::string read(const std::string &name) const;
    bool exists(const std::string &name) const;

private:
    std::string dir_;
};

struct Compile {
    int status = 0;
    std::string messages; // the folder's path written as "@"
    bool heapsAtBaseline = false;
};

// Compiles with the words; "@/" in a word stands for the folder's path and
// a slash (so "-o@/cmds.rsc" names a file in it).
Compile compile(const Folder &folder, const std::vector<std::string> &words);

// The command-table declarations of the tests' sources. Both preludes
// declare CmdTable (class 'CmdT', entries __cmdentry__) and ExtTable
// (class 'CmdX', entries __extcommandentry__), and the initializer macros
// ENTRY(number, subTable, class, req, name) and XENTRY(...) of the same
// arguments: the first with a long flags word in __cmdentry__, the second
// with bit fields there.
extern const char kFlagsWordPrelude[];
extern const char kBitFieldPrelude[];

// Runs a shell command; its standard output and error, and its status.
struct CommandRun {
    int status;
    std::string output;
};
CommandRun runCommand(const std::string &command);

} // namespace headertest

#endif
