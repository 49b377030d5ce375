/* Moving list items from the node stack into their list queues, and
 * draining the queues into the arrays and lists of statement records. */
#include "sql/list_builders.h"

#include "sql/builder_support.h"
#include "sql/tree_destroy.h"
#include "sql/tree_text.h"

namespace {

// Moves finished items from the node stack into one queue per list kind, and later empties a queue
// into the array or linked list that a statement keeps. Column names skip the stack and are queued
// as copies, and FROM items are converted into new entries when taken. An item belongs first to
// the stack, then to the queue, then to the caller of the take, so a failure path must free
// whatever has already left its holder.
int popIntoList(ListQueueKind kind) {
    NodeType type = listItemType(kind);
    void *item = popNode(type);
    if (!item) return BUILD_FAILED;
    if (listQueueAdd(kind, item) != 0) {
        // The item has left the stack and is in no queue, so the flush after the parse would not
        // find it.
        destroyNode(item, type);
        return BUILD_FAILED;
    }
    return BUILD_OK;
}

// Moves pointers only, so the caller takes over both the array and its items. Items added as a, b,
// c fill slots 0 to 2 and set the count to 3; an empty queue gives null and a count of 0.
template <typename Item>
Item **drainList(ListQueueKind kind, int32_t *count) {
    if (count) *count = 0;
    NodeQueue *queue = listQueue(kind);
    int32_t expected = listQueueCount(kind);
    if (!queue || expected <= 0) return nullptr;
    // Allocated before the first item is taken, so a failure here loses nothing from the queue.
    Item **items = static_cast<Item **>(dlmSystem_apxMalloc(static_cast<size_t>(expected) * sizeof(Item *)));
    if (!items) return nullptr;
    int32_t taken = 0;
    while (taken < expected && queue->head) items[taken++] = static_cast<Item *>(queueTake(queue));
    // Must follow the loop, because a queue that still holds items is not released.
    releaseListQueue(kind);
    if (count) *count = taken;
    return items;
}

} // namespace

int addSelectExpr() { return popIntoList(LIST_SELECT_EXPRESSIONS); }

int addSetItem() {
    if (nodeStackEmpty()) return BUILD_OK;
    return popIntoList(LIST_SET_ITEMS);
}

int addInsertColumn(const char *name) {
    char *copy = copyUpperName(name);
    if (!copy) return BUILD_FAILED;
    if (listQueueAdd(LIST_INSERT_COLUMNS, copy) != 0) {
        dlmSystem_apxFree(copy);
        return BUILD_FAILED;
    }
    return BUILD_OK;
}

int addInsertValue() { return popIntoList(LIST_INSERT_VALUES); }
int addTableElement() { return popIntoList(LIST_TABLE_ELEMENTS); }
int addFromItem() { return popIntoList(LIST_FROM_ITEMS); }
int addIndexElement() { return popIntoList(LIST_INDEX_ELEMENTS); }

SqlExpr **takeSelectExprs(int32_t *count) { return drainList<SqlExpr>(LIST_SELECT_EXPRESSIONS, count); }
SetItem **takeSetItems(int32_t *count) { return drainList<SetItem>(LIST_SET_ITEMS, count); }
char **takeInsertColumns(int32_t *count) { return drainList<char>(LIST_INSERT_COLUMNS, count); }
Atom **takeInsertValues(int32_t *count) { return drainList<Atom>(LIST_INSERT_VALUES, count); }
TableElement **takeTableElements(int32_t *count) { return drainList<TableElement>(LIST_TABLE_ELEMENTS, count); }
IndexElement **takeIndexElements(int32_t *count) { return drainList<IndexElement>(LIST_INDEX_ELEMENTS, count); }

TableRef *takeFromList() {
    NodeQueue *queue = listQueue(LIST_FROM_ITEMS);
    if (!queue) return nullptr;
    TableRef *list = nullptr;
    while (queue->head) {
        FromItem *item = static_cast<FromItem *>(queueTake(queue));
        TableRef *entry = allocateNode<TableRef>();
        if (!entry) {
            // The item just taken is in neither the queue nor the new list, so it needs its own
            // release beside those two.
            freeFromItem(item);
            flushListQueue(LIST_FROM_ITEMS);
            freeTableRefList(list);
            return nullptr;
        }
        entry->qualifier = item->qualifier;
        entry->tableName = item->tableName;
        entry->alias = item->alias;
        // Frees only the item itself; its three strings now belong to the entry.
        dlmSystem_apxFree(item);
        entry->next = list;
        list = entry;
    }
    releaseListQueue(LIST_FROM_ITEMS);
    return list;
}
