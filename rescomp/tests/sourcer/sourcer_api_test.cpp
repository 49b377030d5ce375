// The sourcer API through the loaded module: creating and indexing
// databases, files, macros, resource records and their fields, strings,
// walks through the host, the four orderings, and missing or foreign
// arguments, which get the documented status and leave databases intact.
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/sourcer_fixture.h"

namespace rescomp_test {
namespace {

class SourcerApiTest : public SourcerTest {};

TEST_F(SourcerApiTest, NewDatabaseFields) {
    // The argument chooses the macro order: 1 sorts by name and allows equal names, 0 sorts by
    // position and refuses duplicates. Resource records refuse duplicates even here, where macros
    // may repeat.
    SourcerDb *db = makeDatabase(1);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->isIndex, 0);
    EXPECT_NE(db->pool, nullptr);
    EXPECT_EQ(host::blockOwner(db->pool), apxSystem_getCurrApxDesc());
    EXPECT_EQ(db->macroTreeInUse, 1);
    EXPECT_EQ(db->rscTreeInUse, 1);
    EXPECT_EQ(db->macroTree.duplicates, 1);
    EXPECT_EQ(db->rscTree.duplicates, 0);
    EXPECT_NE(db->fileList, nullptr);
    EXPECT_EQ(db->text, db->inlineText);
    EXPECT_EQ(db->textCapacity, 200u);
    EXPECT_EQ(api().getFileName(db, 0), nullptr);
    EXPECT_EQ(makeDatabase(0)->macroTree.duplicates, 0);
}

TEST_F(SourcerApiTest, FilesGetTheirIndexAndAttributes) {
    SourcerDb *db = makeDatabase();
    const char *names[] = {"main.r", "inc\\a.h", "b.h"};
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(api().addFile(db, names[i]), 0);
        EXPECT_EQ(db->currentFile, i);
    }
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(api().getFileName(db, i), names[i]);
        uint32_t *info = nullptr;
        // The list keeps two words with a name: its index, and its attributes, which start at 0.
        ASSERT_EQ(apxStringList_getMember(nullptr, &info, db->fileList, i), 0);
        EXPECT_EQ(info[0], static_cast<uint32_t>(i));
        EXPECT_EQ(info[1], 0u);
    }
    EXPECT_EQ(api().getFileName(db, 3), nullptr);
    EXPECT_EQ(api().getFileName(db, -1), nullptr);
    EXPECT_EQ(api().setFileAttrs(db, 1, 0xBEEF), 0);
    uint32_t value = 0;
    EXPECT_EQ(api().getFileAttrs(&value, db, 1), 0);
    EXPECT_EQ(value, 0xBEEFu);
    // A real database with an index out of range gives APX_ERROR, unlike the APX_MISSING_ARGUMENT
    // for a null database.
    EXPECT_EQ(api().getFileAttrs(&value, db, 3), APX_ERROR);
    EXPECT_EQ(api().setFileAttrs(db, 7, 1), APX_ERROR);
}

TEST_F(SourcerApiTest, AddMacroFillsTheCallersRecordAndStoresACopy) {
    SourcerDb *db = makeDatabase();
    char name[] = "WIDTH";
    SourcerMacro macro = makeMacro(name, 2, 30, "640", 1);
    SourcerMacro *stored = nullptr;
    ASSERT_EQ(api().addMacro(&stored, db, &macro), 0);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &macro);
    // The call writes back into the caller's record: the hash of the name, and a name pointer that
    // now leads into the pool.
    EXPECT_EQ(macro.hash, fnv1a("WIDTH"));
    EXPECT_EQ(macro.useCount, 1u);
    EXPECT_NE(macro.name, name); // a pool copy
    EXPECT_STREQ(macro.name, "WIDTH");
    // Equal byte for byte, pointers included, so the stored macro shares its name and value
    // strings with the caller's record.
    EXPECT_EQ(std::memcmp(stored, &macro, sizeof macro), 0);
    EXPECT_STREQ(stored->value, "640");
    SourcerMacro noValue = makeMacro("EMPTY", 0, 1);
    // A count set by the caller is kept. The address for the stored macro may be null, and a macro
    // made without a value ends up with the empty string.
    noValue.useCount = 4;
    ASSERT_EQ(api().addMacro(nullptr, db, &noValue), 0);
    EXPECT_STREQ(noValue.value, "");
    EXPECT_EQ(noValue.useCount, 4u);
}

TEST_F(SourcerApiTest, MacroNameIsRequired) {
    SourcerDb *db = makeDatabase();
    struct Case {
        const char *what;
        SourcerMacro macro;
    };
    const Case cases[] = {{"null name", makeMacro(nullptr, 0, 1)}, {"empty name", makeMacro("", 0, 1)}};
    // Copied per round, because addMacro takes a record it may write to. stored starts as a
    // non-null address, so the null afterwards shows that a refused call clears it.
    for (Case c : cases) {
        SourcerMacro *stored = reinterpret_cast<SourcerMacro *>(1);
        EXPECT_EQ(api().addMacro(&stored, db, &c.macro), APX_MISSING_ARGUMENT) << c.what;
        EXPECT_EQ(stored, nullptr) << c.what;
    }
    EXPECT_TRUE(macroNames(db).empty());
}

TEST_F(SourcerApiTest, FindMacroCountsEqualNamesLastAddedFirst) {
    SourcerDb *db = makeDatabase(1);
    SourcerMacro first = makeMacro("A", 0, 1, "1"), second = makeMacro("A", 0, 1, "2"),
                 other = makeMacro("B", 0, 2);
    api().addMacro(nullptr, db, &first);
    api().addMacro(nullptr, db, &other);
    api().addMacro(nullptr, db, &second);
    struct Case {
        const char *name;
        int32_t n;
        const char *value; // null: no macro
    };
    // n counts from 1, the latest A first: 1 gives '2', 2 gives '1', 3 is past the last, and 0 and
    // -1 match nothing. The B added between the two doesn't count as one of them.
    const Case cases[] = {{"A", 0, nullptr}, {"A", 1, "2"},     {"A", 2, "1"},     {"A", 3, nullptr},
                          {"B", 1, ""},      {"C", 1, nullptr}, {"A", -1, nullptr}};
    for (const Case &c : cases) {
        SourcerMacro *found = api().findMacro(db, c.name, c.n);
        if (!c.value) {
            EXPECT_EQ(found, nullptr) << c.name << " " << c.n;
        } else {
            ASSERT_NE(found, nullptr) << c.name << " " << c.n;
            EXPECT_STREQ(found->value, c.value);
        }
    }
    EXPECT_EQ(api().findMacro(db, nullptr, 1), nullptr);
}

TEST_F(SourcerApiTest, EqualPositionInAPositionDatabaseIsRefused) {
    SourcerDb *db = makeDatabase(0);
    SourcerMacro first = makeMacro("A", 1, 5), again = makeMacro("A", 1, 5), otherName = makeMacro("B", 1, 5);
    ASSERT_EQ(api().addMacro(nullptr, db, &first), 0);
    SourcerMacro *stored = reinterpret_cast<SourcerMacro *>(1);
    EXPECT_EQ(api().addMacro(&stored, db, &again), -2);
    EXPECT_EQ(stored, nullptr);
    EXPECT_EQ(api().addMacro(nullptr, db, &otherName), 0);
    EXPECT_EQ(macroNames(db), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(api().findMacro(db, "A", 1), nullptr); // not ordered by name
}

TEST_F(SourcerApiTest, MacrosByPositionOrderFileThenLineThenName) {
    SourcerDb *db = makeDatabase(0);
    SourcerMacro macros[] = {makeMacro("M3", 2, 1), makeMacro("M2", 1, 9), makeMacro("M1", 1, 2),
                             makeMacro("M0", 0, 0xFFFFFFFF), makeMacro("Z", 1, 2)};
    for (SourcerMacro &macro : macros) ASSERT_EQ(api().addMacro(nullptr, db, &macro), 0);
    EXPECT_EQ(macroNames(db), (std::vector<std::string>{"M0", "M1", "Z", "M2", "M3"}));
}

TEST_F(SourcerApiTest, MacrosByNameOrderByHashUnsigned) {
    SourcerDb *db = makeDatabase(1);
    std::vector<std::string> names = {"alpha", "beta", "gamma", "delta", "x", "yy"};
    for (const std::string &name : names) {
        SourcerMacro macro = makeMacro(name.c_str(), 0, 1);
        api().addMacro(nullptr, db, &macro);
    }
    // Order by name means order of the hashes, not of the alphabet, so the expected list is sorted
    // by fnv1a. A signed comparison would move hashes from 0x80000000 up to the front.
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(),
              [](const std::string &a, const std::string &b) { return fnv1a(a.c_str()) < fnv1a(b.c_str()); });
    EXPECT_EQ(macroNames(db), expected);
}

TEST_F(SourcerApiTest, RecordsByKeyOrderTypeIdAndAliasWithoutAliasFirst) {
    SourcerDb *db = makeDatabase();
    struct Key {
        uint32_t type, id;
        const char *alias;
    };
    // The type decides first, then the id as an unsigned number, so 0xFFFFFFFF ends type 1, then
    // the alias, with none before 'a' before 'b'.
    const Key added[] = {
        {2, 1, nullptr}, {1, 0xFFFFFFFF, nullptr}, {1, 1, "b"}, {1, 1, nullptr}, {1, 1, "a"}};
    for (const Key &key : added) addRecord(db, key.type, key.id, key.alias);
    std::vector<std::string> order;
    // Walks take a registered function reference, not a plain pointer; a result of 0 lets them go
    // on.
    ProgramFunctionRef walk = registerWalk([&order](void *record, void *) {
        auto *r = static_cast<SourcerRscRec *>(record);
        order.push_back(std::to_string(r->type) + "/" + std::to_string(r->rscId) + "/" +
                        (r->alias ? r->alias : "-"));
        return 0;
    });
    EXPECT_EQ(api().traverseRscRecs(db, walk, nullptr), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"1/1/-", "1/1/a", "1/1/b", "1/4294967295/-", "2/1/-"}));
    EXPECT_NE(api().findRscRec(db, 1, 1, ""), nullptr); // an empty alias counts as none
    EXPECT_EQ(api().findRscRec(db, 1, 1, "")->alias, nullptr);
    EXPECT_STREQ(api().findRscRec(db, 1, 1, "b")->alias, "b");
    EXPECT_EQ(api().findRscRec(db, 1, 1, "c"), nullptr);
    SourcerRscRec *stored = reinterpret_cast<SourcerRscRec *>(1);
    // Type, id and alias match a stored record. The line isn't part of the key, so the add is
    // refused with -2 and stored is cleared.
    api().initRscRec(nullptr, db, 1, 1, "a", 9, nullptr, 0);
    EXPECT_EQ(api().addRscRecToDb(&stored, db, 10), -2);
    EXPECT_EQ(stored, nullptr);
}

TEST_F(SourcerApiTest, WalksStopAtTheFirstNonZeroResult) {
    SourcerDb *db = makeDatabase();
    for (uint32_t i = 0; i < 5; ++i) {
        std::string name = "M" + std::to_string(i);
        SourcerMacro macro = makeMacro(name.c_str(), 0, i);
        api().addMacro(nullptr, db, &macro);
        addRecord(db, 1, i, nullptr);
    }
    // Serves as the counter and, by its address, as the argument the walk must hand on.
    int calls = 0;
    int argumentSeen = 0;
    ProgramFunctionRef fifthAtThird = registerWalk([&](void *, void *argument) {
        argumentSeen += argument == &calls;
        // The third call returns 5, which ends the walk and becomes its result. Two walks of 3
        // calls give the 6 in argumentSeen.
        return ++calls == 3 ? 5 : 0;
    });
    EXPECT_EQ(api().traverseMacros(db, fifthAtThird, &calls), 5);
    EXPECT_EQ(calls, 3);
    calls = 0;
    EXPECT_EQ(api().traverseRscRecs(db, fifthAtThird, &calls), 5);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(argumentSeen, 6);
    calls = 0;
    ProgramFunctionRef zero = registerWalk([&](void *, void *) { return ++calls, 0; });
    EXPECT_EQ(api().traverseRscRecs(db, zero, nullptr), 0);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(api().traverseMacros(db, 0, nullptr), APX_ERROR); // not a registered function
}

TEST_F(SourcerApiTest, IndexDatabasesWithEachFlag) {
    SourcerDb *db = makeDatabase(1);
    SourcerMacro macros[] = {makeMacro("late", 1, 9), makeMacro("early", 0, 3), makeMacro("mid", 1, 2)};
    for (SourcerMacro &macro : macros) api().addMacro(nullptr, db, &macro);
    addRecord(db, 1, 1, nullptr, 30);
    addRecord(db, 2, 1, nullptr, 10);
    addRecord(db, 3, 1, nullptr, 20);
    struct Case {
        int32_t macros, resources;
        std::vector<std::string> macroOrder;
        std::vector<uint32_t> lineOrder;
    };
    const Case cases[] = {{0, 0, {}, {}},
                          {1, 0, {"early", "mid", "late"}, {}},
                          {0, 1, {}, {10, 20, 30}},
                          {1, 1, {"early", "mid", "late"}, {10, 20, 30}}};
    for (const Case &c : cases) {
        // After destroy the count must be back at this number, so the index has to free what it
        // allocated for itself.
        size_t runtimeBefore = hooks().liveRuntimeBlocks();
        SourcerDb *index = makeIndex(db, c.macros, c.resources);
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index->isIndex, 1);
        // An index has no pool and shares the source's file list, so the source must outlive it,
        // and destroying it must leave that list for the next round.
        EXPECT_EQ(index->pool, nullptr);
        EXPECT_EQ(index->fileList, db->fileList);
        EXPECT_EQ(index->macroTreeInUse, c.macros);
        EXPECT_EQ(index->rscTreeInUse, c.resources);
        EXPECT_EQ(macroNames(index), c.macroOrder);
        std::vector<uint32_t> lines;
        std::vector<void *> records;
        ProgramFunctionRef walk = registerWalk([&](void *record, void *) {
            lines.push_back(static_cast<SourcerRscRec *>(record)->startLine);
            records.push_back(record);
            return 0;
        });
        api().traverseRscRecs(index, walk, nullptr);
        EXPECT_EQ(lines, c.lineOrder);
        for (void *record : records) { // the source's own records
            auto *r = static_cast<SourcerRscRec *>(record);
            EXPECT_EQ(api().findRscRec(db, r->type, r->rscId, nullptr), record);
        }
        destroy(index);
        EXPECT_EQ(hooks().liveRuntimeBlocks(), runtimeBefore);
    }
    SourcerDb *index = nullptr;
    size_t before = hooks().liveRuntimeBlocks();
    // A third argument of 2 is refused: the address stays null and no half-built index is left in
    // memory.
    EXPECT_EQ(api().createDataBaseIndex(&index, db, 2, 1, 1), APX_MISSING_ARGUMENT);
    EXPECT_EQ(index, nullptr);
    EXPECT_EQ(hooks().liveRuntimeBlocks(), before);
}

TEST_F(SourcerApiTest, DeleteRscRecFromAnIndexReturnsTheRecord) {
    SourcerDb *db = makeDatabase();
    SourcerRscRec *record = addRecord(db, 4, 4, "x", 7);
    SourcerDb *index = makeIndex(db, 0, 1);
    // An index gives the record back because the source still holds it; the source frees its copy
    // and has nothing to return. The index goes first, since the reverse order would leave it
    // pointing at freed memory.
    EXPECT_EQ(api().deleteRscRec(index, record), record);
    EXPECT_EQ(api().findRscRec(db, 4, 4, "x"), record); // still in the source
    EXPECT_EQ(api().deleteRscRec(db, record), nullptr); // the tree's copy is freed
    EXPECT_EQ(api().findRscRec(db, 4, 4, "x"), nullptr);
}

TEST_F(SourcerApiTest, FieldsHoldValuesByTheirType) {
    SourcerDb *db = makeDatabase();
    SourcerRscRec *current = nullptr;
    // Fills the record under construction inside the database, which takes the fields until
    // addRscRecToDb stores it with its end line. A macro name with a last argument of 0 gives the
    // plain macro kind.
    ASSERT_EQ(api().initRscRec(&current, db, 7, 8, "al", 3, "MAC", 0), 0);
    EXPECT_EQ(current, &db->currentRec);
    EXPECT_EQ(current->kind, SOURCER_KIND_MACRO);
    EXPECT_STREQ(current->macroName, "MAC");
    EXPECT_STREQ(current->alias, "al");
    int16_t shortValue = -2;
    uint16_t unsignedShort = 65000;
    int32_t longValue = -70000;
    uint32_t unsignedLong = 4000000000u;
    double doubleValue = 2.5;
    char charValue = 'q';
    struct Case {
        uint32_t type;
        const void *value;
        uint8_t bytes[8];
    };
    // Bytes as stored, lowest first: 65000 is 0xFDE8, so E8 FD; -70000 is 0xFFFEEE90, so 90 EE FE
    // FF. Bytes not listed are zero and eight are compared, so a short must leave the rest of the
    // value clear.
    const Case cases[] = {
        {SOURCER_VALUE_SHORT, &shortValue, {0xFE, 0xFF}},
        {SOURCER_VALUE_UNSIGNED_SHORT, &unsignedShort, {0xE8, 0xFD}},
        {SOURCER_VALUE_LONG, &longValue, {0x90, 0xEE, 0xFE, 0xFF}},
        {SOURCER_VALUE_UNSIGNED_LONG, &unsignedLong, {0x00, 0x28, 0x6B, 0xEE}},
        {SOURCER_VALUE_DOUBLE, &doubleValue, {0, 0, 0, 0, 0, 0, 0x04, 0x40}},
        {SOURCER_VALUE_CHAR, &charValue, {'q'}},
        {9, &longValue, {}}, // an unknown type stores nothing
    };
    for (const Case &c : cases) {
        SourcerField *field = api().addDataField(db, 0, c.type, c.value, nullptr, 0, nullptr);
        ASSERT_NE(field, nullptr);
        // The type sits above the low four bits: type 9 gives 0x90, even though no value is stored
        // for it.
        EXPECT_EQ(field->flags, c.type << 4);
        EXPECT_EQ(field->kind, SOURCER_KIND_NO_MACRO);
        EXPECT_EQ(std::memcmp(field->value.bytes, c.bytes, 8), 0) << "type " << c.type;
    }
    SourcerField *text = api().addDataField(db, 0, SOURCER_VALUE_STRING, "hello", "M2", 1, nullptr);
    EXPECT_STREQ(text->value.string, "hello");
    EXPECT_EQ(text->kind, SOURCER_KIND_FLAGGED_MACRO);
    // An empty string is stored as a null pointer, so code that reads a string field has to expect
    // null.
    EXPECT_EQ(api().addDataField(db, 0, SOURCER_VALUE_STRING, "", nullptr, 0, nullptr)->value.string,
              nullptr);
    SourcerRscRec *stored = nullptr;
    ASSERT_EQ(api().addRscRecToDb(&stored, db, 12), 0);
    EXPECT_EQ(stored->endLine, 12u);
    // Seven from the table, the unknown type included, then 'hello' at index 7 and the empty
    // string.
    EXPECT_EQ(stored->fields.count, 9u);
    EXPECT_STREQ(stored->fields.items[7].value.string, "hello");
}

TEST_F(SourcerApiTest, HeaderFieldsNestAndTheBottomLevelStays) {
    SourcerDb *db = makeDatabase();
    api().initRscRec(nullptr, db, 1, 1, nullptr, 1, nullptr, 0);
    int32_t one = 1, two = 2, three = 3;
    // Opens a level: fields added without a vector go into the newest open header. The calls build
    // a header holding 1 and an inner header with 2, then put 3 beside the outer one.
    SourcerField *outer = api().addHeaderField(db, nullptr);
    ASSERT_NE(outer, nullptr);
    api().addDataField(db, 0, SOURCER_VALUE_LONG, &one, nullptr, 0, nullptr);
    ASSERT_NE(api().addHeaderField(db, nullptr), nullptr);
    api().addDataField(db, 0, SOURCER_VALUE_LONG, &two, nullptr, 0, nullptr);
    EXPECT_EQ(api().finishHeaderField(db), 0);
    EXPECT_EQ(api().finishHeaderField(db), 0);
    EXPECT_EQ(api().finishHeaderField(db), 0); // the bottom level is never popped
    api().addDataField(db, 0, SOURCER_VALUE_LONG, &three, nullptr, 0, nullptr);
    SourcerRscRec *stored = nullptr;
    ASSERT_EQ(api().addRscRecToDb(&stored, db, 2), 0);
    ASSERT_EQ(stored->fields.count, 2u);
    SourcerField &header = stored->fields.items[0];
    EXPECT_EQ(header.flags, 0u);
    ASSERT_EQ(header.children.count, 2u);
    EXPECT_EQ(header.children.items[0].value.longValue, 1);
    ASSERT_EQ(header.children.items[1].children.count, 1u);
    EXPECT_EQ(header.children.items[1].children.items[0].value.longValue, 2);
    EXPECT_EQ(stored->fields.items[1].value.longValue, 3);
    // An explicit vector of this database takes fields too.
    EXPECT_NE(api().addDataField(db, 0, SOURCER_VALUE_LONG, &one, nullptr, 0, &header.children), nullptr);
    EXPECT_EQ(header.children.count, 3u);
}

TEST_F(SourcerApiTest, ForeignVectorsGetNoField) {
    SourcerDb *db = makeDatabase();
    api().initRscRec(nullptr, db, 1, 1, nullptr, 1, nullptr, 0);
    // An array on the stack isn't memory of the database, though the vector over it is well
    // formed; the other vector claims 3 fields without an array. Both are refused, and foreign
    // keeps its count of 1.
    SourcerField own[2] = {};
    SourcerFieldVector foreign{1, own};
    SourcerFieldVector countWithoutArray{3, nullptr};
    EXPECT_EQ(api().addHeaderField(db, &foreign), nullptr);
    EXPECT_EQ(api().addDataField(db, 0, SOURCER_VALUE_LONG, &foreign, nullptr, 0, &countWithoutArray),
              nullptr);
    EXPECT_EQ(foreign.count, 1u);
    // A count of 0 without an array is the valid empty state, so this vector is accepted although
    // it lies on the stack.
    SourcerFieldVector empty{0, nullptr};
    EXPECT_NE(api().addHeaderField(db, &empty), nullptr); // a new array of this database
    EXPECT_EQ(empty.count, 1u);
}

TEST_F(SourcerApiTest, StringsFromThePool) {
    SourcerDb *db = makeDatabase();
    // Length 0 still gives a string, and two requests give two addresses.
    char *a = api().allocString(db, 0);
    char *b = api().allocString(db, 0);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    char *c = api().allocString(db, 20);
    EXPECT_EQ(std::memcmp(c, std::string(20, '\0').data(), 20), 0);
    std::strcpy(c, "text");
    EXPECT_EQ(api().deleteString(db, c), 0);
    // The next request must not hand out the place just freed.
    EXPECT_NE(api().allocString(db, 5), c);
    char outside[16] = "untouched";
    // An address outside the pool is left as it was, not treated as a pool string.
    api().deleteString(db, outside);
    EXPECT_STREQ(outside, "untouched");
    EXPECT_EQ(api().allocString(nullptr, 4), nullptr);
}

// Every export given a null or foreign database, address or record.
TEST_F(SourcerApiTest, NullAndForeignArguments) {
    SourcerDb *db = makeDatabase();
    // Zeroed and never set up by an init call, so the exports must tell it from a real database
    // and refuse it.
    SourcerDb foreign{};
    SourcerMacro macro = makeMacro("A", 0, 1);
    SourcerRscRec record{};
    uint32_t value = 0;
    SourcerDb *out = nullptr;
    struct Case {
        const char *what;
        int result;
        int expected;
    };
    // The calls run from top to bottom while the table is built, before the first result is
    // checked. Those that add a macro or a record answer APX_ERROR, the other refusals
    // APX_MISSING_ARGUMENT, and deleteString gives 0 for a null database.
    const Case cases[] = {
        {"initDataBase without address", api().initDataBase(nullptr), APX_MISSING_ARGUMENT},
        {"initWithDupFlag without address", api().initDataBaseWithDupFlag(nullptr, 0), APX_MISSING_ARGUMENT},
        {"index without address", api().createDataBaseIndex(nullptr, db, 1, 1, 1), APX_MISSING_ARGUMENT},
        {"index of null", api().createDataBaseIndex(&out, nullptr, 1, 1, 1), APX_MISSING_ARGUMENT},
        {"index of foreign", api().createDataBaseIndex(&out, &foreign, 1, 1, 1), APX_MISSING_ARGUMENT},
        {"addFile null db", api().addFile(nullptr, "x"), APX_MISSING_ARGUMENT},
        {"addFile null name", api().addFile(db, nullptr), APX_MISSING_ARGUMENT},
        {"getFileAttrs null value", api().getFileAttrs(nullptr, db, 0), APX_MISSING_ARGUMENT},
        {"getFileAttrs null db", api().getFileAttrs(&value, nullptr, 0), APX_MISSING_ARGUMENT},
        {"setFileAttrs foreign", api().setFileAttrs(&foreign, 0, 1), APX_MISSING_ARGUMENT},
        {"addMacro null db", api().addMacro(nullptr, nullptr, &macro), APX_ERROR},
        {"addMacro null record", api().addMacro(nullptr, db, nullptr), APX_ERROR},
        {"traverseMacros null db", api().traverseMacros(nullptr, 1, nullptr), APX_MISSING_ARGUMENT},
        {"initRscRec null db", api().initRscRec(nullptr, nullptr, 1, 1, nullptr, 1, nullptr, 0),
         APX_MISSING_ARGUMENT},
        {"finishHeaderField null db", api().finishHeaderField(nullptr), APX_MISSING_ARGUMENT},
        {"addRscRecToDb null db", api().addRscRecToDb(nullptr, nullptr, 1), APX_ERROR},
        {"reAddRscRec null record", api().reAddRscRec(nullptr, db, nullptr), APX_ERROR},
        {"reAddRscRec foreign db", api().reAddRscRec(nullptr, &foreign, &record), APX_ERROR},
        {"traverseRscRecs null db", api().traverseRscRecs(nullptr, 1, nullptr), APX_MISSING_ARGUMENT},
        {"deleteString null db", api().deleteString(nullptr, nullptr), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(api().getFileName(nullptr, 0), nullptr);
    EXPECT_EQ(api().findMacro(&foreign, "A", 1), nullptr);
    EXPECT_EQ(api().addHeaderField(nullptr, nullptr), nullptr);
    EXPECT_EQ(api().addDataField(&foreign, 0, 3, &value, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(api().findRscRec(nullptr, 1, 1, nullptr), nullptr);
    EXPECT_EQ(api().deleteRscRec(db, nullptr), nullptr);
    EXPECT_EQ(api().allocString(&foreign, 4), nullptr);
    // Their results aren't checked; the test shows that they return and that the real database
    // still takes and finds a macro afterwards.
    api().deleteMacro(nullptr, &macro);
    api().deleteMacro(db, nullptr);
    api().destroyDataBase(nullptr);
    api().destroyDataBase(&foreign);
    // The database is intact.
    ASSERT_EQ(api().addMacro(nullptr, db, &macro), 0);
    EXPECT_EQ(api().findMacro(db, "A", 1)->line, 1u);
}

TEST_F(SourcerApiTest, FieldsBeforeAnyRecordGiveNull) {
    SourcerDb *db = makeDatabase();
    // No initRscRec has run, so there is no record to hold a field and both adders give null.
    // finishHeaderField still reports 0, as it does at the bottom level.
    int32_t one = 1;
    EXPECT_EQ(api().addHeaderField(db, nullptr), nullptr);
    EXPECT_EQ(api().addDataField(db, 0, SOURCER_VALUE_LONG, &one, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(api().finishHeaderField(db), 0);
}

} // namespace
} // namespace rescomp_test
