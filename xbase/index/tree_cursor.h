// A cursor over one BTree, in ascending or descending tag order.
//
// The cursor keeps its entry (key and record number) beside its path, so
// when the tree changed under it (another cursor inserted or removed) it
// finds its place again by value before it moves.
#ifndef XBASE_INDEX_TREE_CURSOR_H
#define XBASE_INDEX_TREE_CURSOR_H

#include <vector>

#include "btree.h"
#include "index_file.h"

namespace xbase::index {

class TreeCursor : public IndexCursor {
public:
    TreeCursor(BTree &tree, bool descending) : tree_(tree), descending_(descending) {}

    int seek(std::span<const uint8_t> key) override;
    int seekEntry(std::span<const uint8_t> key, uint32_t recno) override;
    int first() override;
    int last() override;
    int next() override;
    int previous() override;
    bool positioned() const override { return positioned_; }
    std::span<const uint8_t> currentKey() const override;
    uint32_t currentRecord() const override { return positioned_ ? recno_ : 0; }

private:
    // Steps in storage (ascending) order.
    int forward();
    int backward();
    // After the tree changed: back on the entry (exact) or on the one after it.
    int refind(bool *exact, bool *atEnd);
    int settle(int status);
    int answer(int status, const TreeTarget &target);

    BTree &tree_;
    bool descending_;
    TreePath path_;
    std::vector<uint8_t> key_;
    uint32_t recno_ = 0;
    bool positioned_ = false;
    uint64_t version_ = 0;
};

} // namespace xbase::index

#endif
