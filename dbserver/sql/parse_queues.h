/* Where the grammar actions leave what they build during one parse: the
 * node stack, whose entries each carry their node type, and the seven list
 * queues, each with its count of items. All are empty between parses. */
#ifndef DBSERVER_SQL_PARSE_QUEUES_H
#define DBSERVER_SQL_PARSE_QUEUES_H

#include <cstdint>

#include "sql/node_queue.h"
#include "sql/node_types.h"

// Pushes a node on the node stack, creating the stack on first use:
// 0, or -1 without memory (the node is then still the caller's).
int pushNode(void *node, NodeType type);
// Pops the top node when it is of the expected type; null when the stack is
// empty or absent, or holds another type on top (which then stays).
void *popNode(NodeType expected);
// True when no node waits on the stack.
bool nodeStackEmpty();

enum ListQueueKind : int {
    LIST_SELECT_EXPRESSIONS = 1,  // SqlExpr
    LIST_SET_ITEMS = 2,           // SetItem
    LIST_INSERT_COLUMNS = 3,      // column-name texts
    LIST_INSERT_VALUES = 4,       // Atom
    LIST_TABLE_ELEMENTS = 5,      // TableElement
    LIST_FROM_ITEMS = 6,          // FromItem
    LIST_INDEX_ELEMENTS = 7       // IndexElement
};
inline constexpr int LIST_QUEUE_KINDS = 7;

// The item type of a list queue.
NodeType listItemType(ListQueueKind kind);
// Adds an item to a list queue, creating it (count 0) on first use, and
// counts it: 0, or -1 without memory (the item is then still the caller's).
int listQueueAdd(ListQueueKind kind, void *item);
// The queue (null until the first add) and its count of items.
NodeQueue *listQueue(ListQueueKind kind);
int32_t listQueueCount(ListQueueKind kind);
// Releases an emptied list queue and sets its count to 0.
void releaseListQueue(ListQueueKind kind);

// Destroys every item of the queue as the queue kind's type, then the queue.
void flushParseQueue(NodeQueue **queue, int kind);
// Flushes one list queue and sets its count to 0.
void flushListQueue(ListQueueKind kind);
// Destroys what remains on the node stack and in the list queues, and
// releases them all.
void flushParseQueues();

#endif
