// Tags: finding, selecting, describing, creating and rebuilding them.
#include <strings.h>

#include "api/api_support.h"
#include "core/errors.h"

using namespace xbase;

// Gives access to a table's tags. Finding and walking them calls syncTags() first, so tags added
// through another handle of the same shared table show up; the tag pointers belong to the table
// and last until it closes. Creating or rebuilding tags first flushes the record, then takes the
// locks needed, changes the shared table and flushes the files.
extern "C" XbaseTag *xbase_tagByName(XbaseTable *table, const char *name) {
    if (!table || !name) return nullptr;
    table->syncTags();
    for (const auto &tag : table->tags)
        if (::strcasecmp(tag->core->name().c_str(), name) == 0) return tag.get();
    return nullptr;
}

extern "C" XbaseTag *xbase_tagDefault(XbaseTable *table) {
    if (!table) return nullptr;
    table->syncTags();
    // The selected tag wins; otherwise the first in the list is given, which does not select it.
    if (table->selected) return table->selected;
    return table->tags.empty() ? nullptr : table->tags.front().get();
}

extern "C" XbaseTag *xbase_tagNext(XbaseTable *table, XbaseTag *tag) {
    if (!table) return nullptr;
    table->syncTags();
    // Null starts the walk; the last tag, or one not in this table, ends it with null.
    if (!tag) return table->tags.empty() ? nullptr : table->tags.front().get();
    for (size_t i = 0; i + 1 < table->tags.size(); ++i)
        if (table->tags[i].get() == tag) return table->tags[i + 1].get();
    return nullptr;
}

extern "C" int xbase_selectTag(XbaseTable *table, XbaseTag *tag) {
    return table ? table->selectTag(tag) : XBASE_ERR_ARGUMENT;
}

extern "C" XbaseTag *xbase_selectedTag(XbaseTable *table) { return table ? table->selected : nullptr; }

extern "C" const char *xbase_tagName(XbaseTag *tag) { return tag ? tag->core->name().c_str() : ""; }
extern "C" const char *xbase_tagExpression(XbaseTag *tag) {
    return tag ? tag->core->expression().c_str() : "";
}
extern "C" const char *xbase_tagFilter(XbaseTag *tag) { return tag ? tag->core->filter().c_str() : ""; }
extern "C" int xbase_tagKeyLength(XbaseTag *tag) { return tag ? tag->core->textLength() : 0; }
extern "C" int xbase_tagUnique(XbaseTag *tag) { return tag && tag->core->unique() ? 1 : 0; }
extern "C" int xbase_tagDescending(XbaseTag *tag) { return tag && tag->core->descending() ? 1 : 0; }
extern "C" XbaseExpr *xbase_tagKeyExpr(XbaseTag *tag) {
    return tag && tag->keyExpr.root ? &tag->keyExpr : nullptr;
}

extern "C" int xbase_tagKeyText(XbaseTag *tag, const char **text) {
    if (text) *text = "";
    if (!tag) return XBASE_ERR_ARGUMENT;
    XbaseTable *table = tag->table;
    if (!tag->core->maintainable())
        return table->fail(XBASE_ERR_TAG, tag->core->name(), "key expression not understood");
    // Built from the record buffer, so unsaved changes count. The text lives in the tag until the
    // next call for it, and the result is its length or an error code.
    tag->keyText = tag->core->keyText(table->record.data(), table->recno, table->dbf().recordCount());
    if (text) *text = tag->keyText.c_str();
    return int(tag->keyText.size());
}

extern "C" int xbase_tagCreate(XbaseTable *table, const XbaseTagInfo *info) {
    if (!table || !info) return XBASE_ERR_ARGUMENT;
    // A pending change must be in the table before the new tag is built from its records.
    int status = table->flushRecord();
    if (status != 0) return status;
    if (table->readOnly()) return table->fail(XBASE_ERR_READ_ONLY);
    // An exclusive handle needs no lock, as nobody else has the table open.
    if (!table->exclusive()) {
        status = table->lockIndexes();
        if (status != 0) return status;
    }
    TagCore *core = nullptr;
    std::string why;
    status = table->shared->addTag(*info, datePictureOf(table->settings), &core, &why);
    if (status != 0) return table->fail(status, info->name ? info->name : "", why);
    table->syncTags();
    return table->shared->flushAll() == 0 ? 0 : table->fail(XBASE_ERR_WRITE);
}

extern "C" int xbase_reindex(XbaseTable *table) {
    if (!table) return XBASE_ERR_ARGUMENT;
    int status = table->flushRecord();
    if (status != 0) return status;
    if (table->readOnly()) return table->fail(XBASE_ERR_READ_ONLY);
    if (!table->exclusive()) {
        // The file lock keeps other users from changing records while the tags are rebuilt from
        // them.
        status = table->lockFile();
        if (status == 0) status = table->lockIndexes();
        if (status != 0) return status;
    }
    status = table->shared->rebuildTags(table->shared->allTags());
    // Cleared even on failure, so the next skip() looks up the current record's entry afresh.
    table->cursorSynced = false;
    if (status != 0) return table->fail(status);
    return table->shared->flushAll() == 0 ? 0 : table->fail(XBASE_ERR_WRITE);
}
