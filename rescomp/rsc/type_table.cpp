/* The type table: one row per resource class with its entry array and
 * alias table, filled by the resource statements; at the finish each
 * row's entries are sorted, checked for duplicates and written, then the
 * type list, and the header is patched with where the list is. The alias
 * part, the tie rule and the duplicate test follow the file's layout,
 * fixed when the table is created. */
#include <cstring>

#include "apx_resource.h"
#include "base/compile_exit.h"
#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "rsc/alias_tables.h"
#include "rsc/rsc_writer.h"
#include "support/message_buffer.h"
#include "support/runtime_heap.h"
#include "support/sort.h"

namespace rescomp {

namespace {

// Rows are held by pointer, so the row that addType hands out keeps its address when the pointer
// array is reallocated. The rows from 0 to count - 1 are in use, in the order they were added,
// which is also the order of the written type list.
struct TypeTable {
    RscTypeRow **rows; // null until created; each row allocated on its own
    int count;
    int capacity;
    bool format0; // the file's layout
    // Row for rsc::kDataDefType, remembered by rscTypes_dataDefRow; the table's rows own it, so it
    // is not freed through this pointer.
    RscTypeRow *dataDefRow;
};

TypeTable table = {nullptr, 0, 0, false, nullptr};

const char kNoResource[] = "There must be at least 1 resource defined. Aborted.\n";

// Copies the reference out of the entry's alias bytes instead of casting their address, which
// would depend on alignment and type punning. It has a meaning only when the layout is not format
// 0, because format 0 keeps the alias text itself in those bytes.
rsc::AliasRef aliasRefOf(const rsc::DirEntry &entry) {
    rsc::AliasRef ref;
    std::memcpy(&ref, entry.alias, sizeof ref);
    return ref;
}

// A type-id byte as the duplicate line shows it: NUL and control bytes
// would end or garble the message, so they show as '.'.
char shownTypeByte(uint32_t typeId, int shift) {
    auto byte = static_cast<unsigned char>(typeId >> shift);
    return byte < 0x20 || byte == 0x7F ? '.' : static_cast<char>(byte);
}

// Comparing the whole field works because addTypeEntry zeroes the entry first, so the bytes after
// a short alias are equal too. Two entries without an alias count as the same.
bool sameFormat0Alias(const rsc::DirEntry &a, const rsc::DirEntry &b) {
    return std::memcmp(a.alias, b.alias, sizeof a.alias) == 0;
}

// Index 0 means no alias: two entries without one match, and one with an alias does not match one
// without. Equal hash and length are just a quick filter, since different texts can share both, so
// the stored texts decide. A text that cannot be found counts as different.
bool sameAliasRef(const RscTypeRow &row, const rsc::DirEntry &a, const rsc::DirEntry &b) {
    rsc::AliasRef refA = aliasRefOf(a), refB = aliasRefOf(b);
    bool aliasA = refA.index != 0, aliasB = refB.index != 0;
    if (!aliasA || !aliasB) return !aliasA && !aliasB;
    if (refA.hash != refB.hash || refA.length != refB.length) return false;
    const char *textA = aliasTable_find(row, refA.hash, a.resourceId);
    const char *textB = aliasTable_find(row, refB.hash, b.resourceId);
    return textA && textB && std::strcmp(textA, textB) == 0;
}

void printDuplicate(const RscTypeRow &row, const rsc::DirEntry &entry) {
    // The extra zero byte ends an alias that fills the whole field, which is stored without a
    // terminator.
    char format0Alias[RSC_FORMAT0_ALIAS + 1] = {};
    const char *alias = nullptr;
    if (table.format0) {
        std::memcpy(format0Alias, entry.alias, RSC_FORMAT0_ALIAS);
        if (format0Alias[0]) alias = format0Alias;
    } else if (aliasRefOf(entry).index != 0) {
        alias = aliasTable_find(row, aliasRefOf(entry).hash, entry.resourceId);
    }
    // The identifier is shown from its high byte down: 0x41420001 prints as 'AB..', because the
    // two low bytes are control values.
    uint32_t id = row.list.typeId;
    messageBufferAppend("### Duplicate-> TypeId ('%c%c%c%c'), RscId (%ld, 0x%08X), alias=(%s) \n",
                        shownTypeByte(id, 24), shownTypeByte(id, 16), shownTypeByte(id, 8),
                        shownTypeByte(id, 0), static_cast<long>(entry.resourceId),
                        static_cast<unsigned>(entry.resourceId), alias ? alias : "NULL");
}

// Neighbours with equal ids and the same alias, last pair first.
void reportDuplicates(const RscTypeRow &row) {
    // The decrement in the test makes i the upper index of each pair: with 3 entries it compares 1
    // with 2, then 0 with 1, and stops. With 0 or 1 entries the body does not run. Three equal
    // neighbours give two messages.
    for (uint32_t i = row.list.entryCount; i-- > 1;) {
        const rsc::DirEntry &a = row.entries[i - 1];
        const rsc::DirEntry &b = row.entries[i];
        if (a.resourceId != b.resourceId) continue;
        if (table.format0 ? sameFormat0Alias(a, b) : sameAliasRef(row, a, b)) printDuplicate(row, a);
    }
}

// Sorting has to come first, because reportDuplicates looks just at neighbours. The array is freed
// even when errors keep it from being written.
void writeEntries(RscTypeRow &row) {
    uint32_t count = row.list.entryCount;
    if (count > 1) {
        bool format0 = table.format0;
        sort_quick(&row.entries[0], &row.entries[count - 1], sizeof(rsc::DirEntry), rscTypes_compareEntries,
                   &format0);
    }
    reportDuplicates(row);
    if (!diagState.errorsSeen) {
        // The offset is taken before the write, while the output position is still the start of
        // this row's entries; rscTypes_writeDirectory later writes it out as part of row.list.
        row.list.entriesOffset = static_cast<uint32_t>(rscOut_tell());
        rscOut_writeBytes(row.entries, count * static_cast<uint32_t>(sizeof(rsc::DirEntry)));
    }
    runtimeFree(row.entries);
    // Clearing the pointer keeps rscTypes_freeTable from freeing the array again. entryCount is
    // left as it is because the type list still has to carry it, so no entry may be added to the
    // row after this point.
    row.entries = nullptr;
    row.capacity = 0;
}

// Adds a fixed number of entries and zeroes just the new ones. The array may move, so references
// into row.entries taken before the call are no longer valid.
void growEntries(RscTypeRow &row) {
    size_t capacity = static_cast<size_t>(row.capacity) + RSC_ENTRY_GROWTH;
    void *grown = runtimeReallocate(row.entries, capacity * sizeof(rsc::DirEntry));
    if (!grown) compile_fatal("Memory allocation error in addTypeEntry.");
    row.entries = static_cast<rsc::DirEntry *>(grown);
    std::memset(row.entries + row.capacity, 0, RSC_ENTRY_GROWTH * sizeof(rsc::DirEntry));
    row.capacity = static_cast<uint32_t>(capacity);
}

void setAliasPart(RscTypeRow &row, rsc::DirEntry &entry, char *alias) {
    if (table.format0) {
        // Copies at most RSC_FORMAT0_ALIAS bytes, so a longer alias is cut, and one of exactly
        // that length has no terminator.
        std::memcpy(entry.alias, alias, strnlen(alias, RSC_FORMAT0_ALIAS));
    } else {
        rsc::AliasRef ref = {};
        apxResource_generateHashValue(&ref.hash, alias, 0);
        // The same index goes to the alias table and into the entry, and the counter moves on only
        // after the add succeeded. The first alias of a row gets 1, the second 2.
        ref.index = row.list.nextAliasIndex;
        ref.length = static_cast<uint32_t>(std::strlen(alias));
        if (!aliasTable_add(row, alias, ref.hash, entry.resourceId, ref.index))
            compile_fatal("Memory allocation error in addTypeEntry.");
        ++row.list.nextAliasIndex;
        row.list.aliasMarker = 1;
        std::memcpy(entry.alias, &ref, sizeof ref);
    }
    // Empties the caller's buffer, which must therefore be writable: passing it again without
    // refilling it adds an entry that has no alias.
    alias[0] = 0;
}

} // namespace

// Must run before addType, which treats a missing table as fatal. The layout chosen here governs
// how aliases are stored, sorted and compared until rscTypes_freeTable.
void rscTypes_createTable(int32_t formatNumber) {
    table.rows =
        static_cast<RscTypeRow **>(runtimeAllocateZeroed(RSC_TYPE_TABLE_GROWTH * sizeof(RscTypeRow *)));
    if (!table.rows) compile_fatal("Unable to malloc for Type List Table.");
    table.count = 0;
    table.capacity = RSC_TYPE_TABLE_GROWTH;
    table.format0 = formatNumber == 0;
    table.dataDefRow = nullptr;
}

bool rscTypes_layoutIsFormat0() { return table.format0; }

// Identifiers are unique across the table, and a repeated one ends the compile. The code after
// each check relies on compile_fatal not returning.
RscTypeRow *addType(uint32_t typeId) {
    const char kAllocationError[] = "Memory allocation error in addType.";
    if (!table.rows) compile_fatal(kAllocationError);
    for (int i = 0; i < table.count; ++i)
        if (table.rows[i]->list.typeId == typeId)
            compile_fatal("duplicate Type Identifier. Check \"resourceclass\".");
    if (table.count == table.capacity) {
        size_t capacity = static_cast<size_t>(table.capacity) + RSC_TYPE_TABLE_GROWTH;
        void *grown = runtimeReallocate(table.rows, capacity * sizeof(RscTypeRow *));
        if (!grown) compile_fatal(kAllocationError);
        table.rows = static_cast<RscTypeRow **>(grown);
        table.capacity = static_cast<int>(capacity);
    }
    auto *row = static_cast<RscTypeRow *>(runtimeAllocateZeroed(sizeof(RscTypeRow)));
    if (!row) compile_fatal(kAllocationError);
    row->list.typeId = typeId;
    // Numbering starts at 1 because index 0 marks an entry without an alias.
    row->list.nextAliasIndex = 1;
    table.rows[table.count++] = row;
    return row;
}

// Growth comes before the reference to the new entry is taken, since reallocating could leave that
// reference dangling. Data definition entries return early: their alias is neither stored nor
// cleared.
void addTypeEntry(RscTypeRow *row, int32_t resourceId, uint32_t offset, uint32_t size, char *alias) {
    if (!row) compile_fatal("Bad pointer passed in to addTypeEntry.");
    if (row->list.entryCount == row->capacity) growEntries(*row);
    rsc::DirEntry &entry = row->entries[row->list.entryCount++];
    entry = rsc::DirEntry{};
    entry.resourceId = resourceId;
    entry.offset = offset;
    entry.size = size;
    if (row->list.typeId == rsc::kDataDefType) return;
    if (alias && alias[0]) setAliasPart(*row, entry, alias);
}

// Creates the row on first use, so a compile that never asks for it gets no such row in its type
// list.
RscTypeRow *rscTypes_dataDefRow() {
    if (!table.dataDefRow) table.dataDefRow = addType(rsc::kDataDefType);
    return table.dataDefRow;
}

// Drops the remembered pointer only; the row stays in the table and is still written and freed
// with the others.
void rscTypes_forgetDataDefRow() { table.dataDefRow = nullptr; }

int rscTypes_count() { return table.rows ? table.count : 0; }

RscTypeRow *rscTypes_row(int i) { return i >= 0 && i < rscTypes_count() ? table.rows[i] : nullptr; }

// Orders by resource id, then, outside format 0, by alias hash, where an entry without an alias
// has hash 0. Values are compared rather than subtracted because a difference could wrap. A full
// tie gives 1 whichever entry comes first, so the order of tied entries is left to sort_quick.
int rscTypes_compareEntries(const void *a, const void *b, void *layoutIsFormat0) {
    const auto *ea = static_cast<const rsc::DirEntry *>(a);
    const auto *eb = static_cast<const rsc::DirEntry *>(b);
    if (ea->resourceId != eb->resourceId) return ea->resourceId < eb->resourceId ? -1 : 1;
    if (!*static_cast<const bool *>(layoutIsFormat0)) {
        uint32_t hashA = aliasRefOf(*ea).hash, hashB = aliasRefOf(*eb).hash;
        if (hashA != hashB) return hashA < hashB ? -1 : 1;
    }
    return 1;
}

void rscTypes_writeDirectory() {
    if (rscTypes_count() == 0) {
        messageBufferAppend("%s", kNoResource);
        diag_setErrorsSeen();
        return;
    }
    for (int i = 0; i < table.count; ++i) writeEntries(*table.rows[i]);
    // Taken after the entries of all rows are out, so the list follows them and every offset set
    // by writeEntries is already in its row.
    auto listOffset = static_cast<uint32_t>(rscOut_tell());
    for (int i = 0; i < table.count; ++i) {
        table.rows[i]->list.zero = 0;
        rscOut_writeBytes(&table.rows[i]->list, sizeof(rsc::TypeListRow));
    }
    rscOut_seek(SEEK_SET, offsetof(rsc::FileHeader, typeListOffset));
    uint32_t patch[2] = {listOffset, static_cast<uint32_t>(table.count)};
    // The two header fields must be adjacent, because a single write of patch fills both.
    static_assert(offsetof(rsc::FileHeader, typeCount) == offsetof(rsc::FileHeader, typeListOffset) + 4);
    rscOut_writeBytes(patch, sizeof patch);
}

void rscTypes_freeTable() {
    if (!table.rows) return;
    // Read before the table is reset. The message is added here just for runs that write no
    // output; rscTypes_writeDirectory has its own check for an empty table.
    bool noResource = table.count == 0;
    for (int i = 0; i < table.count; ++i) {
        aliasTable_release(*table.rows[i]);
        runtimeFree(table.rows[i]->entries);
        runtimeFree(table.rows[i]);
    }
    runtimeFree(table.rows);
    table = TypeTable{nullptr, 0, 0, false, nullptr};
    if (noResource && !compileSettings.writeOutput) messageBufferAppend("%s", kNoResource);
}

} // namespace rescomp
