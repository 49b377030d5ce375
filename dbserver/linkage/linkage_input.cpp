/* The key text and work-file name checks of sub-request 2. */
#include "linkage/linkage_input.h"

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "apxapi.h"
#include "catalog/catalog_layout.h"
#include "catalog/catalog_lookup.h"
#include "catalog/catalog_tables.h"
#include "table/field_access.h"

namespace {

// Holds the checks on caller-supplied text: a link key must be a plain integer, and a work-file
// name must stay a simple name that hits neither the catalog's own files nor a catalog table's
// data file. The first two checks look at the text alone, while the last one walks the catalog and
// resolves its tables to paths.
constexpr size_t kMaxKeyDigits = 10;
constexpr size_t kMaxWorkFileName = 64;

bool isCatalogName(const char *name) {
    const char *dot = std::strrchr(name, '.');
    // Only the part before the last dot is compared, without regard to case, so a catalog's name
    // is refused with any extension.
    size_t base = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    for (const char *catalog : {kTableCatalogName, kColumnCatalogName, kIndexCatalogName}) {
        if (base == std::strlen(catalog) && strncasecmp(name, catalog, base) == 0) return true;
    }
    return false;
}

// A data-file path without its ".dbf" extension, which the engine adds to
// a name that has none.
std::string withoutDbfExtension(const char *path) {
    std::string text(path);
    // A path that is nothing but ".dbf" is kept whole.
    if (text.size() > 4 && strcasecmp(text.c_str() + text.size() - 4, ".dbf") == 0) text.resize(text.size() - 4);
    return text;
}

} // namespace

bool readIntegerKeyText(const char *text, char *out, size_t size) {
    // The longest result is a sign, 10 digits and a NUL, 12 bytes, and 13 are asked for. Use out
    // only when the answer is true, as a refused text may leave it partly written.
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
    // " -42 " gives "-42"; "4 2", "+" and a blank text are refused.
    return digits > 0 && *p == '\0';
}

bool isPlainWorkFileName(const char *name) {
    if (!name) return false;
    size_t length = strnlen(name, kMaxWorkFileName + 1);
    if (length == 0 || length > kMaxWorkFileName) return false;
    bool onlyBlanksOrDots = true;
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, so that bytes from 0x80 up do not turn negative and fail the control-character
        // test.
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\' || c == ':' || c < 0x20) return false;
        if (c != ' ' && c != '.') onlyBlanksOrDots = false;
    }
    if (onlyBlanksOrDots || std::strstr(name, "..")) return false;
    return !isCatalogName(name);
}

bool isCatalogTableFile(const char *path) {
    XbaseTable *catalog = tableCatalog();
    if (!path || !catalog) return false;
    // Owner and name of every live row first: resolving moves the catalog.
    std::vector<std::pair<std::string, std::string>> tables;
    xbase_selectTag(catalog, nullptr);
    for (int answer = xbase_top(catalog); answer == 0; answer = xbase_skip(catalog, 1)) {
        if (xbase_deleted(catalog)) continue;
        char owner[16], name[64];
        if (readFieldText(catalog, kFieldCreator, owner, sizeof owner, true) &&
            readFieldText(catalog, kFieldTable, name, sizeof name, true))
            tables.emplace_back(owner, name);
    }
    const std::string target = withoutDbfExtension(path);
    for (const auto &[owner, name] : tables) {
        char tablePath[kTablePathSize], alias[kTablePathSize];
        // A row that does not resolve to a path cannot match and is passed over.
        if (resolveTable(tablePath, alias, owner.c_str(), name.c_str()) != 0) continue;
        if (strcasecmp(withoutDbfExtension(tablePath).c_str(), target.c_str()) == 0) return true;
    }
    return false;
}
