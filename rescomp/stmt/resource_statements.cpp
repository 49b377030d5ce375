/* The resource statements; see resource_statements.h. The statement state
 * (start line, current type, the typedef name's record) is module-wide and
 * set again at every statement; the extended-attribute type is found once
 * per compile. */
#include "stmt/resource_statements.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "datadef/data_defs.h"
#include "lex/token_stream.h"
#include "lex/tokenizer.h"
#include "parse/constant_fold.h"
#include "parse/expr_parser.h"
#include "parse/parse_memory.h"
#include "parse/type_layout.h"
#include "pragma/pragmas.h"
#include "sourcer/compile_hooks.h"
#include "stmt/value_writer.h"
#include "support/message_buffer.h"

namespace rescomp {

namespace {

const char kExtAttrListName[] = "__extattrlist__";

// Refilled by rscCompile_compileFile before each statement. `decl` stays null unless the
// statement's type is given by an identifier, and it is the only route from a resource definition
// to its class.
struct StatementState {
    int startLine;
    TypeNode *type;
    SymbolDecl *decl;
};
StatementState statement;

// Cleared at the start of each compile. A failed lookup is not remembered, so a typedef that
// appears later in the input is still found.
SymbolDecl *extAttrDecl = nullptr; // the __extattrlist__ typedef, once found
std::string lastProgressFile;

int currentLine() { return diag_currentLine(); }

// The 1-based row of a class option, 0 when the word names none.
int classOptionOf(const char *word) {
    // The order must match the CLASS_OPTION values: index 0 plus 1 gives 1, which is
    // CLASS_OPTION_ASCENDING, and 0 is left to mean no match.
    static const char *const kOptions[] = {"ascending"};
    for (size_t i = 0; i < sizeof kOptions / sizeof kOptions[0]; ++i)
        if (std::strcmp(word, kOptions[i]) == 0) return static_cast<int>(i) + 1;
    return 0;
}

int32_t constantInteger() { return expr_intConstValue(expr_single()); }

// Recovery for a statement that failed midway. The skip stops on the ';', which is consumed here;
// at the end of input nothing is consumed, so the statement loop sees TOK_EOF and ends.
void skipPastStatement() {
    rscCompile_skipStatement();
    if (lex_currentCode() == TOK_SEMICOLON) lex_advance();
}

// In verbose mode, writes one '#' per statement, with the file name in front only when the input
// has moved to another file since the last mark.
void showProgress() {
    if (compileSettings.verboseCount == 0) return;
    const char *file = diag_currentFileName();
    if (file && lastProgressFile != file) {
        messageBufferAppend("\n%s: ", file);
        lastProgressFile = file;
    }
    messageBufferAppend("%s", "#");
    ++compileSettings.progressMarks;
    std::fflush(stdout);
}

// Zero bytes up to the alignment (at least 4) of a resource's data; the
// data offset after them. The data pads its arrays and open-array count
// words by the output position, so the start also takes the count word's
// (long) alignment when the type holds an open array: the data's layout
// then never depends on where the resource lies in the file.
int32_t padResourceStart(TypeNode *type) {
    int alignment = type_alignOf(type);
    if (alignment < 4) alignment = 4;
    if (type && type->variableSize && type_unsignedLong.alignment > alignment)
        alignment = type_unsignedLong.alignment;
    int32_t position = rscOut_tell();
    // At position 10 with alignment 4 this gives 4 - 2 = 2 zero bytes. At position 12 it gives 4 -
    // 0 = 4, a full step, which means the position is already aligned and the test below writes
    // nothing.
    int32_t padding = alignment - position % alignment;
    if (padding < alignment) {
        rscOut_writeZeros(padding);
        position += padding;
    }
    return position;
}

// The entry of a resource, with the pending alias, which an entry that
// takes it uses up.
void addEntry(RscTypeRow *row, int32_t rscId, int32_t offset, int32_t size) {
    std::string pending = pragma_pendingAlias();
    // addTypeEntry gets a copy it may change. An emptied copy is read afterwards as the alias
    // having been taken, and only then is the pending one cleared; otherwise it stays pending.
    std::string alias = pending;
    addTypeEntry(row, rscId, static_cast<uint32_t>(offset), static_cast<uint32_t>(size), alias.data());
    if (!pending.empty() && alias[0] == '\0') pragma_clearPendingAlias();
}

void endSourcerRecord() {
    int end = init_endLine();
    sourcer::sourcer_endRscRec(static_cast<uint32_t>(end >= 0 ? end : currentLine()));
}

// The record of the current type when it has a resource class; otherwise
// "No resource class defined." for a typedef name without one.
ResourceClassInfo *currentClass() {
    // No message here: a storage class or a missing type name means this is no resource
    // definition, and the statement loop reports the syntax itself.
    if (decl_state.storageClass != 0 || statement.decl == nullptr) return nullptr;
    if (statement.decl->resourceClass == nullptr) {
        diag_errorMajor("No resource class defined.");
        return nullptr;
    }
    return statement.decl->resourceClass;
}

const char *nameOf(const SymbolDecl *decl) {
    return decl && decl->symbol && decl->symbol->name ? decl->symbol->name : "";
}

// One clause of a resourceclass statement, after which ',' or ';' follows.
int resourceClassClause() {
    // Reads the type name, the class number, then at most one option: either ascending with its
    // numbers or extendedAttributes, not both. A non-zero result leaves the current token wherever
    // the error was found, and the caller skips on from there.
    SymbolNode *name = lex_currentSymbol();
    if (lex_currentCode() != TOK_IDENT || !name || !name->decl || name->decl->kind != DECL_TYPEDEF) {
        diag_errorSevere("Name of defined type expected.");
        return 1;
    }
    SymbolDecl *decl = name->decl;
    if (decl->resourceClass) {
        diag_errorSevere("A type cannot be assigned a new resource class.");
        return 1;
    }
    auto *info = static_cast<ResourceClassInfo *>(parse_alloc(sizeof(ResourceClassInfo)));
    if (!info) {
        diag_setErrorsSeen();
        diag_errorMinor("Insufficient memory to process resource class.");
        return 1;
    }
    decl->resourceClass = info;
    lex_advance();
    info->typeId = static_cast<uint32_t>(constantInteger());
    if (info->typeId == 0) {
        diag_errorMajor("0 is not a valid resource class number.");
        return 1;
    }
    // "ascending" has no token of its own and arrives as a plain identifier, so it is matched by
    // spelling, while extendedAttributes is a token.
    if (lex_currentCode() == TOK_IDENT && lex_currentSymbol() &&
        classOptionOf(lex_currentSymbol()->name) == CLASS_OPTION_ASCENDING) {
        lex_advance();
        info->ascending = CLASS_OPTION_ASCENDING;
        info->level = static_cast<uint16_t>(constantInteger());
        // A level of 0 becomes 1 and no member number is read after it. With any other level a
        // member number follows, and 0 there counts as 1: "ascending 2 3" tests the third member
        // at nesting level 2.
        if (info->level == 0) {
            info->level = 1;
        } else {
            info->member = static_cast<uint16_t>(constantInteger());
            if (info->member == 0) info->member = 1;
        }
    } else if (lex_currentCode() == TOK_EXTENDED_ATTRIBUTES) {
        info->extendedAttributes = 1;
        lex_advance();
    }
    // The data definition is written either here or in rscCompile_ensureTypeEntry at the first
    // resource; the same setting, tested both ways, keeps it from being written in both places.
    if (compileSettings.dataDefAtEachClass) rscCompile_writeDataDef(decl, info->typeId);
    return 0;
}

// Finds the __extattrlist__ typedef name on first use; null when none.
SymbolDecl *extAttrListDecl() {
    if (extAttrDecl) return extAttrDecl;
    SymbolNode *symbol = symtab_find(kExtAttrListName);
    if (symbol && symbol->decl && symbol->decl->kind == DECL_TYPEDEF) extAttrDecl = symbol->decl;
    return extAttrDecl;
}

} // namespace

// Moves nothing when ';' is already current. The end-of-input test keeps an unterminated statement
// from looping forever.
void rscCompile_skipStatement() {
    while (lex_currentCode() != TOK_SEMICOLON && lex_currentCode() != TOK_EOF) lex_advance();
}

void rscCompile_checkAscending(AscendingCheck *check, const ExprNode *value) {
    if (check->option != CLASS_OPTION_ASCENDING || value == nullptr) return;
    int32_t v;
    switch (value->valueKind) {
    case KIND_CHAR:
        v = value->value.c;
        break;
    case KIND_UCHAR:
        v = value->value.uc;
        break;
    case KIND_SHORT:
        v = value->value.s;
        break;
    case KIND_USHORT:
        v = value->value.us;
        break;
    case KIND_DOUBLE:
        // The fraction is dropped before comparing, so 1.2 followed by 1.8 compares 1 with 1 and
        // is reported.
        v = static_cast<int32_t>(value->value.d);
        break;
    default:
        v = value->value.l;
        break;
    }
    // Strictly greater is required, so a repeated value is an error. With the starting value of
    // -1, a first value of 0 passes and any negative one fails.
    if (!(v > check->lastValue)) {
        diag_setErrorsSeen();
        char text[80];
        std::snprintf(text, sizeof text, "Field number %d must be in ascending order", check->memberCounter);
        diag_errorMajor(text);
    }
    // Stored even after a failure, so each value is compared with its direct predecessor: 5, 3, 4
    // reports only the 3.
    check->lastValue = v;
}

RscTypeRow *rscCompile_ensureTypeEntry(SymbolDecl *decl) {
    ResourceClassInfo *info = decl ? decl->resourceClass : nullptr;
    if (!info) return nullptr;
    // The stored row makes the type row, and any data definition written below, a one-time step
    // for each class.
    if (info->typeRow) return info->typeRow;
    // This class uses the row kept for data definitions instead of adding one, and returns before
    // a data definition of its own could be written.
    if (info->typeId == kDataDefClassId) {
        info->typeRow = rscTypes_dataDefRow();
        return info->typeRow;
    }
    info->typeRow = addType(info->typeId);
    if (!compileSettings.dataDefAtEachClass) rscCompile_writeDataDef(decl, info->typeId);
    return info->typeRow;
}

int rscCompile_resourceClass() {
    lex_advance();
    for (;;) {
        if (resourceClassClause() != 0) return 1;
        if (lex_currentCode() == TOK_SEMICOLON) {
            lex_advance();
            return 0;
        }
        if (lex_currentCode() != TOK_COMMA) {
            diag_errorSevere("Expected a comma or semicolon.");
            return 1;
        }
        lex_advance();
    }
}

int rscCompile_declaratorList() {
    // Kept apart because decl_state.type is rebuilt for every declarator: in "typedef long A,
    // B[4];" B must be completed from long, not from what A produced.
    TypeNode *specifier = statement.type;
    for (;;) {
        decl_state.name = nullptr;
        decl_state.type = nullptr;
        decl_declarator(ARRAY_MODE_MEMBER, false, false);
        decl_state.type = decl_completeType(decl_state.type, specifier);
        if (decl_state.name != nullptr) declare(DECL_TYPEDEF);
        if (lex_currentCode() == TOK_COMMA) {
            lex_advance();
            continue;
        }
        return lex_expect(TOK_SEMICOLON);
    }
}

void rscCompile_extendedAttributes(uint32_t classId, int32_t rscId) {
    SymbolDecl *decl = extAttrListDecl();
    if (!decl) {
        diag_errorMajor("ExtAttrList type must be defined for extended attributes");
        return;
    }
    // The owner's class id, high byte first and in quotes, becomes the alias of the attribute
    // list: 0x64446566 gives "dDef" with its quotes. The list shares the owner's resource id, so
    // this alias tells which class it belongs to.
    char quoted[7] = {'"',
                      static_cast<char>(classId >> 24),
                      static_cast<char>(classId >> 16),
                      static_cast<char>(classId >> 8),
                      static_cast<char>(classId),
                      '"',
                      '\0'};
    pragma_alias(quoted);
    sourcer::sourcer_beginRscRec(kExtAttrListClassId, static_cast<uint32_t>(rscId), quoted,
                                 static_cast<uint32_t>(currentLine()));
    diag_resetStatementSeverity();
    int32_t offset = padResourceStart(decl->type);
    // No ascending record is passed, so attribute values are not order-tested.
    int32_t size = init_list(decl->type, true, nullptr);
    endSourcerRecord();
    if (!decl->resourceClass) {
        // The data is read and recorded, but no class gives it a type row;
        // the owner's alias is not left for the next resource.
        diag_errorMajor("No resource class defined.");
        pragma_clearPendingAlias();
        return;
    }
    addEntry(rscCompile_ensureTypeEntry(decl), rscId, offset, size);
}

// Needs a statement whose typedef name has a resource class; the loop calls it only after
// currentClass has returned one. Each turn handles one resource of a comma-separated list, all
// sharing the type and class.
int rscCompile_resourceDefinitions() {
    SymbolDecl *decl = statement.decl;
    ResourceClassInfo *info = decl->resourceClass;
    TypeNode *type = statement.type;
    int line = statement.startLine;
    for (;;) {
        diag_resetStatementSeverity();
        // Taken before the initializer runs, so the offset is where the resource's first data byte
        // goes; the padding is not part of the recorded size.
        int32_t offset = padResourceStart(type);
        int32_t rscId = constantInteger();
        sourcer::sourcer_beginRscRec(info->typeId, static_cast<uint32_t>(rscId), nullptr,
                                     static_cast<uint32_t>(line));
        // A compound assignment also arrives as TOK_ASSIGN, so the operator must be tested too.
        if (lex_currentCode() != TOK_ASSIGN || lex_compoundOperator() != 0) {
            diag_errorSevere("Expected '=' followed by initialization.");
            return 1;
        }
        sourcer::sourcer_beginStatement();
        lex_advance();
        // Built anew for each resource, so the ascending order restarts at -1 and is not carried
        // from one resource to the next. The values follow the field order of AscendingCheck.
        AscendingCheck check{0, static_cast<int16_t>(info->level), 0,  static_cast<int16_t>(info->member),
                             1, rscCompile_checkAscending,         -1, info->ascending};
        int32_t size = init_list(type, true, info->ascending == CLASS_OPTION_ASCENDING ? &check : nullptr);
        // Must come before addEntry, which may clear the pending alias once the type entry has
        // taken it.
        const char *pending = pragma_pendingAlias();
        if (pending && *pending) sourcer::sourcer_setRscRecAlias(pending);
        endSourcerRecord();
        addEntry(rscCompile_ensureTypeEntry(decl), rscId, offset, size);
        // An attribute list cannot carry attributes itself, hence the class test. The owner's
        // entry is already added, so the alias set for the list cannot end up on the owner.
        if (info->typeId != kExtAttrListClassId && lex_currentCode() == TOK_EXTENDED_ATTRIBUTES) {
            if (!info->extendedAttributes) {
                char text[400];
                std::snprintf(text, sizeof text, "extendedAttributes not valid for type %.300s\n",
                              nameOf(decl));
                diag_errorMajor(text);
                lex_advance();
                return 0;
            }
            lex_advance();
            rscCompile_extendedAttributes(info->typeId, rscId);
        }
        if (lex_currentCode() != TOK_COMMA) return 0;
        lex_advance();
        // The first resource is recorded at the statement's start line, later ones at the line
        // where they begin.
        line = currentLine();
    }
}

void rscCompile_compileFile() {
    // These module-wide values outlive a compile, and extAttrDecl points to a declaration of the
    // previous one, so they are dropped before the first token is read.
    rscTypes_forgetDataDefRow();
    extAttrDecl = nullptr;
    lastProgressFile.clear();
    lex_advance();
    while (lex_currentCode() != TOK_EOF) {
        sourcer::sourcer_beginStatement();
        statement = StatementState{currentLine(), &type_long, nullptr};
        diag_resetStatementSeverity();
        showProgress();
        // Without this, a typedef's storage class would carry over and the next resource
        // definition would be read as a declarator list.
        decl_state.storageClass = 0;
        if (lex_currentCode() == TOK_RESOURCECLASS) {
            // The ';' stays current here, and the next turn of the loop takes it as an empty
            // statement.
            if (rscCompile_resourceClass() != 0) rscCompile_skipStatement();
            continue;
        }
        if (decl_storageClass()) decl_takeStorageClass();
        if (decl_isTypeStart()) {
            // The declaration is picked up first because decl_typeSpecifier moves past the name,
            // and the type it returns does not lead back to the resource class.
            if (lex_currentCode() == TOK_IDENT && lex_currentSymbol())
                statement.decl = lex_currentSymbol()->decl;
            statement.type = decl_typeSpecifier();
        }
        if (lex_currentCode() == TOK_SEMICOLON) {
            lex_advance();
            continue;
        }
        if (decl_state.storageClass == TOK_TYPEDEF) {
            if (rscCompile_declaratorList() != 0) skipPastStatement();
            continue;
        }
        if (currentClass() != nullptr) {
            if (rscCompile_resourceDefinitions() != 0) skipPastStatement();
            continue;
        }
        // Also reached after currentClass has reported a type without a class, so such a statement
        // gets both messages.
        diag_errorSevere("Syntax not recognized");
        skipPastStatement();
    }
}

} // namespace rescomp
