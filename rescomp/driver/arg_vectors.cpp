/* Argument expansion: the environment's words, response files read line
 * by line (lines of any length), the word splitter with its quoting rules,
 * the allocation list and the vector built from the word list. */
#include "driver/arg_vectors.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/file_open.h"
#include "support/message_buffer.h"
#include "support/runtime_heap.h"

namespace rescomp {

namespace {

// The text of a word belongs to a recorded block, to the caller's vector or to a literal, so
// freeing a node leaves the word usable.
struct WordNode {
    WordNode *next;
    char *word;
};

// One expansion under way.
struct Expansion {
    WordNode *first = nullptr;
    WordNode *last = nullptr;
    int count = 0;
    int nesting = 0;
    ArgsAllocation *allocations = nullptr;
};

bool outOfMemory() {
    messageBufferAppend("%s", "Insufficient memory for processing arguments.\n");
    return false;
}

// Takes the block over at once: without memory for a node it is freed here, so callers must not
// free it after false.
bool record(Expansion &x, void *block) {
    auto *node = static_cast<ArgsAllocation *>(runtimeAllocate(sizeof(ArgsAllocation)));
    if (!node) {
        runtimeFree(block);
        return outOfMemory();
    }
    node->block = block;
    node->next = x.allocations;
    x.allocations = node;
    return true;
}

bool addWord(Expansion &x, char *word) {
    auto *node = static_cast<WordNode *>(runtimeAllocate(sizeof(WordNode)));
    if (!node) return outOfMemory();
    node->next = nullptr;
    node->word = word;
    (x.last ? x.last->next : x.first) = node;
    x.last = node;
    ++x.count;
    return true;
}

void freeWords(Expansion &x) {
    while (x.first) {
        WordNode *next = x.first->next;
        runtimeFree(x.first);
        x.first = next;
    }
    x.last = nullptr;
}

// A recorded copy of length bytes of text, or null (message printed).
char *recordedCopy(Expansion &x, const char *text, size_t length) {
    auto *copy = static_cast<char *>(runtimeAllocate(length + 1));
    if (!copy) {
        outOfMemory();
        return nullptr;
    }
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return record(x, copy) ? copy : nullptr;
}

bool readResponseFile(Expansion &x, const char *name);

// Splits a recorded text into words in place.
bool splitWords(Expansion &x, char *text) {
    // Writing in place works because each step writes at most one character for the one or two it
    // reads, so write never passes read. The text a\"b "c d" gives the words a"b and c d.
    char *read = text;
    while (*read) {
        char *start = read; // the word is written over its own text
        char *write = read;
        bool quoted = false;
        while (*read) {
            char c = *read;
            // A newline ends the word even inside quotes, and the next word starts unquoted.
            if (c == '\n') {
                ++read;
                break;
            }
            if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
                ++read;
                break;
            }
            // A backslash is special only directly before a quote; elsewhere it is kept, so C:\dir
            // stays as it is.
            if (c == '\\' && read[1] == '"') {
                *write++ = '"';
                read += 2;
            } else if (c == '"') {
                quoted = !quoted;
                ++read;
            } else {
                *write++ = c;
                ++read;
            }
        }
        // Extra blanks and a bare "" both come out empty here and add no word.
        bool empty = write == start;
        *write = '\0';
        if (empty) continue;
        // Tested after the quotes are removed, so a quoted "@name" is a response file too.
        if (start[0] == '@') {
            if (!readResponseFile(x, start + 1)) return false;
        } else if (!addWord(x, start)) {
            return false;
        }
    }
    return true;
}

// Reads one line of any length into a C-runtime block; false at the end
// of the file (line null) or without memory (line null, *failed set).
bool readLine(FILE *file, char *&line, size_t &length, bool &failed) {
    size_t capacity = 0;
    line = nullptr;
    length = 0;
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        // Keeps room for this character and the final null: with 128 bytes, index 126 is the last
        // one filled before the block grows to 256.
        if (length + 2 > capacity) {
            size_t grown = capacity ? capacity * 2 : 128;
            auto *bigger = static_cast<char *>(runtimeReallocate(line, grown));
            if (!bigger) {
                runtimeFree(line);
                line = nullptr;
                failed = true;
                return false;
            }
            line = bigger;
            capacity = grown;
        }
        line[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    // Null here means that not one character was left; a last line without a newline is still
    // returned.
    if (!line) return false;
    line[length] = '\0';
    return true;
}

struct FileCloser {
    FILE *file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

bool readResponseFile(Expansion &x, const char *name) {
    // A file named in the arguments or the variable is level 1, so a fourth level is refused,
    // which also stops a file that names itself. Failures leave the count raised, since each one
    // abandons the whole expansion.
    if (++x.nesting > ARGS_MAX_NESTING) {
        messageBufferAppend("Response file nest level exceeded (%d).\n", ARGS_MAX_NESTING);
        return false;
    }
    FileCloser input{file_open(name, "r")};
    if (!input.file) {
        messageBufferAppend("Can't open response file -> \"@%s\"\n", name);
        return false;
    }
    char *line = nullptr;
    size_t length = 0;
    bool failed = false;
    while (readLine(input.file, line, length, failed)) {
        size_t content = length;
        while (content > 0 && (line[content - 1] == '\n' || line[content - 1] == '\r')) --content;
        if (content == 0) {
            runtimeFree(line);
            continue;
        }
        // A line beginning with @ is one file name to its end, blanks included; an @ word later in
        // a line ends at an unquoted blank. The line can be freed after the call because the
        // nested words lie in the nested file's own blocks.
        if (line[0] == '@') {
            line[content] = '\0';
            bool nested = readResponseFile(x, line + 1);
            runtimeFree(line);
            if (!nested) return false;
            continue;
        }
        // Once recorded, the line belongs to the list and its words point into it, so it is not
        // freed here even when splitting fails.
        if (!record(x, line) || !splitWords(x, line)) return false;
    }
    // readLine returns false alike for the end of the file, a read error and lack of memory; they
    // are told apart here.
    if (failed) return outOfMemory();
    if (std::ferror(input.file)) {
        messageBufferAppend("Can't open response file -> \"@%s\"\n", name);
        return false;
    }
    --x.nesting;
    return true;
}

bool collect(Expansion &x, const char *variable, int count, char **vector) {
    const char *program = count > 0 && vector && vector[0] ? vector[0] : "mkres";
    if (!addWord(x, const_cast<char *>(program))) return false;
    const char *value = variable ? std::getenv(variable) : nullptr;
    if (value) {
        // splitWords writes into its text, and the string getenv returns must not be modified.
        char *copy = recordedCopy(x, value, std::strlen(value));
        if (!copy || !splitWords(x, copy)) return false;
    }
    // These arguments are neither split nor copied: one with blanks stays one word, and the
    // caller's strings must outlive the new vector.
    for (int k = 1; k < count && vector && vector[k]; ++k) {
        if (vector[k][0] == '@') {
            if (!readResponseFile(x, vector[k] + 1)) return false;
        } else if (!addWord(x, vector[k])) {
            return false;
        }
    }
    return true;
}

} // namespace

char **args_expand(const char *variable, int count, char **vector, int *newCount) {
    Expansion x;
    bool collected = collect(x, variable, count, vector);
    char **result = nullptr;
    if (collected) {
        result = static_cast<char **>(runtimeAllocate((static_cast<size_t>(x.count) + 2) * sizeof(char *)));
        if (!result) outOfMemory();
        // Recorded before the list head is stored below, so that the list also frees the vector.
        // On failure record has already freed it.
        if (result && !record(x, result)) result = nullptr;
    }
    if (!result) {
        freeWords(x);
        args_freeList(x.allocations);
        return nullptr;
    }
    int k = 0;
    for (WordNode *node = x.first; node; node = node->next) result[k++] = node->word;
    result[k] = nullptr;
    // With three words, result[3] is the null and result[4] this head.
    result[k + 1] = reinterpret_cast<char *>(x.allocations);
    freeWords(x);
    if (newCount) *newCount = x.count;
    return result;
}

char **args_expandWrapper(const char *variable, int count, char **vector, int *newCount) {
    return args_expand(variable, count, vector, newCount);
}

// count must be the one args_expand returned, or another slot is read as the list head.
ArgsAllocation *args_allocationsOf(char **vector, int count) {
    return vector ? reinterpret_cast<ArgsAllocation *>(vector[count + 1]) : nullptr;
}

// The vector is one of the blocks, so neither it nor its recorded words may be used afterwards.
void args_freeList(ArgsAllocation *list) {
    while (list) {
        ArgsAllocation *next = list->next;
        runtimeFree(list->block);
        runtimeFree(list);
        list = next;
    }
}

void args_printBanner(const char *programPath, const char *text) {
    char name[80];
    std::snprintf(name, sizeof name, "%s", programPath ? programPath : "");
    // Cutting at the parenthesis first keeps a dot inside it from counting as the last:
    // mkres.x(1.2) prints as mkres.
    if (char *paren = std::strchr(name, '(')) *paren = '\0';
    if (char *dot = std::strrchr(name, '.')) *dot = '\0';
    messageBufferAppend("%s %s\n", text ? text : "", name);
}

} // namespace rescomp
