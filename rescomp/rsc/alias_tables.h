/* The alias tables of the type table's rows: 36-byte host-heap blocks that
 * the host fills (apxResource_addAliasToAliasTable) and empties
 * (apxAvlTree_free), and the host's copy of an entry's alias text. Only
 * the type table (type_table.cpp) uses these; it must not know the block's
 * words. */
#ifndef RESCOMP_RSC_ALIAS_TABLES_H
#define RESCOMP_RSC_ALIAS_TABLES_H

#include <cstdint>

#include "rsc/rsc_writer.h"

namespace rescomp {

// Adds alias to the row's table, allocating the block on the row's first
// alias; false when the block cannot be had.
bool aliasTable_add(RscTypeRow &row, const char *alias, uint32_t hash, int32_t resourceId,
                    uint32_t aliasIndex);
// The host's copy of the alias of (hash, resourceId) in the row's table,
// or null.
const char *aliasTable_find(const RscTypeRow &row, uint32_t hash, int32_t resourceId);
// Empties and frees the row's table, if it has one.
void aliasTable_release(RscTypeRow &row);
// Blocks allocated and not yet freed.
int aliasTable_liveCount();

} // namespace rescomp

#endif
