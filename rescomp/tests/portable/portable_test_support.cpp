// Helpers of the portable-resources tests; see portable_test_support.h.
#include "portable_test_support.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "apx_resource.h"

namespace portabletest {

namespace {

// Lists a resource file's entries by parsing what the Python reader prints, then loads those
// entries through the host, so that a test can compare the two views. The keys from entriesOf feed
// loadThroughHost, whose results come back in the order of the keys. A command that cannot be
// started gives empty text, which entriesOf turns into an empty list with no problem lines.
std::string run(const std::string &command) {
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    ::pclose(pipe);
    return out;
}

} // namespace

std::vector<EntryKey> entriesOf(const std::string &file, std::string &problems) {
    std::vector<EntryKey> keys;
    std::string listing = run("python3 " RSC_READ_PY " " + file);
    for (size_t at = 0; at < listing.size();) {
        size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(at, end - at);
        at = end + 1;
        if (line.rfind("problem", 0) == 0) problems += line + "\n";
        // entry 'Abcd' id=N offset=...
        if (line.rfind("entry '", 0) != 0 || line.size() < 16) continue;
        EntryKey key;
        // The prefix up to the opening quote fills positions 0 to 6, so the four type characters
        // sit at 7 to 10.
        key.type = line.substr(7, 4);
        size_t idAt = line.find(" id=");
        if (idAt == std::string::npos) continue;
        key.id = static_cast<int32_t>(std::stol(line.substr(idAt + 4)));
        size_t offsetAt = line.find(" offset="), sizeAt = line.find(" size=");
        if (offsetAt != std::string::npos) key.offset = std::stoul(line.substr(offsetAt + 8));
        if (sizeAt != std::string::npos) key.size = std::stoul(line.substr(sizeAt + 6));
        keys.push_back(key);
    }
    return keys;
}

uint32_t typeIdOf(const std::string &four) {
    uint32_t id = 0;
    // The unsigned cast keeps a byte above 0x7f from spreading its sign over the higher bytes.
    // 'Type' gives 0x54797065; a shorter text is not padded, so "AB" gives 0x4142.
    for (size_t i = 0; i < 4 && i < four.size(); ++i) id = (id << 8) | static_cast<unsigned char>(four[i]);
    return id;
}

std::vector<Loaded> loadThroughHost(const std::string &file, const std::vector<EntryKey> &keys) {
    std::vector<Loaded> loaded(keys.size());
    RscFileHandle handle = 0;
    if (apxResource_openFile(&handle, file.c_str(), 0) != 0) {
        // Each slot gets the reason, so the result still matches the keys one for one.
        for (Loaded &l : loaded) l.failure = "the host cannot open " + file;
        return loaded;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        void *block = apxResource_load(handle, typeIdOf(keys[i].type), keys[i].id);
        if (!block) {
            loaded[i].failure = "apxResource_load gave null";
            continue;
        }
        uint32_t size = 0;
        if (apxResource_query(&size, block, 1) != 0) {
            loaded[i].failure = "apxResource_query failed";
        } else {
            loaded[i].found = true;
            // The bytes are copied here because the block is freed below.
            loaded[i].bytes.assign(static_cast<const char *>(block), size);
        }
        apxResource_free(block);
    }
    apxResource_closeFile(handle);
    return loaded;
}

std::string hexOf(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string readWholeFile(const std::string &path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace portabletest
