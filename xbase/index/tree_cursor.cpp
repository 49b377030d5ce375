// A cursor over one BTree (see tree_cursor.h).
#include "tree_cursor.h"

namespace xbase::index {

// Moves over a BTree and keeps a copy of the entry it stands on. Each move first changes path_
// through the tree, then passes the status to settle, which loads key_ and recno_ and records the
// tree version, or leaves the cursor unpositioned. A later step compares versions to decide
// whether path_ can still be used or the entry must be searched for again. Descending order is
// made by swapping directions and end codes over the same ascending tree.
std::span<const uint8_t> TreeCursor::currentKey() const {
    if (!positioned_) return {};
    return key_;
}

// Takes the entry under path_ after a move that returned status.
int TreeCursor::settle(int status) {
    // Running off either end also lands here, so the next step returns kIndexErrNotPositioned
    // until a seek, first or last succeeds.
    if (status != 0) {
        positioned_ = false;
        return status;
    }
    status = tree_.entryAt(path_, key_, recno_);
    if (status != 0) {
        positioned_ = false;
        return status;
    }
    positioned_ = true;
    version_ = tree_.version();
    return 0;
}

// 0 when the entry found matches target, else kIndexNextGreater.
int TreeCursor::answer(int status, const TreeTarget &target) {
    status = settle(status);
    if (status != 0) return status;
    return tree_.compareEntry(key_, recno_, target) == 0 ? kIndexOk : kIndexNextGreater;
}

int TreeCursor::seek(std::span<const uint8_t> key) {
    // A shorter key is accepted here, whereas seekEntry demands the full key length.
    if (key.size() > static_cast<size_t>(tree_.keyLength())) return kIndexErrArgument;
    TreeTarget target{key, 0, false};
    if (!descending_) return answer(tree_.find(target, false, path_), target);
    // Descending: the last entry whose key is <= key.
    int status = tree_.find(target, true, path_);
    if (status == kIndexEnd) return answer(tree_.last(path_), target);
    if (status != 0) return settle(status);
    status = tree_.stepBack(path_);
    // Nothing lies at or before the target, which in descending order is the end.
    return answer(status == kIndexStart ? kIndexEnd : status, target);
}

int TreeCursor::seekEntry(std::span<const uint8_t> key, uint32_t recno) {
    if (key.size() != static_cast<size_t>(tree_.keyLength())) return kIndexErrArgument;
    TreeTarget target{key, recno, true};
    if (!descending_) return answer(tree_.find(target, false, path_), target);
    int status = tree_.find(target, true, path_);
    if (status == kIndexEnd) return answer(tree_.last(path_), target);
    if (status != 0) return settle(status);
    status = tree_.stepBack(path_);
    return answer(status == kIndexStart ? kIndexEnd : status, target);
}

int TreeCursor::first() { return settle(descending_ ? tree_.last(path_) : tree_.first(path_)); }

int TreeCursor::last() { return settle(descending_ ? tree_.first(path_) : tree_.last(path_)); }

int TreeCursor::refind(bool *exact, bool *atEnd) {
    TreeTarget target{key_, recno_, true};
    int status = tree_.find(target, false, path_);
    *atEnd = status == kIndexEnd;
    *exact = false;
    if (status == kIndexEnd) return 0;
    if (status != 0) return status;
    // Read into locals, because key_ and recno_ must keep the remembered entry for the comparison.
    std::vector<uint8_t> key;
    uint32_t recno;
    status = tree_.entryAt(path_, key, recno);
    if (status != 0) return status;
    *exact = tree_.compareEntry(key, recno, target) == 0;
    return 0;
}

int TreeCursor::forward() {
    if (!positioned_) return kIndexErrNotPositioned;
    if (version_ != tree_.version()) {
        bool exact, atEnd;
        int status = refind(&exact, &atEnd);
        if (status != 0) return settle(status);
        if (atEnd) return settle(kIndexEnd);
        // With entries 10, 20, 30 and 20 removed, the search already stands on 30; stepping again
        // would skip it.
        if (!exact) return settle(0); // its entry went: the one after it is next
    }
    return settle(tree_.stepForward(path_));
}

int TreeCursor::backward() {
    if (!positioned_) return kIndexErrNotPositioned;
    if (version_ != tree_.version()) {
        bool exact, atEnd;
        int status = refind(&exact, &atEnd);
        if (status != 0) return settle(status);
        // The remembered entry and all after it are gone, so the last one left is the one before
        // it.
        if (atEnd) {
            status = tree_.last(path_);
            return settle(status == kIndexEnd ? kIndexStart : status);
        }
    }
    // No test for an exact match is needed: if 20 was removed, the search stands on 30 and one
    // step back still gives 10.
    return settle(tree_.stepBack(path_));
}

int TreeCursor::next() {
    if (!descending_) return forward();
    int status = backward();
    // The caller moves in tag order, so the start of storage is reported as the end.
    return status == kIndexStart ? kIndexEnd : status;
}

int TreeCursor::previous() {
    if (!descending_) return backward();
    int status = forward();
    return status == kIndexEnd ? kIndexStart : status;
}

} // namespace xbase::index
