// Fuzz target: a table file, its memo file and its production index, all
// taken from the input, opened through the engine and walked: every record
// and field, every memo, every tag both ways, seeks, then a few changes.
// Nothing may crash, hang or read outside the files.
//
// Input layout: byte 0 flags (bit 0: write a memo file, bit 1: an index
// file), bytes 1-2 the table's length and 3-4 the memo's (little-endian);
// then the table, the memo and, in the rest, the index.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/flavour.h"
#include "index/index_walk.h"
#include "xbase/xbase.h"

namespace {

const std::string &scratchDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/xbase-fuzz-XXXXXX";
        char *made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

void writeFile(const std::string &path, const uint8_t *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void walk(XbaseTable *table, const uint8_t *data, size_t size) {
    long count = xbase_recordCount(table);
    long records = 0;
    for (int s = xbase_top(table); s == 0 && records < 300; s = xbase_skip(table, 1), ++records) {
        for (int f = 1; f <= xbase_fieldCount(table); ++f) {
            XbaseField *field = xbase_fieldByNumber(table, f);
            xbase_fieldText(field);
            xbase_fieldDouble(field);
            int type = xbase_fieldType(field);
            if (type == 'M' || type == 'G' || type == 'P') {
                unsigned length = 0;
                xbase_memoText(field, &length);
            }
        }
    }
    int tags = 0;
    for (XbaseTag *tag = xbase_tagNext(table, nullptr); tag && tags < 20;
         tag = xbase_tagNext(table, tag), ++tags) {
        if (xbase_selectTag(table, tag) != 0) continue;
        int steps = 0;
        for (int s = xbase_top(table); s == 0 && steps < 300; s = xbase_skip(table, 1), ++steps) {
            const char *key = nullptr;
            xbase_tagKeyText(tag, &key);
        }
        steps = 0;
        for (int s = xbase_bottom(table); s == 0 && steps < 300; s = xbase_skip(table, -1), ++steps) {}
        std::string key(reinterpret_cast<const char *>(data), size < 12 ? size : 12);
        for (char &c : key)
            if (c == '\0') c = ' ';
        xbase_seek(table, key.c_str());
        xbase_seek(table, "1");
        xbase_seekDouble(table, 1);
    }
    xbase_selectTag(table, nullptr);
    // A few changes: the engine must refuse or do them, never damage memory.
    if (count > 0 && xbase_go(table, 1) == 0) {
        XbaseField *field = xbase_fieldByNumber(table, 1);
        xbase_assignText(field, "fuzz");
        xbase_delete(table);
        xbase_skip(table, 1);
    }
    xbase_appendStart(table, 0);
    xbase_blankRecord(table);
    xbase_append(table);
    xbase_flush(table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 5) return 0;
    unsigned flags = data[0];
    size_t tableLength = size_t(data[1] | (data[2] << 8));
    size_t memoLength = size_t(data[3] | (data[4] << 8));
    data += 5;
    size -= 5;
    if (tableLength > size) tableLength = size;
    if (memoLength > size - tableLength) memoLength = size - tableLength;
    const uint8_t *memo = data + tableLength;
    const uint8_t *index = memo + memoLength;
    size_t indexLength = size - tableLength - memoLength;

    const std::string &dir = scratchDir();
    std::string tablePath = dir + "/t.dbf";
    std::string memoPath = dir + "/t." + (xbase::kNewMemoKind == xbase::MemoKind::fpt ? "fpt" : "dbt");
    std::string indexPath = dir + "/t." + xbase::kIndexExtension;
    ::unlink(memoPath.c_str());
    ::unlink(indexPath.c_str());
    writeFile(tablePath, data, tableLength);
    if (flags & 1) writeFile(memoPath, memo, memoLength);
    if (flags & 2) writeFile(indexPath, index, indexLength);

    XbaseSettings settings;
    xbase_init(&settings);
    settings.lockAttempts = 1;
    settings.exclusive = (flags & 4) ? 0 : 1;
    if (XbaseTable *table = xbase_open(&settings, tablePath.c_str())) {
        walk(table, index, indexLength);
        xbase_close(table);
    }
    if (flags & 2) {
        xbase::index::IndexWalkResult result;
        xbase::index::walkIndexFile(indexPath, xbase::kIndexFormat, 500, &result);
    }
    return 0;
}
