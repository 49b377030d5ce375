/* The compiler's symbol table: one SymbolNode per distinct written form the
 * source uses (keywords, identifiers, the texts of constants), found again by
 * its text, carrying its token code and the links later stages hang on it
 * (macro definitions, the declaration, the struct or union tag). The nodes
 * live until the end of the compile. The tokenizer fills it; the macro
 * engine, the declaration parsers and the resource statements read it. */
#ifndef RESCOMP_LEX_SYMBOL_TABLE_H
#define RESCOMP_LEX_SYMBOL_TABLE_H

#include <cstdint>

namespace rescomp {

struct MacroDef;   // lex/macros.h
struct SymbolDecl; // the declaration parser's record
struct TypeNode;   // the type layer's record

// One written form. The first three fields are the string hash table's
// node links (chain, back-link, name), in that order.
struct SymbolNode {
    SymbolNode *chain;     // next node in the bucket
    SymbolNode **backLink; // the link that points at this node
    char *name;            // the written form (bump pool copy)
    int code;              // the token code the name had when first entered
    MacroDef *macros;      // definitions, newest first; null when none
    SymbolDecl *decl;      // the declaration of the name, or null
    TypeNode *tagType;     // struct or union declared under this tag, or null
};

// Buckets of the table.
constexpr uint32_t kSymbolTableBuckets = 1013;

// Creates the table (lex_init calls it) and forgets it (compile clean-up;
// the nodes go with their pool).
void symtab_create();
void symtab_forget();

// Finds or creates the node of `text` with `code`, makes it the current
// symbol and returns `code` (not the node's own code). An empty text is the
// error "internal error: null in symbol table" (the lookup goes on). While
// a #if condition is evaluated "defined" makes the defined node current and
// returns TOK_PP_DEFINED.
int symtab_lookup(const char *text, int code);

// The node of a name, created with `code` when new; not made current.
SymbolNode *symtab_enter(const char *name, int code);
// The node of a name, or null; never creates.
SymbolNode *symtab_find(const char *name);

// The symbol set by the last symtab_lookup (or the token stream's current
// symbol after lex_pushBack); null before the first lookup.
SymbolNode *symtab_currentSymbol();
void symtab_setCurrentSymbol(SymbolNode *symbol);

// The node of the word defined (code TOK_PP_DEFINED), not in the table.
SymbolNode *symtab_definedNode();

// Calls fn for every node; a nonzero result stops the walk and is returned.
int symtab_walk(int (*fn)(SymbolNode *node, void *argument), void *argument);

} // namespace rescomp

#endif
