/* The records of the linkage and simple-query service: the sub-request
 * blocks of DS_AdditionalRequest and the row header come from
 * hostapi/apx_dbsubrequest.h; this adds the server's own parsed form of a
 * simple SELECT text and its limits. */
#ifndef DBSERVER_LINKAGE_LINKAGE_RECORDS_H
#define DBSERVER_LINKAGE_LINKAGE_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "apx_dbsubrequest.h"

namespace dbserver {

// Limits of a simple query text.
constexpr size_t kQueryTextLimit = 2047;
constexpr int kQueryColumnLimit = 32;
constexpr size_t kQueryTableNameSize = 64;
constexpr size_t kQueryConditionSize = 1024;
constexpr size_t kEngineConditionSize = 8192;

// A parsed simple query (private): "select <columns> from <table> [where <condition>]".
struct QuerySpec {
    int32_t columnCount;                 // -1 for '*'
    char *columns[kQueryColumnLimit];    // host-heap names, upper case
    char tableName[kQueryTableNameSize]; // upper case
    char condition[kQueryConditionSize]; // as written; empty when none
    int32_t allColumns;
};

} // namespace dbserver

#endif
