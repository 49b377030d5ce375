/* Copies of names and texts for the statement trees, upper-cased with the
 * host's strupr where the tree keeps names in upper case. */
#include "sql/tree_text.h"

#include <cstring>

#include "apx_allocator.h"
#include "apx_string.h"

namespace {

char *copyBytes(const char *text, size_t length) {
    char *copy = static_cast<char *>(dlmSystem_apxMalloc(length + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

} // namespace

char *copyText(const char *text) {
    if (!text) return nullptr;
    return copyBytes(text, std::strlen(text));
}

char *copyUpperName(const char *name, size_t maxBytes) {
    if (!name) return nullptr;
    size_t length = std::strlen(name);
    if (maxBytes != 0 && length > maxBytes) length = maxBytes;
    char *copy = copyBytes(name, length);
    if (copy) strupr(copy);
    return copy;
}
