// CREATE DATABASE: the three catalog tables with their fields and tags,
// and a directory that holds a catalog already.
#include <fstream>
#include <vector>

#include "catalog_setup.h"

namespace {

// Opens the files of a new catalog directly through the xbase calls and compares their fields and
// tags with the tables written out here. CatalogTest has already created a catalog in dir, so the
// layout test first closes it and the refusal test can try to create a second one. The index
// extension follows TEST_FLAVOUR. The last two tests also compare directory listings, to show that
// a refused create or open leaves no files behind.
std::string indexExtension() { return std::string(TEST_FLAVOUR) == "fp" ? "cdx" : "mdx"; }

struct ExpectedTag {
    const char *table;
    const char *tag;
    const char *expression;
};

// The order of the parts in an expression is the order of the key, so a seek key has to be built
// the same way. STR turns the numeric POSITION into text that can be joined to the character
// fields.
const ExpectedTag kExpectedTags[] = {
    {"sqltable", "TABLE", "TABLE"},
    {"sqltable", "CREATOR", "CREATOR"},
    {"sqltable", "CRTB", "CREATOR+TABLE"},
    {"sqlcolmn", "CTABLE", "TABLE"},
    {"sqlcolmn", "CCOLUMN", "COLUMN"},
    {"sqlcolmn", "CCRTB", "CREATOR+TABLE"},
    {"sqlcolmn", "CRTBCL", "CREATOR+TABLE+COLUMN"},
    {"sqlcolmn", "CRTBPS", "CREATOR+TABLE+STR(POSITION)"},
    {"sqlindex", "OWNTBNM", "OWNER+TABLE+NAME"},
    {"sqlindex", "OWNTB", "OWNER+TABLE"},
};

class CatalogCreateTest : public CatalogTest {};

TEST_F(CatalogCreateTest, CatalogTablesHaveTheirFieldsAndTags) {
    closeCatalog();
    for (const char *name : {"sqlindex", "sqltable", "sqlcolmn"}) {
        EXPECT_TRUE(dir.has(std::string(name) + ".dbf")) << name;
        EXPECT_TRUE(dir.has(std::string(name) + "." + indexExtension())) << name;
    }
    // With auto open on, xbase_open brings the index file along, and the tags can be looked up by
    // name.
    engine_setAutoOpen(true);
    for (const ExpectedTag &e : kExpectedTags) {
        XbaseTable *table = xbase_open(engineSettings(), dir.file(e.table).c_str());
        ASSERT_NE(table, nullptr) << e.table;
        XbaseTag *tag = xbase_tagByName(table, e.tag);
        ASSERT_NE(tag, nullptr) << e.tag;
        EXPECT_STREQ(xbase_tagExpression(tag), e.expression);
        // The filter keeps deleted rows out of the tag. Only the case of its text may differ.
        EXPECT_STRCASEEQ(xbase_tagFilter(tag), ".NOT. DELETED()") << e.tag;
        // No tag is unique, so the index alone does not stop a second row with the same owner and
        // table.
        EXPECT_EQ(xbase_tagUnique(tag), 0);
        EXPECT_EQ(xbase_tagDescending(tag), 0);
        xbase_close(table);
    }
    XbaseTable *columns = xbase_open(engineSettings(), dir.file("sqlcolmn").c_str());
    ASSERT_NE(columns, nullptr);
    // CREATOR takes 8, TABLE 30 and STR without a width 10 characters: 8 + 30 + 10 = 48.
    EXPECT_EQ(xbase_tagKeyLength(xbase_tagByName(columns, "CRTBPS")), 48);
    xbase_close(columns);
    struct Field {
        const char *name;
        int type, width, decimals;
    };
    struct Layout {
        const char *table;
        std::vector<Field> fields;
    };
    // The order of the fields counts, because they are compared by number. The type letters are
    // those of the dbf format: C for character, N for numeric, L for logical.
    const Layout layouts[] = {
        {"sqltable",
         {{"TABLE", 'C', 30, 0},
          {"FILENAME", 'C', 254, 0},
          {"MDXFILE", 'C', 254, 0},
          {"CREATOR", 'C', 8, 0},
          {"COLCOUNT", 'N', 3, 0}}},
        {"sqlcolmn",
         {{"TABLE", 'C', 30, 0},
          {"COLUMN", 'C', 10, 0},
          {"CREATOR", 'C', 8, 0},
          {"TYPE", 'C', 15, 0},
          {"WIDTH", 'N', 3, 0},
          {"DECIMALS", 'N', 2, 0},
          {"POSITION", 'N', 4, 0},
          {"NULLSOK", 'L', 1, 0}}},
        {"sqlindex",
         {{"OWNER", 'C', 8, 0},
          {"NAME", 'C', 30, 0},
          {"FILENAME", 'C', 254, 0},
          {"TABLEOWNER", 'C', 8, 0},
          {"TABLE", 'C', 30, 0},
          {"ASC", 'C', 1, 0},
          {"UNIQUE", 'C', 1, 0},
          {"EXPR", 'C', 220, 0}}},
    };
    for (const Layout &layout : layouts) {
        XbaseTable *table = xbase_open(engineSettings(), dir.file(layout.table).c_str());
        ASSERT_NE(table, nullptr) << layout.table;
        // Checked before the loop: an extra field would otherwise go unnoticed, and a missing one
        // would be read below.
        ASSERT_EQ(xbase_fieldCount(table), static_cast<int>(layout.fields.size())) << layout.table;
        for (size_t i = 0; i < layout.fields.size(); ++i) {
            // Fields are numbered from 1, the vector from 0.
            XbaseField *field = xbase_fieldByNumber(table, static_cast<int>(i + 1));
            EXPECT_STREQ(xbase_fieldName(field), layout.fields[i].name) << layout.table;
            EXPECT_EQ(xbase_fieldType(field), layout.fields[i].type) << layout.fields[i].name;
            EXPECT_EQ(xbase_fieldLength(field), layout.fields[i].width) << layout.fields[i].name;
            EXPECT_EQ(xbase_fieldDecimals(field), layout.fields[i].decimals) << layout.fields[i].name;
        }
        xbase_close(table);
    }
    // The setting belongs to the engine, not to this test, so it is put back.
    engine_setAutoOpen(false);
}

TEST_F(CatalogCreateTest, ADirectoryWithACatalogFileGetsNoNewCatalog) {
    EXPECT_EQ(createCatalog(dir.path.c_str()), STATUS_FAILURE);
    TempDir other;
    // One catalog file name is enough for the refusal, even in upper case and with content that is
    // no table.
    std::ofstream(other.file("SQLTABLE.DBF")) << "not ours";
    EXPECT_EQ(createCatalog(other.path.c_str()), STATUS_FAILURE);
    // The listing shows that the refused create added nothing beside the foreign file.
    EXPECT_EQ(other.names(), std::vector<std::string>{"SQLTABLE.DBF"});
}

TEST_F(CatalogCreateTest, ADirectoryWithoutCatalogDoesNotOpen) {
    TempDir empty;
    // The fixture's catalog is closed first, so that the open below has to look in the new
    // directory.
    closeCatalog();
    setDatabaseDir((empty.path + "/").c_str());
    EXPECT_EQ(openCatalog(), STATUS_FAILURE);
    EXPECT_FALSE(catalogIsOpen());
    EXPECT_TRUE(empty.names().empty());
}

} // namespace
