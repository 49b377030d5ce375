// The chain of free nodes of an index file (see free_list.h).
#include "free_list.h"

namespace xbase::index {

// Hands out free nodes, first those released in memory, newest first, then those of the on-disk
// chain, and links released nodes back in front of that chain on write. reset comes first, with
// the values the chain starts from.
void FreeList::reset(uint32_t head, uint32_t count, uint32_t maxTakes) {
    released_.clear();
    diskHead_ = head;
    diskCount_ = head == 0 ? 0 : count;
    takesLeft_ = maxTakes;
    taken_.clear();
    changed_ = false;
}

bool FreeList::take(const ReadLink &readLink, uint32_t *address) {
    changed_ = true;
    if (!released_.empty()) {
        *address = released_.back();
        released_.pop_back();
        return true;
    }
    if (diskHead_ == 0 || takesLeft_ == 0) {
        diskHead_ = 0;
        diskCount_ = 0;
        return false;
    }
    uint32_t next = 0;
    // A node met twice means a loop; it is caught before its link is read again.
    if (taken_.count(diskHead_) != 0 || readLink(diskHead_, &next) != 0) {
        diskHead_ = 0;
        diskCount_ = 0;
        return false;
    }
    *address = diskHead_;
    taken_.insert(diskHead_);
    diskHead_ = next;
    diskCount_ = diskCount_ > 0 ? diskCount_ - 1 : 0;
    --takesLeft_;
    return true;
}

int FreeList::write(const WriteLink &writeLink) {
    // released_ is used as a stack: its back is the head of the chain.
    uint32_t next = diskHead_;
    for (uint32_t address : released_) {
        // Once back on the chain the node may be taken again without looking like a loop.
        taken_.erase(address);
        // Releasing 5 then 9 with head 3 links 5 to 3 and 9 to 5, making 9 the head.
        int status = writeLink(address, next);
        if (status != 0) return status;
        next = address;
    }
    diskCount_ += static_cast<uint32_t>(released_.size());
    diskHead_ = next;
    takesLeft_ += static_cast<uint32_t>(released_.size());
    released_.clear();
    return 0;
}

} // namespace xbase::index
