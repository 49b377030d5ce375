/* The catalog's layout: the field lists and tags of the three catalog
 * tables, and creating them in a new database directory. */
#ifndef DBSERVER_CATALOG_CATALOG_LAYOUT_H
#define DBSERVER_CATALOG_CATALOG_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "xbase/xbase.h"

namespace dbserver {

/* --- The layouts of the three catalog tables: their names, fields and tags
 * (every tag ascending, not unique, FOR ".NOT. DELETED()"), and the seek
 * keys the server builds for them. */
// Table names (also their file base names in the database directory).
constexpr const char kTableCatalogName[] = "sqltable";
constexpr const char kColumnCatalogName[] = "sqlcolmn";
constexpr const char kIndexCatalogName[] = "sqlindex";

// Field names.
constexpr const char kFieldTable[] = "TABLE";
constexpr const char kFieldFileName[] = "FILENAME";
constexpr const char kFieldMdxFile[] = "MDXFILE";
constexpr const char kFieldCreator[] = "CREATOR";
constexpr const char kFieldColCount[] = "COLCOUNT";
constexpr const char kFieldColumn[] = "COLUMN";
constexpr const char kFieldType[] = "TYPE";
constexpr const char kFieldWidth[] = "WIDTH";
constexpr const char kFieldDecimals[] = "DECIMALS";
constexpr const char kFieldPosition[] = "POSITION";
constexpr const char kFieldNullsOk[] = "NULLSOK";

// Tag names.
constexpr const char kTagTable[] = "TABLE";
constexpr const char kTagCreator[] = "CREATOR";
constexpr const char kTagCreatorTable[] = "CRTB";
constexpr const char kTagColumnTable[] = "CTABLE";
constexpr const char kTagColumn[] = "CCOLUMN";
constexpr const char kTagColumnCreatorTable[] = "CCRTB";
constexpr const char kTagColumnCreatorTableColumn[] = "CRTBCL";
constexpr const char kTagColumnCreatorTablePosition[] = "CRTBPS";

// Field widths the seek keys are built from.
constexpr int kOwnerWidth = 8;
constexpr int kTableNameWidth = 30;
constexpr int kColumnNameWidth = 10;
constexpr int kFileNameWidth = 254;
constexpr int kPositionKeyWidth = 10;

// Field and tag tables for creating the catalog, each ended by a null name.
extern const XbaseFieldInfo kTableCatalogFields[];
extern const XbaseTagInfo kTableCatalogTags[];
extern const XbaseFieldInfo kColumnCatalogFields[];
extern const XbaseTagInfo kColumnCatalogTags[];
extern const XbaseFieldInfo kIndexCatalogFields[];
extern const XbaseTagInfo kIndexCatalogTags[];

// Seek keys: owner padded or cut to 8, table name padded or cut to 30
// (CRTB, 38 characters), then the position right-aligned in 10 (CRTBPS,
// 48 characters). `out` holds at least 49 bytes.
constexpr size_t kCreatorTableKeySize = kOwnerWidth + kTableNameWidth + 1;
constexpr size_t kCreatorTablePositionKeySize = kCreatorTableKeySize + kPositionKeyWidth;
void creatorTableKey(char *out, const char *owner, const char *table);
void creatorTablePositionKey(char *out, const char *owner, const char *table, int32_t position);

/* --- Creating the catalog of a new database: sqlindex, sqltable and sqlcolmn
 * with their fields and tags, in a directory that has none of them. */
// 0; 0x8000 when a catalog data file exists in the directory already or a
// creation fails (the catalog tables made by this call are then removed).
int32_t createCatalog(const char *directory);

} // namespace dbserver

#endif
