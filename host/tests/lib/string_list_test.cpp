// The host's string lists: members from 0, texts owned by the list, info
// fields in and out of range, and allocation failure at every allocation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_control.h"

namespace {

struct Member {
    std::string text;
    std::vector<uint32_t> fields;
    // The defaulted comparison covers the text and every field, so whole snapshots can be compared
    // with EXPECT_EQ.
    bool operator==(const Member &) const = default;
};

// Every member of a list with `fieldCount` fields, read through the API.
std::vector<Member> snapshot(StringList list, int32_t fieldCount) {
    std::vector<Member> members;
    const char *text = nullptr;
    uint32_t *fields = nullptr;
    // The loop needs no member count: it stops at the first index that getMember refuses. With a
    // fieldCount of 0 the fields pointer is never read.
    for (int32_t i = 0; apxStringList_getMember(&text, &fields, list, i) == 0; ++i) {
        // The text and the fields are copied, so a snapshot stays valid after the list is changed
        // or destroyed.
        Member member{text, {}};
        for (int32_t f = 0; f < fieldCount; ++f) member.fields.push_back(fields[f]);
        members.push_back(member);
    }
    return members;
}

// A list of one field per member holding the given texts, field i+1.
StringList listOf(const std::vector<std::string> &texts) {
    StringList list = apxStringList_create(static_cast<int32_t>(texts.size()), 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        uint32_t field = static_cast<uint32_t>(i + 1);
        // EXPECT is used here because a failing ASSERT returns without a value, which a function
        // returning a list cannot do.
        EXPECT_EQ(apxStringList_setMember(list, static_cast<int32_t>(i), texts[i].c_str(), &field), 0);
    }
    return list;
}

struct CreateCase {
    int32_t members;
    int32_t fields;
    bool made;
};

TEST(StringListTest, CreateMakesEmptyMembersWithZeroFields) {
    // Zero members and zero fields are both valid, while a negative count is refused. INT32_MAX
    // members with four 4-byte fields would need about 32 GiB for the fields alone, and creation
    // must answer null.
    const CreateCase cases[] = {{0, 0, true},   {3, 2, true},   {0, 5, true},         {1, 0, true},
                                {-1, 2, false}, {2, -1, false}, {INT32_MAX, 4, false}};
    size_t baseline = host::liveBlockCount();
    for (const CreateCase &c : cases) {
        StringList list = apxStringList_create(c.members, c.fields);
        EXPECT_EQ(list != nullptr, c.made) << c.members << " members, " << c.fields << " fields";
        if (list) {
            // The counts are used as vector sizes only once a list exists; a negative count would
            // turn into a huge size.
            std::vector<Member> expected(c.members, Member{"", std::vector<uint32_t>(c.fields, 0)});
            EXPECT_EQ(snapshot(list, c.fields), expected);
        }
        // This also runs when creation was refused, since destroying null succeeds. The live block
        // count then has to be back at the baseline in both cases.
        EXPECT_EQ(apxStringList_destroy(list), 0);
        EXPECT_EQ(host::liveBlockCount(), baseline);
    }
}

// `position` is the index the first new member gets, with -1 meaning the end, and `after` is the
// full list expected whether or not the call succeeds.
struct InsertCase {
    int32_t position;
    int32_t count;
    int result;
    std::vector<Member> after;
};

TEST(StringListTest, InsertOpensEmptyMembersAndMovesTheRestWithTheirFields) {
    const Member a{"A", {1}}, b{"B", {2}}, c{"C", {3}}, empty{"", {0}};
    // With three members, positions 0 to 3 are valid and 3 appends just as -1 does. Inserting 2 at
    // position 1 keeps A at 0 and moves B and C from 1 and 2 to 3 and 4. A count of 0 succeeds and
    // changes nothing.
    const InsertCase cases[] = {
        {0, 1, 0, {empty, a, b, c}},
        {1, 2, 0, {a, empty, empty, b, c}},
        {2, 1, 0, {a, b, empty, c}},
        {-1, 1, 0, {a, b, c, empty}},
        {3, 2, 0, {a, b, c, empty, empty}},
        {0, 9, 0, {empty, empty, empty, empty, empty, empty, empty, empty, empty, a, b, c}},
        {1, 0, 0, {a, b, c}},
        {4, 1, APX_ERROR, {a, b, c}},
        {-2, 1, APX_ERROR, {a, b, c}},
        {0, -1, APX_ERROR, {a, b, c}},
    };
    for (const InsertCase &t : cases) {
        StringList list = listOf({"A", "B", "C"});
        EXPECT_EQ(apxStringList_insertMember(list, t.position, t.count), t.result)
            << "at " << t.position << ", " << t.count;
        EXPECT_EQ(snapshot(list, 1), t.after) << "at " << t.position << ", " << t.count;
        apxStringList_destroy(list);
    }
}

TEST(StringListTest, InsertIntoAnEmptyListAppends) {
    StringList list = apxStringList_create(0, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(apxStringList_insertMember(list, -1, 1), 0);
    const uint32_t fields[] = {7, 8};
    EXPECT_EQ(apxStringList_setMember(list, 0, "first", fields), 0);
    EXPECT_EQ(apxStringList_insertMember(list, -1, 1), 0);
    // Null info leaves the fields as the insertion made them, so the second member still reads {0,
    // 0}.
    EXPECT_EQ(apxStringList_setMember(list, 1, "second", nullptr), 0);
    EXPECT_EQ(snapshot(list, 2), (std::vector<Member>{{"first", {7, 8}}, {"second", {0, 0}}}));
    apxStringList_destroy(list);
}

TEST(StringListTest, SetMemberCopiesTheTextAndNullInfoLeavesTheFields) {
    StringList list = apxStringList_create(2, 3);
    ASSERT_NE(list, nullptr);
    char source[] = "drawing.r";
    const uint32_t fields[] = {10, 20, 30};
    ASSERT_EQ(apxStringList_setMember(list, 1, source, fields), 0);
    // Changing the caller's buffer after the call shows whether the list kept a copy or only the
    // pointer.
    source[0] = 'X';
    ASSERT_EQ(apxStringList_setMember(list, 0, "other", nullptr), 0);
    EXPECT_EQ(snapshot(list, 3), (std::vector<Member>{{"other", {0, 0, 0}}, {"drawing.r", {10, 20, 30}}}));

    const char *text = nullptr;
    ASSERT_EQ(apxStringList_getMember(&text, nullptr, list, 1), 0);
    EXPECT_TRUE(host::isLiveBlock(text)) << "the list's own copy, in the host heap";
    // The source is the very text being replaced. Releasing the old text before copying the new
    // one would read freed memory.
    ASSERT_EQ(apxStringList_setMember(list, 1, text, nullptr), 0) << "its own text again";
    ASSERT_EQ(apxStringList_setMember(list, 0, nullptr, nullptr), 0) << "null is the empty text";
    EXPECT_EQ(snapshot(list, 3), (std::vector<Member>{{"", {0, 0, 0}}, {"drawing.r", {10, 20, 30}}}));

    uint32_t *ownFields = nullptr;
    ASSERT_EQ(apxStringList_getMember(nullptr, &ownFields, list, 1), 0);
    ownFields[2] = 31; // the address of the member's own fields
    uint32_t value = 0;
    EXPECT_EQ(apxStringList_getInfoField(&value, list, 1, 2), 0);
    EXPECT_EQ(value, 31u);
    // Both outputs are optional, so this call only asks whether the member exists.
    EXPECT_EQ(apxStringList_getMember(nullptr, nullptr, list, 0), 0);
    apxStringList_destroy(list);
}

TEST(StringListTest, MembersOutOfRangeAreRefusedAndOutputsUntouched) {
    StringList list = listOf({"A", "B"});
    // Index 2 is the first one past the two members, and -1 means the end only for insertion, not
    // for reading or setting.
    const int32_t indexes[] = {-1, 2, 3, INT32_MIN, INT32_MAX};
    const uint32_t fields[] = {99};
    for (int32_t index : indexes) {
        // Both outputs start with recognisable values, so a refused call that wrote to them would
        // show.
        const char *text = "untouched";
        uint32_t *info = nullptr;
        EXPECT_EQ(apxStringList_getMember(&text, &info, list, index), APX_ERROR) << index;
        EXPECT_STREQ(text, "untouched");
        EXPECT_EQ(info, nullptr);
        EXPECT_EQ(apxStringList_setMember(list, index, "Z", fields), APX_ERROR) << index;
    }
    EXPECT_EQ(snapshot(list, 1), (std::vector<Member>{{"A", {1}}, {"B", {2}}}));
    apxStringList_destroy(list);
}

struct SearchCase {
    const char *text;
    int result;
    int32_t index;
};

TEST(StringListTest, SearchFindsTheFirstMemberWithTheText) {
    StringList list = listOf({"x", "y", "x", "", "Y"});
    // "x" is stored at 0 and 2 and the lower index wins. Case counts, so "Y" is found at 4 and "X"
    // not at all, and the empty text matches the empty member at 3. The -7 is the starting value,
    // which a failed search must leave alone.
    const SearchCase cases[] = {{"x", 0, 0},
                                {"y", 0, 1},
                                {"Y", 0, 4},
                                {"", 0, 3},
                                {"X", APX_ERROR, -7},
                                {"xy", APX_ERROR, -7},
                                {nullptr, APX_ERROR, -7}};
    for (const SearchCase &c : cases) {
        int32_t index = -7;
        // Streaming a null char pointer is not allowed, so the message replaces it with a word.
        EXPECT_EQ(apxStringList_search(&index, c.text, list), c.result) << (c.text ? c.text : "(null)");
        EXPECT_EQ(index, c.index) << (c.text ? c.text : "(null)");
    }
    apxStringList_destroy(list);
}

struct FieldCase {
    int32_t index;
    int32_t field;
    int result;
};

TEST(StringListTest, InfoFieldsInRangeAreReadAndWrittenOthersRefused) {
    // Index and field have to be checked separately. In a flat array of three fields per member,
    // member 0 with field 3 would land on field 0 of member 1, inside the storage but in the wrong
    // member.
    const FieldCase cases[] = {{0, 0, 0},         {1, 2, 0},
                               {0, 2, 0},         {1, 0, 0},
                               {2, 0, APX_ERROR}, {-1, 0, APX_ERROR},
                               {0, 3, APX_ERROR}, {0, -1, APX_ERROR},
                               {1, 3, APX_ERROR}, {0, INT32_MAX, APX_ERROR}};
    for (const FieldCase &c : cases) {
        StringList list = apxStringList_create(2, 3);
        ASSERT_NE(list, nullptr);
        std::vector<Member> expected = snapshot(list, 3);
        // The field number is part of the value, so a write to the wrong field can be told apart.
        // For field -1 the unsigned sum simply wraps to 0xCAFDFFFF.
        EXPECT_EQ(apxStringList_setInfoField(list, c.index, c.field, 0xCAFE0000u + c.field), c.result)
            << c.index << "," << c.field;
        // The expected snapshot is indexed only after a successful call, because the refused cases
        // hold indexes outside it.
        if (c.result == 0) expected[c.index].fields[c.field] = 0xCAFE0000u + c.field;
        EXPECT_EQ(snapshot(list, 3), expected) << "no other field changes";
        uint32_t value = 0x5555;
        EXPECT_EQ(apxStringList_getInfoField(&value, list, c.index, c.field), c.result);
        EXPECT_EQ(value, c.result == 0 ? 0xCAFE0000u + c.field : 0x5555u);
        // A null output is an error even when the index and field are in range, unlike the
        // optional outputs of getMember.
        EXPECT_EQ(apxStringList_getInfoField(nullptr, list, c.index, c.field), APX_ERROR);
        apxStringList_destroy(list);
    }
}

TEST(StringListTest, AListWithoutFieldsRefusesEveryField) {
    StringList list = apxStringList_create(1, 0);
    ASSERT_NE(list, nullptr);
    uint32_t value = 0;
    EXPECT_EQ(apxStringList_setInfoField(list, 0, 0, 1), APX_ERROR);
    EXPECT_EQ(apxStringList_getInfoField(&value, list, 0, 0), APX_ERROR);
    const uint32_t fields[] = {5};
    EXPECT_EQ(apxStringList_setMember(list, 0, "t", fields), 0) << "no fields to copy";
    EXPECT_EQ(snapshot(list, 0), (std::vector<Member>{{"t", {}}}));
    apxStringList_destroy(list);
}

TEST(StringListTest, NullListIsRefusedAndDestroyOfNullDoesNothing) {
    const char *text = nullptr;
    uint32_t *info = nullptr;
    int32_t index = 0;
    uint32_t value = 0;
    const uint32_t fields[] = {1};
    EXPECT_EQ(apxStringList_insertMember(nullptr, -1, 1), APX_ERROR);
    EXPECT_EQ(apxStringList_setMember(nullptr, 0, "a", fields), APX_ERROR);
    EXPECT_EQ(apxStringList_getMember(&text, &info, nullptr, 0), APX_ERROR);
    EXPECT_EQ(apxStringList_search(&index, "a", nullptr), APX_ERROR);
    EXPECT_EQ(apxStringList_getInfoField(&value, nullptr, 0, 0), APX_ERROR);
    EXPECT_EQ(apxStringList_setInfoField(nullptr, 0, 0, 1), APX_ERROR);
    EXPECT_EQ(apxStringList_destroy(nullptr), 0);
}

// One step of the scenario below; it returns the call's result.
struct Step {
    const char *what;
    int (*run)(StringList list);
};

// The steps below use indexes no higher than 2, and the list starts with three members and never
// shrinks. Each step therefore stays valid even when an earlier insertion has failed.
int insertFront(StringList list) { return apxStringList_insertMember(list, 0, 1); }
int insertManyInMiddle(StringList list) { return apxStringList_insertMember(list, 1, 40); }
int appendOne(StringList list) { return apxStringList_insertMember(list, -1, 1); }
int setShortText(StringList list) {
    const uint32_t fields[] = {4, 5};
    return apxStringList_setMember(list, 0, "short", fields);
}
int setLongText(StringList list) {
    std::string text(5000, 'q');
    // The string is a local that ends with the call, so the list must have its own copy by then.
    return apxStringList_setMember(list, 2, text.c_str(), nullptr);
}
int replaceText(StringList list) { return apxStringList_setMember(list, 0, "replaced", nullptr); }
int clearText(StringList list) { return apxStringList_setMember(list, 2, "", nullptr); }

TEST(StringListTest, FailingEachAllocationInTurnLeavesTheListAsItWasAndLeaksNothing) {
    // When nothing fails the list grows from 3 members to 4, then to 44 and 45. The last two steps
    // replace texts set earlier, which brings the release of an old text into the scenario.
    const Step steps[] = {{"insert at front", insertFront},
                          {"set a short text", setShortText},
                          {"insert 40 in the middle", insertManyInMiddle},
                          {"set a long text", setLongText},
                          {"append", appendOne},
                          {"replace a text", replaceText},
                          {"clear a text", clearText}};
    size_t baseline = host::liveBlockCount();
    bool everyAllocationFailedOnce = false;
    // Each pass runs the whole scenario with a later allocation failing. If it makes k
    // allocations, passes 1 to k each hit one, and pass k + 1 runs without a failure and ends the
    // loop.
    for (unsigned long nth = 1; !everyAllocationFailedOnce; ++nth) {
        unsigned long callsBefore = host::allocationCallCount();
        host::failAllocationAfter(nth);
        StringList list = apxStringList_create(3, 2);
        bool failed = list == nullptr;
        for (const Step &step : steps) {
            if (!list) break;
            std::vector<Member> before = snapshot(list, 2);
            int result = step.run(list);
            // Running out of memory is the only failure accepted, and the list must then equal the
            // snapshot taken before the step. The remaining steps still run on that list.
            if (result == APX_NO_MEMORY) {
                failed = true;
                EXPECT_EQ(snapshot(list, 2), before) << step.what << ", allocation " << nth;
            } else {
                EXPECT_EQ(result, 0) << step.what << ", allocation " << nth;
            }
        }
        // The failure is switched off before the pass is judged, so it cannot strike a later
        // allocation outside the scenario.
        host::failAllocationAfter(0);
        // Fewer calls than nth means the chosen allocation was never reached. With 5 calls, pass 5
        // compares 5 < 5 and goes on, while pass 6 compares 5 < 6 and stops.
        everyAllocationFailedOnce = host::allocationCallCount() - callsBefore < nth;
        // A failed allocation must be reported by some call, and no call may report one when none
        // failed.
        EXPECT_EQ(failed, !everyAllocationFailedOnce) << "allocation " << nth;
        EXPECT_EQ(apxStringList_destroy(list), 0);
        EXPECT_EQ(host::liveBlockCount(), baseline) << "allocation " << nth;
        // This stops the test if the count never falls below nth, which would otherwise keep the
        // loop going forever.
        ASSERT_LT(nth, 100u) << "the scenario makes a handful of allocations";
    }
}

} // namespace
