/* compiler_support_bench: the compiler's sort on 60,000 directory entries
 * of 32 bytes (random ids; ascending ids; random ids with 1% repeated)
 * against std::sort with the same compare function, and the expansion of a
 * response file of 60,000 words against reading and splitting it with the
 * standard library, all in the same run. Prints each side's best time of
 * several rounds and the ratio compiler / reference; the sorted orders are
 * checked to be ascending so both sides do the same work. */
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/arg_vectors.h"
#include "host_control.h"
#include "support/message_buffer.h"
#include "support/sort.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kEntries = 60000;
constexpr size_t kWords = 60000;
constexpr int kRounds = 7;

// A resource directory entry's shape: id, type, offset, size and padding.
struct DirectoryEntry {
    int32_t id;
    uint32_t type;
    uint32_t offset;
    uint32_t size;
    uint8_t rest[16];
};
static_assert(sizeof(DirectoryEntry) == 32);

// The resource writer's kind of compare: by id, ties as 1 (never equal).
int compareEntries(const void *a, const void *b, void *) {
    return static_cast<const DirectoryEntry *>(a)->id < static_cast<const DirectoryEntry *>(b)->id ? -1 : 1;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "compiler_support_bench: %s\n", what);
    std::exit(1);
}

// Takes the generator by reference, so filling the ids and picking the repeats draw from one
// sequence. Any kind other than "ascending" gets random ids, masked to 31 bits so that they stay
// non-negative as int32_t.
std::vector<DirectoryEntry> makeEntries(const char *kind, std::mt19937 &random) {
    std::vector<DirectoryEntry> entries(kEntries);
    for (size_t k = 0; k < kEntries; ++k) {
        DirectoryEntry &e = entries[k];
        std::memset(&e, 0, sizeof e);
        e.offset = static_cast<uint32_t>(k * 64);
        e.size = 64;
        if (std::strcmp(kind, "ascending") == 0)
            e.id = static_cast<int32_t>(k);
        else
            e.id = static_cast<int32_t>(random() & 0x7FFFFFFF);
    }
    // Makes 60000 / 100 = 600 assignments, each copying the id of one randomly picked entry to
    // another pick. Picks may coincide, so the share of repeats is approximate.
    if (std::strcmp(kind, "1% repeated") == 0)
        for (size_t k = 0; k < kEntries / 100; ++k)
            entries[random() % kEntries].id = entries[random() % kEntries].id;
    return entries;
}

// Equal neighbours pass, which the repeated ids need.
bool ascending(const std::vector<DirectoryEntry> &entries) {
    for (size_t k = 1; k < entries.size(); ++k)
        if (entries[k - 1].id > entries[k].id) return false;
    return true;
}

void benchSort(const char *kind) {
    // The fixed seed gives the same entries on every run, so figures from different runs compare
    // equal work.
    std::mt19937 random(2131);
    const std::vector<DirectoryEntry> input = makeEntries(kind, random);
    double ours = 1e30, reference = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<DirectoryEntry> a = input, b = input;
        Clock::time_point start = Clock::now();
        // The second argument addresses the last element itself, not one past it as std::sort
        // takes, hence back() rather than end().
        rescomp::sort_quick(&a.front(), &a.back(), sizeof(DirectoryEntry), compareEntries, nullptr);
        ours = std::min(ours, secondsSince(start));
        start = Clock::now();
        std::sort(b.begin(), b.end(), [](const DirectoryEntry &x, const DirectoryEntry &y) {
            return compareEntries(&x, &y, nullptr) < 0;
        });
        reference = std::min(reference, secondsSince(start));
        if (!ascending(a) || !ascending(b)) fail("a sort left entries out of order");
    }
    std::printf("sort %-12s  sort_quick %8.3f ms  std::sort %8.3f ms  ratio %.2f\n", kind, ours * 1e3,
                reference * 1e3, ours / reference);
}

void benchExpansion() {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/argsbenchXXXXXX";
    if (!::mkdtemp(pattern)) fail("no temporary directory");
    std::string path = std::string(pattern) + "/words.rsp";
    {
        // The inner scope closes the stream, which flushes the file before the first round reads
        // it.
        std::ofstream out(path);
        for (size_t k = 0; k < kWords; ++k) {
            // Cycles through three shapes: k = 0 gives -dNAME0, k = 1 gives -iinclude/dir1 and k =
            // 2 gives "file name 2.r" in quotes. The spaces in the third make both sides honour
            // quoting; splitting on blanks alone would yield too many words.
            out << (k % 3 == 0   ? "-dNAME"
                    : k % 3 == 1 ? "-iinclude/dir"
                                 : "\"file name ")
                << k << (k % 3 == 2 ? ".r\"" : "");
            out << (k % 8 == 7 ? "\n" : " ");
        }
    }
    std::string argument = "@" + path;
    // Points into the buffer of argument, which must stay alive and unchanged through all rounds.
    char *vector[] = {const_cast<char *>("mkres"), argument.data(), nullptr};
    double ours = 1e30, reference = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        Clock::time_point start = Clock::now();
        int count = 0;
        char **words = rescomp::args_expand(nullptr, 2, vector, &count);
        ours = std::min(ours, secondsSince(start));
        // The extra one is the program name "mkres", which is kept ahead of the 60,000 words of
        // the file.
        if (!words || count != static_cast<int>(kWords) + 1) fail("the expansion lost words");
        rescomp::args_freeList(rescomp::args_allocationsOf(words, count));

        start = Clock::now();
        std::ifstream in(path);
        std::vector<std::string> plain{"mkres"};
        std::string line;
        while (std::getline(in, line)) {
            std::string word;
            bool quoted = false;
            for (char c : line) {
                // Quotes toggle the state and are dropped, so blanks between them join the word.
                if (c == '"')
                    quoted = !quoted;
                else if (!quoted && (c == ' ' || c == '\t')) {
                    if (!word.empty()) plain.push_back(word);
                    word.clear();
                } else
                    word += c;
            }
            // getline strips the newline, so a line's last word may have no separator after it and
            // is stored here.
            if (!word.empty()) plain.push_back(word);
        }
        reference = std::min(reference, secondsSince(start));
        if (plain.size() != kWords + 1) fail("the reference lost words");
    }
    std::printf("expand %zu words  args_expand %8.3f ms  ifstream+split %8.3f ms  ratio %.2f\n", kWords,
                ours * 1e3, reference * 1e3, ours / reference);
    // The file goes first because rmdir removes only an empty directory.
    std::remove(path.c_str());
    ::rmdir(pattern);
}

} // namespace

int main() {
    host::setAllocatorLedger(false);
    for (const char *kind : {"random", "ascending", "1% repeated"}) benchSort(kind);
    benchExpansion();
    rescomp::messageBufferReset();
    return 0;
}
