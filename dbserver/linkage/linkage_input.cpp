/* The key text and work-file name checks of sub-request 2. */
#include "linkage/linkage_input.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "apxapi.h"
#include "catalog/catalog_layout.h"

namespace {

constexpr size_t kMaxKeyDigits = 10;
constexpr size_t kMaxWorkFileName = 64;

bool isCatalogName(const char *name) {
    const char *dot = std::strrchr(name, '.');
    size_t base = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    for (const char *catalog : {kTableCatalogName, kColumnCatalogName, kIndexCatalogName}) {
        if (base == std::strlen(catalog) && strncasecmp(name, catalog, base) == 0) return true;
    }
    return false;
}

} // namespace

bool readIntegerKeyText(const char *text, char *out, size_t size) {
    if (!text || !out || size < kMaxKeyDigits + 3) return false;
    const char *p = text;
    while (*p == ' ') ++p;
    size_t n = 0;
    if (*p == '-' || *p == '+') out[n++] = *p++;
    size_t digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (++digits > kMaxKeyDigits) return false;
        out[n++] = *p++;
    }
    while (*p == ' ') ++p;
    out[n] = '\0';
    return digits > 0 && *p == '\0';
}

bool isPlainWorkFileName(const char *name) {
    if (!name) return false;
    size_t length = strnlen(name, kMaxWorkFileName + 1);
    if (length == 0 || length > kMaxWorkFileName) return false;
    bool onlyBlanksOrDots = true;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\' || c == ':' || c < 0x20) return false;
        if (c != ' ' && c != '.') onlyBlanksOrDots = false;
    }
    if (onlyBlanksOrDots || std::strstr(name, "..")) return false;
    return !isCatalogName(name);
}
