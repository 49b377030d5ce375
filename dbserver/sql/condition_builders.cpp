/* Builders of WHERE conditions: comparisons, predicates, conditions and the
 * holder that carries a SELECT's condition to its statement record. */
#include "sql/builder_support.h"
#include "sql/node_builders.h"
#include "sql/tree_destroy.h"

// Assembles a condition from the bottom up on the parser's node stack: two expressions make a
// comparison, which is wrapped in a predicate, then in a condition, and conditions combine
// further. The right operand is popped before the left, because it was pushed last; swapping the
// pops would turn `a < b` into `b < a`. The left is popped only after the right succeeded, so a
// non-null left proves that both are there.
int newComparison(uint16_t kind, int32_t op) {
    if (kind != KIND_COMPARISON) return BUILD_FAILED;
    Comparison *node = allocateNode<Comparison>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    node->op = static_cast<uint16_t>(op);
    node->right = popNodeOf<SqlExpr>(NodeType::SqlExpr);
    if (node->right) node->left = popNodeOf<SqlExpr>(NodeType::SqlExpr);
    if (!node->left) {
        freeComparison(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::Comparison, freeComparison);
}

int newPredicate(uint16_t kind) {
    if (kind != KIND_PREDICATE) return BUILD_FAILED;
    Predicate *node = allocateNode<Predicate>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    node->comparison = popNodeOf<Comparison>(NodeType::Comparison);
    if (!node->comparison) {
        freePredicate(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::Predicate, freePredicate);
}

int newCondition(uint16_t kind, int32_t op) {
    // Checked before allocating or popping, so an unknown kind leaves the stack as it was.
    if (kind != KIND_CONDITION_SIMPLE && kind != KIND_CONDITION_NOT && kind != KIND_CONDITION_AND_OR)
        return BUILD_FAILED;
    Condition *node = allocateNode<Condition>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    bool complete;
    if (kind == KIND_CONDITION_SIMPLE) {
        node->predicate = popNodeOf<Predicate>(NodeType::Predicate);
        complete = node->predicate != nullptr;
    } else if (kind == KIND_CONDITION_NOT) {
        // NOT stores its operand in `right`, the field validateCondition reads for it.
        node->right = popNodeOf<Condition>(NodeType::Condition);
        complete = node->right != nullptr;
    } else {
        node->op = static_cast<uint16_t>(op);
        node->right = popNodeOf<Condition>(NodeType::Condition);
        if (node->right) node->left = popNodeOf<Condition>(NodeType::Condition);
        // Testing `left` is enough, since it stays null when the right operand could not be
        // popped.
        complete = node->left != nullptr;
    }
    if (!complete) {
        freeCondition(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::Condition, freeCondition);
}

int newWhereHolder(int conditionPresent) {
    WhereHolder *node = allocateNode<WhereHolder>();
    if (!node) return BUILD_FAILED;
    // Without a condition the holder is still pushed, with a null condition, so a SELECT without
    // WHERE also leaves a holder on the stack.
    if (conditionPresent) {
        node->condition = popNodeOf<Condition>(NodeType::Condition);
        if (!node->condition) {
            freeWhereHolder(node);
            return BUILD_FAILED;
        }
    }
    return pushOrRelease(node, NodeType::WhereHolder, freeWhereHolder);
}
