/* The index file a catalog row names. */
#include "catalog/table_index.h"

#include "apxapi.h"
#include "catalog/catalog_layout.h"
#include "catalog/catalog_records.h"
#include "catalog/catalog_tables.h"
#include "catalog/database_dir.h"
#include "table/field_access.h"
#include "table/key_walk.h"

// Reads the MDXFILE text from the catalog row of the given owner and name, then opens that index
// on the caller's table. The seek must come first, since the field read takes whatever row the
// catalog stands on. A null owner means the default owner.
int32_t openTableIndex(XbaseTable *table, const char *owner, const char *name) {
    XbaseTable *catalog = tableCatalog();
    if (!table || !catalog || !name) return STATUS_FAILURE;
    XbaseTag *tag = xbase_tagByName(catalog, kTagCreatorTable);
    if (!tag || !xbase_fieldByName(catalog, kFieldMdxFile)) return STATUS_OK;
    xbase_selectTag(catalog, tag);
    char key[kCreatorTableKeySize];
    creatorTableKey(key, owner ? owner : kDefaultOwner, name);
    int32_t answer = seekLiveKey(catalog, tag, nullptr, key);
    if (answer != STATUS_OK) return answer;

    char mdxFile[kFileNameWidth + 1];
    readFieldText(catalog, kFieldMdxFile, mdxFile, sizeof mdxFile, true);
    // A table without an index is a normal case, so a blank name succeeds with nothing opened.
    if (mdxFile[0] == '\0') return STATUS_OK;
    char path[APX_MAX_FILE_LENGTH];
    if (!catalogFilePath(path, mdxFile)) return STATUS_FAILURE;
    return i4open(table, path) ? STATUS_OK : STATUS_FAILURE;
}

int32_t openTableIndexFor(XbaseTable *table, const char *owner, const char *name) {
    return openTableIndex(table, owner, name);
}
