/* The string hash table: the signed byte-sum hash, lookup with optional
 * creation (exact and case-blind), the walk, unlinking through back-links
 * and clearing. */
#include "support/hash_table.h"

#include <cctype>
#include <cstring>

namespace rescomp {

namespace {

uint32_t byteSum(const char *name, bool lowered) {
    uint32_t sum = 0;
    for (const char *p = name; *p; ++p) {
        unsigned char byte = static_cast<unsigned char>(*p);
        if (lowered) byte = static_cast<unsigned char>(std::tolower(byte));
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte)));
    }
    return sum;
}

bool sameNoCase(const char *a, const char *b) {
    for (;; ++a, ++b) {
        int left = std::tolower(static_cast<unsigned char>(*a));
        int right = std::tolower(static_cast<unsigned char>(*b));
        if (left != right) return false;
        if (left == 0) return true;
    }
}

StrHashNode *lookup(StrHashTable *table, const char *name, int create, void *argument, bool noCase) {
    if (!table || !name) return nullptr;
    StrHashNode **bucket = &hash_buckets(table)[byteSum(name, noCase) % table->count];
    for (StrHashNode *node = *bucket; node; node = node->next) {
        if (!node->name) continue;
        if (noCase ? sameNoCase(node->name, name) : std::strcmp(node->name, name) == 0) return node;
    }
    if (!create || !table->constructor) return nullptr;
    StrHashNode *node = table->constructor(name, argument);
    if (!node) return nullptr;
    node->next = *bucket;
    node->backLink = bucket;
    if (*bucket) (*bucket)->backLink = &node->next;
    *bucket = node;
    return node;
}

} // namespace

uint32_t hash_bucketOf(const char *name, uint32_t count) { return byteSum(name, false) % count; }

StrHashTable *hash_create(uint32_t count, StrHashConstructor constructor, StrHashAllocate allocate) {
    if (count == 0 || !allocate || count > (0xFFFFFFFFu - sizeof(StrHashTable)) / sizeof(StrHashNode *))
        return nullptr;
    size_t bytes = sizeof(StrHashTable) + static_cast<size_t>(count) * sizeof(StrHashNode *);
    auto *table = static_cast<StrHashTable *>(allocate(bytes));
    if (!table) return nullptr;
    table->count = count;
    table->constructor = constructor;
    std::memset(hash_buckets(table), 0, static_cast<size_t>(count) * sizeof(StrHashNode *));
    return table;
}

StrHashNode *hash_lookup(StrHashTable *table, const char *name, int create, void *argument) {
    return lookup(table, name, create, argument, false);
}

StrHashNode *hash_lookupNoCase(StrHashTable *table, const char *name, int create, void *argument) {
    return lookup(table, name, create, argument, true);
}

int hash_traverse(StrHashTable *table, StrHashVisit fn, void *argument) {
    if (!table || !fn) return 0;
    StrHashNode **buckets = hash_buckets(table);
    for (uint32_t i = 0; i < table->count; ++i) {
        for (StrHashNode *node = buckets[i]; node;) {
            StrHashNode *next = node->next;
            int result = fn(node, argument);
            if (result != 0) return result;
            node = next;
        }
    }
    return 0;
}

StrHashNode *hash_unlink(StrHashTable *table, const char *name, StrHashNode *node) {
    if (!node) node = hash_lookup(table, name, 0, nullptr);
    if (!node || !node->backLink) return nullptr;
    *node->backLink = node->next;
    if (node->next) node->next->backLink = node->backLink;
    node->next = nullptr;
    node->backLink = nullptr;
    return node;
}

StrHashNode *hash_remove(StrHashTable *table, const char *name, StrHashNode *node) {
    return hash_unlink(table, name, node);
}

void hash_clear(StrHashTable *table, StrHashRelease fn, void *argument) {
    if (!table) return;
    StrHashNode **buckets = hash_buckets(table);
    for (uint32_t i = 0; i < table->count; ++i) {
        while (StrHashNode *node = buckets[i]) {
            hash_unlink(table, nullptr, node);
            if (fn) fn(node, argument);
        }
    }
}

} // namespace rescomp
