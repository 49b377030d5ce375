/* Alias tables: the host fills a module's 36-byte block with a tree of
 * aliases (text, hash, resource id, alias index), looks aliases up in it
 * and empties it again. The block holds a signature and the address of
 * the host's tree; a block the host did not initialise, or freed since,
 * is refused, never followed. The tree lives on the host heap so the
 * allocator ledger sees one that is never freed. */
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "alias_tree.h"
#include "apx_allocator.h"
#include "apx_resource.h"
#include "apx_rscfile.h"

namespace hostrsc {

namespace {

struct LiveTrees {
    std::recursive_mutex mutex;
    std::set<AliasTree *> trees;
};

LiveTrees &liveTrees() {
    static LiveTrees *instance = new LiveTrees;
    return *instance;
}

rsc::AliasTableBlock *blockOf(void *table) { return static_cast<rsc::AliasTableBlock *>(table); }

AliasTree *newTree() {
    void *memory = dlmSystem_apxMalloc(sizeof(AliasTree));
    if (!memory) return nullptr;
    auto *tree = new (memory) AliasTree;
    liveTrees().trees.insert(tree);
    return tree;
}

void deleteTree(AliasTree *tree) {
    liveTrees().trees.erase(tree);
    tree->~AliasTree();
    dlmSystem_apxFree(tree);
}

void initialiseBlock(rsc::AliasTableBlock &block, AliasTree *tree) {
    std::memset(&block, 0, sizeof block);
    block.signature = rsc::kAliasTableSignature;
    block.tree = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree));
}

} // namespace

AliasTreeLock::AliasTreeLock() { liveTrees().mutex.lock(); }
AliasTreeLock::~AliasTreeLock() { liveTrees().mutex.unlock(); }

AliasTree *aliasTreeOf(void *table) {
    if (!table) return nullptr;
    rsc::AliasTableBlock block;
    std::memcpy(&block, table, sizeof block);
    if (block.signature != rsc::kAliasTableSignature) return nullptr;
    auto *tree = reinterpret_cast<AliasTree *>(static_cast<uintptr_t>(block.tree));
    return liveTrees().trees.count(tree) ? tree : nullptr;
}

} // namespace hostrsc

using hostrsc::AliasTree;
using hostrsc::AliasTreeLock;

extern "C" {

APX_EXPORT int apxResource_addAliasToAliasTable(void *table, int initialised, const char *alias,
                                                uint32_t hash, int32_t resourceId, uint32_t aliasIndex,
                                                int reserved1, int reserved2) {
    if (!table || !alias) return APX_MISSING_ARGUMENT;
    if (reserved1 != 0 || reserved2 != 0) return APX_ERROR;
    AliasTreeLock lock;
    AliasTree *tree = hostrsc::aliasTreeOf(table);
    if (!initialised) {
        // A block initialised again starts empty.
        if (tree) hostrsc::deleteTree(tree);
        tree = hostrsc::newTree();
        if (!tree) {
            std::memset(table, 0, rsc::kAliasTableBlockSize);
            return APX_NO_MEMORY;
        }
        hostrsc::initialiseBlock(*hostrsc::blockOf(table), tree);
    }
    if (!tree) return APX_ERROR;
    try {
        tree->items.push_back(hostrsc::AliasItem{alias, hash, resourceId, aliasIndex});
    } catch (const std::bad_alloc &) {
        return APX_NO_MEMORY;
    }
    rsc::AliasTableBlock *block = hostrsc::blockOf(table);
    block->count = static_cast<uint32_t>(tree->items.size());
    return APX_SUCCESS;
}

APX_EXPORT int apxResource_findAliasInfo(void *reserved1, const char **aliasText, void *table,
                                         const uint32_t *hash, const int32_t *resourceId, int reserved2) {
    if (aliasText) *aliasText = nullptr;
    if (reserved1 || reserved2 || !aliasText || !hash || !resourceId) return APX_ERROR;
    AliasTreeLock lock;
    AliasTree *tree = hostrsc::aliasTreeOf(table);
    if (!tree) return APX_ERROR;
    for (const hostrsc::AliasItem &item : tree->items)
        if (item.hash == *hash && item.resourceId == *resourceId) {
            *aliasText = item.text.c_str();
            return APX_SUCCESS;
        }
    return APX_ERROR;
}

APX_EXPORT int apxAvlTree_free(void *table, void *freeItem, void *userData) {
    if (freeItem || userData) return APX_ERROR;
    AliasTreeLock lock;
    AliasTree *tree = hostrsc::aliasTreeOf(table);
    if (!tree) return APX_ERROR;
    hostrsc::deleteTree(tree);
    std::memset(table, 0, rsc::kAliasTableBlockSize);
    return APX_SUCCESS;
}

} // extern "C"
