/* What the catalog lookups may keep between statements: their answers stay
 * valid until the catalog changes, by our own statements or by another
 * process (sqltable's or sqlcolmn's file seen with another size or time
 * when the next request begins). The lookups and the catalog changes use
 * it; it knows nothing of what the answers are. */
#ifndef DBSERVER_CATALOG_CATALOG_CACHE_H
#define DBSERVER_CATALOG_CATALOG_CACHE_H

#include <cstdint>

namespace dbserver {

// The catalog's generation: it moves on whenever kept answers must go.
uint32_t catalogCache_generation();

// True once a request has checked the catalog's freshness: only then are
// answers kept (code that reads the catalog outside requests asks it each
// time).
bool catalogCache_inUse();

// Every kept answer goes: the catalog was changed, opened or closed here.
void catalogCache_drop();

// At the start of a request that may read the catalog: kept answers go
// when either catalog file's size or modification time is not what it was
// when last looked at.
void catalogCache_checkFreshness();

} // namespace dbserver

#endif
