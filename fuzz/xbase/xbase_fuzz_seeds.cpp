// Writes the starting inputs of the file fuzzer of this build's flavour:
// small tables made by the engine itself (memos, character, numeric and
// date tags, a FOR filter, a unique tag, a tree of several levels), and,
// when a folder of other programs' files is given and present, each of its
// tables with its memo and index file. Inputs are in the fuzz target's
// layout: flags, table length, memo length, then table, memo and index.
//
//   xbase_fuzz_seeds_<flavour> OUTPUT-DIR [SAMPLES-DIR]
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/flavour.h"
#include "xbase/xbase.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kMaxPart = 65535;      // table and memo lengths are 16-bit
// The five extra bytes are the flags byte and the two 16-bit lengths.
constexpr size_t kMaxInput = 65536 + 5; // the fuzz runs' -max_len

// Returns false only when the file cannot be opened. An empty file gives true with no bytes, so it
// still counts as present.
bool readFile(const std::string &path, Bytes &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Returns 1 when the input was written and 0 when it was left out or writing failed, so callers
// can add the results up. A null memo or index means the table has none.
int writeInput(const std::string &dir, const std::string &name, const Bytes &table, const Bytes *memo,
               const Bytes *index) {
    // A larger size would lose its high bits in the two length bytes, and the target would then
    // split the input in the wrong place.
    if (table.size() > kMaxPart || (memo && memo->size() > kMaxPart)) return 0;
    Bytes input;
    const size_t memoLength = memo ? memo->size() : 0;
    // Bit 2 stays clear, which makes the target open the table exclusively.
    input.push_back(uint8_t((memo ? 1 : 0) | (index ? 2 : 0)));
    // Low byte first: a table of 1000 bytes is stored as 232, 3, since 3 * 256 + 232 = 1000.
    input.push_back(uint8_t(table.size() & 255));
    input.push_back(uint8_t(table.size() >> 8));
    input.push_back(uint8_t(memoLength & 255));
    input.push_back(uint8_t(memoLength >> 8));
    input.insert(input.end(), table.begin(), table.end());
    if (memo) input.insert(input.end(), memo->begin(), memo->end());
    // The index needs no length of its own, as the target takes everything after the memo for it.
    // It must therefore come last.
    if (index) input.insert(input.end(), index->begin(), index->end());
    // An input that is too long is dropped whole, because cutting it would shorten the index at
    // its end.
    if (input.size() > kMaxInput) return 0;
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(input.data()), std::streamsize(input.size()));
    return out ? 1 : 0;
}

// Packs the files of one table (base path without extension).
int packTable(const std::string &dir, const std::string &name, const std::string &base) {
    Bytes table, memo, index;
    if (!readFile(base + ".dbf", table)) return 0;
    const bool haveMemo = readFile(base + "." + xbase::kNewMemoExtension, memo);
    const bool haveIndex = readFile(base + "." + xbase::kIndexExtension, index);
    // A companion that could not be read goes in as null and clears its flag bit, while an empty
    // one keeps the bit with length zero.
    return writeInput(dir, name, table, haveMemo ? &memo : nullptr, haveIndex ? &index : nullptr);
}

// Every value is derived from the record number, so each run fills the tables with the same data.
void fill(XbaseTable *table, int count, bool memos) {
    for (int i = 1; i <= count; ++i) {
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        char text[64];
        // The multiplier scatters the names so that keys do not arrive in sorted order: records 1,
        // 2 and 3 get 037, 074 and 010. The record number at the end keeps names distinct once the
        // remainders repeat after 101 records.
        std::snprintf(text, sizeof text, "Name %03d/%d", (i * 37) % 101, i);
        xbase_assignText(xbase_fieldByName(table, "NAME"), text);
        // Gives values from -500 to 499, so the numeric keys have both signs: record 1 gets 919 -
        // 500 = 419 and record 7 gets 433 - 500 = -67.
        xbase_assignLong(xbase_fieldByName(table, "QTY"), (i * 7919) % 1000 - 500);
        // The day never exceeds 28, so the date is valid in every month. Record 40 gets 19900513.
        std::snprintf(text, sizeof text, "%04d%02d%02d", 1950 + i % 70, 1 + i % 12, 1 + i % 28);
        xbase_assignText(xbase_fieldByName(table, "DAY"), text);
        // The tables without memos have no FLAG field, so the lookup may return null here.
        if (XbaseField *flag = xbase_fieldByName(table, "FLAG")) xbase_assignText(flag, i % 2 ? "T" : "F");
        // Every third record keeps an empty memo, so filled and empty ones are mixed.
        if (memos && i % 3 != 0) {
            std::string note = "memo text of record " + std::to_string(i);
            // Record 5 gets 21 + 700 = 721 bytes.
            if (i % 5 == 0) note.append(700, 'x'); // spans memo blocks
            xbase_assignMemo(xbase_fieldByName(table, "NOTE"), note.c_str(), unsigned(note.size()));
        }
        xbase_append(table);
        // Deleting every ninth record gives the QTY tag's filter something to leave out: records
        // 9, 18, 27 and 36 of the 40 in memo_tags.
        if (i % 9 == 0) xbase_delete(table);
    }
}

// Returns the number of inputs written, or -1 as soon as one table cannot be created.
int makeOwnTables(const std::string &out, const std::string &work) {
    XbaseSettings settings;
    xbase_init(&settings);
    settings.exclusive = 1;
    const XbaseFieldInfo withMemo[] = {{"NAME", 'C', 20, 0}, {"QTY", 'N', 6, 0},   {"DAY", 'D', 8, 0},
                                       {"FLAG", 'L', 1, 0},  {"NOTE", 'M', 10, 0}, {nullptr, 0, 0, 0}};
    const XbaseTagInfo tags[] = {{"NAME", "UPPER(NAME)", nullptr, 0, 0},
                                 {"QTY", "QTY", ".NOT. DELETED()", 0, 0},
                                 {"DAY", "DAY", nullptr, 0, 0},
                                 {"KEY", "STR(QTY,6)+NAME", nullptr, 1, 0},
                                 {nullptr, nullptr, nullptr, 0, 0}};
    const XbaseFieldInfo plain[] = {
        {"NAME", 'C', 40, 0}, {"QTY", 'N', 8, 2}, {"DAY", 'D', 8, 0}, {nullptr, 0, 0, 0}};
    const XbaseTagInfo oneTag[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    struct Made {
        const char *name;
        const XbaseFieldInfo *fields;
        const XbaseTagInfo *tags;
        int records;
        bool memos;
    } made[] = {
        {"memo_tags", withMemo, tags, 40, true},
        {"deep_tree", plain, oneTag, 400, false}, // several levels of index nodes
        {"no_index", plain, nullptr, 12, false},
        {"empty", withMemo, tags, 0, false},
    };
    int written = 0;
    for (const Made &m : made) {
        const std::string base = work + "/" + m.name;
        XbaseTable *table = xbase_create(&settings, base.c_str(), m.fields, m.tags);
        if (!table) {
            std::fprintf(stderr, "xbase_fuzz_seeds: cannot create %s\n", base.c_str());
            return -1;
        }
        fill(table, m.records, m.memos);
        // The table is closed before packing because packTable reads its files back from disk.
        xbase_close(table);
        written += packTable(out, std::string("own_") + m.name, base);
    }
    return written;
}

// The cast matters for bytes above 127: where char is signed they would be negative, which tolower
// does not accept.
std::string lower(std::string s) {
    for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Each table of the folder with the companions this flavour reads (names
// matched without regard to case).
int packSamples(const std::string &out, const std::string &samples) {
    DIR *d = ::opendir(samples.c_str());
    // A folder that cannot be opened counts as no samples, not as an error.
    if (!d) return 0;
    std::vector<std::string> names;
    while (dirent *e = ::readdir(d)) names.push_back(e->d_name);
    ::closedir(d);
    // Takes the first name in folder order with the same stem and one of the extensions, so the
    // order of the extensions sets no preference. They must be given in lower case, since only the
    // file's own extension is converted. A match that cannot be read ends the search with false.
    auto find = [&](const std::string &stem, const std::vector<std::string> &exts, Bytes &bytes) {
        for (const std::string &n : names) {
            const size_t dot = n.rfind('.');
            if (dot == std::string::npos || lower(n.substr(0, dot)) != lower(stem)) continue;
            for (const std::string &ext : exts)
                if (lower(n.substr(dot + 1)) == ext) return readFile(samples + "/" + n, bytes);
        }
        return false;
    };
    int written = 0;
    for (const std::string &n : names) {
        const size_t dot = n.rfind('.');
        if (dot == std::string::npos || lower(n.substr(dot + 1)) != "dbf") continue;
        const std::string stem = n.substr(0, dot);
        Bytes table, memo, index;
        if (!readFile(samples + "/" + n, table)) continue;
        const bool haveMemo = find(stem, {"fpt", "dbt"}, memo);
        // A memo that is too long is cut to fit, so its table still gives an input. A table that
        // is too long is not cut, and writeInput leaves it out.
        if (haveMemo && memo.size() > kMaxPart) memo.resize(kMaxPart);
        const bool haveIndex = find(stem, {xbase::kIndexExtension}, index);
        written += writeInput(out, "sample_" + stem, table, haveMemo ? &memo : nullptr,
                              haveIndex ? &index : nullptr);
    }
    return written;
}

} // namespace

// Exits with 2 on wrong usage and with 1 when the work folder or the tables made here fail. The
// samples never change the exit code.
int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIR [SAMPLES-DIR]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    ::mkdir(out.c_str(), 0755);
    // mkdtemp writes the final name into this array, and work points into it, so it must be
    // writable and outlive its use.
    char pattern[] = "/tmp/xbase-fuzz-seeds-XXXXXX";
    const char *work = ::mkdtemp(pattern);
    if (!work) return 1;
    const int own = makeOwnTables(out, work);
    std::error_code ignored;
    // The work folder is removed before the result is checked, so a failed run cleans up too. With
    // the error code argument a failed removal is not thrown as an exception.
    std::filesystem::remove_all(work, ignored);
    if (own <= 0) return 1;
    const int samples = argc > 2 ? packSamples(out, argv[2]) : 0;
    std::printf("xbase_fuzz_seeds: %d inputs of our own, %d from samples\n", own, samples);
    return 0;
}
