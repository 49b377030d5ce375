/* The rows' alias tables: allocated here on the host heap, filled and
 * emptied by the host, freed here again; and the alias string lists that
 * the host appends to a finished file from them. */
#include "rsc/alias_tables.h"

#include "apx_allocator.h"
#include "apx_resource.h"
#include "base/diagnostics.h"

namespace rescomp {

namespace {
// A row gets its alias block with its first alias, and the finish appends each table to the closed
// file and releases it. liveTables follows every allocation and release, so it shows blocks still
// held.
int liveTables = 0;
} // namespace

bool aliasTable_add(RscTypeRow &row, const char *alias, uint32_t hash, int32_t resourceId,
                    uint32_t aliasIndex) {
    if (!row.aliasTable) {
        row.aliasTable = dlmSystem_apxMalloc(RSC_ALIAS_TABLE_SIZE);
        if (!row.aliasTable) return false;
        ++liveTables;
        row.aliasTableInUse = 0;
    }
    // The second argument is 0 only for the first alias in a fresh block, whose contents are not
    // yet set up.
    apxResource_addAliasToAliasTable(row.aliasTable, row.aliasTableInUse ? 1 : 0, alias, hash, resourceId,
                                     aliasIndex, 0, 0);
    row.aliasTableInUse = 1;
    return true;
}

const char *aliasTable_find(const RscTypeRow &row, uint32_t hash, int32_t resourceId) {
    if (!row.aliasTable) return nullptr;
    const char *text = nullptr;
    apxResource_findAliasInfo(nullptr, &text, row.aliasTable, &hash, &resourceId, 0);
    return text;
}

void aliasTable_release(RscTypeRow &row) {
    if (!row.aliasTable) return;
    // The host's entries go before the block that leads to them; a block never filled has none to
    // free.
    if (row.aliasTableInUse) apxAvlTree_free(row.aliasTable, nullptr, nullptr);
    dlmSystem_apxFree(row.aliasTable);
    row.aliasTable = nullptr;
    row.aliasTableInUse = 0;
    --liveTables;
}

int aliasTable_liveCount() { return liveTables; }

void rscTypes_flushAliases(const char *fileName) {
    RscFileHandle handle = 0;
    bool opened = false;
    bool tried = false;
    for (int i = 0; i < rscTypes_count(); ++i) {
        RscTypeRow *row = rscTypes_row(i);
        if (!row->aliasTable) continue;
        // The file is opened at most once, and only if some row has aliases. After errors it stays
        // closed, but the loop still releases every table.
        if (!tried && !diagState.errorsSeen && fileName)
            opened = apxResource_openFile(&handle, fileName, 1) == 0;
        tried = true;
        if (opened) apxResource_flushAliasStringList(handle, row->list.typeId, row->aliasTable);
        aliasTable_release(*row);
    }
    if (opened) apxResource_closeFile(handle);
}

int rscTypes_liveAliasTables() { return aliasTable_liveCount(); }

} // namespace rescomp
