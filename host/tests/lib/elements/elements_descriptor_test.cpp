// Element descriptors: making, linking, duplicating, replacing, freeing,
// with the allocator ledger watching every block.
#include <gtest/gtest.h>

#include "elements/element_control.h"
#include "elements_test_support.h"

namespace {

using namespace elements_test;

// The first x of every element of a sibling list, components in brackets.
std::string describe(const ElementDescriptor *first) {
    // The result is built depth first: siblings are separated by one blank, and the text of a
    // component list goes into brackets behind its header. A square 0, a cell holding 1 and 2, and
    // a square 3 give "0 cell[1 2] 3". An empty list gives an empty string.
    std::string out;
    for (const ElementDescriptor *d = first; d; d = d->next) {
        if (!out.empty()) out += ' ';
        // Whatever is not a shape prints as "cell", so firstX is asked of shapes alone.
        out += apxElement_getType(&d->element) == APX_ELEMENT_SHAPE ? std::to_string(firstX(d)) : "cell";
        // A header without components gets no brackets, which keeps an empty cell apart from a
        // filled one.
        if (d->firstComponent) out += "[" + describe(d->firstComponent) + "]";
    }
    return out;
}

// Every link agrees with its neighbours and parents.
bool consistent(const ElementDescriptor *first, const ElementDescriptor *parent) {
    // A list has to start at its true head. Without this check the back link of the first
    // descriptor would go untested, since the loop below only looks at the links behind d->next.
    if (first && first->previous) return false;
    for (const ElementDescriptor *d = first; d; d = d->next) {
        // The back link is checked from the left neighbour, so both directions of a pair are
        // compared in one step; the last descriptor has no successor to ask.
        if (d->parent != parent || (d->next && d->next->previous != d)) return false;
        // Components must name d as their parent, not the parent of d, so the recursion hands down
        // d itself. An empty component list passes at once.
        if (!consistent(d->firstComponent, d)) return false;
    }
    return true;
}

// Returns a copy of the element bytes, without the links before them. The copy stays valid when
// the descriptor's block is later moved or freed, which makes it fit for a before and after
// comparison.
std::vector<uint8_t> elementBytesOf(const ElementDescriptor *dscr) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(&dscr->element);
    return std::vector<uint8_t>(bytes, bytes + apxElement_size(&dscr->element));
}

// Two sizes to be written over the header of an otherwise valid element. Both count 16-bit words
// from the start of the element.
struct BadHeader {
    const char *name;
    uint16_t elementWords;
    uint16_t attributeWords;
};

class CreateRefuses : public ::testing::TestWithParam<BadHeader> {};

TEST_P(CreateRefuses, ElementsOfImpossibleSize) {
    // The shape is valid when built, and only the two size words change afterwards, so a refusal
    // can come from nothing else.
    ElementBuffer buffer = shapeBuffer({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    buffer.element()->header.elementWords = GetParam().elementWords;
    buffer.element()->header.attributeWords = GetParam().attributeWords;
    size_t live = host::liveBlockCount();
    // A non-null start value that is never dereferenced. It shows that a refused create writes
    // null to the result instead of leaving it as it was.
    ElementDescriptor *dscr = reinterpret_cast<ElementDescriptor *>(1);
    EXPECT_EQ(apxElmdscr_create(&dscr, buffer.element()), APX_ERROR);
    EXPECT_EQ(dscr, nullptr);
    EXPECT_EQ(host::liveBlockCount(), live);
}

// The bad values sit close to the bounds: one word over the limit, and attributes starting at word
// 41 of an element of 40 words.
INSTANTIATE_TEST_SUITE_P(Headers, CreateRefuses,
                         ::testing::Values(BadHeader{"ShorterThanTheHeader", 19, 19},
                                           BadHeader{"BeyondTheLimit", APX_MAX_ELEMENT_WORDS + 1, 40},
                                           BadHeader{"AttributesInsideTheHeader", 40, 10},
                                           BadHeader{"AttributesBeyondTheEnd", 40, 41}),
                         [](const ::testing::TestParamInfo<BadHeader> &info) {
                             // GoogleTest appends this text to the test name, so the names must be
                             // unique within the suite and made of letters and digits.
                             return std::string(info.param.name);
                         });

TEST(ElementDescriptors, CreateCopiesTheElementIntoOneHostBlock) {
    // Three corners are stored as four vertices, the last closing the shape, so the element takes
    // 44 + 4 * 12 = 92 bytes.
    ElementBuffer buffer = shapeBuffer({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
    size_t live = host::liveBlockCount();
    ElementDescriptor *dscr = nullptr;
    ASSERT_EQ(apxElmdscr_create(&dscr, buffer.element()), 0);
    // One more block, not two: descriptor and element share a single allocation, and the
    // descriptor's address is the address of that block.
    EXPECT_EQ(host::liveBlockCount(), live + 1);
    EXPECT_TRUE(host::isLiveBlock(dscr));
    EXPECT_EQ(apxElement_size(&dscr->element), 44 + 4 * 12);
    // Compares all 92 bytes, so the header is covered as well as the vertices.
    EXPECT_EQ(std::memcmp(&dscr->element, buffer.bytes.data(), 92), 0);
    EXPECT_EQ(dscr->next, nullptr);
    EXPECT_EQ(dscr->isComplexHeader, 0);
    // The corners have the z values 3, 6 and 10, of which the range in the header must hold the
    // smallest and the largest.
    EXPECT_EQ(dscr->element.header.rangeLow.z, 3);
    EXPECT_EQ(dscr->element.header.rangeHigh.z, 10);
    // The call gets the address of the pointer so that it can set it to null, and no stale pointer
    // stays behind.
    apxElmdscr_freeAll(&dscr);
    EXPECT_EQ(dscr, nullptr);
    EXPECT_EQ(host::liveBlockCount(), live);
}

TEST(ElementDescriptors, AppendBuildsChainsAndComplexElements) {
    OwnedChain chain;
    ElementDescriptor *cell = newCell();
    // The cell is filled while it is still loose and joins the chain afterwards. Its components
    // hang on the cell, so linking the cell brings them along.
    ASSERT_EQ(apxElmdscr_appendComponent(cell, newSquare(1)), 0);
    ASSERT_EQ(apxElmdscr_appendComponent(cell, newSquare(2)), 0);
    // The head goes in by address because the first append to an empty chain has to set it.
    ASSERT_EQ(apxElmdscr_appendElement(&chain.head, newSquare(0)), 0);
    ASSERT_EQ(apxElmdscr_appendElement(&chain.head, cell), 0);
    ASSERT_EQ(apxElmdscr_appendElement(&chain.head, newSquare(3)), 0);
    EXPECT_EQ(describe(chain.head), "0 cell[1 2] 3");
    EXPECT_TRUE(consistent(chain.head, nullptr));
    EXPECT_EQ(cell->isComplexHeader, 1);
    ComplexElementHead head;
    // Copied out with memcpy, which needs neither the alignment nor the type of ComplexElementHead
    // at the source address.
    std::memcpy(&head, &cell->element, sizeof head);
    // The count lives in the element data too, not only in the links, and each of the two
    // appendComponent calls has to raise it.
    EXPECT_EQ(head.componentCount, 2);
    EXPECT_TRUE(cell->firstComponent->element.header.typeWord & APX_ELEMENT_COMPONENT_BIT);

    // Linked descriptors and non-complex headers are refused.
    EXPECT_EQ(apxElmdscr_appendElement(&chain.head, cell), APX_ERROR);
    // Two grounds for refusal meet here: the target is a shape, and the component already hangs on
    // the cell.
    EXPECT_EQ(apxElmdscr_appendComponent(chain.head, cell->firstComponent), APX_ERROR);
    // A loose square leaves the kind of the target as the only ground for refusal.
    ElementDescriptor *loose = newSquare(9);
    EXPECT_EQ(apxElmdscr_appendComponent(chain.head, loose), APX_ERROR) << "a shape is no complex header";
    // A refused append does not take over the descriptor, so it still belongs to the test and has
    // to be freed here.
    apxElmdscr_freeAll(&loose);
}

TEST(ElementDescriptors, DuplicateSingleCopiesOneElementWithItsComponents) {
    OwnedChain chain;
    ElementDescriptor *cell = newCell();
    // A cell inside the cell makes the copy go two levels deep.
    ElementDescriptor *inner = newCell();
    apxElmdscr_appendComponent(inner, newSquare(2));
    apxElmdscr_appendComponent(cell, newSquare(1));
    apxElmdscr_appendComponent(cell, inner);
    apxElmdscr_appendElement(&chain.head, newSquare(0));
    apxElmdscr_appendElement(&chain.head, cell);
    apxElmdscr_appendElement(&chain.head, newSquare(3));

    // Counted after the source chain is complete, so the difference below is the cost of the copy
    // alone.
    size_t live = host::liveBlockCount();
    ElementDescriptor *copy = nullptr;
    ASSERT_EQ(apxElmdscr_duplicateSingle(&copy, cell), 0);
    // Four blocks: the cell, square 1, the inner cell and square 2. The siblings 0 and 3 are not
    // copied.
    EXPECT_EQ(host::liveBlockCount(), live + 4);
    // The source has neighbours on both sides; the copy must not take over these links, or freeing
    // it would run on into the source chain.
    EXPECT_EQ(copy->next, nullptr);
    EXPECT_EQ(copy->previous, nullptr);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(describe(copy), "cell[1 cell[2]]");
    EXPECT_TRUE(consistent(copy, nullptr));
    // The copy owns components of its own. Shared ones would be freed twice, once with the copy
    // and once with the chain.
    EXPECT_NE(copy->firstComponent, cell->firstComponent);
    apxElmdscr_freeAll(&copy);
    EXPECT_EQ(host::liveBlockCount(), live);
    // The source reads as before once the copy is gone, so the copy held no part of it.
    EXPECT_EQ(describe(chain.head), "0 cell[1 cell[2]] 3");
}

TEST(ElementDescriptors, DuplicateSingleFailsCleanlyAtEveryAllocation) {
    OwnedChain chain;
    ElementDescriptor *cell = newCell();
    apxElmdscr_appendComponent(cell, newSquare(1));
    apxElmdscr_appendComponent(cell, newSquare(2));
    apxElmdscr_appendElement(&chain.head, cell);
    // The duplicate needs three allocations, one for the cell and one for each component, and each
    // of them fails in one round.
    for (unsigned long nth = 1; nth <= 3; ++nth) {
        size_t live = host::liveBlockCount();
        // Starts as a non-null value so that the null expected below must have been written by the
        // failed call.
        ElementDescriptor *copy = reinterpret_cast<ElementDescriptor *>(1);
        host::failAllocationAfter(nth);
        EXPECT_EQ(apxElmdscr_duplicateSingle(&copy, cell), APX_NO_MEMORY) << nth;
        // Ends the injected failure before anything else allocates, so that one round cannot
        // disturb the next.
        host::failAllocationAfter(0);
        EXPECT_EQ(copy, nullptr);
        // Copies made before the failure must be given back. With nth = 3 the cell and its first
        // component have already been copied when the last allocation fails.
        EXPECT_EQ(host::liveBlockCount(), live) << nth;
    }
}

// Where the descriptor to be replaced sits: which chain and which place.
struct ReplaceCase {
    const char *name;
    int topIndex;       // element of the top chain
    int componentIndex; // -1: the top element itself, else its component
    // What describe() must give for the whole chain afterwards, with 99 as the new element.
    const char *after;
};

class ReplaceDscr : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceDscr, SplicesTheNewDescriptorIntoTheOldPlace) {
    const ReplaceCase &c = GetParam();
    OwnedChain chain;
    // The cell becomes element 2 of the top chain, between squares 1 and 3. The printed numbers of
    // the top squares thus match their index, and those of the components are their index plus 10.
    ElementDescriptor *cell = newCell();
    apxElmdscr_appendComponent(cell, newSquare(10));
    apxElmdscr_appendComponent(cell, newSquare(11));
    apxElmdscr_appendComponent(cell, newSquare(12));
    apxElmdscr_appendElement(&chain.head, newSquare(0));
    apxElmdscr_appendElement(&chain.head, newSquare(1));
    apxElmdscr_appendElement(&chain.head, cell);
    apxElmdscr_appendElement(&chain.head, newSquare(3));

    // Steps along the top chain first and then, if asked, along the components. The case {2, 1}
    // takes two steps to the cell, goes down to 10 and steps once more to 11.
    ElementDescriptor *target = chain.head;
    for (int i = 0; i < c.topIndex; ++i) target = target->next;
    if (c.componentIndex >= 0) {
        target = target->firstComponent;
        for (int i = 0; i < c.componentIndex; ++i) target = target->next;
    }
    ElementDescriptor *holder = target; // the variable the caller passes
    // For the head the chain's own variable must be passed: the call updates the pointer it is
    // given, and through the local holder chain.head would keep pointing to the freed descriptor.
    // In the other places the neighbours and the parent carry the link.
    ElementDescriptor **slot = target == chain.head ? &chain.head : &holder;

    // One for the descriptor itself plus one for each direct component, so 4 for the cell and 1
    // for a square. It has to be counted before the call, which frees those blocks.
    size_t freed = 1;
    for (ElementDescriptor *d = target->firstComponent; d; d = d->next) ++freed;
    ElementDescriptor *replacement = newSquare(99);
    // Taken after the replacement exists, so its block is in the count and the difference shows
    // only what was freed.
    size_t live = host::liveBlockCount();
    unsigned long invalidFrees = host::invalidFreeCount();
    ASSERT_EQ(apxElmdscr_replaceDscr(slot, replacement), 0);
    EXPECT_EQ(*slot, replacement);
    EXPECT_EQ(host::liveBlockCount(), live - freed) << "the old descriptor is freed with its components";
    // The old pointer serves as an address to look up and must not be dereferenced any more.
    EXPECT_FALSE(host::isLiveBlock(target));
    EXPECT_EQ(describe(chain.head), c.after);
    EXPECT_TRUE(consistent(chain.head, nullptr));
    EXPECT_EQ(host::invalidFreeCount(), invalidFrees);
}

// Each place has other links to mend. The head has no predecessor and the last element no
// successor, a middle one has both, and for the first component the parent's firstComponent must
// change as well.
INSTANTIATE_TEST_SUITE_P(Places, ReplaceDscr,
                         ::testing::Values(ReplaceCase{"Head", 0, -1, "99 1 cell[10 11 12] 3"},
                                           ReplaceCase{"Middle", 1, -1, "0 99 cell[10 11 12] 3"},
                                           ReplaceCase{"Last", 3, -1, "0 1 cell[10 11 12] 99"},
                                           ReplaceCase{"ComplexWithItsComponents", 2, -1, "0 1 99 3"},
                                           ReplaceCase{"FirstComponent", 2, 0, "0 1 cell[99 11 12] 3"},
                                           ReplaceCase{"MiddleComponent", 2, 1, "0 1 cell[10 99 12] 3"},
                                           ReplaceCase{"LastComponent", 2, 2, "0 1 cell[10 11 99] 3"}),
                         [](const ::testing::TestParamInfo<ReplaceCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(ElementDescriptors, ReplaceDscrRefusesWhatWouldBreakTheChain) {
    OwnedChain chain;
    apxElmdscr_appendElement(&chain.head, newSquare(0));
    apxElmdscr_appendElement(&chain.head, newSquare(1));
    // Already the successor of the head. Putting it in the head's place would make one descriptor
    // stand in the chain twice.
    ElementDescriptor *second = chain.head->next;
    EXPECT_EQ(apxElmdscr_replaceDscr(&chain.head, second), APX_ERROR) << "linked replacement";
    // Replacing a descriptor by itself would free the very block that is to stay.
    EXPECT_EQ(apxElmdscr_replaceDscr(&chain.head, chain.head), APX_ERROR);
    EXPECT_EQ(apxElmdscr_replaceDscr(&chain.head, nullptr), APX_ERROR);
    EXPECT_EQ(apxElmdscr_replaceDscr(nullptr, second), APX_ERROR);
    // Here the slot is valid but holds null, unlike the null slot above, and there is no
    // descriptor whose place could be taken.
    ElementDescriptor *empty = nullptr;
    ElementDescriptor *loose = newSquare(5);
    EXPECT_EQ(apxElmdscr_replaceDscr(&empty, loose), APX_ERROR);
    // The refused replacement is still loose and belongs to the test.
    apxElmdscr_freeAll(&loose);
    // None of the refusals may have touched a link or freed a block of the chain.
    EXPECT_EQ(describe(chain.head), "0 1");
}

TEST(ElementDescriptors, ReplaceElementResizesAndKeepsEveryLink) {
    OwnedChain chain;
    ElementDescriptor *cell = newCell();
    apxElmdscr_appendComponent(cell, newSquare(10));
    apxElmdscr_appendComponent(cell, newSquare(11));
    apxElmdscr_appendElement(&chain.head, newSquare(0));
    apxElmdscr_appendElement(&chain.head, cell);
    apxElmdscr_appendElement(&chain.head, newSquare(2));

    unsigned long invalidFrees = host::invalidFreeCount();
    // A much larger element for the first component, then for the cell.
    std::vector<IPoint3d> many;
    // All corners have x = 50, so describe() shows 50 where the element has arrived. With the
    // closing vertex there are 301 vertices and 44 + 301 * 12 = 3656 bytes, below the limit of
    // 8192.
    for (int i = 0; i < 300; ++i) many.push_back({50, i, i % 7});
    ElementBuffer large = shapeBuffer(many);
    // A second pointer to the component. The resize may move the block, so the call has to update
    // this variable as well as the link in the cell; the comparison below holds both against each
    // other.
    ElementDescriptor *component = cell->firstComponent;
    ASSERT_EQ(apxElmdscr_replaceElement(&component, large.element()), 0);
    EXPECT_EQ(cell->firstComponent, component);
    EXPECT_EQ(apxElement_size(&component->element), 44 + 301 * 12);
    EXPECT_TRUE(consistent(chain.head, nullptr));
    EXPECT_EQ(describe(chain.head), "0 cell[50 11] 2");

    // After the call only header may be used, because cell can point to a block that has moved.
    ElementDescriptor *header = cell;
    ElementBuffer bigCell;
    apxElement_createComplexHeader(bigCell.element(), bigCell.bytes.size(), APX_ELEMENT_CELL_HEADER);
    // Makes the header 2000 bytes long to force a large resize. Both sizes are set alike, which
    // leaves the attribute area empty.
    bigCell.element()->header.elementWords = 1000;
    bigCell.element()->header.attributeWords = 1000;
    ASSERT_EQ(apxElmdscr_replaceElement(&header, bigCell.element()), 0);
    EXPECT_EQ(chain.head->next, header);
    // A moved header has links from several sides: the siblings before and after it and the parent
    // pointer of each component. The recursive check covers them all.
    EXPECT_TRUE(consistent(chain.head, nullptr));
    EXPECT_EQ(host::invalidFreeCount(), invalidFrees);
}

// The descriptor's own element survives the resize of its block.
TEST(ElementDescriptors, ReplaceElementTakesAnElementFromItsOwnBlock) {
    OwnedChain chain;
    apxElmdscr_appendElement(&chain.head, newSquare(0));
    apxElmdscr_appendElement(&chain.head, newSquare(1));
    ElementDescriptor *second = chain.head->next;
    // Copied before the call, since afterwards the old block may no longer exist.
    std::vector<uint8_t> before = elementBytesOf(second);
    // The source lies inside the block being resized. It must be saved before the block moves, or
    // the call would copy from released memory.
    ASSERT_EQ(apxElmdscr_replaceElement(&second, &second->element), 0);
    EXPECT_EQ(chain.head->next, second);
    EXPECT_EQ(elementBytesOf(second), before);
    EXPECT_TRUE(consistent(chain.head, nullptr));
    EXPECT_EQ(describe(chain.head), "0 1");
}

TEST(ElementDescriptors, ReplaceElementLeavesTheDescriptorOnFailure) {
    OwnedChain chain;
    apxElmdscr_appendElement(&chain.head, newSquare(0));
    apxElmdscr_appendElement(&chain.head, newSquare(1));
    std::vector<IPoint3d> many(200, IPoint3d{7, 7, 7});
    // Every corner has x = 7, so an element copied in spite of the failure would show as 7 in
    // place of 1.
    ElementBuffer large = shapeBuffer(many);
    // Each allocation of the call fails in turn: the resize of the block,
    // and, for the descriptor's own element, the copy set aside first.
    struct FailureCase {
        // True takes the element from the descriptor's own block, false from the separate buffer.
        bool ownElement;
        // The number of allocations the call makes in this case, and so the number of points at
        // which it can fail.
        unsigned long allocations;
    };
    // Gives three failing calls in all: one for the separate element and two for the descriptor's
    // own.
    for (FailureCase c : {FailureCase{false, 1}, FailureCase{true, 2}})
        for (unsigned long nth = 1; nth <= c.allocations; ++nth) {
            // Read anew from the chain in each round, so every call starts with a pointer that
            // matches the link.
            ElementDescriptor *second = chain.head->next;
            size_t live = host::liveBlockCount();
            const Element *element = c.ownElement ? &second->element : large.element();
            host::failAllocationAfter(nth);
            EXPECT_EQ(apxElmdscr_replaceElement(&second, element), APX_NO_MEMORY) << nth;
            host::failAllocationAfter(0);
            // Neither the caller's pointer nor the link in the chain may change, as the old block
            // has to stay where it was.
            EXPECT_EQ(second, chain.head->next);
            EXPECT_EQ(firstX(second), 1);
            EXPECT_EQ(host::liveBlockCount(), live);
        }
    ElementDescriptor *second = chain.head->next;
    ElementBuffer bad = shapeBuffer(many);
    // Word 5 lies inside the header, where no attributes can start. A bad element answers
    // APX_ERROR, while a failed allocation answers APX_NO_MEMORY.
    bad.element()->header.attributeWords = 5;
    EXPECT_EQ(apxElmdscr_replaceElement(&second, bad.element()), APX_ERROR);
    EXPECT_EQ(describe(chain.head), "0 1");
}

TEST(ElementDescriptors, FreeAllFreesTheChainFromTheGivenElement) {
    // Taken before the first descriptor is made, so that the last count can show that every block
    // came back.
    size_t live = host::liveBlockCount();
    ElementDescriptor *head = nullptr;
    ElementDescriptor *cell = newCell();
    apxElmdscr_appendComponent(cell, newSquare(1));
    apxElmdscr_appendElement(&head, newSquare(0));
    apxElmdscr_appendElement(&head, cell);
    // The three blocks are square 0, the cell and its component square 1.
    EXPECT_EQ(host::liveBlockCount(), live + 3);
    apxElmdscr_freeAll(&head);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(host::liveBlockCount(), live);
    // The head is null by now. Freeing an empty chain and passing no address at all must both do
    // nothing.
    apxElmdscr_freeAll(&head);
    apxElmdscr_freeAll(nullptr);
}

TEST(ElementDescriptors, DisplayIsRecordedInTheJournal) {
    OwnedChain chain;
    apxElmdscr_appendElement(&chain.head, newSquare(0));
    // The journal is shared by all tests of the program, so earlier entries have to go before the
    // size is compared.
    host::clearDisplayJournal();
    EXPECT_EQ(apxElmdscr_display(chain.head, 0, APX_DRAW_HIGHLIGHT), 0);
    EXPECT_EQ(apxElmdscr_display(chain.head, 3, APX_DRAW_NORMAL), 0);
    EXPECT_EQ(apxElmdscr_display(chain.head, 9, APX_DRAW_NORMAL), APX_ERROR);
    EXPECT_EQ(apxElmdscr_display(nullptr, 0, APX_DRAW_NORMAL), APX_ERROR);
    std::vector<host::DisplayRecord> journal = host::displayJournal();
    // Four calls but two records: the view 9 and the null descriptor were refused and leave no
    // trace. ASSERT stops here on a wrong size, because the lines below index the journal.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].descriptor, chain.head);
    EXPECT_EQ(journal[0].elementType, APX_ELEMENT_SHAPE);
    EXPECT_EQ(journal[0].drawMode, APX_DRAW_HIGHLIGHT);
    EXPECT_EQ(journal[1].view, 3);
    // With recording off a display adds nothing, so the size stays 2.
    host::recordDisplays(false);
    apxElmdscr_display(chain.head, 0, 0);
    // Switched on again because the setting belongs to the host, not to this test, and would carry
    // over to later ones.
    host::recordDisplays(true);
    EXPECT_EQ(host::displayJournal().size(), 2u);
}

TEST(Elements, CreateShapeClosesTheShapeAndChecksItsRoom) {
    ElementBuffer buffer;
    IPoint3d corners[] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    ASSERT_EQ(apxElement_createShape(buffer.element(), buffer.bytes.size(), corners, 3), 0);
    EXPECT_EQ(apxElement_getType(buffer.element()), APX_ELEMENT_SHAPE);
    ShapeElementHead head;
    std::memcpy(&head, buffer.bytes.data(), sizeof head);
    // Three corners went in; the fourth vertex is the first corner repeated.
    EXPECT_EQ(head.vertexCount, 4);
    // Vertex 3 counted from zero, at byte 44 + 3 * 12 = 80.
    const uint8_t *fourthVertex =
        buffer.bytes.data() + APX_SHAPE_VERTICES_OFFSET + 3 * APX_SHAPE_VERTEX_BYTES;
    EXPECT_EQ(std::memcmp(fourthVertex, &corners[0], APX_SHAPE_VERTEX_BYTES), 0) << "closing vertex";
    // Attributes that start where the element ends make an empty attribute area.
    EXPECT_EQ(head.header.attributeWords, head.header.elementWords);

    // Room for the corners as given, 80 bytes, but not for the 92 of the closed shape. The room
    // check has to count the closing vertex.
    const size_t threeVertices = APX_SHAPE_VERTICES_OFFSET + 3 * APX_SHAPE_VERTEX_BYTES;
    EXPECT_EQ(apxElement_createShape(buffer.element(), threeVertices, corners, 3), APX_ERROR)
        << "buffer too small";
    EXPECT_EQ(apxElement_createShape(buffer.element(), buffer.bytes.size(), corners, 1), APX_ERROR);
    // Closed, these would be 701 vertices and 44 + 701 * 12 = 8456 bytes, past the element limit
    // of 8192.
    std::vector<IPoint3d> tooMany(700, IPoint3d{0, 0, 0});
    EXPECT_EQ(apxElement_createShape(buffer.element(), buffer.bytes.size(), tooMany.data(), 700), APX_ERROR);
    // A shape has no components, so its type is refused for a complex header.
    EXPECT_EQ(apxElement_createComplexHeader(buffer.element(), buffer.bytes.size(), APX_ELEMENT_SHAPE),
              APX_ERROR);
}

} // namespace
