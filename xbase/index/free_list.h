// The chain of free nodes of an index file.
//
// Freed nodes are kept in memory until the owner writes them; nodes that
// were free when the file was opened are taken from the on-disk chain one
// at a time. A chain that leaves the file or loops is dropped (its nodes
// stay unused), never followed further.
#ifndef XBASE_INDEX_FREE_LIST_H
#define XBASE_INDEX_FREE_LIST_H

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

namespace xbase::index {

class FreeList {
public:
    // readLink(address, &next): 0 or an error for a bad address.
    using ReadLink = std::function<int(uint32_t, uint32_t *)>;
    using WriteLink = std::function<int(uint32_t, uint32_t)>;

    // head 0: none. maxTakes bounds how many on-disk nodes can ever be taken.
    void reset(uint32_t head, uint32_t count, uint32_t maxTakes);
    void release(uint32_t address) {
        released_.push_back(address);
        changed_ = true;
    }
    // Takes a free node: true and *address, or false when none is known.
    bool take(const ReadLink &readLink, uint32_t *address);
    // Writes the released nodes in front of the on-disk chain.
    int write(const WriteLink &writeLink);

    uint32_t head() const { return released_.empty() ? diskHead_ : released_.back(); }
    uint32_t count() const { return diskCount_ + static_cast<uint32_t>(released_.size()); }
    bool changed() const { return changed_; }
    void clearChanged() { changed_ = false; }

private:
    std::vector<uint32_t> released_;
    uint32_t diskHead_ = 0;
    uint32_t diskCount_ = 0;
    uint32_t takesLeft_ = 0;
    std::unordered_set<uint32_t> taken_; // on-disk nodes already handed out
    bool changed_ = false;
};

} // namespace xbase::index

#endif
