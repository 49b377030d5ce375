/* The source of the portable-resources benchmark: the generated resource
 * source of bench/rescomp_source with part of its resources replaced by
 * command tables, so that the file still holds `resources` resources of
 * which `tables` are command tables of `entriesPerTable` entries each,
 * linked into trees by their sub-table ids. The ids of every resource are
 * listed, so that a benchmark can load them all back. */
#ifndef BENCH_PORTABLE_COMMAND_TABLES_SOURCE_H
#define BENCH_PORTABLE_COMMAND_TABLES_SOURCE_H

#include <cstdint>
#include <string>
#include <vector>

namespace benchportable {

constexpr int kTables = 1000;
constexpr int kEntriesPerTable = 60;

struct ResourceKey {
    uint32_t type;
    int32_t id;
};

struct GeneratedSource {
    std::string mainFile;               // "" when a file could not be written
    std::vector<ResourceKey> resources; // every resource of the source
    int commandLines = 0;               // the #define lines a header of it holds
};

// Writes "rscdefs.h" and "tables.r" into `directory`.
GeneratedSource writeCommandTableSource(const std::string &directory, int resources, int tables,
                                        int entriesPerTable);

} // namespace benchportable

#endif
