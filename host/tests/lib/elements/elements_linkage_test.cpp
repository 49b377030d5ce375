// Linkages in the attribute area: append, extract, delete, the size limit,
// damaged areas, and the conversion back to the file's byte order.
#include <gtest/gtest.h>

#include "elements_test_support.h"

namespace {

using namespace elements_test;

// The test's own data layouts (the caller chooses them and describes them
// to the host by a LinkageFormat): a reserved word, the count, the items.
constexpr size_t kCountAt = 2;
// The count stands at byte 2 and each item takes 6 bytes. The host works out the length of the
// data from this, so the count inside the data must be right.
const LinkageFormat kWordsFormat = APX_LINKAGE_FORMAT(kCountAt, 6); // 6-byte items

// Data of the kWordsFormat layout.
std::vector<uint8_t> itemData(uint16_t count, uint8_t fill) {
    // Two words come before the items, so a count of 3 gives 4 + 6 * 3 = 22 bytes.
    std::vector<uint8_t> data(4 + 6 * static_cast<size_t>(count), fill);
    // The fill has reached the reserved word too, which is set back to zero; the count then
    // overwrites bytes 2 and 3.
    data[0] = data[1] = 0;
    std::memcpy(data.data() + kCountAt, &count, 2);
    return data;
}

// An element of 92 bytes with an empty attribute area, so the first linkage appended starts at its
// end.
ElementBuffer triangle() { return shapeBuffer({{0, 0, 0}, {9, 0, 0}, {0, 9, 0}}); }

TEST(Linkages, AppendedLinkageIsFoundWithItsData) {
    ElementBuffer buffer = triangle();
    Element *element = buffer.element();
    int sizeBefore = apxElement_size(element);
    std::vector<uint8_t> data = itemData(3, 0xAB);
    LinkageHeader header = {APX_LINKAGE_USER_DATA, 4711};
    ASSERT_EQ(apxLinkage_appendToElement(element, &header, data.data(), 1, &kWordsFormat), 0);
    // 4 bytes of linkage header and 22 bytes of data.
    EXPECT_EQ(apxElement_size(element), sizeBefore + 4 + 22);

    // With a null destination the call only looks for the linkage and answers its address inside
    // the element.
    LinkageHeader *found = apxLinkage_extractFromElement(nullptr, element, 4711, 1, &kWordsFormat, 0, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t *>(found), buffer.bytes.data() + sizeBefore);
    // 26 bytes are 13 words; the length counts the header of the linkage as well.
    EXPECT_EQ(found->headerWord, APX_LINKAGE_USER_DATA | 13) << "flags and the length in words";
    EXPECT_EQ(found->identifier, 4711);
    EXPECT_EQ(apxLinkage_dataSize(found), 22);
    std::vector<uint8_t> copy(22);
    // Copies the data alone, without the linkage header, so the destination needs 22 bytes and not
    // 26.
    apxLinkage_extractFromElement(copy.data(), element, 4711, 1, &kWordsFormat, 0, 0);
    EXPECT_EQ(copy, data);
    // The linkage exists once and under one identifier, so both a second occurrence and the
    // neighbouring identifier find nothing.
    EXPECT_EQ(apxLinkage_extractFromElement(nullptr, element, 4711, 2, &kWordsFormat, 0, 0), nullptr);
    EXPECT_EQ(apxLinkage_extractFromElement(nullptr, element, 4712, 1, &kWordsFormat, 0, 0), nullptr);
}

TEST(Linkages, OccurrencesAreCountedPerIdentifierAndInsertedBefore) {
    ElementBuffer buffer = triangle();
    Element *element = buffer.element();
    // Two identifiers are mixed in one area, and the fill byte of each linkage tells which one was
    // found.
    LinkageHeader a = {APX_LINKAGE_USER_DATA, 7}, b = {APX_LINKAGE_USER_DATA, 8};
    ASSERT_EQ(apxLinkage_appendToElement(element, &a, itemData(1, 1).data(), 1, &kWordsFormat), 0);
    ASSERT_EQ(apxLinkage_appendToElement(element, &b, itemData(1, 2).data(), 1, &kWordsFormat), 0);
    // Occurrence 5 does not exist, so the linkage goes to the end and the fills stand as 1, 2, 3.
    ASSERT_EQ(apxLinkage_appendToElement(element, &a, itemData(1, 3).data(), 5, &kWordsFormat), 0);
    // Inserted before the first linkage with identifier 7, which gives the order 4, 1, 2, 3, with
    // 2 belonging to identifier 8.
    ASSERT_EQ(apxLinkage_appendToElement(element, &a, itemData(1, 4).data(), 1, &kWordsFormat), 0);
    // Exactly one record with one item, 4 + 6 bytes. A linkage with more items would write past
    // the end.
    uint8_t firstItem[10];
    int expected[] = {4, 1, 3};
    for (int occurrence = 1; occurrence <= 3; ++occurrence) {
        ASSERT_NE(apxLinkage_extractFromElement(firstItem, element, 7, occurrence, &kWordsFormat, 0, 0),
                  nullptr);
        // Byte 4 is the first byte behind the two leading words and holds the fill.
        EXPECT_EQ(firstItem[4], expected[occurrence - 1]) << occurrence;
    }
    // Removes the linkage with fill 1. The one with fill 3 moves up from third to second
    // occurrence, and the linkage of identifier 8 between them stays.
    ASSERT_EQ(apxLinkage_deleteFromElement(element, 7, 2, &kWordsFormat, 0, 0), 0);
    ASSERT_NE(apxLinkage_extractFromElement(firstItem, element, 7, 2, &kWordsFormat, 0, 0), nullptr);
    EXPECT_EQ(firstItem[4], 3);
    EXPECT_EQ(apxLinkage_extractFromElement(nullptr, element, 7, 3, &kWordsFormat, 0, 0), nullptr);
    ASSERT_NE(apxLinkage_extractFromElement(firstItem, element, 8, 1, &kWordsFormat, 0, 0), nullptr);
    EXPECT_EQ(firstItem[4], 2);
}

TEST(Linkages, DeleteShrinksTheElementBackAndMissesCleanly) {
    ElementBuffer buffer = triangle();
    std::vector<uint8_t> before = buffer.current();
    LinkageHeader header = {APX_LINKAGE_USER_DATA, 20899};
    ASSERT_EQ(apxLinkage_appendToElement(buffer.element(), &header, itemData(4, 9).data(), 1, &kWordsFormat),
              0);
    ASSERT_EQ(apxLinkage_deleteFromElement(buffer.element(), 20899, 1, &kWordsFormat, 0, 0), 0);
    // Compares the whole element, so the size in the header must have gone back along with the
    // bytes.
    EXPECT_EQ(buffer.current(), before);
    // The second delete finds nothing, answers an error and must leave the element as it is.
    EXPECT_EQ(apxLinkage_deleteFromElement(buffer.element(), 20899, 1, &kWordsFormat, 0, 0), APX_ERROR);
    EXPECT_EQ(buffer.current(), before);
}

TEST(Linkages, AppendPastTheElementSizeLimitFailsAndChangesNothing) {
    std::vector<IPoint3d> corners(600, IPoint3d{1, 2, 3}); // 44 + 601 * 12 = 7256 bytes
    ElementBuffer buffer = shapeBuffer(corners);
    std::vector<uint8_t> before = buffer.current();
    LinkageHeader header = {APX_LINKAGE_USER_DATA, 20899};
    // 4 + 4 + 6 * 601 = 3614 bytes would pass 8192.
    EXPECT_EQ(
        apxLinkage_appendToElement(buffer.element(), &header, itemData(601, 0).data(), 1, &kWordsFormat),
        APX_ERROR);
    EXPECT_EQ(buffer.current(), before);
    // Exactly up to the limit is allowed: 7256 + 4 + 4 + 2 * 464 = 8192.
    const LinkageFormat wordItems = APX_LINKAGE_FORMAT(kCountAt, 2);
    // 936 bytes are left, 8 of them for the linkage header and the leading words. The remaining
    // 928 do not divide by 6, so items of 2 bytes are used to meet the limit exactly.
    std::vector<uint8_t> words(4 + 2 * 464, 0);
    uint16_t count = 464;
    std::memcpy(words.data() + kCountAt, &count, 2);
    EXPECT_EQ(apxLinkage_appendToElement(buffer.element(), &header, words.data(), 1, &wordItems), 0);
    EXPECT_EQ(apxElement_size(buffer.element()), APX_MAX_ELEMENT_BYTES);
    std::vector<uint8_t> grown = buffer.current();
    // Even a linkage without items needs 4 + 4 bytes, and the full element has none left.
    EXPECT_EQ(apxLinkage_appendToElement(buffer.element(), &header, itemData(0, 0).data(), 1, &kWordsFormat),
              APX_ERROR);
    EXPECT_EQ(buffer.current(), grown);
}

TEST(Linkages, BadArgumentsAreRefused) {
    ElementBuffer buffer = triangle();
    std::vector<uint8_t> before = buffer.current();
    std::vector<uint8_t> data = itemData(1, 0);
    LinkageHeader header = {APX_LINKAGE_USER_DATA, 5};
    // Puts the count at an odd offset, which is refused as a format.
    LinkageFormat odd = APX_LINKAGE_FORMAT(3, 6);
    Element *element = buffer.element();
    // Each of these calls spoils one argument and keeps the others valid, so every check is
    // reached on its own. Occurrences count from 1, which makes 0 a bad one.
    EXPECT_EQ(apxLinkage_appendToElement(nullptr, &header, data.data(), 1, &kWordsFormat), APX_ERROR);
    EXPECT_EQ(apxLinkage_appendToElement(element, nullptr, data.data(), 1, &kWordsFormat), APX_ERROR);
    EXPECT_EQ(apxLinkage_appendToElement(element, &header, nullptr, 1, &kWordsFormat), APX_ERROR);
    EXPECT_EQ(apxLinkage_appendToElement(element, &header, data.data(), 0, &kWordsFormat), APX_ERROR);
    EXPECT_EQ(apxLinkage_appendToElement(element, &header, data.data(), 1, nullptr), APX_ERROR);
    EXPECT_EQ(apxLinkage_appendToElement(element, &header, data.data(), 1, &odd), APX_ERROR);
    EXPECT_EQ(buffer.current(), before);
    EXPECT_EQ(apxLinkage_extractFromElement(nullptr, element, 5, 0, &kWordsFormat, 0, 0), nullptr);
    EXPECT_EQ(apxLinkage_extractFromElement(nullptr, element, -1, 1, &kWordsFormat, 0, 0), nullptr);
    EXPECT_EQ(apxLinkage_dataSize(nullptr), 0);
}

struct DamageCase {
    const char *name;
    uint16_t headerWord; // of the linkage placed first in the area
};

class DamagedArea : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedArea, IsNeverReadBeyondTheElement) {
    ElementBuffer buffer = triangle();
    Element *element = buffer.element();
    LinkageHeader header = {APX_LINKAGE_USER_DATA, 20899};
    // A sound linkage first: 4 + 16 bytes, or 10 words.
    ASSERT_EQ(apxLinkage_appendToElement(element, &header, itemData(2, 1).data(), 1, &kWordsFormat), 0);
    // attributeWords counts 16-bit words from the start of the element, so twice its value is the
    // byte offset of the first linkage.
    uint8_t *linkage = buffer.bytes.data() + 2 * element->header.attributeWords;
    uint16_t word = GetParam().headerWord;
    // Only the word with the length changes. The identifier still matches, so a search that
    // trusted it without checking the length would find the linkage.
    std::memcpy(linkage, &word, 2);
    EXPECT_EQ(apxLinkage_extractFromElement(nullptr, element, 20899, 1, &kWordsFormat, 0, 0), nullptr);
    EXPECT_EQ(apxLinkage_deleteFromElement(element, 20899, 1, &kWordsFormat, 0, 0), APX_ERROR);
}

// A length of zero would keep a search on the same spot for ever, and one word is shorter than the
// two-word header. 200 words are 400 bytes, while the whole element has 112.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedArea,
                         ::testing::Values(DamageCase{"ZeroLength", 0x1000}, DamageCase{"OneWord", 0x1001},
                                           DamageCase{"PastTheEnd", 0x1000 | 200},
                                           DamageCase{"LongestLength", 0x1FFF}),
                         [](const ::testing::TestParamInfo<DamageCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(Linkages, BufferToFileFormatWritesEachRecordByItsCount) {
    // Records of 16 and 10 bytes follow each other without a gap. Where the second begins is known
    // only from the count in the first.
    std::vector<uint8_t> records = itemData(2, 0x11);
    std::vector<uint8_t> second = itemData(1, 0x22);
    records.insert(records.end(), second.begin(), second.end());
    // The 8 spare bytes hold a marker that shows any write past the 26 bytes of the two records.
    std::vector<uint8_t> out(records.size() + 8, 0xEE);
    ASSERT_EQ(apxCnv_bufferToFileFormat(0, out.data(), &kWordsFormat, records.data(), 2), 0);
    EXPECT_TRUE(std::equal(records.begin(), records.end(), out.begin()));
    EXPECT_EQ(out[records.size()], 0xEE) << "nothing written past the records";

    // From here on each call has one bad argument: a first argument other than 0, a null pointer
    // in each place, or no records at all.
    EXPECT_EQ(apxCnv_bufferToFileFormat(1, out.data(), &kWordsFormat, records.data(), 1), APX_ERROR);
    EXPECT_EQ(apxCnv_bufferToFileFormat(0, nullptr, &kWordsFormat, records.data(), 1), APX_ERROR);
    EXPECT_EQ(apxCnv_bufferToFileFormat(0, out.data(), nullptr, records.data(), 1), APX_ERROR);
    EXPECT_EQ(apxCnv_bufferToFileFormat(0, out.data(), &kWordsFormat, nullptr, 1), APX_ERROR);
    EXPECT_EQ(apxCnv_bufferToFileFormat(0, out.data(), &kWordsFormat, records.data(), 0), APX_ERROR);
}

TEST(Linkages, InPlaceUpdateThroughTheExtractedAddress) {
    ElementBuffer buffer = triangle();
    LinkageHeader header = {APX_LINKAGE_USER_DATA, 20899};
    ASSERT_EQ(apxLinkage_appendToElement(buffer.element(), &header, itemData(2, 1).data(), 1, &kWordsFormat),
              0);
    // Two items: 4 + 6 * 2 = 16 bytes.
    std::vector<uint8_t> data(16);
    LinkageHeader *found =
        apxLinkage_extractFromElement(data.data(), buffer.element(), 20899, 1, &kWordsFormat, 0, 0);
    ASSERT_NE(found, nullptr);
    // Changes an item and leaves the count alone. The linkage keeps its length, so it can be
    // overwritten where it stands.
    data[4] = 0x77;
    // The address found is that of the linkage header; the data begins right behind it.
    uint8_t *fileData = reinterpret_cast<uint8_t *>(found) + APX_LINKAGE_HEADER_BYTES;
    ASSERT_EQ(apxCnv_bufferToFileFormat(0, fileData, &kWordsFormat, data.data(), 1), 0);
    std::vector<uint8_t> again(16);
    // Extracted again from the element, which shows that the write reached the element and not
    // just the local copy.
    apxLinkage_extractFromElement(again.data(), buffer.element(), 20899, 1, &kWordsFormat, 0, 0);
    EXPECT_EQ(again[4], 0x77);
}

} // namespace
