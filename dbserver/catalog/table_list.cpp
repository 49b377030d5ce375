/* Listing the catalog's tables. */
#include "catalog/table_list.h"

#include <cstring>

#include "apxapi.h"
#include "catalog/catalog_layout.h"
#include "catalog/catalog_tables.h"
#include "table/field_access.h"

namespace {

// Walks the table catalog once and packs the names of its undeleted rows into one growing
// host-heap block, which passes to the caller only on success. Names "AB" and "C" give AB, NUL, C,
// NUL, NUL, so byteCount is 6; with no live row it is 1.
constexpr size_t kFirstSize = 776;
constexpr size_t kGrowth = 155;

struct NameBuffer {
    char *bytes = nullptr;
    size_t size = 0;
    size_t used = 0;

    bool append(const char *text, size_t n) {
        while (used + n > size) {
            // With 770 bytes used, 10 more exceed 776, so the block grows to 931. A failed growth
            // leaves the old block in bytes for listTables to free.
            auto *grown = static_cast<char *>(dlmSystem_apxRealloc(bytes, size + kGrowth));
            if (!grown) return false;
            bytes = grown;
            size += kGrowth;
        }
        std::memcpy(bytes + used, text, n);
        used += n;
        return true;
    }
};

} // namespace

int32_t listTables(char **buffer, int32_t *byteCount, int32_t *rowCount) {
    XbaseTable *table = tableCatalog();
    if (!buffer || !byteCount || !table) return STATUS_FAILURE;
    NameBuffer names;
    names.bytes = static_cast<char *>(dlmSystem_apxCalloc(1, kFirstSize));
    if (!names.bytes) return STATUS_FAILURE;
    names.size = kFirstSize;

    int32_t rows = 0;
    xbase_selectTag(table, nullptr);
    int answer = xbase_top(table);
    while (answer == 0) {
        if (!xbase_deleted(table)) {
            char name[kTableNameWidth + 1];
            readFieldText(table, kFieldTable, name, sizeof name, true);
            // Leaves answer at 0, which sends the check after the loop down its failure path.
            if (!names.append(name, std::strlen(name) + 1)) break;
            ++rows;
        }
        answer = xbase_skip(table, 1);
    }
    if (answer != XBASE_EOF || !names.append("", 1)) {
        dlmSystem_apxFree(names.bytes);
        return STATUS_FAILURE;
    }
    *buffer = names.bytes;
    *byteCount = static_cast<int32_t>(names.used);
    if (rowCount) *rowCount = rows;
    return STATUS_OK;
}
