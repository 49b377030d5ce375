/* Seeking the constant of a comparison in a tag and walking the tag in
 * the operator's direction, and the walk over the rows of a condition by
 * tag or by filtered scan. Every positioning ends with a flush and unlock
 * of the table. Rows with the sought key that are all deleted do not end
 * a walk: the seek then stands on the next greater key. */
#include "sql/index/index_walk.h"

#include <cstring>
#include <string>

#include "access/key_walk.h"
#include "apxapi.h"
#include "sql/index/index_choice.h"
#include "sql/lex/tokens.h"

namespace dbserver {

namespace {

std::string currentKey(XbaseTag *tag) {
    const char *text = nullptr;
    int length = xbase_tagKeyText(tag, &text);
    if (length <= 0 || !text) return std::string();
    return std::string(text, static_cast<size_t>(length));
}

// Keys compared over the current key's length.
bool sameKey(const std::string &current, const char *key) {
    return std::strncmp(current.c_str(), key, current.size()) == 0 && std::strlen(key) == current.size();
}

void copyKey(char *out, size_t size, const std::string &key) {
    if (!out || size == 0) return;
    size_t n = key.size() < size - 1 ? key.size() : size - 1;
    std::memcpy(out, key.data(), n);
    out[n] = '\0';
}

// Steps forward past every entry carrying `key`: the answer of the last step.
int stepPastKey(XbaseTable *table, XbaseTag *tag, const std::string &key) {
    int answer;
    do {
        answer = xbase_skip(table, 1);
    } while (answer == 0 && currentKey(tag) == key);
    return answer;
}

int32_t positionByOperator(char *keyText, size_t keySize, XbaseTable *table, XbaseTag *tag, int32_t seek,
                           int32_t op) {
    switch (op) {
    case TOKEN_EQ:
        if (seek == 0) copyKey(keyText, keySize, currentKey(tag));
        return seek;
    case TOKEN_NE: {
        std::string excluded = seek == 0 ? currentKey(tag) : std::string();
        copyKey(keyText, keySize, excluded);
        int answer = xbase_top(table);
        if (answer == 0 && !excluded.empty() && currentKey(tag) == excluded)
            answer = stepPastKey(table, tag, excluded);
        return answer;
    }
    case TOKEN_GT:
        if (seek == 0) return stepPastKey(table, tag, currentKey(tag));
        return seek == XBASE_NOT_FOUND ? 0 : seek;
    case TOKEN_GE:
        return seek == 0 || seek == XBASE_NOT_FOUND ? 0 : seek;
    case TOKEN_LT:
        return xbase_skip(table, -1);
    case TOKEN_LE:
        if (seek == 0) {
            int answer = stepPastKey(table, tag, currentKey(tag));
            if (answer != 0 && answer != XBASE_EOF) return answer;
        }
        return xbase_skip(table, -1);
    default:
        return STATUS_FAILURE;
    }
}

// The filter's answer for the current entry: 0 accepted, 1 rejected, or
// the failure of the evaluation.
int32_t filterAnswer(RowFilter *filter) {
    int answer = rowPassesWhere(filter);
    if (answer == XBASE_ACCEPT) return 0;
    if (answer == XBASE_REJECT) return 1;
    return answer;
}

} // namespace

int32_t seekByCondition(char *keyText, size_t keySize, XbaseTable *table, XbaseTag *tag, const SqlExpr *right,
                        int32_t op) {
    if (keyText && keySize) keyText[0] = '\0';
    if (!keyText || keySize < kKeyTextSize || !table || !tag || !right) return STATUS_FAILURE;
    std::string sought;
    if (seekKeyText(sought, table, tag, right) != STATUS_OK ||
        sought.size() > static_cast<size_t>(xbase_tagKeyLength(tag))) {
        xbase_unlock(table);
        return STATUS_FAILURE;
    }
    xbase_selectTag(table, tag);
    int32_t seek = seekLiveKey(table, tag, nullptr, sought.c_str());
    // The length was checked: 0x8000 here means the rows with the key are
    // all deleted and the position is on the next greater key.
    if (seek == STATUS_FAILURE) seek = XBASE_NOT_FOUND;
    if (seek != 0 && seek != XBASE_NOT_FOUND && seek != XBASE_EOF) {
        xbase_unlock(table);
        return seek == XBASE_LOCKED || seek == XBASE_NO_ENTRY ? seek : STATUS_FAILURE;
    }
    int32_t answer = positionByOperator(keyText, keySize, table, tag, seek, op);
    xbase_unlock(table);
    if (answer < 0) return STATUS_FAILURE;
    return answer;
}

int32_t nextEqual(XbaseTag *tag, const char *keyText, RowFilter *filter) {
    if (!tag || !keyText || !filter || !filter->table) return 1;
    for (;;) {
        if (xbase_skip(filter->table, 1) != 0) return 1;
        if (!sameKey(currentKey(tag), keyText)) return 1;
        int32_t answer = filterAnswer(filter);
        if (answer != 1) return answer;
    }
}

int32_t nextNotEqual(XbaseTag *tag, const char *keyText, RowFilter *filter) {
    if (!tag || !keyText || !filter || !filter->table) return 1;
    for (;;) {
        if (xbase_skip(filter->table, 1) != 0) return 1;
        if (keyText[0] && sameKey(currentKey(tag), keyText)) continue;
        int32_t answer = filterAnswer(filter);
        if (answer != 1) return answer;
    }
}

int32_t skipToMatch(RowFilter *filter, int32_t direction) {
    if (!filter || !filter->table) return 1;
    for (;;) {
        if (xbase_skip(filter->table, direction < 0 ? -1 : 1) != 0) return 1;
        int32_t answer = filterAnswer(filter);
        if (answer != 1) return answer;
    }
}

int32_t nextByOperator(XbaseTag *tag, const char *keyText, int32_t op, RowFilter *filter) {
    int32_t answer;
    switch (op) {
    case TOKEN_EQ:
        answer = nextEqual(tag, keyText, filter);
        break;
    case TOKEN_NE:
        answer = nextNotEqual(tag, keyText, filter);
        break;
    case TOKEN_GT:
    case TOKEN_GE:
        answer = skipToMatch(filter, 1);
        break;
    case TOKEN_LT:
    case TOKEN_LE:
        answer = skipToMatch(filter, -1);
        break;
    default:
        return STATUS_FAILURE;
    }
    if (filter && filter->table) xbase_unlock(filter->table);
    return answer;
}

int32_t beginConditionWalk(ConditionWalk *walk, Condition *where, XbaseTable *table,
                           const TableRef *fromList) {
    if (!walk) return STATUS_FAILURE;
    std::memset(walk, 0, sizeof *walk);
    walk->filter = RowFilter{where, table, fromList, 0};
    if (!table) {
        walk->atEnd = 1;
        return STATUS_FAILURE;
    }
    TagChoice choice{};
    if (where) findUsableTag(&choice, &walk->op, where, table, fromList);
    if (choice.tag) {
        walk->indexed = 1;
        walk->tag = choice.tag;
        int32_t seek =
            seekByCondition(walk->keyText, sizeof walk->keyText, table, choice.tag, choice.right, walk->op);
        if (seek != 0) {
            walk->atEnd = 1;
            return seek == XBASE_NOT_FOUND || seek == XBASE_EOF || seek == XBASE_BOF ? STATUS_OK : seek;
        }
        int32_t answer = filterAnswer(&walk->filter);
        if (answer == 1) answer = nextByOperator(walk->tag, walk->keyText, walk->op, &walk->filter);
        if (answer == 0) return STATUS_OK;
        walk->atEnd = 1;
        return answer == 1 ? STATUS_OK : answer;
    }
    xbase_selectTag(table, nullptr);
    xbase_filterInit(&walk->scan, table, rowPassesWhere, &walk->filter);
    int answer = xbase_filterTop(&walk->scan);
    if (answer == 0) return STATUS_OK;
    walk->atEnd = 1;
    return answer == XBASE_EOF ? STATUS_OK : (answer < 0 ? STATUS_FAILURE : answer);
}

int32_t nextConditionRow(ConditionWalk *walk) {
    if (!walk) return STATUS_FAILURE;
    if (walk->atEnd) return STATUS_OK;
    if (walk->indexed) {
        int32_t answer = nextByOperator(walk->tag, walk->keyText, walk->op, &walk->filter);
        if (answer == 0) return STATUS_OK;
        walk->atEnd = 1;
        return answer == 1 ? STATUS_OK : answer;
    }
    int answer = xbase_filterSkip(&walk->scan, 1);
    if (answer == 0) return STATUS_OK;
    walk->atEnd = 1;
    return answer == XBASE_EOF || answer == XBASE_BOF ? STATUS_OK : (answer < 0 ? STATUS_FAILURE : answer);
}

} // namespace dbserver
