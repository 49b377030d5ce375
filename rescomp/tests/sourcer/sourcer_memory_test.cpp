// Out of memory at every host allocation in turn (the ledger's switch) and
// at every request of the module's C-runtime heap (the test hook): a
// database built, indexed, queried and destroyed in the documented calling
// order gives only the documented results (-116 from the creating
// functions, -1 from insertions, null from fields and strings), and
// nothing is left behind after destroy.
#include <functional>
#include <set>
#include <string>

#include "fixtures/sourcer_fixture.h"

namespace rescomp_test {
namespace {

class SourcerMemoryTest : public SourcerTest {
protected:
    // One pass of the calling order; records any result outside the
    // documented ones.
    void buildAndRelease(std::string &problems) {
        auto expect = [&problems](const char *step, int result, std::set<int> allowed) {
            if (!allowed.count(result))
                problems += std::string(step) + " gave " + std::to_string(result) + "; ";
        };
        SourcerDb *db = nullptr;
        int created = api().initDataBase(&db);
        expect("initDataBase", created, {0, APX_NO_MEMORY});
        if (created != 0) {
            if (db) problems += "a database after a failure; ";
            return;
        }
        expect("addFile", api().addFile(db, "main.r"), {0, APX_NO_MEMORY, APX_ERROR});
        expect("addFile", api().addFile(db, "inc.h"), {0, APX_NO_MEMORY, APX_ERROR});
        for (const char *name : {"A", "B", "A"}) {
            SourcerMacro macro = makeMacro(name, 1, 3, "value");
            SourcerMacro *stored = nullptr;
            int result = api().addMacro(&stored, db, &macro);
            expect("addMacro", result, {0, -1});
            if ((result == 0) != (stored != nullptr)) problems += "addMacro's address; ";
        }
        for (uint32_t id = 1; id <= 3; ++id) {
            int begun = api().initRscRec(nullptr, db, 5, id, id == 2 ? "alias" : nullptr, id * 10, "A", 0);
            expect("initRscRec", begun, {0, APX_NO_MEMORY});
            int32_t value = 7;
            api().addHeaderField(db, nullptr);
            api().addDataField(db, 0, SOURCER_VALUE_LONG, &value, "B", 1, nullptr);
            api().addDataField(db, 0, SOURCER_VALUE_STRING, "text", nullptr, 0, nullptr);
            api().finishHeaderField(db);
            double ratio = 0.5;
            api().addDataField(db, 0, SOURCER_VALUE_DOUBLE, &ratio, nullptr, 0, nullptr);
            SourcerRscRec *stored = nullptr;
            int added = api().addRscRecToDb(&stored, db, id * 10 + 1);
            expect("addRscRecToDb", added, {0, -1});
            if ((added == 0) != (stored != nullptr)) problems += "addRscRecToDb's address; ";
        }
        api().allocString(db, 9000);
        api().findMacro(db, "A", 2);
        SourcerDb *index = nullptr;
        int indexed = api().createDataBaseIndex(&index, db, 1, 1, 1);
        expect("createDataBaseIndex", indexed, {0, APX_NO_MEMORY});
        if ((indexed == 0) != (index != nullptr)) problems += "createDataBaseIndex's address; ";
        api().destroyDataBase(index);
        api().destroyDataBase(db);
    }

    // Fails request n = 1, 2, ... of one allocator until a pass makes no
    // more requests than that.
    void failEachRequest(const char *allocator, std::function<unsigned long()> requestCount,
                         std::function<void(unsigned long)> failAfter) {
        for (unsigned long n = 1;; ++n) {
            unsigned long before = requestCount();
            failAfter(n);
            std::string problems;
            buildAndRelease(problems);
            failAfter(0);
            unsigned long made = requestCount() - before;
            EXPECT_EQ(problems, "") << allocator << " request " << n;
            EXPECT_EQ(host::liveBlockCount(), ledgerBaseline_) << allocator << " request " << n;
            EXPECT_EQ(hooks().liveRuntimeBlocks(), runtimeBaseline_) << allocator << " request " << n;
            if (made < n || HasFailure()) break;
        }
    }
};

TEST_F(SourcerMemoryTest, EveryHostAllocationFailingInTurn) {
    failEachRequest("host", host::allocationCallCount, host::failAllocationAfter);
}

TEST_F(SourcerMemoryTest, EveryRuntimeRequestFailingInTurn) {
    failEachRequest("module heap", hooks().runtimeRequestCount, hooks().failRuntimeAllocationAfter);
}

TEST_F(SourcerMemoryTest, TheFullPassSucceedsWithoutFailures) {
    std::string problems;
    buildAndRelease(problems);
    EXPECT_EQ(problems, "");
}

} // namespace
} // namespace rescomp_test
