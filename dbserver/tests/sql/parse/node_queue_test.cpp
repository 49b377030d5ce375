// Node queues: both orders, refusing to free a queue with items, and the
// node stack's type tags.
#include <gtest/gtest.h>

#include "host_control.h"
#include "sql/parse/parser.h"

using namespace dbserver;

namespace {

int items[4] = {1, 2, 3, 4};

TEST(NodeQueueTest, FirstInFirstOutAndLastInFirstOut) {
    size_t before = host::liveBlockCount();
    for (uint16_t mode : {QUEUE_FIRST_IN_FIRST_OUT, QUEUE_LAST_IN_FIRST_OUT}) {
        NodeQueue *queue = newQueue(mode);
        ASSERT_NE(queue, nullptr);
        for (int &item : items) ASSERT_EQ(queueAdd(queue, &item), 0);
        EXPECT_EQ(freeQueue(&queue), -1);
        ASSERT_NE(queue, nullptr);
        for (int i = 0; i < 4; ++i) {
            int *item = static_cast<int *>(queueTake(queue));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(*item, mode == QUEUE_FIRST_IN_FIRST_OUT ? i + 1 : 4 - i);
        }
        EXPECT_EQ(queueTake(queue), nullptr);
        EXPECT_EQ(freeQueue(&queue), 0);
        EXPECT_EQ(queue, nullptr);
    }
    EXPECT_EQ(host::liveBlockCount(), before);
}

TEST(NodeQueueTest, AbsentQueuesAndNoMemory) {
    EXPECT_EQ(queueAdd(nullptr, &items[0]), -1);
    EXPECT_EQ(queueTake(nullptr), nullptr);
    NodeQueue *none = nullptr;
    EXPECT_EQ(freeQueue(&none), 0);

    NodeQueue *queue = newNodeStack();
    ASSERT_NE(queue, nullptr);
    host::failAllocationAfter(1);
    EXPECT_EQ(pushOnStack(queue, &items[0], NodeType::Atom), -1);
    host::failAllocationAfter(0);
    EXPECT_EQ(queue->head, nullptr);
    EXPECT_EQ(freeNodeStack(&queue), 0);
}

TEST(NodeQueueTest, TakingFromTheMiddleOfBothEnds) {
    NodeQueue *queue = newQueue(QUEUE_FIRST_IN_FIRST_OUT);
    ASSERT_EQ(queueAdd(queue, &items[0]), 0);
    EXPECT_EQ(queueTake(queue), &items[0]);
    EXPECT_EQ(queue->head, nullptr);
    EXPECT_EQ(queue->tail, nullptr);
    ASSERT_EQ(queueAdd(queue, &items[1]), 0);
    ASSERT_EQ(queueAdd(queue, &items[2]), 0);
    EXPECT_EQ(queueTake(queue), &items[1]);
    EXPECT_EQ(queue->head, queue->tail);
    EXPECT_EQ(queueTake(queue), &items[2]);
    EXPECT_EQ(freeQueue(&queue), 0);
}

TEST(NodeQueueTest, NodeStackPopsOnlyTheExpectedType) {
    size_t before = host::liveBlockCount();
    ASSERT_EQ(pushNode(&items[0], NodeType::Atom), 0);
    ASSERT_EQ(pushNode(&items[1], NodeType::SqlExpr), 0);
    EXPECT_EQ(popNode(NodeType::Atom), nullptr);
    EXPECT_EQ(popNode(NodeType::SqlExpr), &items[1]);
    EXPECT_EQ(popNode(NodeType::Atom), &items[0]);
    EXPECT_EQ(popNode(NodeType::Atom), nullptr);
    EXPECT_TRUE(nodeStackEmpty());
    flushParseQueues();
    EXPECT_EQ(host::liveBlockCount(), before);
}

} // namespace
