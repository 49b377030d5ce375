// Helpers of the statement tests: a resource source written into a fresh
// folder and compiled through the host's compiler client, with the
// folder's name taken out of the messages and the database's description.
#ifndef RESCOMP_TESTS_STMT_STMT_TEST_SUPPORT_H
#define RESCOMP_TESTS_STMT_STMT_TEST_SUPPORT_H

#include <string>
#include <vector>

namespace stmttest {

struct Result {
    int status = 0;
    std::string messages;
    std::string database; // as `tessa sourcer` prints it
    bool outputExists = false;
    std::string output; // the -o file's bytes, when it exists
};

class Folder {
public:
    Folder();
    ~Folder();
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    std::string path(const std::string &name) const { return dir_ + "/" + name; }
    void write(const std::string &name, const std::string &text) const;
    // Compiles the source file `name` with the switches; "-o" alone
    // becomes "-o<folder>/out.rsc".
    Result compile(const std::string &name, std::vector<std::string> switches = {}) const;

private:
    std::string dir_;
};

// The resource lines of a database description (and their fields).
std::string resourcesOf(const std::string &database);

// Compiles one source text (as text.r) with the switches.
Result compileText(const std::string &source, std::vector<std::string> switches = {});

} // namespace stmttest

#endif
