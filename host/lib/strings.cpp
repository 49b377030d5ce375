/* String functions the host exports, its newline character (the data
 * item textNLCharacterP), and its 32-bit hash of a text
 * (apxResource_generateHashValue, FNV-1a over the text's bytes). */
#include <cctype>
#include <cstdint>
#include <cstring>

#include "host_control.h"

namespace {
char hostNewline = '\n';
} // namespace

extern "C" {

APX_EXPORT char *textNLCharacterP = &hostNewline;

APX_EXPORT char *strpspc(char *text) {
    if (!text) return text;
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
    return text;
}

namespace {

// The C runtime's lower-case fold of one byte. With glibc the table that
// tolower reads is taken once per comparison rather than once per byte.
struct LowerCase {
#ifdef __GLIBC__
    const int32_t *table = *__ctype_tolower_loc();
    int operator()(unsigned char c) const { return table[c]; }
#else
    int operator()(unsigned char c) const { return std::tolower(c); }
#endif
};

} // namespace

// Equal bytes are passed over without folding; only a differing pair is
// folded, which gives the same answer as folding every pair.
APX_EXPORT int strcmpi(const char *left, const char *right) {
    if (!left || !right) return left == right ? 0 : (left ? 1 : -1);
    const LowerCase lower;
    for (;; ++left, ++right) {
        unsigned char a = static_cast<unsigned char>(*left);
        unsigned char b = static_cast<unsigned char>(*right);
        if (a == b) {
            if (a == 0) return 0;
            continue;
        }
        int la = lower(a);
        int lb = lower(b);
        if (la != lb) return la - lb;
    }
}

APX_EXPORT char *strupr(char *text) {
    for (char *p = text; p && *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return text;
}

APX_EXPORT char *strlwr(char *text) {
    for (char *p = text; p && *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return text;
}

APX_EXPORT int apxResource_generateHashValue(uint32_t *hash, const char *text, int flags) {
    const uint32_t kOffsetBasis = 2166136261u;
    const uint32_t kPrime = 16777619u;
    if (hash) *hash = 0;
    if (!hash || !text) return APX_MISSING_ARGUMENT;
    if (flags != 0) return APX_ERROR;
    uint32_t value = kOffsetBasis;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        value ^= *p;
        value *= kPrime;
    }
    *hash = value;
    return APX_SUCCESS;
}

} // extern "C"
