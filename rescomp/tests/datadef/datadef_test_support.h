// Helpers of the data-definition tests: a fresh folder, `tessa mkres` run
// in it with its standard output and status, and the 'dDef' resources of
// the output file as the independent reader (tools/rsc_read.py) gives them.
#ifndef RESCOMP_TESTS_DATADEF_DATADEF_TEST_SUPPORT_H
#define RESCOMP_TESTS_DATADEF_DATADEF_TEST_SUPPORT_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ddtest {

using Entry = std::array<int32_t, 4>;

struct Run {
    int status = -1;
    std::string out; // standard output: -zs text, then the messages
};

// The count and entries of one 'dDef' resource; present false when the
// file has no such resource.
struct DataDef {
    bool present = false;
    int32_t count = -1;
    std::vector<Entry> entries;
    size_t size = 0; // bytes of the resource
};

class Folder {
public:
    Folder();
    ~Folder();
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    std::string path(const std::string &name) const { return dir_ + "/" + name; }
    void write(const std::string &name, const std::string &text) const;
    // `tessa mkres <switches> <folder>/<name>` from inside the folder; the
    // folder's name is taken out of the output.
    Run mkres(const std::string &switches, const std::string &name) const;
    // The 'dDef' resource with this id in the named .rsc file.
    DataDef dataDef(const std::string &rscName, uint32_t id) const;
    // The reader's lines for the file ("problem: ..." included).
    std::string listing(const std::string &rscName) const;
    // The reader's verdict: "ok\n" or the problems.
    std::string check(const std::string &rscName) const;

private:
    std::string dir_;
};

// Runs a shell command; its standard output.
std::string commandOutput(const std::string &command, int *status = nullptr);

} // namespace ddtest

#endif
