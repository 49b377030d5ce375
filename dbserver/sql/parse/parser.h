/* The SQL parser's entry and the state of a parse: the statement object,
 * the node stack and list queues that the grammar's actions fill, and the
 * parse error routine. One parse at a time. The SQL call door uses it. */
#ifndef DBSERVER_SQL_PARSE_PARSER_H
#define DBSERVER_SQL_PARSE_PARSER_H

#include <cstdint>

#include "sql/parse/tree.h"

namespace dbserver {

/* --- The SQL parser's entry: turns the text given to setLexInput into one
 * statement object. The caller owns the object: it releases the record with
 * destroySqlStatement (sql/parse/tree_destroy.h) and the object with
 * dlmSystem_apxFree. One parse at a time. */
// The statement object of the parse in progress; null between parses.
extern StmtObj *globalStmtObj;

// Parses the lexer's text: the statement object of its last statement, or
// null when the text holds no complete statement, the parse failed (the
// pending error code then says why, when it knows) or memory ran out.
StmtObj *parseStatement();

// Runs the parser over the lexer's tokens: 0 when the whole text was
// accepted, 1 on a syntax error, a stack overflow or a failed builder.
int runSqlParser();

/* --- A queue of tree nodes, first-in-first-out or last-in-first-out, with the
 * type of each item beside it. The parser's node stack and list queues are
 * made of it. */
enum QueueMode : uint16_t { QUEUE_FIRST_IN_FIRST_OUT = 1, QUEUE_LAST_IN_FIRST_OUT = 2 };

struct QueueNode {
    void *item;
    NodeType itemType;
    QueueNode *older;
    QueueNode *newer;
};

struct NodeQueue {
    uint16_t mode;   // QueueMode
    QueueNode *head; // newest item
    QueueNode *tail; // oldest item
};

// A new empty queue; null without memory.
NodeQueue *newQueue(uint16_t mode);
// Adds the item as the newest: 0, or -1 without a queue or memory.
int queueAdd(NodeQueue *queue, void *item, NodeType itemType = NodeType::None);
// Removes the oldest item (first-in-first-out) or the newest (last-in-
// first-out) and returns it; null when the queue is absent or empty.
void *queueTake(NodeQueue *queue);
// The type of the item queueTake would return; None when there is none.
NodeType queueNextType(const NodeQueue *queue);
// Releases an empty queue and nulls the pointer: 0; -1 while items remain.
int freeQueue(NodeQueue **queue);
// Traces the items through the SQL trace printer, in the order taken.
void dumpQueue(const NodeQueue *queue, void (*dumpItem)(void *item));

NodeQueue *newNodeStack();
int pushOnStack(NodeQueue *stack, void *item, NodeType itemType);
void *popFromStack(NodeQueue *stack);
int freeNodeStack(NodeQueue **stack);

/* --- Where the grammar actions leave what they build during one parse: the
 * node stack, whose entries each carry their node type, and the seven list
 * queues, each with its count of items. All are empty between parses. */
// Pushes a node on the node stack, creating the stack on first use:
// 0, or -1 without memory (the node is then still the caller's).
int pushNode(void *node, NodeType type);
// Pops the top node when it is of the expected type; null when the stack is
// empty or absent, or holds another type on top (which then stays).
void *popNode(NodeType expected);
// True when no node waits on the stack.
bool nodeStackEmpty();

enum ListQueueKind : int {
    LIST_SELECT_EXPRESSIONS = 1, // SqlExpr
    LIST_SET_ITEMS = 2,          // SetItem
    LIST_INSERT_COLUMNS = 3,     // column-name texts
    LIST_INSERT_VALUES = 4,      // Atom
    LIST_TABLE_ELEMENTS = 5,     // TableElement
    LIST_FROM_ITEMS = 6,         // FromItem
    LIST_INDEX_ELEMENTS = 7      // IndexElement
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

/* --- Storing completed statements in the statement object of the parse. */
// Stores the record with its kind, destroying the record of an earlier
// statement of the text: 0, or -1 without a record or a parse in progress
// (the record is then destroyed).
int storeStatement(uint16_t kind, void *record);

// Completes an INSERT ... SELECT: the stored SELECT record moves into the
// new INSERT record, which is stored in its place. 0 or -1.
int storeInsertSelect(const char *qualifier, const char *name);

} // namespace dbserver

#endif
