// The sourcer database where a careless order of steps would damage it:
// deleting one of several equal macros, returning strings the pool does not
// own, zero-byte strings, fields of records that never reach the tree,
// field arrays shared by re-added copies or left by deleted records, index
// databases outliving their source, changes during a walk, and a database
// whose file list was taken away.
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/sourcer_fixture.h"

namespace rescomp_test {
namespace {

// Puts a database through sequences where ownership or the order of steps matters, then reads the
// result back by lookup, walk or heap count. Records go in through an open-then-add sequence:
// initRscRec starts the current record, field calls fill it, and addRscRecToDb or reAddRscRec
// moves it into the tree. An index database refers to its source's records, so deletions,
// destruction and walks on one side affect the other. Walk callbacks return 0 to go on to the next
// record, and the tests capture local counters or lists to see what was visited.
class SourcerSafetyTest : public SourcerTest {};

TEST_F(SourcerSafetyTest, DeleteMacroRemovesTheGivenOneAmongEqualNames) {
    SourcerDb *db = makeDatabase(1);
    SourcerMacro *stored[4] = {};
    for (int i = 0; i < 4; ++i) {
        std::string value = "v" + std::to_string(i);
        SourcerMacro macro = makeMacro("SAME", 0, 1, value.c_str());
        ASSERT_EQ(api().addMacro(&stored[i], db, &macro), 0);
    }
    // Values in walk order: v3 v2 v1 v0. Remove v1 and then v3, by their records.
    api().deleteMacro(db, stored[1]);
    // After v1 is gone the walk order is v3 v2 v0, so this removes the first of the equals where
    // the previous call removed one from the middle. Matching by name alone could not leave
    // exactly v2 and v0.
    api().deleteMacro(db, stored[3]);
    std::vector<std::string> values;
    ProgramFunctionRef walk = registerWalk([&values](void *record, void *) {
        auto *macro = static_cast<SourcerMacro *>(record);
        values.push_back(std::string(macro->name) + "=" + macro->value);
        return 0;
    });
    api().traverseMacros(db, walk, nullptr);
    EXPECT_EQ(values, (std::vector<std::string>{"SAME=v2", "SAME=v0"}));
    // A record not in the tree removes the equal one nearest the root.
    SourcerMacro key = makeMacro("SAME", 0, 1);
    // This key never went through addMacro, so its hash is set here to agree with the stored
    // records of the same name.
    key.hash = fnv1a("SAME");
    api().deleteMacro(db, &key);
    values.clear();
    api().traverseMacros(db, walk, nullptr);
    EXPECT_EQ(values.size(), 1u);
    // Whether v2 or v0 remains depends on the tree's shape, so only the common prefix is checked.
    EXPECT_EQ(values[0].rfind("SAME=v", 0), 0u);
}

TEST_F(SourcerSafetyTest, DeleteStringOfForeignTextLeavesItAlone) {
    SourcerDb *db = makeDatabase();
    SourcerDb *other = makeDatabase();
    char *foreignPiece = api().allocString(other, 12);
    // Ten characters and the terminator take 11 of the 12 bytes requested.
    std::strcpy(foreignPiece, "other pool");
    char onStack[12] = "stack text";
    std::string heap = "heap text here";
    // Three origins are tried: a piece of another database's pool, a stack array and a
    // std::string's buffer. Comparing the text afterwards shows that none of them was written to.
    api().deleteString(db, foreignPiece);
    api().deleteString(db, onStack);
    api().deleteString(db, heap.data());
    EXPECT_STREQ(foreignPiece, "other pool");
    EXPECT_STREQ(onStack, "stack text");
    EXPECT_EQ(heap, "heap text here");
}

TEST_F(SourcerSafetyTest, ZeroByteStringsAreDistinctUnits) {
    SourcerDb *db = makeDatabase();
    std::vector<char *> pieces;
    for (int i = 0; i < 1100; ++i) { // crosses a block boundary
        char *piece = api().allocString(db, 0);
        ASSERT_NE(piece, nullptr);
        // Earlier pieces were overwritten with 'x', so a byte handed out again without being
        // cleared would fail here.
        EXPECT_EQ(*piece, '\0');
        if (!pieces.empty()) {
            EXPECT_NE(piece, pieces.back());
        }
        *piece = 'x';
        pieces.push_back(piece);
    }
}

TEST_F(SourcerSafetyTest, FieldsOfARefusedRecordAreReleasedByTheNextRecord) {
    SourcerDb *db = makeDatabase();
    addRecord(db, 1, 1, nullptr);
    // Taken after the first record is stored, so its lasting allocations are part of the baseline.
    size_t before = hooks().liveRuntimeBlocks();
    int32_t value = 5;
    // Each round's initRscRec has to release the fields the previous refused round left behind;
    // anything kept would add up over three rounds and show in the count.
    for (int round = 0; round < 3; ++round) {
        api().initRscRec(nullptr, db, 1, 1, nullptr, 2, nullptr, 0); // the same key
        api().addHeaderField(db, nullptr);
        api().addDataField(db, 0, SOURCER_VALUE_LONG, &value, nullptr, 0, nullptr);
        api().finishHeaderField(db);
        EXPECT_EQ(api().addRscRecToDb(nullptr, db, 3), -2);
    }
    // Releases the third round's fields, which still belong to the current record after its
    // refusal. Without this call the count below would include them.
    api().initRscRec(nullptr, db, 9, 9, nullptr, 2, nullptr, 0);
    EXPECT_EQ(hooks().liveRuntimeBlocks(), before + 0); // only the stack's bottom node, reused
    // The stored record was made without fields, and the refused duplicates must not have attached
    // theirs to it.
    EXPECT_EQ(api().findRscRec(db, 1, 1, nullptr)->fields.count, 0u);
}

TEST_F(SourcerSafetyTest, SharedAndOrphanedFieldArraysAreFreedOnce) {
    SourcerDb *db = makeDatabase();
    int32_t value = 1;
    api().initRscRec(nullptr, db, 1, 1, nullptr, 1, nullptr, 0);
    // Opens a nested level, so the long added next becomes a child and is read back below as
    // items[0].children.items[0].
    api().addHeaderField(db, nullptr);
    api().addDataField(db, 0, SOURCER_VALUE_LONG, &value, nullptr, 0, nullptr);
    api().finishHeaderField(db);
    SourcerRscRec *stored = nullptr;
    ASSERT_EQ(api().addRscRecToDb(&stored, db, 2), 0);
    SourcerRscRec copy = *stored; // still in the tree
    // Changes the key from (1, 1) to (1, 2), so the copy is not refused as a duplicate while its
    // fields still refer to the original's arrays.
    copy.rscId = 2;
    ASSERT_EQ(api().reAddRscRec(nullptr, db, &copy), 0);
    SourcerRscRec removedKey = *stored;
    EXPECT_EQ(api().deleteRscRec(db, &removedKey), nullptr); // its arrays are orphaned, not freed
    // Reads through the surviving copy: had the deletion freed the shared arrays, this would touch
    // released memory.
    EXPECT_EQ(api().findRscRec(db, 1, 2, nullptr)->fields.items[0].children.items[0].value.longValue, 1);
    // The fixture's destroy frees every array once; ASan and the heap count check it.
}

TEST_F(SourcerSafetyTest, ReAddingACopyOfTheCurrentRecordHandsItsFieldsOver) {
    SourcerDb *db = makeDatabase();
    int32_t value = 3;
    SourcerRscRec *current = nullptr;
    api().initRscRec(&current, db, 1, 1, nullptr, 1, nullptr, 0);
    // No header is open, so the value sits at the top level and is read back as fields.items[0].
    api().addDataField(db, 0, SOURCER_VALUE_LONG, &value, nullptr, 0, nullptr);
    // The copy shares the unfinished record's field array. Once it is re-added the tree holds that
    // array, so the current record must give it up before the next initRscRec clears it.
    SourcerRscRec copy = *current;
    ASSERT_EQ(api().reAddRscRec(nullptr, db, &copy), 0);
    api().initRscRec(nullptr, db, 2, 2, nullptr, 1, nullptr, 0); // must not free what the tree holds
    EXPECT_EQ(api().findRscRec(db, 1, 1, nullptr)->fields.items[0].value.longValue, 3);
}

TEST_F(SourcerSafetyTest, IndexDestroyedAfterItsSourceIsHarmless) {
    SourcerDb *db = makeDatabase();
    SourcerMacro macro = makeMacro("A", 0, 1);
    api().addMacro(nullptr, db, &macro);
    addRecord(db, 1, 1, nullptr);
    SourcerDb *index = makeIndex(db, 1, 1);
    destroy(db);
    int calls = 0;
    // The comma expression counts the visit and still returns 0, so the walk would continue.
    ProgramFunctionRef walk = registerWalk([&calls](void *, void *) { return ++calls, 0; });
    // An emptied index is a valid argument: the walks report success without a call, and the file
    // name is null.
    EXPECT_EQ(api().traverseMacros(index, walk, nullptr), 0);
    EXPECT_EQ(api().traverseRscRecs(index, walk, nullptr), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(api().getFileName(index, 0), nullptr);
    destroy(index);
}

TEST_F(SourcerSafetyTest, DeletingFromTheSourceDropsTheIndexEntries) {
    SourcerDb *db = makeDatabase();
    SourcerMacro *stored = nullptr;
    SourcerMacro macro = makeMacro("A", 0, 1);
    api().addMacro(&stored, db, &macro);
    SourcerRscRec *record = addRecord(db, 1, 1, nullptr);
    SourcerDb *index = makeIndex(db, 1, 1);
    api().deleteMacro(db, stored);
    // The key is a copy, so the argument does not lie in the record being deleted.
    SourcerRscRec key = *record;
    api().deleteRscRec(db, &key);
    int calls = 0;
    ProgramFunctionRef walk = registerWalk([&calls](void *, void *) { return ++calls, 0; });
    api().traverseMacros(index, walk, nullptr);
    api().traverseRscRecs(index, walk, nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(SourcerSafetyTest, TreesDoNotChangeDuringAWalk) {
    SourcerDb *db = makeDatabase();
    SourcerMacro *stored = nullptr;
    SourcerMacro macro = makeMacro("A", 0, 1);
    api().addMacro(&stored, db, &macro);
    SourcerRscRec *record = addRecord(db, 1, 1, nullptr);
    std::vector<int> results;
    ProgramFunctionRef meddle = registerWalk([&](void *, void *) {
        SourcerMacro another = makeMacro("B", 0, 2);
        // With one macro in the tree the callback runs once, which gives exactly two results: the
        // refused insertion and the null from the deletion.
        results.push_back(api().addMacro(nullptr, db, &another));
        api().deleteMacro(db, stored);
        // deleteRscRec also returns null when it does delete, so the refusal is proved only by the
        // lookup after the walk.
        results.push_back(api().deleteRscRec(db, record) == nullptr);
        // Must be refused as well, since the walk and the lookups below still use the database.
        api().destroyDataBase(db);
        return 0;
    });
    EXPECT_EQ(api().traverseMacros(db, meddle, nullptr), 0);
    EXPECT_EQ(results, (std::vector<int>{APX_ERROR, 1}));
    EXPECT_EQ(api().findMacro(db, "A", 1), stored);
    EXPECT_EQ(api().findRscRec(db, 1, 1, nullptr), record);
}

TEST_F(SourcerSafetyTest, TheSourceDoesNotChangeDuringAWalkOverItsIndex) {
    SourcerDb *db = makeDatabase();
    SourcerMacro *stored = nullptr;
    SourcerMacro macro = makeMacro("A", 0, 1);
    api().addMacro(&stored, db, &macro);
    SourcerRscRec *record = addRecord(db, 1, 1, nullptr);
    SourcerDb *index = makeIndex(db, 1, 1);
    // Adds a second level, so a walk here has to protect a source two steps away.
    SourcerDb *indexOfIndex = makeIndex(index, 1, 1);
    ProgramFunctionRef meddle = registerWalk([&](void *, void *) {
        api().deleteMacro(db, stored);
        api().deleteRscRec(db, record);
        api().destroyDataBase(db);
        return 0;
    });
    api().traverseMacros(index, meddle, nullptr);
    api().traverseRscRecs(indexOfIndex, meddle, nullptr);
    EXPECT_EQ(api().findMacro(db, "A", 1), stored);
    EXPECT_EQ(api().findRscRec(db, 1, 1, nullptr), record);
    // The index of the index refers to the source's records: deleting there drops them here too.
    SourcerRscRec key = *record;
    // The same deletion that had no effect inside the callbacks works now that both walks have
    // ended.
    api().deleteRscRec(db, &key);
    int calls = 0;
    ProgramFunctionRef count = registerWalk([&calls](void *, void *) { return ++calls, 0; });
    api().traverseRscRecs(indexOfIndex, count, nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(SourcerSafetyTest, AddFileMakesAMissingListLikeANewDatabase) {
    SourcerDb *db = makeDatabase();
    apxStringList_destroy(db->fileList);
    // The pointer must be cleared after the list is destroyed, because addFile makes a new list
    // only when it finds none.
    db->fileList = nullptr;
    ASSERT_EQ(api().addFile(db, "again.r"), 0);
    ASSERT_NE(db->fileList, nullptr);
    // The new list starts empty, so the file just added has index 0.
    EXPECT_EQ(api().setFileAttrs(db, 0, 77), 0); // the attribute field exists
    uint32_t value = 0;
    EXPECT_EQ(api().getFileAttrs(&value, db, 0), 0);
    EXPECT_EQ(value, 77u);
    EXPECT_STREQ(api().getFileName(db, 0), "again.r");
}

} // namespace
} // namespace rescomp_test
