/* Case, comparison and search over the characters of a text, and the
 * tokenizer's position between its calls. */
#include "mbcs/case_and_search.h"

#include <cctype>
#include <cstring>

#include "mbcs/char_structure.h"

namespace rescomp {

namespace {

// Walks texts one whole character at a time, each step taking its length from mbcs_charLength, so
// the trail byte of a multibyte character is not mistaken for a letter or a delimiter. leadingRun
// and inSet measure runs of members or non-members, and mbcs_strpbrk and mbcs_strtok are built on
// those runs. The variable here is the tokenizer's one piece of state, shared by all callers, so
// two walks cannot be interleaved. It points into the caller's text, which must stay alive until
// the walk ends.
char *nextToken = nullptr; // where mbcs_strtok goes on

// The code a character is compared by: its byte, or its first two bytes.
int compareCode(const char *character, int length) {
    // The bytes 0x81 0x40 give 0x8140, while a lone 0x41 gives 0x41. A lead byte is non-zero here,
    // so a longer character's code is at least 0x100 and cannot equal a single byte's.
    int first = static_cast<unsigned char>(character[0]);
    if (length < 2) return first;
    return (first << 8) | static_cast<unsigned char>(character[1]);
}

bool inSet(const char *character, int length, const char *set) {
    int code = compareCode(character, length);
    // An empty set has no members, so mbcs_strspn then gives 0 and mbcs_strcspn the whole length.
    for (const char *member = set; *member; member += mbcs_charLength(member))
        if (compareCode(member, mbcs_charLength(member)) == code) return true;
    return false;
}

char *changeCase(char *text, bool upper) {
    if (!text) return text;
    for (char *at = text; *at;) {
        int length = mbcs_charLength(at);
        if (length == 1) {
            // toupper and tolower need a value in the unsigned char range; a negative char would
            // be undefined.
            int ch = static_cast<unsigned char>(*at);
            *at = static_cast<char>(upper ? std::toupper(ch) : std::tolower(ch));
        }
        at += length;
    }
    return text;
}

// Copies at most MBCS_COMPARED_BYTES bytes of text, terminated, and
// upper-cases the copy.
void upperCopy(char (&copy)[MBCS_COMPARED_BYTES + 1], const char *text) {
    size_t n = 0;
    while (n < MBCS_COMPARED_BYTES && text[n]) ++n;
    std::memcpy(copy, text, n);
    // The zero must be in place before mbcs_strupr, which walks until it meets one.
    copy[n] = '\0';
    mbcs_strupr(copy);
}

size_t leadingRun(const char *text, const char *set, bool members) {
    if (!text || !set) return 0;
    const char *at = text;
    while (*at) {
        int length = mbcs_charLength(at);
        if (inSet(at, length, set) != members) break;
        at += length;
    }
    return static_cast<size_t>(at - text);
}

} // namespace

char *mbcs_strlwr(char *text) { return changeCase(text, false); }
char *mbcs_strupr(char *text) { return changeCase(text, true); }

int mbcs_stricmp(const char *a, const char *b) {
    // A null text sorts below any other text, and two nulls are equal.
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    char left[MBCS_COMPARED_BYTES + 1];
    char right[MBCS_COMPARED_BYTES + 1];
    upperCopy(left, a);
    upperCopy(right, b);
    return std::strcmp(left, right);
}

const char *mbcs_strchr(const char *text, int code) {
    if (!text) return nullptr;
    const char *at = text;
    while (*at) {
        int length = mbcs_charLength(at);
        if (code != 0 && compareCode(at, length) == code) return at;
        at += length;
    }
    return code == 0 ? at : nullptr;
}

const char *mbcs_strrchr(const char *text, int code) {
    if (!text) return nullptr;
    const char *found = nullptr;
    const char *at = text;
    while (*at) {
        int length = mbcs_charLength(at);
        if (code != 0 && compareCode(at, length) == code) found = at;
        at += length;
    }
    return code == 0 ? at : found;
}

size_t mbcs_strspn(const char *text, const char *set) { return leadingRun(text, set, true); }
size_t mbcs_strcspn(const char *text, const char *set) { return leadingRun(text, set, false); }

const char *mbcs_strpbrk(const char *text, const char *set) {
    if (!text || !set) return nullptr;
    const char *at = text + mbcs_strcspn(text, set);
    return *at ? at : nullptr;
}

char *mbcs_strtok(char *text, const char *set) {
    if (text) nextToken = text;
    if (!nextToken || !set) return nullptr;
    char *start = nextToken + mbcs_strspn(nextToken, set);
    if (*start == '\0') {
        nextToken = nullptr;
        return nullptr;
    }
    char *end = start + mbcs_strcspn(start, set);
    if (*end == '\0') {
        nextToken = nullptr;
    } else {
        // The delimiter is measured before it is overwritten: afterwards its length would read as
        // 1, and a two-byte delimiter would leave its trail byte at the head of the next token.
        nextToken = end + mbcs_charLength(end);
        *end = '\0';
    }
    return start;
}

} // namespace rescomp
