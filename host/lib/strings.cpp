/* String functions the host exports. */
#include <cctype>
#include <cstring>

#include "host_control.h"

extern "C" {

APX_EXPORT char *strpspc(char *text) {
    if (!text) return text;
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
    return text;
}

// Equal bytes are passed over without folding; only a differing pair is
// folded, which gives the same answer as folding every pair.
APX_EXPORT int strcmpi(const char *left, const char *right) {
    if (!left || !right) return left == right ? 0 : (left ? 1 : -1);
    for (;; ++left, ++right) {
        unsigned char a = static_cast<unsigned char>(*left);
        unsigned char b = static_cast<unsigned char>(*right);
        if (a == b) {
            if (a == 0) return 0;
            continue;
        }
        int la = std::tolower(a);
        int lb = std::tolower(b);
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

} // extern "C"
