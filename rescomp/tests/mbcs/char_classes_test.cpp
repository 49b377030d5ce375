// The ten character classes of the Shift-JIS configuration: texts, include
// and exclude ranges, the unions of classes, and the codes no class holds.
#include <gtest/gtest.h>

#include "loaded_config.h"
#include "mbcs/char_classes.h"

using namespace rescomp;
using namespace rescomp_test;

namespace {

TEST_F(ShiftJisTest, MembershipOfEachClass) {
    struct Case {
        int k, code;
        bool member;
    };
    const Case cases[] = {
        {0, 0x8141, true},  {0, 0x8142, true},  {0, 0x8143, false}, // the text's two characters
        {0, 0x81, false},                                           // a first byte alone
        {1, '0', true},     {1, '9', true},     {1, '/', false},    {1, ':', false}, // range ends inclusive
        {2, '#', true},     {2, '&', true},     {2, '$', false},    {3, 0x8260, true},  {3, 0x8279, true},
        {3, 0x8265, false},                                                             // excluded
        {3, 0x827A, false}, {4, '$', true},     {4, 0x8151, true},  {4, 0x8153, false}, // text and a range
        {5, 0x82A0, true},  {6, 0x8341, true},  {7, 0x815B, true},  {7, 0x815C, false}, {8, 0x889F, true},
        {8, 0xE040, true},  {8, 0xEAA5, false}, {8, 0x889E, false}, {9, 'A', true},     {9, 'z', true},
        {9, 'Q', false},    {9, '1', false},    {0, 0, false},      {9, 0, false}, // code 0 is in no class
        {-1, 'A', false},   {10, 'A', false}, // nor is anything in a class that does not exist
    };
    for (const Case &c : cases)
        EXPECT_EQ(mbcs_inCharClass(c.k, c.code), c.member) << c.k << ' ' << std::hex << c.code;
}

TEST_F(ShiftJisTest, OneClassEachAndTheUnions) {
    using Predicate = bool (*)(int);
    struct Case {
        Predicate predicate;
        const char *name;
        // a member of classes 0 to 9 in turn
        bool answers[10];
    };
    const int kMemberOf[10] = {0x8141, '5', '%', 0x8261, '$', 0x82A2, 0x8342, 0x815B, 0x88A0, 'K'};
    const Case cases[] = {
        {mbcs_isClass2, "2", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {mbcs_isClass3, "3", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {mbcs_isClass4, "4", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {mbcs_isClass5, "5", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {mbcs_isClass6, "6", {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {mbcs_isClass7, "7", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {mbcs_isClass568, "568", {0, 0, 0, 0, 0, 1, 1, 0, 1, 0}},
        {mbcs_isClass3568, "3568", {0, 0, 0, 1, 0, 1, 1, 0, 1, 0}},
        {mbcs_isClass35678, "35678", {0, 0, 0, 1, 0, 1, 1, 1, 1, 0}},
        {mbcs_isClass035678, "035678", {1, 0, 0, 1, 0, 1, 1, 1, 1, 0}},
        {mbcs_isClass019, "019", {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case &c : cases)
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(c.predicate(kMemberOf[k]), c.answers[k])
                << "isClass" << c.name << " of a class " << k << " member";
}

TEST_F(NoConfigTest, NoClassHoldsAnything) {
    for (int k = 0; k < 10; ++k)
        for (int code : {int('A'), int('0'), 0x82A0}) EXPECT_FALSE(mbcs_inCharClass(k, code)) << k;
}

} // namespace
