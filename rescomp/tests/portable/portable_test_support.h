// Helpers of the portable-resources tests: the resource entries of a file
// as the independent reader lists them, and resources loaded through the
// host's resource calls (apxResource_openFile/load/query/free).
#ifndef RESCOMP_TESTS_PORTABLE_PORTABLE_TEST_SUPPORT_H
#define RESCOMP_TESTS_PORTABLE_PORTABLE_TEST_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

namespace portabletest {

struct EntryKey {
    std::string type; // four characters
    int32_t id = 0;
    size_t offset = 0; // where the reader found its bytes
    size_t size = 0;
    bool operator==(const EntryKey &other) const { return type == other.type && id == other.id; }
};

// The entries of `file` in directory order, as tools/rsc_read.py prints
// them; `problems` receives the reader's problem lines.
std::vector<EntryKey> entriesOf(const std::string &file, std::string &problems);

// The 32-bit type id of four characters, first character highest.
uint32_t typeIdOf(const std::string &four);

struct Loaded {
    bool found = false;
    std::string bytes;   // the block apxResource_load handed out
    std::string failure; // why nothing came, when nothing did
};

// Opens `file` through the host, loads each key, frees every block and
// closes the file.
std::vector<Loaded> loadThroughHost(const std::string &file, const std::vector<EntryKey> &keys);

// Bytes as lowercase hex.
std::string hexOf(const std::string &bytes);

std::string readWholeFile(const std::string &path);

} // namespace portabletest

#endif
