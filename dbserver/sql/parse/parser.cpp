/* The SQL parser's entry and the state of a parse: one statement object per
 * call built while the generated parser runs, the node stack and list
 * queues, and the statement storage. Whatever a failed parse leaves
 * behind is destroyed as what it is. */

#include "sql/parse/parser.h"

#include "apx_allocator.h"
#include "base/debug.h"
#include "base/errors.h"
#include "sql/parse/tree_builder.h"
#include "sql/parse/tree_destroy.h"

namespace dbserver {

/* --- The parser's entry: one statement object per call, built while the
 * generated parser runs. Whatever the parse leaves on the node stack and in
 * the list queues is destroyed afterwards, and a failed parse releases the
 * statement object with its record. */
StmtObj *globalStmtObj = nullptr;

StmtObj *parseStatement() {
    if (globalStmtObj) {
        sqlDebugPrint("globalStmtObj already has value\n");
        return nullptr;
    }
    StmtObj *statement = static_cast<StmtObj *>(dlmSystem_apxCalloc(1, sizeof(StmtObj)));
    if (!statement) return nullptr;
    globalStmtObj = statement;
    int result = runSqlParser();
    flushParseQueues();
    if (result != 0 || statement->kind == SQL_STMT_NONE) {
        sqlDebugPrint("error(s) in parsing\n");
        if (statement->record) destroySqlStatement(statement);
        dlmSystem_apxFree(statement);
        statement = nullptr;
    }
    globalStmtObj = nullptr;
    return statement;
}

/* --- Queues of tree nodes as doubly linked lists on the host heap: new items
 * go in at the head; a first-in-first-out queue gives them back from the
 * tail, a last-in-first-out queue (a stack) from the head. */
NodeQueue *newQueue(uint16_t mode) {
    NodeQueue *queue = static_cast<NodeQueue *>(dlmSystem_apxCalloc(1, sizeof(NodeQueue)));
    if (queue) queue->mode = mode;
    return queue;
}

int queueAdd(NodeQueue *queue, void *item, NodeType itemType) {
    if (!queue) return -1;
    QueueNode *node = static_cast<QueueNode *>(dlmSystem_apxCalloc(1, sizeof(QueueNode)));
    if (!node) return -1;
    node->item = item;
    node->itemType = itemType;
    node->older = queue->head;
    if (queue->head) queue->head->newer = node;
    queue->head = node;
    if (!queue->tail) queue->tail = node;
    return 0;
}

namespace {

QueueNode *nextToTake(const NodeQueue *queue) {
    if (!queue) return nullptr;
    return queue->mode == QUEUE_FIRST_IN_FIRST_OUT ? queue->tail : queue->head;
}

} // namespace

void *queueTake(NodeQueue *queue) {
    QueueNode *node = nextToTake(queue);
    if (!node) return nullptr;
    if (node->older) node->older->newer = node->newer;
    if (node->newer) node->newer->older = node->older;
    if (queue->head == node) queue->head = node->older;
    if (queue->tail == node) queue->tail = node->newer;
    void *item = node->item;
    dlmSystem_apxFree(node);
    return item;
}

NodeType queueNextType(const NodeQueue *queue) {
    QueueNode *node = nextToTake(queue);
    return node ? node->itemType : NodeType::None;
}

int freeQueue(NodeQueue **queue) {
    if (!queue) return -1;
    if (*queue && (*queue)->head) return -1;
    dlmSystem_apxFree(*queue);
    *queue = nullptr;
    return 0;
}

void dumpQueue(const NodeQueue *queue, void (*dumpItem)(void *item)) {
    if (!queue) return;
    bool fromTail = queue->mode == QUEUE_FIRST_IN_FIRST_OUT;
    sqlDebugPrint(fromTail ? "queue contents (tail to head):\n" : "queue contents (head to tail):\n");
    for (QueueNode *node = fromTail ? queue->tail : queue->head; node;
         node = fromTail ? node->newer : node->older) {
        if (dumpItem) dumpItem(node->item);
    }
    sqlDebugPrint("\n\n");
}

NodeQueue *newNodeStack() { return newQueue(QUEUE_LAST_IN_FIRST_OUT); }
int pushOnStack(NodeQueue *stack, void *item, NodeType itemType) { return queueAdd(stack, item, itemType); }
void *popFromStack(NodeQueue *stack) { return queueTake(stack); }
int freeNodeStack(NodeQueue **stack) { return freeQueue(stack); }

/* --- The node stack and the list queues of the parse in progress. Each stack
 * entry carries the type of its node, so the flush after a failed parse
 * destroys exactly what was built; a list queue's items all have the type
 * of its kind. */
namespace {

struct ListQueue {
    NodeQueue *queue;
    int32_t count; // items added since the queue was created
};

NodeQueue *nodeStack = nullptr;
ListQueue listQueues[LIST_QUEUE_KINDS + 1]; // indexed by kind; entry 0 unused

bool validKind(int kind) { return kind >= 1 && kind <= LIST_QUEUE_KINDS; }

} // namespace

int pushNode(void *node, NodeType type) {
    if (!nodeStack) nodeStack = newNodeStack();
    return pushOnStack(nodeStack, node, type);
}

void *popNode(NodeType expected) {
    if (!nodeStack || nodeStack->head == nullptr || queueNextType(nodeStack) != expected) return nullptr;
    return popFromStack(nodeStack);
}

bool nodeStackEmpty() { return !nodeStack || nodeStack->head == nullptr; }

NodeType listItemType(ListQueueKind kind) {
    switch (kind) {
    case LIST_SELECT_EXPRESSIONS:
        return NodeType::SqlExpr;
    case LIST_SET_ITEMS:
        return NodeType::SetItem;
    case LIST_INSERT_COLUMNS:
        return NodeType::Text;
    case LIST_INSERT_VALUES:
        return NodeType::Atom;
    case LIST_TABLE_ELEMENTS:
        return NodeType::TableElement;
    case LIST_FROM_ITEMS:
        return NodeType::FromItem;
    case LIST_INDEX_ELEMENTS:
        return NodeType::IndexElement;
    }
    return NodeType::None;
}

int listQueueAdd(ListQueueKind kind, void *item) {
    if (!validKind(kind)) return -1;
    ListQueue &list = listQueues[kind];
    if (!list.queue) {
        list.queue = newQueue(QUEUE_FIRST_IN_FIRST_OUT);
        list.count = 0;
    }
    if (queueAdd(list.queue, item, listItemType(kind)) != 0) return -1;
    ++list.count;
    return 0;
}

NodeQueue *listQueue(ListQueueKind kind) { return validKind(kind) ? listQueues[kind].queue : nullptr; }

int32_t listQueueCount(ListQueueKind kind) { return validKind(kind) ? listQueues[kind].count : 0; }

void releaseListQueue(ListQueueKind kind) {
    if (!validKind(kind)) return;
    if (freeQueue(&listQueues[kind].queue) == 0) listQueues[kind].count = 0;
}

void flushParseQueue(NodeQueue **queue, int kind) {
    if (!queue || !validKind(kind)) return;
    NodeType type = listItemType(static_cast<ListQueueKind>(kind));
    while (*queue && (*queue)->head) destroyNode(queueTake(*queue), type);
    freeQueue(queue);
}

void flushListQueue(ListQueueKind kind) {
    if (!validKind(kind)) return;
    flushParseQueue(&listQueues[kind].queue, kind);
    listQueues[kind].count = 0;
}

void flushParseQueues() {
    while (!nodeStackEmpty()) {
        NodeType type = queueNextType(nodeStack);
        destroyNode(popFromStack(nodeStack), type);
    }
    freeNodeStack(&nodeStack);
    for (int kind = 1; kind <= LIST_QUEUE_KINDS; ++kind) flushListQueue(static_cast<ListQueueKind>(kind));
}

/* --- Storing each completed statement of the text in the statement object of
 * the parse. A later statement replaces an earlier one, whose record is
 * destroyed then; an INSERT ... SELECT takes over the SELECT record that
 * was stored just before it. */
int storeStatement(uint16_t kind, void *record) {
    if (!record) return -1;
    if (!globalStmtObj) {
        StmtObj orphan{kind, record};
        destroySqlStatement(&orphan);
        return -1;
    }
    if (globalStmtObj->record) destroySqlStatement(globalStmtObj);
    globalStmtObj->kind = kind;
    globalStmtObj->record = record;
    return 0;
}

int storeInsertSelect(const char *qualifier, const char *name) {
    if (!globalStmtObj || globalStmtObj->kind != SQL_STMT_SELECT) return -1;
    SelectStmt *select = static_cast<SelectStmt *>(globalStmtObj->record);
    InsertStmt *insert = newInsertSelectStmt(qualifier, name, select);
    if (!insert) return -1;
    globalStmtObj->record = nullptr;
    globalStmtObj->kind = SQL_STMT_NONE;
    return storeStatement(SQL_STMT_INSERT, insert);
}

} // namespace dbserver
