/* Queues of tree nodes as doubly linked lists on the host heap: new items
 * go in at the head; a first-in-first-out queue gives them back from the
 * tail, a last-in-first-out queue (a stack) from the head. */
#include "sql/node_queue.h"

#include "apx_allocator.h"
#include "sql/sql_debug.h"

// Keeps item pointers with their types in a linked list that grows at the head in both modes. The
// mode matters only on the way out: nextToTake picks the end, and queueTake and queueNextType both
// ask it, so the type reported is that of the item taken next. The queue owns its links but not
// the items, which pass to whoever takes them. The stack functions are thin wrappers over the same
// code.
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
    // Only an item added to an empty queue becomes the tail: after adding A and then B, the head
    // is B and the tail is A.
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
    // When the only node is taken, both neighbours are null, so head and tail both become null and
    // the queue is empty again.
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
    // Refuses while items remain, since freeing the queue would lose the only links to them;
    // callers must drain it first.
    if (*queue && (*queue)->head) return -1;
    dlmSystem_apxFree(*queue);
    *queue = nullptr;
    return 0;
}

void dumpQueue(const NodeQueue *queue, void (*dumpItem)(void *item)) {
    if (!queue) return;
    bool fromTail = queue->mode == QUEUE_FIRST_IN_FIRST_OUT;
    sqlDebugPrint(fromTail ? "queue contents (tail to head):\n" : "queue contents (head to tail):\n");
    for (QueueNode *node = fromTail ? queue->tail : queue->head; node; node = fromTail ? node->newer : node->older) {
        if (dumpItem) dumpItem(node->item);
    }
    sqlDebugPrint("\n\n");
}

NodeQueue *newNodeStack() { return newQueue(QUEUE_LAST_IN_FIRST_OUT); }
int pushOnStack(NodeQueue *stack, void *item, NodeType itemType) { return queueAdd(stack, item, itemType); }
void *popFromStack(NodeQueue *stack) { return queueTake(stack); }
int freeNodeStack(NodeQueue **stack) { return freeQueue(stack); }
