/* The host allocator, with a ledger of live blocks (and the owner of each
 * block charged to an application) and a switch that fails the nth
 * allocation, so tests can check who frees what. */
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "host_control.h"

namespace {

struct Ledger {
    std::mutex mutex;
    std::unordered_map<void *, size_t> live;
    std::unordered_map<void *, ApplicationDescriptor> owners; // blocks charged to an application
    size_t liveBytes = 0;
    unsigned long calls = 0;
    unsigned long failAt = 0; // absolute call number that fails; 0 = never
    unsigned long invalidFrees = 0;
};

Ledger &ledger() {
    static Ledger *instance = new Ledger; // never destroyed: used until exit
    return *instance;
}

// Counts a call; true when this call is the one set to fail.
bool countCallAndCheckFailure(Ledger &l) {
    ++l.calls;
    if (l.failAt != 0 && l.calls == l.failAt) {
        l.failAt = 0;
        return true;
    }
    return false;
}

} // namespace

extern "C" {

APX_EXPORT void *dlmSystem_apxMalloc(size_t size) {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (countCallAndCheckFailure(l)) return nullptr;
    void *block = std::malloc(size ? size : 1);
    if (!block) return nullptr;
    l.live[block] = size;
    l.liveBytes += size;
    return block;
}

APX_EXPORT void *dlmSystem_apxCalloc(size_t count, size_t size) {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (countCallAndCheckFailure(l)) return nullptr;
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    size_t bytes = count * size;
    void *block = std::calloc(bytes ? bytes : 1, 1);
    if (!block) return nullptr;
    l.live[block] = bytes;
    l.liveBytes += bytes;
    return block;
}

APX_EXPORT void *dlmSystem_apxRealloc(void *block, size_t size) {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (countCallAndCheckFailure(l)) return nullptr;
    size_t oldSize = 0;
    if (block) {
        auto it = l.live.find(block);
        if (it == l.live.end()) {
            ++l.invalidFrees;
            return nullptr;
        }
        oldSize = it->second;
    }
    // The ledger forgets the old address before realloc may free it.
    if (block) l.live.erase(block);
    void *moved = std::realloc(block, size ? size : 1);
    if (!moved) {
        if (block) l.live[block] = oldSize; // the old block stays valid and live
        return nullptr;
    }
    auto owner = l.owners.find(block); // a charged block stays charged to its owner
    if (owner != l.owners.end()) {
        ApplicationDescriptor program = owner->second;
        l.owners.erase(owner);
        l.owners[moved] = program;
    }
    l.liveBytes -= oldSize;
    l.live[moved] = size;
    l.liveBytes += size;
    return moved;
}

APX_EXPORT void dlmSystem_apxFree(void *block) {
    if (!block) return;
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    auto it = l.live.find(block);
    if (it == l.live.end()) {
        ++l.invalidFrees;
        return;
    }
    l.liveBytes -= it->second;
    l.live.erase(it);
    l.owners.erase(block);
    std::free(block);
}

APX_EXPORT void *dlmSystem_apxMallocWithDescr(size_t size, ApplicationDescriptor owner) {
    void *block = dlmSystem_apxMalloc(size);
    if (!block) return nullptr;
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.owners[block] = owner;
    return block;
}

} // extern "C"

namespace host {

size_t liveBlockCount() {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.live.size();
}

size_t liveBlockBytes() {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.liveBytes;
}

bool isLiveBlock(const void *block) {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.live.count(const_cast<void *>(block)) != 0;
}

void failAllocationAfter(unsigned long nth) {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.failAt = nth == 0 ? 0 : l.calls + nth;
}

unsigned long allocationCallCount() {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.calls;
}

ApplicationDescriptor blockOwner(const void *block) {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    auto it = l.owners.find(const_cast<void *>(block));
    return it == l.owners.end() ? nullptr : it->second;
}

unsigned long invalidFreeCount() {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.invalidFrees;
}

} // namespace host
