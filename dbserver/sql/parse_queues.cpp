/* The node stack and the list queues of the parse in progress. Each stack
 * entry carries the type of its node, so the flush after a failed parse
 * destroys exactly what was built; a list queue's items all have the type
 * of its kind. */
#include "sql/parse_queues.h"

#include "sql/tree_destroy.h"

namespace {

struct ListQueue {
    NodeQueue *queue;
    int32_t count;  // items added since the queue was created
};

NodeQueue *nodeStack = nullptr;
ListQueue listQueues[LIST_QUEUE_KINDS + 1];  // indexed by kind; entry 0 unused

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
    case LIST_SELECT_EXPRESSIONS: return NodeType::SqlExpr;
    case LIST_SET_ITEMS: return NodeType::SetItem;
    case LIST_INSERT_COLUMNS: return NodeType::Text;
    case LIST_INSERT_VALUES: return NodeType::Atom;
    case LIST_TABLE_ELEMENTS: return NodeType::TableElement;
    case LIST_FROM_ITEMS: return NodeType::FromItem;
    case LIST_INDEX_ELEMENTS: return NodeType::IndexElement;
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
