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

APX_EXPORT int strcmpi(const char *left, const char *right) {
    if (!left || !right) return left == right ? 0 : (left ? 1 : -1);
    for (;; ++left, ++right) {
        int a = std::tolower(static_cast<unsigned char>(*left));
        int b = std::tolower(static_cast<unsigned char>(*right));
        if (a != b) return a - b;
        if (a == 0) return 0;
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
