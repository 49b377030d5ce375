/* Creating, filling from the catalog and releasing result sets, and the
 * packing of type words and sizes. */
#include "sql/result_set.h"

#include <cstring>

#include "apxapi.h"
#include "catalog/catalog_lookup.h"
#include "sql/tree_nodes.h"

namespace {

// Builds a result set as a header plus one block that holds four parallel arrays: values, names,
// type words and sizes, all indexed by column. A new set is zero-filled; its names, types and
// sizes are stored next, and the value texts follow with each fetched row. Names and values are
// separate heap strings owned by the set, so they are released before the block that holds their
// pointers. The pack and unpack helpers define how type words and sizes are read and written. The
// limit of 32767 is the largest count the header's int16_t can hold.
constexpr int32_t kMaxColumns = 32767;

// Rounds up to the next multiple: 30 with alignment 4 gives 33 / 4 * 4 = 32, and 32 stays 32.
size_t alignUp(size_t offset, size_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

} // namespace

ResultSet *newResultSet(int32_t n) {
    if (n < 0 || n > kMaxColumns) return nullptr;
    auto *set = static_cast<ResultSet *>(dlmSystem_apxCalloc(1, sizeof(ResultSet)));
    if (!set) return nullptr;
    size_t count = static_cast<size_t>(n);
    size_t valuesAt = 0;
    size_t namesAt = valuesAt + count * sizeof(char *);
    size_t typesAt = alignUp(namesAt + count * sizeof(char *), 2);
    // For three columns with 4-byte pointers, names start at 12, types at 24 and sizes at 32, so
    // 44 bytes are needed and 54 are taken. With 8-byte pointers the starts are 24, 48 and 56, and
    // the 68 bytes needed replace the 54.
    size_t sizesAt = alignUp(typesAt + count * sizeof(uint16_t), 4);
    // 16n + 6 bytes hold the arrays with 4-byte pointers; wider pointers
    // (a 64-bit tool build) need the arrays' own size.
    size_t needed = sizesAt + count * sizeof(int32_t);
    size_t blockSize = 16 * count + 6;
    if (blockSize < needed) blockSize = needed;
    // The zero fill makes every name and value null, which lets freeResultSet take a set that was
    // only partly filled.
    auto *block = static_cast<uint8_t *>(dlmSystem_apxCalloc(1, blockSize));
    if (!block) {
        dlmSystem_apxFree(set);
        return nullptr;
    }
    set->count = static_cast<int16_t>(n);
    set->values = reinterpret_cast<char **>(block + valuesAt);
    set->names = reinterpret_cast<char **>(block + namesAt);
    set->types = reinterpret_cast<uint16_t *>(block + typesAt);
    set->sizes = reinterpret_cast<int32_t *>(block + sizesAt);
    set->spare = block + sizesAt + count * sizeof(int32_t);
    set->block = block;
    return set;
}

void freeResultSet(ResultSet *set) {
    if (!set) return;
    // The strings go first, because the arrays that point to them lie inside the block.
    for (int32_t i = 0; i < set->count; ++i) {
        dlmSystem_apxFree(set->names[i]);
        dlmSystem_apxFree(set->values[i]);
    }
    dlmSystem_apxFree(set->block);
    dlmSystem_apxFree(set);
}

int32_t setResultColumn(ResultSet *set, int32_t i, const ColumnInfo *column, int copyName) {
    if (!set || !column || i < 0 || i >= set->count) return STATUS_FAILURE;
    if (copyName) {
        // The catalog name may fill its array without a terminator, so its length is bounded and
        // the local copy has one byte more.
        char name[sizeof column->name + 1];
        size_t n = strnlen(column->name, sizeof column->name);
        std::memcpy(name, column->name, n);
        name[n] = '\0';
        char *copy = dupString(name);
        if (!copy) return STATUS_FAILURE;
        // The old name is released only after the copy succeeded; when memory runs out the entry
        // is unchanged.
        dlmSystem_apxFree(set->names[i]);
        set->names[i] = copy;
    }
    packTypeNullable(&set->types[i], column->type, column->nullsOk);
    // Numbers pack width and decimals together: width 10 with 2 decimals gives 10 * 256 + 2 =
    // 2562. Other types store the plain width, so a size can be read only with its type.
    if (column->type == VALUE_DECIMAL || column->type == VALUE_INTEGER)
        packWidthDecimals(&set->sizes[i], column->width, column->decimals);
    else
        set->sizes[i] = column->width;
    return STATUS_OK;
}

int32_t lookupTableInfo(TableInfo *out, const char *owner, const char *table) {
    return findTable(out, owner, table);
}

int32_t lookupColumnAt(ColumnInfo *out, const char *owner, const char *table, int32_t position) {
    return findColumnByPosition(out, owner, table, position);
}

char *dupString(const char *text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    auto *copy = static_cast<char *>(dlmSystem_apxMalloc(n + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, n + 1);
    return copy;
}

void packTypeNullable(uint16_t *out, int32_t type, int32_t nullable) {
    if (!out) return;
    *out = static_cast<uint16_t>((static_cast<uint32_t>(type) & 0x7FFF) | (nullable ? kNullableBit : 0));
}

// Either output may be null when the caller wants just the other half.
void unpackTypeNullable(int32_t *type, int32_t *nullable, uint16_t word) {
    if (type) *type = word & 0x7FFF;
    if (nullable) *nullable = (word & kNullableBit) ? 1 : 0;
}

// Each part keeps only its low 8 bits, so a width of 300 would be stored as 44.
void packWidthDecimals(int32_t *out, int32_t width, int32_t decimals) {
    if (!out) return;
    *out = ((width & 0xFF) << 8) | (decimals & 0xFF);
}

// The high part comes back still in its upper byte: 2562 gives 2560 and 2, not 10 and 2. Both
// outputs are required, otherwise neither is written.
void unpackWidthDecimals(int32_t *high, int32_t *low, int32_t packed) {
    if (!high || !low) return;
    *high = packed & 0xFF00;
    *low = packed & 0xFF;
}
