/* The host's string lists (apxStringList_*): members indexed from 0, each a
 * text copied into the host heap and a fixed number of 32-bit information
 * fields. Every block comes from the host allocator, so the ledger sees the
 * list and its failure switch reaches each allocation; a failed call leaves
 * the list as it was. Indexes and fields are range-checked before any
 * access. */
#include <cstring>

#include "host_control.h"

// The list behind the opaque StringList handle of hostapi/.
struct StringListOpaque {
    int32_t memberCount;
    int32_t capacity;       // members the arrays have room for
    int32_t infoFieldCount; // fields of every member
    char **texts;           // capacity entries; null is the empty text
    uint32_t *info;         // capacity * infoFieldCount fields, member after member
};

namespace {

const char kEmptyText[] = "";

// Bytes of `count` items of `itemSize`, or 0 when that does not fit a size_t.
size_t arrayBytes(int64_t count, int64_t itemSize) {
    uint64_t bytes = static_cast<uint64_t>(count) * static_cast<uint64_t>(itemSize);
    return bytes > SIZE_MAX ? 0 : static_cast<size_t>(bytes);
}

bool validMember(const StringListOpaque *list, int32_t index) {
    return list && index >= 0 && index < list->memberCount;
}

bool validField(const StringListOpaque *list, int32_t index, int32_t field) {
    return validMember(list, index) && field >= 0 && field < list->infoFieldCount;
}

uint32_t *memberFields(StringListOpaque *list, int32_t index) {
    return list->info ? list->info + static_cast<size_t>(index) * list->infoFieldCount : nullptr;
}

// Makes room for at least `needed` members, moving the members into new
// arrays; the list is unchanged when memory runs out.
bool reserveMembers(StringListOpaque *list, int64_t needed) {
    if (needed <= list->capacity) return true;
    if (needed > INT32_MAX) return false;
    int64_t capacity = list->capacity < 4 ? 4 : static_cast<int64_t>(list->capacity) * 2;
    if (capacity < needed) capacity = needed;
    if (capacity > INT32_MAX) capacity = INT32_MAX;
    size_t textBytes = arrayBytes(capacity, sizeof(char *));
    size_t infoBytes = arrayBytes(capacity, static_cast<int64_t>(list->infoFieldCount) * sizeof(uint32_t));
    if (textBytes == 0 || (list->infoFieldCount > 0 && infoBytes == 0)) return false;
    auto **texts = static_cast<char **>(dlmSystem_apxMalloc(textBytes));
    if (!texts) return false;
    uint32_t *info = nullptr;
    if (infoBytes > 0) {
        info = static_cast<uint32_t *>(dlmSystem_apxMalloc(infoBytes));
        if (!info) {
            dlmSystem_apxFree(texts);
            return false;
        }
    }
    if (list->memberCount > 0) {
        std::memcpy(texts, list->texts, list->memberCount * sizeof(char *));
        if (info)
            std::memcpy(info, list->info,
                        static_cast<size_t>(list->memberCount) * list->infoFieldCount * sizeof(uint32_t));
    }
    dlmSystem_apxFree(list->texts);
    dlmSystem_apxFree(list->info);
    list->texts = texts;
    list->info = info;
    list->capacity = static_cast<int32_t>(capacity);
    return true;
}

// Opens a gap of `count` empty members with zero fields before `position`.
void openGap(StringListOpaque *list, int32_t position, int32_t count) {
    int32_t moved = list->memberCount - position;
    std::memmove(list->texts + position + count, list->texts + position, moved * sizeof(char *));
    for (int32_t i = 0; i < count; ++i) list->texts[position + i] = nullptr;
    if (list->infoFieldCount > 0) {
        size_t fields = list->infoFieldCount;
        std::memmove(list->info + (position + count) * fields, list->info + position * fields,
                     moved * fields * sizeof(uint32_t));
        std::memset(list->info + position * fields, 0, count * fields * sizeof(uint32_t));
    }
    list->memberCount += count;
}

} // namespace

extern "C" {

APX_EXPORT StringList apxStringList_create(int32_t members, int32_t infoFields) {
    if (members < 0 || infoFields < 0) return nullptr;
    auto *list = static_cast<StringListOpaque *>(dlmSystem_apxMalloc(sizeof(StringListOpaque)));
    if (!list) return nullptr;
    *list = StringListOpaque{0, 0, infoFields, nullptr, nullptr};
    if (members > 0) {
        if (!reserveMembers(list, members)) {
            dlmSystem_apxFree(list);
            return nullptr;
        }
        openGap(list, 0, members);
    }
    return list;
}

APX_EXPORT int apxStringList_insertMember(StringList list, int32_t position, int32_t count) {
    if (!list || count < 0) return APX_ERROR;
    if (position == -1) position = list->memberCount;
    if (position < 0 || position > list->memberCount) return APX_ERROR;
    if (count == 0) return APX_SUCCESS;
    if (!reserveMembers(list, static_cast<int64_t>(list->memberCount) + count)) return APX_NO_MEMORY;
    openGap(list, position, count);
    return APX_SUCCESS;
}

APX_EXPORT int apxStringList_setMember(StringList list, int32_t index, const char *text,
                                       const uint32_t *info) {
    if (!validMember(list, index)) return APX_ERROR;
    char *copy = nullptr;
    if (text && *text) {
        size_t bytes = std::strlen(text) + 1;
        copy = static_cast<char *>(dlmSystem_apxMalloc(bytes));
        if (!copy) return APX_NO_MEMORY;
        std::memcpy(copy, text, bytes);
    }
    // The copy is made first: `text` may be this member's own text.
    dlmSystem_apxFree(list->texts[index]);
    list->texts[index] = copy;
    if (info && list->infoFieldCount > 0)
        std::memmove(memberFields(list, index), info, list->infoFieldCount * sizeof(uint32_t));
    return APX_SUCCESS;
}

APX_EXPORT int apxStringList_getMember(const char **text, uint32_t **info, StringList list, int32_t index) {
    if (!validMember(list, index)) return APX_ERROR;
    if (text) *text = list->texts[index] ? list->texts[index] : kEmptyText;
    if (info) *info = memberFields(list, index);
    return APX_SUCCESS;
}

APX_EXPORT int apxStringList_search(int32_t *index, const char *text, StringList list) {
    if (!list || !text) return APX_ERROR;
    for (int32_t i = 0; i < list->memberCount; ++i) {
        const char *member = list->texts[i] ? list->texts[i] : kEmptyText;
        if (std::strcmp(member, text) == 0) {
            if (index) *index = i;
            return APX_SUCCESS;
        }
    }
    return APX_ERROR;
}

APX_EXPORT int apxStringList_getInfoField(uint32_t *value, StringList list, int32_t index, int32_t field) {
    if (!value || !validField(list, index, field)) return APX_ERROR;
    *value = memberFields(list, index)[field];
    return APX_SUCCESS;
}

APX_EXPORT int apxStringList_setInfoField(StringList list, int32_t index, int32_t field, uint32_t value) {
    if (!validField(list, index, field)) return APX_ERROR;
    memberFields(list, index)[field] = value;
    return APX_SUCCESS;
}

APX_EXPORT int apxStringList_destroy(StringList list) {
    if (!list) return APX_SUCCESS;
    for (int32_t i = 0; i < list->memberCount; ++i) dlmSystem_apxFree(list->texts[i]);
    dlmSystem_apxFree(list->texts);
    dlmSystem_apxFree(list->info);
    dlmSystem_apxFree(list);
    return APX_SUCCESS;
}

} // extern "C"
