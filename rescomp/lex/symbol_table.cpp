/* The symbol table: a string hash table of 1013 buckets whose nodes are
 * SymbolNodes made from (name, code), the node of the word defined kept
 * beside it, and the current symbol the tokenizer sets. A source defines
 * far more names and constants than the table's byte-sum hash spreads over
 * its buckets, so lookups go through an index of their own (open
 * addressing, FNV-1a over the name); every node is still linked into the
 * table, at the head of its bucket, for the walks over it. */
#include "lex/symbol_table.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/compile_exit.h"
#include "base/compile_pools.h"
#include "base/diagnostics.h"
#include "lex/preprocessor.h"
#include "lex/token_codes.h"
#include "support/hash_table.h"
#include "support/memory_pools.h"

namespace rescomp {

namespace {

StrHashTable *table = nullptr;
SymbolNode *current = nullptr;
SymbolNode definedNode;

// The lookup index: a power-of-two array of nodes with their names'
// hashes, at most half full.
struct IndexSlot {
    uint32_t hash;
    SymbolNode *node;
};
std::vector<IndexSlot> indexSlots;
constexpr size_t kFirstIndexSize = 1 << 16;
size_t indexUsed = 0;

uint32_t nameHash(const char *name) {
    uint32_t h = 2166136261u;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p)
        h = (h ^ *p) * 16777619u;
    return h;
}

IndexSlot &indexSlot(const char *name, uint32_t hash) {
    size_t mask = indexSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        IndexSlot &slot = indexSlots[i];
        if (!slot.node || (slot.hash == hash && std::strcmp(slot.node->name, name) == 0)) return slot;
    }
}

void growIndex() {
    std::vector<IndexSlot> old;
    old.swap(indexSlots);
    indexSlots.assign(old.empty() ? kFirstIndexSize : old.size() * 2, IndexSlot{0, nullptr});
    for (const IndexSlot &slot : old)
        if (slot.node) indexSlot(slot.node->name, slot.hash) = slot;
}

// Links a new node in at the head of its bucket, as the table's own
// lookup would.
void linkIntoTable(SymbolNode *node) {
    StrHashNode *hashNode = reinterpret_cast<StrHashNode *>(node);
    StrHashNode **bucket = &hash_buckets(table)[hash_bucketOf(node->name, table->count)];
    hashNode->next = *bucket;
    hashNode->backLink = bucket;
    if (*bucket) (*bucket)->backLink = &hashNode->next;
    *bucket = hashNode;
}
char definedName[] = "defined";

static_assert(sizeof(SymbolNode) <= SYMBOL_NODE_SIZE);
static_assert(offsetof(SymbolNode, chain) == offsetof(StrHashNode, next));
static_assert(offsetof(SymbolNode, backLink) == offsetof(StrHashNode, backLink));
static_assert(offsetof(SymbolNode, name) == offsetof(StrHashNode, name));

StrHashNode *makeSymbol(const char *name, void *argument) {
    auto *node = static_cast<SymbolNode *>(fixedmem_alloc(compilePools.symbolNodes));
    if (!node) compile_fatal("out of memory");
    size_t length = std::strlen(name);
    // Whole words, so that the bump pool's next record stays aligned.
    auto *copy = static_cast<char *>(pool_alloc((length + 1 + 7) & ~static_cast<size_t>(7)));
    if (!copy) compile_fatal("out of memory");
    std::memcpy(copy, name, length + 1);
    node->name = copy;
    node->code = static_cast<int>(reinterpret_cast<intptr_t>(argument));
    return reinterpret_cast<StrHashNode *>(node);
}

} // namespace

void symtab_create() {
    table = hash_create(kSymbolTableBuckets, makeSymbol, pool_alloc);
    if (!table) compile_fatal("Insufficient memory");
    current = nullptr;
    std::vector<IndexSlot>().swap(indexSlots);
    indexUsed = 0;
    growIndex();
    definedNode = SymbolNode{};
    definedNode.name = definedName;
    definedNode.code = TOK_PP_DEFINED;
}

void symtab_forget() {
    table = nullptr;
    current = nullptr;
    std::vector<IndexSlot>().swap(indexSlots);
    indexUsed = 0;
}

SymbolNode *symtab_enter(const char *name, int code) {
    uint32_t hash = nameHash(name);
    IndexSlot &slot = indexSlot(name, hash);
    if (slot.node) return slot.node;
    auto *node = reinterpret_cast<SymbolNode *>(
        makeSymbol(name, reinterpret_cast<void *>(static_cast<intptr_t>(code))));
    linkIntoTable(node);
    slot = IndexSlot{hash, node};
    if (++indexUsed * 2 > indexSlots.size()) growIndex();
    return node;
}

SymbolNode *symtab_find(const char *name) { return table ? indexSlot(name, nameHash(name)).node : nullptr; }

int symtab_lookup(const char *text, int code) {
    if (!text[0]) diag_error("internal error: null in symbol table");
    if (pp_inCondition() && std::strcmp(text, "defined") == 0) {
        current = &definedNode;
        return TOK_PP_DEFINED;
    }
    current = symtab_enter(text, code);
    return code;
}

SymbolNode *symtab_currentSymbol() { return current; }
void symtab_setCurrentSymbol(SymbolNode *symbol) { current = symbol; }
SymbolNode *symtab_definedNode() { return &definedNode; }

int symtab_walk(int (*fn)(SymbolNode *node, void *argument), void *argument) {
    if (!table || !fn) return 0;
    struct Walk {
        int (*fn)(SymbolNode *, void *);
        void *argument;
    } walk{fn, argument};
    return hash_traverse(
        table,
        [](StrHashNode *node, void *w) {
            auto *state = static_cast<Walk *>(w);
            return state->fn(reinterpret_cast<SymbolNode *>(node), state->argument);
        },
        &walk);
}

} // namespace rescomp
