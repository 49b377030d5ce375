// Tag names (see tag_name.h).
#include "tag_name.h"

namespace xbase::index {
namespace {

// Checks, normalises and compares tag names using ASCII ranges only, so the result does not depend
// on the locale. Names read from bytes are trimmed but not validated; that is left to
// isValidTagName.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

bool isValidTagName(std::string_view name) {
    if (name.empty() || name.size() > kMaxTagNameLength) return false;
    if (name[0] >= '0' && name[0] <= '9') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string upperTagName(std::string_view name) {
    std::string out(name);
    for (char &c : out) c = upper(c);
    return out;
}

std::string tagNameFromBytes(std::span<const uint8_t> bytes) {
    std::string name;
    for (uint8_t b : bytes) {
        // A name that fills its whole field needs no NUL; the loop then ends with the span.
        if (b == 0) break;
        name += static_cast<char>(b);
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

bool sameTagName(std::string_view a, std::string_view b) {
    // Blanks count here, so a padded name differs from its trimmed form.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

} // namespace xbase::index
