// Helpers for the index layer's tests: scratch directories, a sorted model
// of a tag's entries, walking a tag, and reading index_dump's output.
#ifndef XBASE_TESTS_SUPPORT_INDEX_TEST_UTIL_H
#define XBASE_TESTS_SUPPORT_INDEX_TEST_UTIL_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "index/index_file.h"

namespace xbase::index::testing {

struct Entry {
    std::vector<uint8_t> key;
    uint32_t recno;
};

// A directory removed with everything in it when the test ends.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/xbase_index_XXXXXX";
        const char *made = ::mkdtemp(pattern);
        path_ = made != nullptr ? made : "/tmp";
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The folder of other programs' files: XBASE_SAMPLES_DIR in the environment,
// else the one the build was configured with.
inline std::string samplesDir() {
    const char *set = std::getenv("XBASE_SAMPLES_DIR");
    return set && *set ? std::string(set) : std::string(XBASE_SAMPLES_DIR);
}

inline std::string samplePath(const std::string &name) { return samplesDir() + "/" + name; }

// Every entry of a tag in cursor order, at most limit of them.
inline std::vector<Entry> walkForward(IndexTag &tag, size_t limit = 10'000'000) {
    std::vector<Entry> out;
    auto cursor = tag.openCursor();
    for (int s = cursor->first(); s == 0 && out.size() < limit; s = cursor->next()) {
        auto k = cursor->currentKey();
        out.push_back({{k.begin(), k.end()}, cursor->currentRecord()});
    }
    return out;
}

inline std::vector<Entry> walkBackward(IndexTag &tag, size_t limit = 10'000'000) {
    std::vector<Entry> out;
    auto cursor = tag.openCursor();
    for (int s = cursor->last(); s == 0 && out.size() < limit; s = cursor->previous()) {
        auto k = cursor->currentKey();
        out.push_back({{k.begin(), k.end()}, cursor->currentRecord()});
    }
    return out;
}

// Sorts a model the way the tag orders it (ascending storage order).
inline void sortLikeTag(IndexTag &tag, std::vector<Entry> &entries) {
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        int c = tag.compareKeys(a.key, b.key);
        return c != 0 ? c < 0 : a.recno < b.recno;
    });
}

inline bool sameEntries(const std::vector<Entry> &a, const std::vector<Entry> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].recno != b[i].recno) return false;
    return true;
}

// Standard output of a command (no shell text from outside reaches it).
inline std::string runCommand(const std::string &command) {
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// The folder of other programs' files may be absent (CI): tests using it skip.
inline bool haveSamples() { return std::filesystem::is_directory(samplesDir()); }

inline bool haveIndexDump() { return std::system("command -v index_dump >/dev/null 2>&1") == 0; }

inline std::string indexDump(const std::string &path, const std::string &tag, bool cdx) {
    std::string command = "index_dump ";
    if (cdx) command += "--type=char ";
    command += "'" + path + "' " + tag + " 2>/dev/null";
    return runCommand(command);
}

// index_dump prints each entry as the key's stored bytes, a blank and the
// record number. It leaves out trailing fill bytes the file compressed
// away, so each key is matched as our key without its trailing fill,
// followed by any run of fill bytes. Returns "" on a match, else a reason.
inline std::string matchIndexDump(const std::string &output, const std::vector<Entry> &entries,
                                  uint8_t fill) {
    size_t pos = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto &key = entries[i].key;
        size_t len = key.size();
        while (len > 0 && key[len - 1] == fill) --len;
        if (output.compare(pos, len, reinterpret_cast<const char *>(key.data()), len) != 0)
            return "key of entry " + std::to_string(i) + " differs";
        pos += len;
        const std::string tail = " " + std::to_string(entries[i].recno) + "\n";
        while (output.compare(pos, tail.size(), tail) != 0) {
            if (pos >= output.size() || static_cast<uint8_t>(output[pos]) != fill)
                return "record of entry " + std::to_string(i) + " differs";
            ++pos;
        }
        pos += tail.size();
    }
    if (pos != output.size()) return "index_dump printed more entries";
    return "";
}

} // namespace xbase::index::testing

#endif
