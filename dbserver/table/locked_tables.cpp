/* The locked-table list. Nodes come from the host allocator. */
#include "table/locked_tables.h"

#include "access/table_files.h"
#include "apxapi.h"
#include "base/errors.h"
#include "catalog/catalog_lookup.h"
#include "catalog/catalog_records.h"
#include "table/open_table.h"

namespace dbserver {

namespace {
// Keeps open tables in two lists: the locked ones in locking order, and those already unlocked
// that still have users. lockTable appends to the first list, while useLockedTable and
// closeSharedTable count its users up and down. Giving up a lock takes the node out and passes it
// to letGo, which closes the table or moves the node to the second list. A handle is thus closed
// only when its lock is gone and its user count is zero.
LockedTable *head = nullptr;
// Null exactly when head is null; lockTable relies on this to choose where to append.
LockedTable *tail = nullptr;
// Tables whose lock was given up while readers still had them open.
LockedTable *released = nullptr;

LockedTable *nodeOf(LockedTable *list, XbaseTable *table, LockedTable **previous) {
    LockedTable *before = nullptr;
    for (LockedTable *node = list; node; before = node, node = node->next) {
        if (node->table == table) {
            if (previous) *previous = before;
            return node;
        }
    }
    return nullptr;
}

// A node taken out of the locked list: closed when nobody uses its table,
// else unlocked and kept for its users.
void letGo(LockedTable *node) {
    // With two users at commit, the table is unlocked and kept; the first closeSharedTable brings
    // the count to 1, the second to 0 and closes it.
    if (node->users > 0) {
        xbase_unlock(node->table);
        // This overwrites next, so a caller walking the locked list must have read it beforehand.
        node->next = released;
        released = node;
        return;
    }
    xbase_close(node->table);
    dlmSystem_apxFree(node);
}

// Only for nodes of the locked list, because it adjusts head and tail. The node itself is neither
// freed nor closed.
void unlink(LockedTable *node, LockedTable *previous) {
    if (previous)
        previous->next = node->next;
    else
        head = node->next;
    // Without this, the next lockTable would append to a node that has left the list.
    if (tail == node) tail = previous;
}
} // namespace

int32_t findLockedTable(LockedTable **found, LockedTable **previous, const char *alias) {
    if (!alias) return STATUS_FAILURE;
    LockedTable *before = nullptr;
    for (LockedTable *node = head; node; before = node, node = node->next) {
        const char *nodeAlias = xbase_alias(node->table);
        if (nodeAlias && strcmpi(nodeAlias, alias) == 0) {
            if (found) *found = node;
            if (previous) *previous = before;
            return STATUS_OK;
        }
    }
    return STATUS_FAILURE;
}

bool isLockedTable(XbaseTable *table) { return table && nodeOf(head, table, nullptr); }

bool isSharedTable(XbaseTable *table) {
    return table && (nodeOf(head, table, nullptr) || nodeOf(released, table, nullptr));
}

XbaseTable *useLockedTable(const char *alias) {
    LockedTable *node = nullptr;
    if (findLockedTable(&node, nullptr, alias) != STATUS_OK) return nullptr;
    // Each hand-out must be matched by one closeTable, or the table stays open after its lock is
    // given up.
    ++node->users;
    return node->table;
}

bool closeSharedTable(XbaseTable *table, int32_t *status) {
    *status = STATUS_OK;
    if (LockedTable *node = nodeOf(head, table, nullptr)) {
        // The lock keeps the table open even at zero users, and the count does not go below zero.
        if (node->users > 0) --node->users;
        return true;
    }
    LockedTable *previous = nullptr;
    LockedTable *node = nodeOf(released, table, &previous);
    // False tells closeTable that this is an ordinary handle, which it must close itself.
    if (!node) return false;
    // letGo moves only nodes with at least one user here, so the count is above zero before this
    // step.
    if (--node->users > 0) return true;
    if (previous)
        previous->next = node->next;
    else
        released = node->next;
    *status = xbase_close(node->table) == 0 ? STATUS_OK : STATUS_FAILURE;
    dlmSystem_apxFree(node);
    return true;
}

int32_t lockTable(const char *name) {
    char path[kTablePathSize];
    char alias[kTablePathSize];
    if (!name || resolveTable(path, alias, kDefaultOwner, name) != 0) {
        extmain_setPendingError(ERR_TABLE_NOT_IN_CATALOG);
        return STATUS_FAILURE;
    }
    // Locking a table twice adds no second node, so one release is enough.
    if (findLockedTable(nullptr, nullptr, alias) == STATUS_OK) return STATUS_OK;

    XbaseTable *table = openTable(nullptr, name, 1, 0, 1);
    if (!table) return STATUS_FAILURE;
    // The data file is locked before the index files, and each failure below undoes the earlier
    // steps. closeTable does not treat the table as shared, as it is not in the list yet.
    if (lockDataFile(table) != STATUS_OK) {
        closeTable(table);
        return STATUS_FAILURE;
    }
    if (lockIndexFiles(table) != STATUS_OK) {
        xbase_unlock(table);
        closeTable(table);
        return STATUS_FAILURE;
    }
    auto *node = static_cast<LockedTable *>(dlmSystem_apxCalloc(1, sizeof(LockedTable)));
    if (!node) {
        xbase_unlock(table);
        closeTable(table);
        return STATUS_FAILURE;
    }
    node->table = table;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
    return STATUS_OK;
}

int32_t releaseLockedTables() {
    LockedTable *node = head;
    // The list is emptied first, so no node that letGo frees or moves can still be reached through
    // it.
    head = tail = nullptr;
    while (node) {
        // Read before letGo, which frees the node or links it into the other list.
        LockedTable *next = node->next;
        letGo(node);
        node = next;
    }
    return STATUS_OK;
}

int32_t releaseLockedTable(const char *alias) {
    LockedTable *node = nullptr;
    LockedTable *previous = nullptr;
    if (findLockedTable(&node, &previous, alias) != STATUS_OK) return STATUS_FAILURE;
    unlink(node, previous);
    letGo(node);
    return STATUS_OK;
}

} // namespace dbserver
