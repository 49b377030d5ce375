/* The simple SELECT reader: keywords at fixed places, the column list split
 * at blanks and commas, the table name up to the next blank, and the rest
 * after " where " kept as the condition text. */

#include "linkage/simple_select.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "apxapi.h"
#include "base/errors.h"
#include "linkage/linkage_records.h"

namespace dbserver {

namespace {

constexpr size_t kSelectLength = 7; // "select "

bool isListSeparator(char c) { return c == ' ' || c == ','; }

void upperInPlace(char *text) {
    for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

// Adds one listed name, without its qualifier, to the query's column list.
bool addColumn(QuerySpec *spec, const char *start, size_t length) {
    const char *dot = static_cast<const char *>(std::memchr(start, '.', length));
    if (dot) {
        length -= static_cast<size_t>(dot + 1 - start);
        start = dot + 1;
    }
    if (length == 0 || spec->columnCount >= kQueryColumnLimit) return false;
    char *name = static_cast<char *>(dlmSystem_apxMalloc(length + 1));
    if (!name) return false;
    std::memcpy(name, start, length);
    name[length] = '\0';
    upperInPlace(name);
    spec->columns[spec->columnCount++] = name;
    return true;
}

bool readColumnList(QuerySpec *spec, const char *start, const char *end) {
    const char *p = start;
    while (p < end) {
        while (p < end && isListSeparator(*p)) ++p;
        const char *word = p;
        while (p < end && !isListSeparator(*p)) ++p;
        if (p > word && !addColumn(spec, word, static_cast<size_t>(p - word))) return false;
    }
    return spec->columnCount > 0;
}

} // namespace

int32_t parseSimpleSelect(QuerySpec *spec, const char *text) {
    if (!spec) return ERR_SQL_SYNTAX;
    std::memset(spec, 0, sizeof *spec);
    if (!text || strnlen(text, kQueryTextLimit + 1) > kQueryTextLimit) return ERR_SQL_SYNTAX;
    if (std::strncmp(text, "select ", kSelectLength) != 0 &&
        std::strncmp(text, "SELECT ", kSelectLength) != 0)
        return ERR_SQL_SYNTAX;

    // The list runs from the blank after the keyword, so that "select from T"
    // finds " from " at once and has no columns.
    const char *listStart = text + kSelectLength - 1;
    const char *from = std::strstr(listStart, " from ");
    if (!from) from = std::strstr(listStart, " FROM ");
    if (!from) return ERR_SQL_SYNTAX;

    const char *p = listStart;
    while (p < from && *p == ' ') ++p;
    if (p < from && *p == '*') {
        const char *after = p + 1;
        while (after < from && *after == ' ') ++after;
        if (after != from) return ERR_SQL_SYNTAX;
        spec->columnCount = -1;
        spec->allColumns = 1;
    } else if (!readColumnList(spec, p, from)) {
        return ERR_SQL_SYNTAX;
    }

    p = from + 6;
    while (*p == ' ') ++p;
    const char *tableEnd = p;
    while (*tableEnd && *tableEnd != ' ') ++tableEnd;
    size_t tableLength = static_cast<size_t>(tableEnd - p);
    if (tableLength == 0 || tableLength >= kQueryTableNameSize) return ERR_SQL_SYNTAX;
    std::memcpy(spec->tableName, p, tableLength);
    spec->tableName[tableLength] = '\0';
    upperInPlace(spec->tableName);

    if (std::strncmp(tableEnd, " where ", 7) == 0 || std::strncmp(tableEnd, " WHERE ", 7) == 0) {
        const char *condition = tableEnd + 7;
        while (*condition == ' ') ++condition;
        size_t length = std::strlen(condition);
        if (length >= kQueryConditionSize) return ERR_SQL_SYNTAX;
        std::memcpy(spec->condition, condition, length + 1);
    } else if (*tableEnd != '\0') {
        return ERR_SQL_SYNTAX;
    }
    return STATUS_OK;
}

void freeQueryColumns(QuerySpec *spec) {
    if (!spec) return;
    for (int i = 0; i < spec->columnCount && i < kQueryColumnLimit; ++i) {
        dlmSystem_apxFree(spec->columns[i]);
        spec->columns[i] = nullptr;
    }
    if (spec->columnCount > 0) spec->columnCount = 0;
}

/* --- The WHERE-to-condition rewrite of the simple queries. The text is first
 * cut into blank-separated words outside quoted literals (so the blanks,
 * dots and words inside a literal stay as written), then every literal is
 * matched with the field or DATE() call in front of it. */
namespace {

char conditionBuffer[kEngineConditionSize];

constexpr const char kAllLiveRows[] = ".NOT. DELETED()";
constexpr const char kLiveRowsSuffix[] = ") .AND. .NOT. DELETED()";
constexpr size_t kDateTextLength = 8;

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool equalsWord(const std::string &word, const char *keyword) {
    if (word.size() != std::strlen(keyword)) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
    return true;
}

// Steps 2 and 3: every word outside literals preceded by one blank, the
// qualifier dots as "->", and/or as .AND./.OR.; literals kept whole.
std::string normaliseWords(const char *condition) {
    std::string out;
    std::string word;
    bool wordHasLiteral = false;
    bool inLiteral = false;
    auto endWord = [&]() {
        if (word.empty()) return;
        out += ' ';
        if (!wordHasLiteral && equalsWord(word, "and"))
            out += ".AND.";
        else if (!wordHasLiteral && equalsWord(word, "or"))
            out += ".OR.";
        else
            out += word;
        word.clear();
        wordHasLiteral = false;
    };
    for (const char *p = condition; *p; ++p) {
        char c = *p;
        if (inLiteral) {
            word += c;
            if (c == '\'') inLiteral = false;
        } else if (c == '\'') {
            word += c;
            inLiteral = true;
            wordHasLiteral = true;
        } else if (c == ' ') {
            endWord();
        } else if (c == '.' && endsIdentifier(condition, p)) {
            word += "->";
        } else {
            word += c;
        }
    }
    endWord();
    return out;
}

// The index of the closing quote of a literal opened at `open`, stepping
// over doubled quotes; npos when there is none.
size_t closingQuote(const std::string &text, size_t open) {
    size_t at = open + 1;
    while (true) {
        at = text.find('\'', at);
        if (at == std::string::npos) return at;
        if (at + 1 < text.size() && text[at + 1] == '\'') {
            at += 2;
            continue;
        }
        return at;
    }
}

// Step 4 for a date literal: "DATE('mm/dd/yy')" -> "CTOD("mm/dd/yy")".
bool rewriteDate(const std::string &text, size_t open, size_t paren, size_t *copied, std::string &out) {
    size_t close = text.find('\'', open + 1);
    if (close == std::string::npos) return false;
    size_t after = close + 1;
    while (after < text.size() && text[after] == ' ') ++after;
    if (after >= text.size() || text[after] != ')') return false;
    size_t d = paren;
    while (d > *copied && std::toupper(static_cast<unsigned char>(text[d - 1])) != 'D') --d;
    if (d == *copied) return false;
    --d; // the D itself
    std::string date = text.substr(open + 1, std::min(close - open - 1, kDateTextLength));
    if (date.find('"') != std::string::npos) return false;
    out.append(text, *copied, d - *copied);
    out += "CTOD(\"";
    out += date;
    out += "\")";
    *copied = after + 1;
    return true;
}

// Step 4 for a text literal after a field: padded to the field's width.
bool padLiteral(const std::string &text, size_t open, size_t last, XbaseTable *table, size_t *copied,
                std::string &out) {
    size_t first = last;
    while (first > *copied && isIdentifierChar(text[first - 1])) --first;
    std::string name = text.substr(first, last - first + 1);
    for (char &c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    XbaseField *field = table ? xbase_fieldByName(table, name.c_str()) : nullptr;
    if (!field || xbase_fieldLength(field) <= 0) return false;
    size_t close = closingQuote(text, open);
    if (close == std::string::npos) return false;
    size_t literalLength = close - open - 1;
    size_t width = static_cast<size_t>(xbase_fieldLength(field));
    out.append(text, *copied, close - *copied);
    if (literalLength < width) out.append(width - literalLength, ' ');
    out += '\'';
    *copied = close + 1;
    return true;
}

int32_t fail() {
    conditionBuffer[0] = '\0';
    return ERR_SQL_SYNTAX;
}

} // namespace

bool endsIdentifier(const char *start, const char *position) {
    const char *p = position;
    while (p > start && std::isdigit(static_cast<unsigned char>(p[-1]))) --p;
    if (p == start) return false;
    char c = p[-1];
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

int32_t whereToFilter(const char *condition, const char * /*tableName*/, XbaseTable *table) {
    if (!condition) return fail();
    if (!*condition) {
        std::memcpy(conditionBuffer, kAllLiveRows, sizeof kAllLiveRows);
        return STATUS_OK;
    }
    const std::string text = normaliseWords(condition);
    std::string out = "(";
    size_t copied = 0;
    while (true) {
        size_t open = text.find('\'', copied);
        if (open == std::string::npos) break;
        size_t j = open;
        while (j > 0 && std::strchr(" =<>", text[j - 1])) --j;
        if (j == 0) return fail();
        size_t last = j - 1;
        if (text[last] == '(') {
            if (!rewriteDate(text, open, last, &copied, out)) return fail();
        } else if (isIdentifierChar(text[last])) {
            if (!padLiteral(text, open, last, table, &copied, out)) return fail();
        } else {
            return fail();
        }
    }
    out.append(text, copied, std::string::npos);
    out += kLiveRowsSuffix;
    if (out.size() >= kEngineConditionSize) return fail();
    std::memcpy(conditionBuffer, out.c_str(), out.size() + 1);
    return STATUS_OK;
}

const char *engineConditionText() { return conditionBuffer; }

} // namespace dbserver
