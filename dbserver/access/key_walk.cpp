/* Walking index tags by key. */
#include "access/key_walk.h"

#include <string>

#include "apxapi.h"
#include "base/text.h"

namespace dbserver {

namespace {

// Steps through a table in key order and tells whether the record reached still carries the wanted
// key. currentKey copies the engine's key text into a string, so a remembered key survives later
// moves. seekLiveKey compares whole keys, while the two skip functions go through compareWithKey,
// which ignores trailing blanks. Non-zero engine answers are passed up unchanged, and a differing
// key gives STATUS_FAILURE.
std::string currentKey(XbaseTag *tag) {
    const char *text = nullptr;
    if (!tag || xbase_tagKeyText(tag, &text) < 0 || !text) return std::string();
    return std::string(text);
}

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

int32_t compareWithKey(XbaseTag *tag, const char *text) {
    std::string key = withoutTrailingBlanks(currentKey(tag));
    return key == withoutTrailingBlanks(text ? text : "") ? STATUS_OK : STATUS_FAILURE;
}

} // namespace

int32_t seekLiveKey(XbaseTable *table, XbaseTag *tag, const char *fieldName, const char *key) {
    if (!table || !key) return STATUS_FAILURE;
    int keyLength;
    if (tag) {
        keyLength = xbase_tagKeyLength(tag);
    } else {
        XbaseField *field = fieldName ? xbase_fieldByName(table, fieldName) : nullptr;
        if (!field) return STATUS_FAILURE;
        keyLength = xbase_fieldLength(field);
    }
    std::string padded(key);
    // A negative length is caught before the cast, which would turn it into a huge size. Key "AB"
    // with length 5 is then sought as "AB" and three blanks.
    if (keyLength < 0 || padded.size() > static_cast<size_t>(keyLength)) return STATUS_FAILURE;
    padded.resize(static_cast<size_t>(keyLength), ' ');

    int answer = xbase_seek(table, padded.c_str());
    XbaseTag *selected = xbase_selectedTag(table);
    const std::string remembered = currentKey(selected);
    std::string reached = remembered;
    while (answer == 0 && xbase_deleted(table) && reached == remembered) {
        answer = xbase_skip(table, 1);
        if (answer == 0) reached = currentKey(selected);
    }
    // Tested before the keys: when the skip runs off the end, reached still equals remembered and
    // would pass as a match.
    if (answer != 0) return answer;
    return reached == remembered ? STATUS_OK : STATUS_FAILURE;
}

int32_t skipSameKey(XbaseTable *table, XbaseTag *tag, const char *text) {
    int answer = xbase_skip(table, 1);
    if (answer != 0) return answer;
    return compareWithKey(tag, text);
}

int32_t filterSkipSameKey(XbaseTable *, XbaseTag *tag, const char *text, XbaseFilter *scan) {
    int answer = xbase_filterSkip(scan, 1);
    if (answer != 0) return answer;
    return compareWithKey(tag, text);
}

XbaseTag *findTagByExpression(XbaseTable *table, const char *text, TagTest accept) {
    if (!table || !text) return nullptr;
    xbase_selectTag(table, nullptr);
    for (XbaseTag *tag = xbase_tagNext(table, nullptr); tag; tag = xbase_tagNext(table, tag)) {
        const char *expression = xbase_tagExpression(tag);
        if (!expression) continue;
        std::string squeezed(expression);
        squeezeBlanks(squeezed.data());
        // squeezeBlanks edits the buffer and cannot change the string's size, so the comparison
        // goes by the terminator through c_str().
        if (strcmpi(squeezed.c_str(), text) == 0 && (!accept || accept(tag))) return tag;
    }
    return nullptr;
}

} // namespace dbserver
