// The balanced tree against a small model of its placement rules: seeded
// random inserts, finds and deletes on every compare kind, with and without
// duplicates, with copies and with plain pointers. After every step the
// in-order sequence must equal the model's, every node's balance code must
// match its subtrees' heights (which differ by at most one), and lookups
// and deletions must take the equal item nearest the root. Edge cases of
// the tree's description follow as tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "support/avl_tree.h"
#include "support/runtime_heap.h"

using namespace rescomp;

namespace {

// One test item. Kinds 1 and 2 see the text (the item's address is the
// text's); the others see the first word.
struct TestItem {
    // With no padding between the members, the text lies 4 bytes in and the serial 16, the offsets
    // that serialOf counts on.
    uint32_t word;
    char text[12];
    uint32_t serial;
};

bool seesText(int kind) { return kind == AVL_STRCMP || kind == AVL_STRCMPI; }

// Picks the address handed to the tree, which compares from there: text kinds must find characters
// at once, the others a word.
void *itemAddress(int kind, TestItem &item) {
    return seesText(kind) ? static_cast<void *>(item.text) : &item.word;
}
// A copy runs from the address given to the tree to the end of the item, so the serial always
// travels along: 20 - 4 = 16 bytes for text kinds, 20 for the rest.
uint32_t copySize(int kind) {
    return seesText(kind) ? sizeof(TestItem) - offsetof(TestItem, text) : sizeof(TestItem);
}
const TestItem *itemOf(int kind, const void *address) {
    auto *bytes = static_cast<const char *>(address);
    return reinterpret_cast<const TestItem *>(seesText(kind) ? bytes - offsetof(TestItem, text) : bytes);
}
// Works on originals and on the tree's copies alike. A text kind's copy begins at the text, so the
// serial is reached forward from there, 12 bytes on, without stepping back to a word that was not
// copied.
uint32_t serialOf(int kind, const void *address) {
    uint32_t serial;
    std::memcpy(&serial, static_cast<const char *>(address) + (seesText(kind) ? 12 : 16), 4);
    return serial;
}
// For the kinds that keep a text pointer in the first word, the pointer is loaded with memcpy
// because the word is declared as an integer.
const char *textOf(int kind, const void *address) {
    if (seesText(kind)) return static_cast<const char *>(address);
    const char *text;
    std::memcpy(&text, address, sizeof text);
    return text;
}

// Stops at the first difference or at a shared end, so "K05" and "k05" give 0. The casts matter
// because tolower takes no negative char values.
int lowerCaseCompare(const char *a, const char *b) {
    for (;; ++a, ++b) {
        int left = std::tolower(static_cast<unsigned char>(*a)),
            right = std::tolower(static_cast<unsigned char>(*b));
        if (left != right || !left) return left - right;
    }
}

// strcmp promises only the sign of its result, so all orderings are brought to -1, 0 or 1.
int sign(int value) { return (value > 0) - (value < 0); }

// The model's own ordering of two item addresses.
int modelCompare(int kind, const void *a, const void *b) {
    switch (kind) {
    case AVL_STRCMP:
    case AVL_FIRST_WORD_TEXT:
        return sign(std::strcmp(textOf(kind, a), textOf(kind, b)));
    case AVL_STRCMPI:
    case AVL_FIRST_WORD_TEXTI:
        return sign(lowerCaseCompare(textOf(kind, a), textOf(kind, b)));
    case AVL_SIGNED_WORD: {
        // Compared rather than subtracted, as a difference of two 32-bit values can overflow.
        auto left = static_cast<int32_t>(itemOf(kind, a)->word),
             right = static_cast<int32_t>(itemOf(kind, b)->word);
        return (left > right) - (left < right);
    }
    case AVL_UNSIGNED_WORD: {
        // The same bits order differently here: key 5 is stored as 5 - 12 = -7, which lies below 0
        // when signed but reads as 4294967289 here and sorts after all non-negative words.
        uint32_t left = itemOf(kind, a)->word, right = itemOf(kind, b)->word;
        return (left > right) - (left < right);
    }
    default:
        // The operands are swapped to reverse the order, so a tree that fell back on plain strcmp
        // order would not match the model.
        return sign(std::strcmp(itemOf(kind, b)->text, itemOf(kind, a)->text)); // given: text, descending
    }
}

int givenCompare(const void *a, const void *b) { return modelCompare(AVL_GIVEN, a, b); }

// Height of a subtree; records a failure when a balance code is wrong.
int checkedHeight(const AvlNode *node, std::string &problem) {
    // Heights are computed from the leaves up and owe nothing to the stored balance codes, which
    // can therefore be judged by them. An empty subtree counts 0, a leaf 1.
    if (!node) return 0;
    int left = checkedHeight(node->left, problem), right = checkedHeight(node->right, problem);
    uint8_t expected = left == right ? AVL_EVEN : left > right ? AVL_LEFT_HIGH : AVL_RIGHT_HIGH;
    // Overwrites a message already there, while the next check writes only into an empty one, so a
    // height error wins over a balance code error.
    if (std::abs(left - right) > 1) problem = "subtree heights differ by more than one";
    if (node->balance != expected && problem.empty()) problem = "balance code does not match the heights";
    return 1 + std::max(left, right);
}

struct Visited {
    std::vector<void *> items;
    // Holds one entry for each item, at the same index; -1 stands for a visit that brought no
    // position.
    std::vector<int32_t> depths;
    bool visitsCounted = true;
};
// The visitor for walk; it returns 0 so that the traversal goes on to the end.
int recordVisit(void *item, void *argument, AvlPosition *position) {
    auto *visited = static_cast<Visited *>(argument);
    visited->items.push_back(item);
    visited->depths.push_back(position ? position->depth : -1);
    // The item was pushed first, so the expected visit number starts at 1: on the first call the
    // list has size 1. One mismatch clears the flag for good.
    if (!position || position->visit != static_cast<int32_t>(visited->items.size()) ||
        position->node->item != item)
        visited->visitsCounted = false;
    return 0;
}
Visited walk(const AvlTree &tree) {
    Visited visited;
    // The 1 asks for positions; recordVisit needs them for its depths, while inOrder passes 0
    // because collect ignores them.
    avl_traverse(&tree, 1, recordVisit, &visited);
    return visited;
}

struct Variant {
    int kind;
    bool duplicates;
    bool copies;
};

// Applies every operation to the tree and to a sorted vector and compares the two after each step.
// The vector holds the addresses the tree stored, not always those of the items passed in.
class TreeAgainstModel {
public:
    // The seed fixes the whole sequence of operations, so a failure can be repeated. The compare
    // function is passed for every kind, though it matters only for the given one.
    TreeAgainstModel(Variant variant, unsigned seed) : variant_(variant), random_(seed) {
        avl_init(&tree_, variant.kind | (variant.duplicates ? AVL_DUPLICATES : 0), givenCompare);
    }
    // This runs before the members are destroyed, so items the tree still points to are alive
    // while it is freed.
    ~TreeAgainstModel() { avl_free(&tree_, nullptr, nullptr); }

    void run(int steps) {
        // An ASSERT in a helper leaves only that helper, so the loop itself must look for failures
        // to stop at the first bad step.
        for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
            // Six in ten steps insert, two find and two delete, so insertions lead and the later
            // steps meet a filled tree.
            int choice = static_cast<int>(random_() % 10);
            if (choice < 6)
                insertOne();
            else if (choice < 8)
                findOne();
            else
                deleteOne();
            checkShape();
        }
    }

private:
    int kind() const { return variant_.kind; }

    TestItem &makeItem() {
        // Only 24 keys for 400 steps, so equal items turn up often, which the duplicate rules and
        // the nearest-equal rule need.
        int key = static_cast<int>(random_() % 24);
        // A deque does not move its elements when it grows at the end, so addresses held by the
        // tree and the model stay valid.
        TestItem &item = storage_.emplace_back();
        item.serial = ++serials_;
        // The random case separates the text kinds: "K05" and "k05" are two keys for strcmp but
        // one when case is ignored.
        std::snprintf(item.text, sizeof item.text, "%c%02d", random_() % 2 ? 'K' : 'k', key);
        if (kind() == AVL_FIRST_WORD_TEXT || kind() == AVL_FIRST_WORD_TEXTI) {
            const char *text = item.text;
            // The word becomes a pointer to this item's own text. A copy made by the tree still
            // points at the original, one more reason to keep every item in storage_.
            std::memcpy(&item.word, &text, sizeof text);
        } else {
            // Keys 0 to 23 become -12 to 11, so signed and unsigned kinds have to sort them
            // differently.
            item.word = static_cast<uint32_t>(key - 12);
        }
        return item;
    }

    // The equal item of least depth: the one lookups and deletions take.
    void *nearestEqual(const void *key) {
        Visited visited = walk(tree_);
        void *best = nullptr;
        int32_t bestDepth = 0;
        for (size_t i = 0; i < visited.items.size(); ++i) {
            if (modelCompare(kind(), key, visited.items[i]) != 0) continue;
            // Two equal items cannot tie for the least depth: their common ancestor lies between
            // them in order, so it is equal too and nearer the root.
            if (!best || visited.depths[i] < bestDepth) {
                best = visited.items[i];
                bestDepth = visited.depths[i];
            }
        }
        return best;
    }

    void insertOne() {
        TestItem &item = makeItem();
        void *address = itemAddress(kind(), item);
        auto position =
            std::lower_bound(model_.begin(), model_.end(), address, [this](void *held, void *fresh) {
                // The search ends at the first item not below the fresh one, that is, in front of
                // any equal items.
                return modelCompare(kind(), held, fresh) < 0;
            });
        bool equalPresent = position != model_.end() && modelCompare(kind(), *position, address) == 0;
        // A value that is neither null nor an item's address, so the checks below show that the
        // call really wrote the result.
        void *stored = reinterpret_cast<void *>(1);
        // Size 0 makes the tree keep the pointer itself; any other size makes it store a copy of
        // that many bytes.
        int result = avl_insertReturn(&stored, &tree_, address, variant_.copies ? copySize(kind()) : 0);
        if (equalPresent && !variant_.duplicates) {
            ASSERT_EQ(result, AVL_DUPLICATE);
            // After a refusal a copying tree reports null, as its copy is not kept, while a
            // pointer tree reports the address it was offered.
            EXPECT_EQ(stored, variant_.copies ? nullptr : address);
            return;
        }
        ASSERT_EQ(result, AVL_INSERTED);
        if (variant_.copies) {
            EXPECT_NE(stored, address);
            // The copy lies elsewhere, so the serial is what proves that it came from this item.
            EXPECT_EQ(serialOf(kind(), stored), item.serial);
        } else {
            EXPECT_EQ(stored, address);
        }
        model_.insert(position, stored); // before the equal ones: the last inserted comes first
    }

    void findOne() {
        TestItem &probe = makeItem();
        void *key = itemAddress(kind(), probe);
        // When nothing equals the probe, both sides are null, so misses are tested along with
        // hits.
        EXPECT_EQ(avl_find(&tree_, key), nearestEqual(key));
    }

    void deleteOne() {
        TestItem &probe = makeItem();
        void *key = itemAddress(kind(), probe);
        // Has to be worked out before the deletion, which takes the item away and may rotate
        // others to new depths.
        void *expected = nearestEqual(key);
        void *removed = avl_delete(&tree_, key);
        if (!expected) {
            EXPECT_EQ(removed, nullptr);
            return;
        }
        // A copy is freed by the tree and so cannot be returned; a plain pointer goes back to its
        // owner.
        EXPECT_EQ(removed, variant_.copies ? nullptr : expected);
        // Looks for the address and not the key, since with duplicates several equal items may be
        // present and only this one left the tree.
        model_.erase(std::find(model_.begin(), model_.end(), expected));
    }

    void checkShape() {
        std::string problem;
        checkedHeight(avl_root(&tree_), problem);
        ASSERT_EQ(problem, "");
        Visited visited = walk(tree_);
        EXPECT_TRUE(visited.visitsCounted);
        // The sizes must agree before the loop below may index both lists.
        ASSERT_EQ(visited.items.size(), model_.size());
        for (size_t i = 0; i < model_.size(); ++i)
            ASSERT_EQ(serialOf(kind(), visited.items[i]), serialOf(kind(), model_[i])) << "at " << i;
    }

    Variant variant_;
    std::mt19937 random_;
    AvlTree tree_;
    std::deque<TestItem> storage_;
    std::vector<void *> model_; // in order
    // Gives each item or probe its own number from 1 up, which tells equal items apart when the
    // order is compared.
    uint32_t serials_ = 0;
};

class TreeModelTest : public ::testing::TestWithParam<Variant> {};

TEST_P(TreeModelTest, RandomOperationsKeepOrderBalanceAndNearestEqual) {
    // Taken before any tree exists. Each model is destroyed at the end of its loop pass, so a node
    // or copy left behind would raise the count checked after the loop.
    size_t liveBefore = liveRuntimeBlocks();
    for (unsigned seed = 1; seed <= 6 && !HasFailure(); ++seed) {
        TreeAgainstModel model(GetParam(), seed);
        model.run(400);
    }
    EXPECT_EQ(liveRuntimeBlocks(), liveBefore);
}

std::vector<Variant> allVariants() {
    std::vector<Variant> variants;
    // Counts through the kind codes, so these must follow one another without gaps. Seven kinds
    // with two choices each for duplicates and copies make 28 variants.
    for (int kind = AVL_STRCMP; kind <= AVL_GIVEN; ++kind)
        for (bool duplicates : {false, true})
            for (bool copies : {false, true}) variants.push_back({kind, duplicates, copies});
    return variants;
}

INSTANTIATE_TEST_SUITE_P(AllKinds, TreeModelTest, ::testing::ValuesIn(allVariants()),
                         [](const ::testing::TestParamInfo<Variant> &info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, hence names like kind1_unique_pointers.
                             return "kind" + std::to_string(info.param.kind) +
                                    (info.param.duplicates ? "_duplicates" : "_unique") +
                                    (info.param.copies ? "_copies" : "_pointers");
                         });

// ---- Edge cases ------------------------------------------------------------

struct IntItem {
    // The key has to come first, because the word kinds compare the first word; the tag takes no
    // part in the order.
    int32_t value;
    int32_t tag;
};

int collect(void *item, void *argument, AvlPosition *) {
    static_cast<std::vector<IntItem> *>(argument)->push_back(*static_cast<IntItem *>(item));
    return 0;
}

std::vector<IntItem> inOrder(const AvlTree &tree) {
    std::vector<IntItem> items;
    avl_traverse(&tree, 0, collect, &items);
    return items;
}

TEST(AvlTreeEdgeCases, AscendingOneToSevenIsPerfectlyBalancedOfHeightThree) {
    AvlTree tree;
    ASSERT_EQ(avl_init(&tree, AVL_SIGNED_WORD, nullptr), 0);
    std::vector<IntItem> items;
    for (int32_t i = 1; i <= 7; ++i) items.push_back({i, 0});
    // Inserted in a second loop, after the vector is full: a push_back could move the items and
    // leave the tree with dead pointers.
    for (IntItem &item : items) ASSERT_EQ(avl_insert(&tree, &item, 0), AVL_INSERTED);
    std::string problem;
    // Seven ascending inserts without rebalancing would form a chain of height 7.
    EXPECT_EQ(checkedHeight(avl_root(&tree), problem), 3);
    EXPECT_EQ(problem, "");
    for (const AvlNode *node : {avl_root(&tree), avl_root(&tree)->left, avl_root(&tree)->right})
        EXPECT_EQ(node->balance, AVL_EVEN);
    std::vector<IntItem> visited = inOrder(tree);
    ASSERT_EQ(visited.size(), 7u);
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(visited[i].value, i + 1);
    avl_free(&tree, nullptr, nullptr);
}

TEST(AvlTreeEdgeCases, CountedWalkReportsVisitsAndRootDepthOne) {
    AvlTree tree;
    avl_init(&tree, AVL_SIGNED_WORD, nullptr);
    IntItem items[3] = {{2, 0}, {1, 0}, {3, 0}};
    for (IntItem &item : items) avl_insert(&tree, &item, 0);
    Visited visited = walk(tree);
    EXPECT_TRUE(visited.visitsCounted);
    // 2 went in first and stays the root with 1 and 3 below it, so the walk 1, 2, 3 meets depths
    // 2, 1, 2.
    EXPECT_EQ(visited.depths, (std::vector<int32_t>{2, 1, 2}));
    avl_free(&tree, nullptr, nullptr);
}

TEST(AvlTreeEdgeCases, EqualItemsWalkLastInsertedFirst) {
    AvlTree tree;
    avl_init(&tree, AVL_SIGNED_WORD | AVL_DUPLICATES, nullptr);
    IntItem first{5, 1}, second{5, 2};
    avl_insert(&tree, &first, 0);
    avl_insert(&tree, &second, 0);
    std::vector<IntItem> visited = inOrder(tree);
    ASSERT_EQ(visited.size(), 2u);
    // The second item is placed in front of its equal, so the tags come out as 2, 1.
    EXPECT_EQ(visited[0].tag, 2);
    EXPECT_EQ(visited[1].tag, 1);
    avl_free(&tree, nullptr, nullptr);
}

TEST(AvlTreeEdgeCases, RefusedDuplicateCopyIsFreed) {
    AvlTree tree;
    avl_init(&tree, AVL_SIGNED_WORD, nullptr);
    IntItem first{5, 1}, second{5, 2};
    ASSERT_EQ(avl_insert(&tree, &first, sizeof first), AVL_INSERTED);
    // Counted with the first copy and its node in place; the refused insert has to return to
    // exactly this number.
    size_t live = liveRuntimeBlocks();
    // Starts out non-null, so that the null expected below must come from the call.
    void *stored = &tree;
    EXPECT_EQ(avl_insertReturn(&stored, &tree, &second, sizeof second), AVL_DUPLICATE);
    EXPECT_EQ(stored, nullptr);
    EXPECT_EQ(liveRuntimeBlocks(), live);
    avl_free(&tree, nullptr, nullptr);
}

TEST(AvlTreeEdgeCases, DeletingANodeWithTwoChildrenKeepsTheRestInOrder) {
    AvlTree tree;
    avl_init(&tree, AVL_SIGNED_WORD, nullptr);
    std::vector<IntItem> items;
    for (int32_t i = 1; i <= 7; ++i) items.push_back({i, 0});
    for (IntItem &item : items) avl_insert(&tree, &item, 0);
    IntItem key{4, 0}; // the root, with two children
    // The key is a separate item that merely equals the stored one; what comes back is the pointer
    // that was inserted, items[3] with value 4.
    EXPECT_EQ(avl_delete(&tree, &key), &items[3]);
    std::vector<int32_t> values;
    for (const IntItem &item : inOrder(tree)) values.push_back(item.value);
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(static_cast<IntItem *>(avl_root(&tree)->item)->value, 3); // the predecessor moved up
    avl_free(&tree, nullptr, nullptr);
}

TEST(AvlTreeEdgeCases, NullArgumentsAndUnknownKinds) {
    AvlTree tree;
    IntItem item{1, 0};
    struct Case {
        const char *what;
        int result;
        int expected;
    };
    avl_init(&tree, AVL_SIGNED_WORD, nullptr);
    // The calls run in the order of the rows, so both inserts meet a valid tree before the refused
    // avl_init calls are made on it.
    const Case cases[] = {
        {"insert without tree", avl_insert(nullptr, &item, 0), AVL_NO_TREE},
        {"insert without item", avl_insert(&tree, nullptr, 0), AVL_NO_TREE},
        {"kind 0", avl_init(&tree, 0, nullptr), AVL_NO_TREE},
        {"kind 8", avl_init(&tree, 8, nullptr), AVL_NO_TREE},
        {"kind 7 without function", avl_init(&tree, AVL_GIVEN, nullptr), AVL_NO_TREE},
    };
    for (const Case &c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(avl_find(nullptr, &item), nullptr);
    EXPECT_EQ(avl_delete(nullptr, &item), nullptr);
    // Also shows that the refused insert left nothing in the tree.
    EXPECT_EQ(avl_first(&tree), nullptr);
    EXPECT_EQ(avl_last(&tree), nullptr);
}

TEST(AvlTreeEdgeCases, FindAllVisitsEveryEqualItemAndStopsOnNonZero) {
    AvlTree tree;
    avl_init(&tree, AVL_SIGNED_WORD | AVL_DUPLICATES, nullptr);
    std::vector<IntItem> items;
    // Values repeat 0, 1, 2, 3, so value 2 belongs to tags 2, 6, 10, 14 and 18; the latest comes
    // first, giving 18, 14, 10, 6, 2.
    for (int32_t i = 0; i < 20; ++i) items.push_back({i % 4, i});
    for (IntItem &item : items) avl_insert(&tree, &item, 0);
    IntItem key{2, 0};
    std::vector<IntItem> equal;
    EXPECT_EQ(avl_findAll(&tree, &key, collect, &equal), 0);
    std::vector<int32_t> tags;
    for (const IntItem &item : equal) tags.push_back(item.tag);
    EXPECT_EQ(tags, (std::vector<int32_t>{18, 14, 10, 6, 2}));
    auto stopAtSecond = [](void *, void *argument, AvlPosition *) {
        // Returns 0 on the first call and 9 on the second. That 9 must end the search and come
        // back as its result, though five items are equal.
        return ++*static_cast<int *>(argument) == 2 ? 9 : 0;
    };
    int calls = 0;
    EXPECT_EQ(avl_findAll(&tree, &key, stopAtSecond, &calls), 9);
    EXPECT_EQ(calls, 2);
    avl_free(&tree, nullptr, nullptr);
}

TEST(AvlTreeEdgeCases, DeleteItemRemovesThatItemAmongEqualOnes) {
    AvlTree tree;
    avl_init(&tree, AVL_SIGNED_WORD | AVL_DUPLICATES, nullptr);
    std::vector<IntItem> items;
    for (int32_t i = 0; i < 9; ++i) items.push_back({1, i});
    for (IntItem &item : items) avl_insert(&tree, &item, 0);
    // The oldest, the newest and a middle one of nine equal items. The key cannot tell them apart,
    // so the tree has to go by address.
    for (int32_t target : {0, 8, 4}) {
        EXPECT_TRUE(avl_holds(&tree, &items[target]));
        EXPECT_EQ(avl_deleteItem(&tree, &items[target]), &items[target]);
        EXPECT_FALSE(avl_holds(&tree, &items[target]));
    }
    EXPECT_EQ(inOrder(tree).size(), 6u);
    std::string problem;
    checkedHeight(avl_root(&tree), problem);
    EXPECT_EQ(problem, "");
    avl_free(&tree, nullptr, nullptr);
}

TEST(AvlTreeEdgeCases, OutOfMemoryForCopyOrNodeLeavesTheTreeUnchanged) {
    // A copying insert allocates twice, for the copy and for the node, and each pass makes one of
    // the two fail.
    for (unsigned long failing : {1ul, 2ul}) {
        AvlTree tree;
        avl_init(&tree, AVL_SIGNED_WORD, nullptr);
        IntItem kept{1, 0}, fresh{2, 0};
        avl_insert(&tree, &kept, sizeof kept);
        size_t live = liveRuntimeBlocks();
        failRuntimeAllocationAfter(failing);
        EXPECT_EQ(avl_insert(&tree, &fresh, sizeof fresh), AVL_NO_MEMORY);
        // Switched off at once, so that the checks and the next pass allocate normally.
        failRuntimeAllocationAfter(0);
        // When the second allocation fails, the first must have been given back for the count to
        // match.
        EXPECT_EQ(liveRuntimeBlocks(), live);
        EXPECT_EQ(inOrder(tree).size(), 1u);
        avl_free(&tree, nullptr, nullptr);
    }
}

} // namespace
