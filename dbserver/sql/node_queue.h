/* A queue of tree nodes, first-in-first-out or last-in-first-out, with the
 * type of each item beside it. The parser's node stack and list queues are
 * made of it. */
#ifndef DBSERVER_SQL_NODE_QUEUE_H
#define DBSERVER_SQL_NODE_QUEUE_H

#include <cstdint>

#include "sql/node_types.h"

enum QueueMode : uint16_t {
    QUEUE_FIRST_IN_FIRST_OUT = 1,
    QUEUE_LAST_IN_FIRST_OUT = 2
};

struct QueueNode {
    void *item;
    NodeType itemType;
    QueueNode *older;
    QueueNode *newer;
};

struct NodeQueue {
    uint16_t mode;    // QueueMode
    QueueNode *head;  // newest item
    QueueNode *tail;  // oldest item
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

#endif
