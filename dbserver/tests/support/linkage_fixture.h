/* End-to-end fixture of the linkage service: a database whose PARTS table
 * has a DQLINK column and a DQLINK tag made through the engine and named
 * in its sqltable row's MDXFILE, tables to append copies to, work files,
 * and helpers that send sub-request blocks with DS_AdditionalRequest and
 * read tables back through the engine. */
#ifndef DBSERVER_TESTS_LINKAGE_FIXTURE_H
#define DBSERVER_TESTS_LINKAGE_FIXTURE_H

#include <cstring>
#include <string>
#include <vector>

#include "access/fields.h"
#include "access/key_walk.h"
#include "catalog/catalog_layout.h"
#include "linkage/linkage_records.h"
#include "request_fixture.h"

using namespace dbserver;

// One row of a fixture table (PARTS layout).
struct PartRow {
    long link;
    const char *partNo;
    const char *name;
    const char *price;
    const char *added; // CCYYMMDD
    char inStock;
    const char *notes; // memo text
    bool deleted = false;
};

// PARTS: highest live link 41 (the 99 is deleted and last in DQLINK order),
// three rows without link (two added on 12/31/95), a name with a dot, the
// word "or" and two blanks, and a row whose values fill their widths.
inline const std::vector<PartRow> &partRows() {
    static const std::vector<PartRow> rows = {
        {41, "P41", "Bolt", "1.25", "19951231", 'T', "bolt memo text"},
        {7, "P7", "Boltless", "0.50", "19960101", 'F', ""},
        {0, "P0A", "Washer", "0.05", "19951231", 'T', "washer memo"},
        {0, "P0B", "Spring", "2.00", "19951231", 'F', ""},
        {0, "P0C", "x. or  y", "0.75", "19970615", 'T', ""},
        {99, "P99", "Gone", "9.99", "19990101", 'T', "", true},
        {12, "FULL06", "ABCDEFGHIJ", "12345.67", "20001231", 'T', ""},
    };
    return rows;
}

inline const std::vector<TestColumn> &partColumns() {
    static const std::vector<TestColumn> columns = {
        {"DQLINK", 4, 8, 0, 0}, {"PARTNO", 1, 6, 0, 0},  {"NAME", 1, 10, 0, 1},  {"PRICE", 3, 8, 2, 1},
        {"ADDED", 2, 8, 0, 1},  {"INSTOCK", 5, 1, 0, 1}, {"NOTES", 6, 10, 0, 1},
    };
    return columns;
}

// Another field set and order: copies into it go field by field.
inline const std::vector<TestColumn> &narrowColumns() {
    static const std::vector<TestColumn> columns = {
        {"NAME", 1, 10, 0, 1}, {"DQLINK", 4, 8, 0, 0}, {"NOTES", 6, 10, 0, 1}, {"EXTRA", 1, 5, 0, 1}};
    return columns;
}

inline const XbaseTagInfo *linkTags() {
    static const XbaseTagInfo tags[] = {{"DQLINK", "DQLINK", nullptr, 0, 0},
                                        {nullptr, nullptr, nullptr, 0, 0}};
    return tags;
}

// A table's rows as field texts (trailing blanks stripped; memo fields as
// their memo text), with the deletion mark.
struct ReadRow {
    std::vector<std::string> values;
    bool deleted;
};

class LinkageTest : public RequestTest {
protected:
    void SetUp() override {
        RequestTest::SetUp();
        ASSERT_FALSE(dir.path.empty());
        prepareLinkDatabase();
        ASSERT_EQ(openDatabase(dir).status, 0);
    }

    void prepareLinkDatabase() {
        engine_initSettings();
        ASSERT_EQ(createCatalog(dir.path.c_str()), 0);
        setDatabaseDir((dir.path + "/").c_str());
        ASSERT_EQ(openCatalog(), 0);
        addTable("PUBLIC", "PARTS", "parts", partColumns(), linkTags());
        setMdxFile("PARTS", "parts");
        addTable("PUBLIC", "ARCHIVE", "archive", partColumns(), linkTags());
        setMdxFile("ARCHIVE", "archive");
        addTable("PUBLIC", "SHORTARC", "shortarc", narrowColumns(), linkTags());
        setMdxFile("SHORTARC", "shortarc");
        addTable("PUBLIC", "NOTAG", "notag", partColumns());
        addTable("PUBLIC", "EMPTY", "empty", partColumns(), linkTags());
        setMdxFile("EMPTY", "empty");
        closeCatalog();
        fillTable("parts", partRows(), true);
        fillTable("notag", partRows(), false);
        createFile(dir.file("work"), partColumns());
        fillTable("work",
                  {{5, "OLD1", "old one", "1.00", "19900101", 'F', "old memo"},
                   {6, "OLD2", "old two", "2.00", "19900102", 'F', ""}},
                  false);
        createFile(dir.file("narrow"), narrowColumns());
    }

    static void setMdxFile(const char *table, const char *mdxFile) {
        XbaseTable *catalog = tableCatalog();
        XbaseTag *tag = xbase_tagByName(catalog, kTagTable);
        xbase_selectTag(catalog, tag);
        ASSERT_EQ(seekLiveKey(catalog, tag, nullptr, table), 0);
        ASSERT_EQ(writeFieldText(catalog, kFieldMdxFile, mdxFile), 0);
        ASSERT_EQ(xbase_flush(catalog), 0);
    }

    static void createFile(const std::string &path, const std::vector<TestColumn> &columns) {
        std::vector<XbaseFieldInfo> fields;
        for (const TestColumn &c : columns)
            fields.push_back({c.name, fieldLetter(c.type), c.width, c.decimals});
        fields.push_back({nullptr, 0, 0, 0});
        XbaseTable *table = xbase_create(engineSettings(), path.c_str(), fields.data(), nullptr);
        ASSERT_NE(table, nullptr) << path;
        xbase_close(table);
    }

    void fillTable(const std::string &file, const std::vector<PartRow> &rows, bool withIndex) {
        XbaseTable *table = xbase_open(engineSettings(), dir.file(file).c_str());
        ASSERT_NE(table, nullptr) << file;
        if (withIndex) {
            ASSERT_NE(i4open(table, dir.file(file).c_str()), nullptr);
        }
        for (const PartRow &row : rows) {
            ASSERT_EQ(xbase_appendStart(table, 0), 0);
            xbase_blankRecord(table);
            ASSERT_EQ(xbase_assignLong(xbase_fieldByName(table, "DQLINK"), row.link), 0);
            ASSERT_EQ(xbase_assignText(xbase_fieldByName(table, "PARTNO"), row.partNo), 0);
            ASSERT_EQ(xbase_assignText(xbase_fieldByName(table, "NAME"), row.name), 0);
            ASSERT_EQ(xbase_assignText(xbase_fieldByName(table, "PRICE"), row.price), 0);
            ASSERT_EQ(xbase_assignText(xbase_fieldByName(table, "ADDED"), row.added), 0);
            ASSERT_EQ(xbase_assignChar(xbase_fieldByName(table, "INSTOCK"), row.inStock), 0);
            XbaseField *notes = xbase_fieldByName(table, "NOTES");
            ASSERT_EQ(xbase_assignMemo(notes, row.notes, static_cast<unsigned>(std::strlen(row.notes))), 0);
            ASSERT_EQ(xbase_append(table), 0);
            if (row.deleted) {
                ASSERT_EQ(xbase_delete(table), 0);
            }
        }
        ASSERT_EQ(xbase_close(table), 0);
    }

    // Every record of a data file in record order, read through the engine.
    std::vector<ReadRow> readTable(const std::string &file) {
        std::vector<ReadRow> rows;
        XbaseTable *table = xbase_open(engineSettings(), dir.file(file).c_str());
        EXPECT_NE(table, nullptr) << file;
        if (!table) return rows;
        for (int answer = xbase_top(table); answer == 0; answer = xbase_skip(table, 1)) {
            ReadRow row{{}, xbase_deleted(table) == 1};
            for (int i = 1; i <= xbase_fieldCount(table); ++i) {
                XbaseField *field = xbase_fieldByNumber(table, i);
                std::string text;
                if (xbase_fieldType(field) == 'M') {
                    unsigned length = 0;
                    const char *memo = xbase_memoText(field, &length);
                    text.assign(memo ? memo : "", memo ? length : 0);
                } else {
                    text = xbase_fieldText(field);
                    while (!text.empty() && text.back() == ' ') text.pop_back();
                    size_t first = text.find_first_not_of(' ');
                    text = first == std::string::npos ? "" : text.substr(first);
                }
                row.values.push_back(text);
            }
            rows.push_back(row);
        }
        xbase_close(table);
        return rows;
    }

    // DS_AdditionalRequest with the block's address at offset 28.
    ServerRequest subRequest(void *block) {
        ServerRequest request = host::makeRequest(DS_AdditionalRequest);
        setRequestPointer(&request, OFFSET_SUB_REQUEST, block);
        send(request);
        return request;
    }

    ServerRequest highest(const char *table, int32_t *value) {
        HighestLinkRequest block{};
        block.subCode = LINK_HIGHEST;
        block.highest = -7;
        std::snprintf(block.tableName, sizeof block.tableName, "%s", table);
        ServerRequest request = subRequest(&block);
        *value = block.highest;
        return request;
    }

    ServerRequest toWorkFile(RowToWorkFileRequest block) {
        block.subCode = LINK_ROW_TO_WORK_FILE;
        return subRequest(&block);
    }

    ServerRequest appendCopy(int32_t link, const char *source, const char *destination) {
        AppendRowCopyRequest block{LINK_APPEND_ROW_COPY, link, source, destination};
        return subRequest(&block);
    }

    int32_t highestOf(const char *table) {
        int32_t value = -1;
        EXPECT_EQ(highest(table, &value).status, 0) << table;
        return value;
    }

    TempDir dir;
};

// The values of a PARTS row as readTable gives them (numbers without blanks).
inline std::vector<std::string> partValues(const PartRow &row) {
    return {std::to_string(row.link),    row.partNo, row.name, row.price, row.added,
            std::string(1, row.inStock), row.notes};
}

#endif
