/* The multibyte configuration: finding "tessacore.rsc" through DQ, taking a
 * copy of its 'rtCf' resource, and reading the byte-position ranges and the
 * ten character classes from it with every count and size checked against
 * the copy's size before anything is allocated or copied. */
#include "mbcs/multibyte_config.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apx_allocator.h"
#include "apx_resource.h"
#include "support/runtime_heap.h"

namespace rescomp {

namespace {

// Holds the one configuration that the lookup functions consult, and owns the arrays and texts it
// points to. mbcs_init takes a private copy of the resource, lets mbcs_readConfig parse it through
// a bounded Reader, and frees the copy, so nothing loaded may point into it. Parsing fills a local
// structure that is then stored here, and a failure is cleaned up by the same mbcs_free that ends
// a normal use. Each load begins by releasing the previous one, so pointers taken from mbcs_config
// do not outlive the next load.
MbcsConfig config{};

// A bounded little-endian reader over the copy.
struct Reader {
    const uint8_t *bytes;
    size_t size;
    size_t at;

    // Testing at first keeps size - at from wrapping. The 64-bit count lets callers pass a product
    // of a 32-bit count without overflow.
    bool has(uint64_t count) const { return at <= size && count <= size - at; }
    bool u32(uint32_t &value) {
        if (!has(4)) return false;
        value = static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
                static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
        at += 4;
        return true;
    }
};

uint32_t u32At(const uint8_t *bytes, size_t offset) {
    // The reader ends just past this field, so its check passes by construction; the caller must
    // know that offset + 4 lies in the copy.
    Reader r{bytes, offset + 4, offset};
    uint32_t value = 0;
    r.u32(value);
    return value;
}

void freeList(MbcsRangeList &list) {
    runtimeFree(list.ranges);
    list = MbcsRangeList{};
}

// A count, then that many ranges; the whole list must lie in the copy.
bool readRanges(Reader &r, MbcsRangeList &list) {
    uint32_t count;
    if (!r.u32(count)) return false;
    // The size is checked before allocating, in 64 bits: a count of 0x20000000 times 8 would wrap
    // to 0 in 32 bits and pass. The reads below can then ignore their results.
    if (!r.has(static_cast<uint64_t>(count) * MBCS_RANGE_BYTES)) return false;
    list.count = 0;
    list.ranges = nullptr;
    if (count == 0) return true;
    auto *ranges = static_cast<MbcsRange *>(runtimeAllocate(count * sizeof(MbcsRange)));
    if (!ranges) return false;
    for (uint32_t i = 0; i < count; ++i) {
        r.u32(ranges[i].low);
        r.u32(ranges[i].high);
    }
    // The count is set only once the array exists and is filled, so it never promises ranges that
    // are not there.
    list.count = count;
    list.ranges = ranges;
    return true;
}

bool readCharClass(Reader &r, MbcsCharClass &cls) {
    uint32_t size;
    if (!r.u32(size) || !r.has(size)) return false;
    // A size of 0 or 1 has room for no character before the terminator, so the text stays null.
    if (size > 1) {
        const char *text = reinterpret_cast<const char *>(r.bytes + r.at);
        if (!std::memchr(text, '\0', size)) return false; // the text must end within its size
        size_t length = std::strlen(text);
        cls.text = static_cast<char *>(runtimeAllocate(length + 1));
        if (!cls.text) return false;
        std::memcpy(cls.text, text, length + 1);
    }
    // The text field is padded to a multiple of 4, so size 5 takes 8 bytes. The padding may run
    // past the end even when the text did not, hence the second check.
    uint64_t padded = (static_cast<uint64_t>(size) + 3) & ~static_cast<uint64_t>(3);
    if (!r.has(padded)) return false;
    r.at += static_cast<size_t>(padded);
    return readRanges(r, cls.include) && readRanges(r, cls.exclude);
}

// Opens "tessacore.rsc" as DQ says; 0 when opened.
int openConfigFile(RscFileHandle &handle) {
    const char *dq = std::getenv("DQ");
    std::string name = dq ? std::string(dq) + "\\tessacore.rsc" : std::string("tessacore.rsc");
    if (apxResource_openFile(&handle, name.c_str(), 0) == 0) return 0;
    if (!dq) return 1;
    std::string lower(dq);
    for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The second place is tried only when DQ begins with \dqhm in any letter case; the path itself
    // keeps DQ's own spelling.
    if (lower.compare(0, 5, "\\dqhm") != 0) return 1;
    name = std::string(dq) + "\\source\\tessacore.rsc";
    return apxResource_openFile(&handle, name.c_str(), 0) == 0 ? 0 : 1;
}

// A private copy of the configuration resource, or null.
uint8_t *loadConfigResource(size_t &size) {
    RscFileHandle handle = 0;
    if (openConfigFile(handle) != 0) return nullptr;
    uint8_t *copy = nullptr;
    if (void *resource = apxResource_load(handle, kMbcsConfigType, kMbcsConfigId)) {
        uint32_t bytes = 0;
        if (apxResource_query(&bytes, resource, 1) == 0) {
            // Asking for at least one byte keeps an empty resource from requesting a zero-sized
            // block; its size of 0 is then refused by mbcs_readConfig.
            copy = static_cast<uint8_t *>(runtimeAllocate(bytes ? bytes : 1));
            if (copy) {
                std::memcpy(copy, resource, bytes);
                size = bytes;
            }
        }
        apxResource_free(resource);
    }
    apxResource_closeFile(handle);
    return copy;
}

} // namespace

bool mbcs_inRanges(uint32_t count, const MbcsRange *ranges, uint32_t value) {
    for (uint32_t i = 0; i < count; ++i)
        if (ranges[i].low <= value && value <= ranges[i].high) return true;
    return false;
}

bool mbcs_byteAllowedAt(int value, int position) {
    // Negative values are refused before the unsigned cast, which would turn them into large
    // numbers that a wide range could contain.
    if (position < 0 || static_cast<uint32_t>(position) >= config.positions || value < 0) return false;
    const MbcsRangeList &list = config.positionRanges[position];
    return mbcs_inRanges(list.count, list.ranges, static_cast<uint32_t>(value));
}

uint32_t mbcs_alignUp(uint32_t value, uint32_t multiple) {
    if (multiple != 1 && multiple != 2 && multiple != 4 && multiple != 8) return value;
    // The mask works only for powers of two, hence the test above. For 5 and 4: 5 + 3 = 8, and
    // clearing the low two bits leaves 8.
    return (value + multiple - 1) & ~(multiple - 1);
}

void mbcs_free() {
    // The lists must be released before the array that holds them, and positions must match that
    // array's length.
    if (config.positionRanges)
        for (uint32_t i = 0; i < config.positions; ++i) freeList(config.positionRanges[i]);
    runtimeFree(config.positionRanges);
    for (MbcsCharClass &cls : config.classes) {
        runtimeFree(cls.text);
        freeList(cls.include);
        freeList(cls.exclude);
    }
    config = MbcsConfig{};
}

int mbcs_readConfig(const uint8_t *bytes, size_t size) {
    mbcs_free();
    if (!bytes || size < MBCS_OFFSET_RANGES) return 1;
    uint32_t flags = u32At(bytes, MBCS_OFFSET_FLAGS);
    uint32_t enable = u32At(bytes, MBCS_OFFSET_ENABLE);
    uint32_t jis = u32At(bytes, MBCS_OFFSET_JIS);
    // When the enable field is 0, no position ranges are read, and the classes are then taken from
    // directly after the header.
    uint32_t positions = enable ? u32At(bytes, MBCS_OFFSET_POSITIONS) : 0;
    Reader r{bytes, size, MBCS_OFFSET_RANGES};
    // Each position needs at least its 4-byte count.
    if (!r.has(static_cast<uint64_t>(positions) * 4)) return 1;
    MbcsConfig loaded{};
    loaded.flags = flags;
    loaded.jisFlag = jis;
    bool ok = true;
    if (positions > 0) {
        // Zeroed memory makes the lists not yet read empty, so mbcs_free can walk the whole array
        // after a failure partway.
        loaded.positionRanges =
            static_cast<MbcsRangeList *>(runtimeAllocateZeroed(positions * sizeof(MbcsRangeList)));
        ok = loaded.positionRanges != nullptr;
        loaded.positions = ok ? positions : 0;
        for (uint32_t i = 0; ok && i < positions; ++i) ok = readRanges(r, loaded.positionRanges[i]);
    }
    // Data ending right after the position ranges is accepted without classes; if anything
    // follows, all ten classes must read correctly.
    if (ok && r.at < size) {
        loaded.classesRead = true;
        for (MbcsCharClass &cls : loaded.classes)
            if (ok) ok = readCharClass(r, cls);
    }
    // Stored even when reading failed, because mbcs_free releases what config holds, and that
    // includes the parts read so far.
    config = loaded;
    if (!ok) {
        mbcs_free();
        return 1;
    }
    return 0;
}

int mbcs_init(bool *enabled) {
    if (enabled) *enabled = false;
    size_t size = 0;
    uint8_t *copy = loadConfigResource(size);
    if (!copy) {
        // The configuration of an earlier load must not stay in force when this one finds none.
        mbcs_free();
        return 1;
    }
    int result = mbcs_readConfig(copy, size);
    runtimeFree(copy);
    // With N = 1 the configuration loads and the result is 0, but each character is one byte, so
    // multibyte handling stays off.
    if (result == 0 && enabled) *enabled = config.positions >= 2;
    return result;
}

const MbcsConfig &mbcs_config() { return config; }

} // namespace rescomp
