/* Seeking the constant of a comparison in a tag and walking the tag in
 * the operator's direction, and the walk over the rows of a condition by
 * tag or by filtered scan. Every positioning ends with a flush and unlock
 * of the table. Rows with the sought key that are all deleted do not end
 * a walk: the seek then stands on the next greater key. A condition walk
 * takes a row from a tag only when the record's own key meets the sought
 * key: the index says where to look, the record says what is there. */
#include "sql/index/index_walk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "access/key_walk.h"
#include "apxapi.h"
#include "base/debug.h"
#include "base/value.h"
#include "sql/eval/compiled_compare.h"
#include "sql/eval/evaluator.h"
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

/* --- The condition walk's judge: the tag's key expression evaluated on the
 * record, compared with the sought key under the walk's operator. Entries
 * naming records past the record count never reach it: the engine's steps
 * pass over them. */
namespace {

// <0, 0, >0 as the record's key orders before, with or after the sought key.
int compareWithSought(const ConditionWalk *walk, const char *text, int length) {
    if (walk->keyType == VALUE_INTEGER || walk->keyType == VALUE_DECIMAL) {
        std::string record(text, static_cast<size_t>(length));
        double have = std::strtod(record.c_str(), nullptr);
        double sought = std::strtod(walk->soughtKey, nullptr);
        return have < sought ? -1 : (have > sought ? 1 : 0);
    }
    std::string sought(walk->soughtKey);
    if (sought.size() < static_cast<size_t>(length)) sought.resize(static_cast<size_t>(length), ' ');
    std::string record(text, static_cast<size_t>(length));
    if (record.size() < sought.size()) record.resize(sought.size(), ' ');
    int order = std::memcmp(record.data(), sought.data(), record.size());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The current record's key against the sought key: <0, 0, >0; `known`
// false when the key cannot be evaluated.
int currentOrder(const ConditionWalk *walk, bool *known) {
    const char *text = nullptr;
    int length = xbase_tagKeyText(walk->tag, &text);
    *known = length >= 0 && text != nullptr;
    return *known ? compareWithSought(walk, text, length) : 0;
}

// The trace line of a row the tag led to whose own key does not meet the
// sought key: the index is damaged or stale there.
void noteStaleRecord(const ConditionWalk *walk) {
    char line[160];
    std::snprintf(line, sizeof line, "stale index tag %s: record %ld does not meet the key, skipped\n",
                  xbase_tagName(walk->tag), xbase_recordNumber(walk->filter.table));
    sqlDebugPrint(line);
}

// The judge and then the filter for the current entry: 0 accepted, 1
// rejected, or the filter's failure. The walk should only meet rows of the
// comparison: a live row that is not is the index's fault.
int32_t judgedAnswer(ConditionWalk *walk) {
    bool known = false;
    int order = currentOrder(walk, &known);
    if (!known || compareOrdered(order, walk->op) != 1) {
        if (!xbase_deleted(walk->filter.table)) noteStaleRecord(walk);
        return 1;
    }
    return filterAnswer(&walk->filter);
}

// = : the rows with the sought key, in entry order; a greater key ends
// the walk, a smaller one is an entry of another row's key.
int32_t judgedNextEqual(ConditionWalk *walk) {
    for (;;) {
        if (xbase_skip(walk->filter.table, 1) != 0) return 1;
        bool known = false;
        int order = currentOrder(walk, &known);
        if (known && order > 0) return 1;
        if (!known || order < 0) {
            if (!xbase_deleted(walk->filter.table)) noteStaleRecord(walk);
            continue;
        }
        int32_t answer = filterAnswer(&walk->filter);
        if (answer != 1) return answer;
    }
}

int32_t judgedNextNotEqual(ConditionWalk *walk) {
    for (;;) {
        if (xbase_skip(walk->filter.table, 1) != 0) return 1;
        if (walk->keyText[0] && sameKey(currentKey(walk->tag), walk->keyText)) continue;
        int32_t answer = judgedAnswer(walk);
        if (answer != 1) return answer;
    }
}

int32_t judgedSkipToMatch(ConditionWalk *walk, long direction) {
    for (;;) {
        if (xbase_skip(walk->filter.table, direction) != 0) return 1;
        int32_t answer = judgedAnswer(walk);
        if (answer != 1) return answer;
    }
}

// From the current entry to the next row of the walk: 0 on it, 1 no more
// rows, or the filter's failure. Flushes and unlocks the table.
int32_t judgedNext(ConditionWalk *walk) {
    int32_t answer;
    switch (walk->op) {
    case TOKEN_EQ:
        answer = judgedNextEqual(walk);
        break;
    case TOKEN_NE:
        answer = judgedNextNotEqual(walk);
        break;
    case TOKEN_GT:
    case TOKEN_GE:
        answer = judgedSkipToMatch(walk, 1);
        break;
    case TOKEN_LT:
    case TOKEN_LE:
        answer = judgedSkipToMatch(walk, -1);
        break;
    default:
        answer = STATUS_FAILURE;
        break;
    }
    xbase_unlock(walk->filter.table);
    return answer;
}

int32_t beginTagWalk(ConditionWalk *walk, const TagChoice &choice) {
    XbaseTable *table = walk->filter.table;
    walk->indexed = 1;
    walk->tag = choice.tag;
    walk->keyType = tagKeyValueType(table, choice.tag);
    std::string sought;
    if (seekKeyText(sought, table, choice.tag, choice.right) == STATUS_OK && sought.size() < kKeyTextSize)
        std::memcpy(walk->soughtKey, sought.c_str(), sought.size() + 1);
    int32_t seek =
        seekByCondition(walk->keyText, sizeof walk->keyText, table, choice.tag, choice.right, walk->op);
    if (seek != 0) {
        walk->atEnd = 1;
        return seek == XBASE_NOT_FOUND || seek == XBASE_EOF || seek == XBASE_BOF ? STATUS_OK : seek;
    }
    int32_t answer = judgedAnswer(walk);
    if (answer == 1) answer = judgedNext(walk);
    if (answer == 0) return STATUS_OK;
    walk->atEnd = 1;
    return answer == 1 ? STATUS_OK : answer;
}

} // namespace

bool keyMeetsSought(const ConditionWalk *walk) {
    if (!walk || !walk->indexed || !walk->tag) return false;
    bool known = false;
    int order = currentOrder(walk, &known);
    return known && compareOrdered(order, walk->op) == 1;
}

int32_t walkAcceptsCurrentRow(ConditionWalk *walk) {
    if (!walk || !walk->filter.table) return STATUS_FAILURE;
    if (walk->indexed && !keyMeetsSought(walk)) return 1;
    return filterAnswer(&walk->filter);
}

int32_t beginConditionWalk(ConditionWalk *walk, Condition *where, XbaseTable *table,
                           const TableRef *fromList) {
    if (!walk) return STATUS_FAILURE;
    std::memset(static_cast<void *>(walk), 0, sizeof *walk);
    walk->filter = RowFilter{where, table, fromList, 0};
    if (!table) {
        walk->atEnd = 1;
        return STATUS_FAILURE;
    }
    TagChoice choice{};
    if (where) findUsableTag(&choice, &walk->op, where, table, fromList);
    compileConditionFor(&walk->filter);
    if (choice.tag) return beginTagWalk(walk, choice);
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
        int32_t answer = judgedNext(walk);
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
