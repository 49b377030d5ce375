/* Small helpers the tree builders share: a zeroed node from the host heap,
 * and pushing a finished node or releasing it when the push fails. */
#ifndef DBSERVER_SQL_BUILDER_SUPPORT_H
#define DBSERVER_SQL_BUILDER_SUPPORT_H

#include "apx_allocator.h"
#include "sql/builder_status.h"
#include "sql/node_types.h"
#include "sql/parse_queues.h"

template <typename Node>
Node *allocateNode() {
    return static_cast<Node *>(dlmSystem_apxCalloc(1, sizeof(Node)));
}

template <typename Node>
Node *popNodeOf(NodeType type) {
    return static_cast<Node *>(popNode(type));
}

template <typename Node>
int pushOrRelease(Node *node, NodeType type, void (*release)(Node *)) {
    if (pushNode(node, type) == 0) return BUILD_OK;
    release(node);
    return BUILD_FAILED;
}

#endif
