// libFuzzer target over finished resource files: the input is written as a
// file and opened through the host. Besides libFuzzer's own mutations of
// the whole file, the mutator aims at its parts: the bytes of one resource
// (a data definition, a command table, data), one word of an entry array
// (id, offset, size), or a definition entry's word set to a telling value. Every resource its directory names is
// loaded (with conversion by its type's data definition), its size queried
// and every byte read, then freed; then the command-number header is
// generated from the file with every type of its type list as a
// command-table class. Checks: nothing crashes or reads outside a block
// (the sanitizers), a loaded block's size is what the host reports, and
// after the file is closed and the messages released the host heap is back
// at its baseline and no file stays open.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "apx_resource.h"
#include "apx_rscfile.h"
#include "header/command_header.h"
#include "host_control.h"
#include "support/message_buffer.h"

namespace {

constexpr const char *kFile = "in.rsc";
constexpr const char *kHeader = "out.h";
constexpr uint32_t kMaxTypes = 64;
constexpr uint32_t kMaxLoads = 4096;

int openDescriptors() {
    int count = 0;
    DIR *dir = ::opendir("/proc/self/fd");
    while (dir && ::readdir(dir)) ++count;
    if (dir) ::closedir(dir);
    return count;
}

void check(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "rsc_load_fuzzer: %s\n", what);
        std::abort();
    }
}

uint32_t readU32(const uint8_t *data, size_t size, uint64_t offset) {
    uint32_t value = 0;
    if (offset + 4 <= size) std::memcpy(&value, data + offset, 4);
    return value;
}

// The resource ids of each type as the input's directory gives them (the
// host's own checks decide what opens; this only finds ids to ask for).
std::vector<std::pair<uint32_t, int32_t>> resourcesOf(const uint8_t *data, size_t size) {
    std::vector<std::pair<uint32_t, int32_t>> found;
    uint64_t list = readU32(data, size, offsetof(rsc::FileHeader, typeListOffset));
    uint32_t types = readU32(data, size, offsetof(rsc::FileHeader, typeCount));
    for (uint32_t t = 0; t < types && t < kMaxTypes; ++t) {
        uint64_t row = list + uint64_t{t} * sizeof(rsc::TypeListRow);
        uint32_t typeId = readU32(data, size, row + offsetof(rsc::TypeListRow, typeId));
        uint32_t count = readU32(data, size, row + offsetof(rsc::TypeListRow, entryCount));
        uint64_t entries = readU32(data, size, row + offsetof(rsc::TypeListRow, entriesOffset));
        for (uint32_t e = 0; e < count && found.size() < kMaxLoads; ++e) {
            uint64_t at = entries + uint64_t{e} * sizeof(rsc::DirEntry) + offsetof(rsc::DirEntry, resourceId);
            if (at + 4 > size) break;
            found.emplace_back(typeId, static_cast<int32_t>(readU32(data, size, at)));
        }
    }
    return found;
}

void loadEverything(RscFileHandle handle, const uint8_t *data, size_t size) {
    volatile uint8_t sink = 0;
    for (auto [type, id] : resourcesOf(data, size)) {
        void *block = apxResource_load(handle, type, id);
        if (!block) continue;
        uint32_t blockSize = 0;
        check(apxResource_query(&blockSize, block, 1) == APX_SUCCESS, "a loaded block has a size");
        const auto *bytes = static_cast<const uint8_t *>(block);
        for (uint32_t i = 0; i < blockSize; ++i) sink = sink ^ bytes[i];
        apxResource_free(block);
    }
    (void)sink;
}

void generateHeader(RscFileHandle handle) {
    uint32_t typeCount = 0;
    if (apxResource_queryFileHandle(&typeCount, 4, handle, 8, 0) != APX_SUCCESS || typeCount == 0) return;
    std::vector<uint32_t> types(typeCount);
    check(apxResource_queryFileHandle(types.data(), 4, handle, 15, 0) == APX_SUCCESS,
          "the type ids are listed");
    rescomp::cmdHeader_generateForClasses(kFile, kHeader, types.data(), static_cast<int>(types.size()));
    std::remove(kHeader);
}

struct Region {
    uint64_t offset;
    uint64_t size;
};

// The resources and entry arrays the directory names, within the bytes.
void regionsOf(const uint8_t *data, size_t size, std::vector<Region> &resources,
               std::vector<Region> &entries) {
    uint64_t list = readU32(data, size, offsetof(rsc::FileHeader, typeListOffset));
    uint32_t types = readU32(data, size, offsetof(rsc::FileHeader, typeCount));
    for (uint32_t t = 0; t < types && t < kMaxTypes; ++t) {
        uint64_t row = list + uint64_t{t} * sizeof(rsc::TypeListRow);
        uint32_t count = readU32(data, size, row + offsetof(rsc::TypeListRow, entryCount));
        uint64_t first = readU32(data, size, row + offsetof(rsc::TypeListRow, entriesOffset));
        for (uint32_t e = 0; e < count && e < kMaxLoads; ++e) {
            uint64_t at = first + uint64_t{e} * sizeof(rsc::DirEntry);
            if (at + sizeof(rsc::DirEntry) > size) break;
            entries.push_back({at, sizeof(rsc::DirEntry)});
            uint64_t offset = readU32(data, size, at + offsetof(rsc::DirEntry, offset));
            uint64_t bytes = readU32(data, size, at + offsetof(rsc::DirEntry, size));
            if (bytes > 0 && offset + bytes <= size) resources.push_back({offset, bytes});
        }
    }
}

constexpr uint32_t kTellingWords[] = {0, 1, 2, 3, 4, 5, 7, 8, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 16, 64};

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed) {
    std::vector<Region> resources, entries;
    regionsOf(data, size, resources, entries);
    unsigned choice = seed % 8;
    seed /= 8;
    if (choice == 0 || (resources.empty() && entries.empty())) return LLVMFuzzerMutate(data, size, maxSize);
    if (choice <= 3 && !resources.empty()) { // inside one resource, its size kept
        const Region &r = resources[seed % resources.size()];
        LLVMFuzzerMutate(data + r.offset, r.size, r.size);
        return size;
    }
    if (choice <= 5 && !entries.empty()) { // one word of an entry
        const Region &e = entries[seed % entries.size()];
        uint32_t word = kTellingWords[(seed / 7) % std::size(kTellingWords)] + (seed / 101) % 3;
        std::memcpy(data + e.offset + 4 * ((seed / 3) % 4), &word, 4);
        return size;
    }
    if (!resources.empty()) { // a telling value in an aligned word of a resource
        const Region &r = resources[seed % resources.size()];
        if (r.size >= 4) {
            uint64_t at = r.offset + 4 * ((seed / 5) % (r.size / 4));
            uint32_t word = kTellingWords[(seed / 11) % std::size(kTellingWords)];
            std::memcpy(data + at, &word, 4);
            return size;
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char pattern[] = "/tmp/rscloadfuzzXXXXXX";
    if (!::mkdtemp(pattern) || ::chdir(pattern) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (FILE *file = std::fopen(kFile, "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    rescomp::messageBufferReset();
    size_t hostBlocks = host::liveBlockCount();
    int descriptors = openDescriptors();
    RscFileHandle handle = 0;
    if (apxResource_openFile(&handle, kFile, 0) == APX_SUCCESS) {
        loadEverything(handle, data, size);
        generateHeader(handle);
        check(apxResource_closeFile(handle) == APX_SUCCESS, "the file closes");
    } else {
        check(handle == 0, "a refused file has handle 0");
    }
    rescomp::messageBufferReset();
    check(host::liveBlockCount() == hostBlocks, "the host heap is back at its baseline");
    check(openDescriptors() == descriptors, "no file stays open");
    return 0;
}
