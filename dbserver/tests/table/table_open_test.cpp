// Opening tables: the engine settings the server starts from, the error
// hook, table lists of statements, and the flush after open.
#include "catalog_setup.h"
#include "table/open_table.h"

using namespace dbserver;

namespace {

// Tests how tables are opened, from the engine's settings to whole statement lists. The first test
// reads the shared settings after engine_initSettings and engine_applyOpenSettings. The others
// make opens fail, then check the text of the engine error and that no handle stays in a list.
class TableOpenTest : public CatalogTest {};

TEST_F(TableOpenTest, EngineStartsWithoutIndexOpeningAndReadLocks) {
    engine_initSettings();
    XbaseSettings *settings = engineSettings();
    EXPECT_EQ(settings->autoOpen, 0);
    EXPECT_EQ(settings->readLock, 0);
    EXPECT_EQ(settings->exclusive, 0);
    EXPECT_EQ(settings->lockAttempts, -1);
    EXPECT_STREQ(settings->datePicture, "MM/DD/YY");
    EXPECT_EQ(settings->errorHook, xbase_errorHook);
    engine_applyOpenSettings(0, 0);
    EXPECT_EQ(settings->exclusive, 1);
    EXPECT_FALSE(engine_flushAfterOpen());
    // 0x1F4 is 500, the value expected in bufferMemory; the first argument 1 turns exclusive
    // opening off again.
    engine_applyOpenSettings(1, 0x1F4);
    EXPECT_EQ(settings->exclusive, 0);
    EXPECT_EQ(settings->bufferMemory, 500);
    EXPECT_TRUE(engine_flushAfterOpen());
}

TEST_F(TableOpenTest, EngineErrorsReachTheErrorReply) {
    // An error left from earlier would otherwise be taken for the one of this open.
    clearEngineError();
    EXPECT_EQ(openTable(nullptr, dir.file("nosuch").c_str(), 0, 0, 0), nullptr);
    char message[512];
    int32_t code = getEngineError(message, sizeof message);
    EXPECT_EQ(code, XBASE_ERR_OPEN);
    std::string text(message);
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_EQ(text.rfind("Xbase -10: ", 0), 0u) << text;
    const char *own = xbase_errorText(XBASE_ERR_OPEN);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(text.find(own), std::string::npos) << "the engine's own text: " << text;
    EXPECT_EQ(engineErrorText(0), nullptr) << "no text for a code the engine does not know";
}

TEST_F(TableOpenTest, TableListsOpenWholeOrNotAtAll) {
    addTable("PUBLIC", "PARTS", "parts", {{"NAME", 1, 4, 0, 0}});
    // Both tables are called PARTS, but one has one field and the other two, so the field count
    // tells which file was opened.
    addTable("SMITH", "PARTS", "parts2", {{"NAME", 1, 4, 0, 0}, {"MORE", 1, 4, 0, 0}});
    TableRef *list = newTableRef(nullptr, "parts");
    list->next = newTableRef("smith", "parts");
    ASSERT_EQ(openTableList(list, 0), 0);
    ASSERT_NE(list->dataFile, nullptr);
    ASSERT_NE(list->next->dataFile, nullptr);
    EXPECT_EQ(xbase_fieldCount(list->dataFile), 1);
    EXPECT_EQ(xbase_fieldCount(list->next->dataFile), 2) << "the qualifier is the owner";
    EXPECT_EQ(closeTableList(list), 0);
    EXPECT_EQ(list->dataFile, nullptr);
    EXPECT_EQ(list->next->dataFile, nullptr);

    // The unknown table comes last, so two tables are already open when the list fails; their
    // handles must be closed and null again.
    list->next->next = newTableRef(nullptr, "NOSUCH");
    EXPECT_EQ(openTableList(list, 0), STATUS_FAILURE);
    for (TableRef *entry = list; entry; entry = entry->next) EXPECT_EQ(entry->dataFile, nullptr);
    freeTableRefList(list);
    EXPECT_EQ(closeTableList(nullptr), STATUS_FAILURE);
    EXPECT_EQ(closeTable(nullptr), STATUS_FAILURE);
    EXPECT_EQ(openTable(nullptr, nullptr, 1, 0, 0), nullptr);
}

} // namespace
