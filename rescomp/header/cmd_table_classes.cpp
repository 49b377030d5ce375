/* Collecting the command-table classes from the symbol table. */
#include "header/cmd_table_classes.h"

#include <cstring>

#include "lex/symbol_table.h"
#include "parse/declarations.h"
#include "parse/type_nodes.h"
#include "stmt/resource_statements.h"

namespace rescomp {

namespace {

// The match is exact and case-sensitive; a missing tag or a tag without a name is simply no match.
bool isCommandEntryTag(const SymbolNode *tag) {
    return tag && tag->name &&
           (std::strcmp(tag->name, "__cmdentry__") == 0 ||
            std::strcmp(tag->name, "__extcommandentry__") == 0);
}

// Callback for symtab_walk; argument is the vector that cmdHeader_collectCmdTableClasses passes.
// Each test guards the pointer that the next one follows, so their order matters.
int addIfCommandTable(SymbolNode *node, void *argument) {
    const SymbolDecl *decl = node->decl;
    if (!decl || !decl->resourceClass || !decl->type) return 0;
    const TypeNode *type = decl->type;
    if (type->kind != KIND_POINTER || !type->base) return 0;
    if (!isCommandEntryTag(type->base->tag)) return 0;
    // Ids are not compared with those already collected, so two matching symbols with the same
    // typeId add it twice.
    static_cast<std::vector<uint32_t> *>(argument)->push_back(decl->resourceClass->typeId);
    return 0;
}

} // namespace

std::vector<uint32_t> cmdHeader_collectCmdTableClasses() {
    std::vector<uint32_t> classes;
    symtab_walk(addIfCommandTable, &classes);
    return classes;
}

} // namespace rescomp
