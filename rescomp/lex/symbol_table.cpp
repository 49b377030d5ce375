/* The symbol table: a string hash table of 1013 buckets whose nodes are
 * SymbolNodes made from (name, code), the node of the word defined kept
 * beside it, and the current symbol the tokenizer sets. */
#include "lex/symbol_table.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "driver/compile_exit.h"
#include "driver/compile_pools.h"
#include "driver/diagnostics.h"
#include "lex/preprocessor.h"
#include "lex/token_codes.h"
#include "support/hash_table.h"
#include "support/memory_pools.h"

namespace rescomp {

namespace {

StrHashTable *table = nullptr;
SymbolNode *current = nullptr;
SymbolNode definedNode;
char definedName[] = "defined";

static_assert(sizeof(SymbolNode) <= SYMBOL_NODE_SIZE);
static_assert(offsetof(SymbolNode, chain) == offsetof(StrHashNode, next));
static_assert(offsetof(SymbolNode, backLink) == offsetof(StrHashNode, backLink));
static_assert(offsetof(SymbolNode, name) == offsetof(StrHashNode, name));

StrHashNode *makeSymbol(const char *name, void *argument) {
    auto *node = static_cast<SymbolNode *>(fixedmem_alloc(compilePools.symbolNodes));
    if (!node) compile_fatal("out of memory");
    size_t length = std::strlen(name);
    auto *copy = static_cast<char *>(pool_alloc(length + 1));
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
    definedNode = SymbolNode{};
    definedNode.name = definedName;
    definedNode.code = TOK_PP_DEFINED;
}

void symtab_forget() {
    table = nullptr;
    current = nullptr;
}

SymbolNode *symtab_enter(const char *name, int code) {
    void *argument = reinterpret_cast<void *>(static_cast<intptr_t>(code));
    auto *node = reinterpret_cast<SymbolNode *>(hash_lookup(table, name, 1, argument));
    if (!node) compile_fatal("out of memory");
    return node;
}

SymbolNode *symtab_find(const char *name) {
    return table ? reinterpret_cast<SymbolNode *>(hash_lookup(table, name, 0, nullptr)) : nullptr;
}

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
