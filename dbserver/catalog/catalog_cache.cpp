/* The catalog's generation and the freshness check of its two files. */
#include "catalog/catalog_cache.h"

#include "catalog/catalog_tables.h"
#include "xbase/xbase.h"

namespace dbserver {

namespace {

uint32_t generation = 1;
bool inUse = false; // a request has checked the files: answers may be kept

struct FileStamp {
    long long size = -1;
    long long mtime = -1;
    bool operator==(const FileStamp &other) const { return size == other.size && mtime == other.mtime; }
};

FileStamp seenTableCatalog, seenColumnCatalog;

FileStamp stampOf(XbaseTable *table) {
    FileStamp stamp;
    if (!table || xbase_fileStamp(table, &stamp.size, &stamp.mtime) != 0) return FileStamp{};
    return stamp;
}

} // namespace

uint32_t catalogCache_generation() { return generation; }

bool catalogCache_inUse() { return inUse; }

void catalogCache_drop() {
    ++generation;
    seenTableCatalog = FileStamp{};
    seenColumnCatalog = FileStamp{};
}

void catalogCache_checkFreshness() {
    inUse = true;
    FileStamp tables = stampOf(tableCatalog());
    FileStamp columns = stampOf(columnCatalog());
    // A file that cannot be looked at is never taken as unchanged.
    bool known = tables.size >= 0 && columns.size >= 0;
    if (known && tables == seenTableCatalog && columns == seenColumnCatalog) return;
    ++generation;
    seenTableCatalog = known ? tables : FileStamp{};
    seenColumnCatalog = known ? columns : FileStamp{};
}

} // namespace dbserver
