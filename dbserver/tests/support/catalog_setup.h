/* Test support: temporary database directories and the catalog contents
 * tests start from, written through the core library's own catalog code. */
#ifndef DBSERVER_TESTS_CATALOG_SETUP_H
#define DBSERVER_TESTS_CATALOG_SETUP_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/engine_services.h"
#include "catalog/catalog_change.h"
#include "catalog/catalog_layout.h"
#include "catalog/catalog_records.h"
#include "catalog/catalog_tables.h"
#include "catalog/file_names.h"
#include "host_control.h"
#include "reply/error_reply.h"
#include "table/locked_tables.h"

using namespace dbserver;

// A directory under /tmp, removed with everything in it.
struct TempDir {
    std::string path;
    TempDir() {
        char pattern[] = "/tmp/tabsrv-test-XXXXXX";
        const char *made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string &name) const { return path + "/" + name; }
    bool has(const std::string &name) const { return std::filesystem::exists(file(name)); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto &entry : std::filesystem::directory_iterator(path))
            out.push_back(entry.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// One column of a table the tests register.
struct TestColumn {
    const char *name;
    int32_t type; // value type 1..6
    int32_t width;
    int32_t decimals;
    int32_t nullsOk;
};

inline ColumnInfo columnInfo(const TestColumn &c) {
    ColumnInfo info{};
    snprintf(info.name, sizeof info.name, "%s", c.name);
    info.type = c.type;
    info.width = c.width;
    info.decimals = c.decimals;
    info.nullsOk = c.nullsOk;
    return info;
}

inline int fieldLetter(int32_t type) {
    switch (type) {
    case 1:
        return 'C';
    case 2:
        return 'D';
    case 3:
    case 4:
        return 'N';
    case 5:
        return 'L';
    default:
        return 'M';
    }
}

// Creates the data file `fileName` in the database directory with the
// columns (and tags, if any), then registers it in the open catalog.
inline void addTable(const char *owner, const char *name, const char *fileName,
                     const std::vector<TestColumn> &columns, const XbaseTagInfo *tags = nullptr) {
    std::vector<XbaseFieldInfo> fields;
    std::vector<ColumnInfo> infos;
    for (const TestColumn &c : columns) {
        fields.push_back({c.name, fieldLetter(c.type), c.width, c.decimals});
        infos.push_back(columnInfo(c));
    }
    fields.push_back({nullptr, 0, 0, 0});
    char path[APX_MAX_FILE_LENGTH];
    ASSERT_EQ(apxFile_buildName(path, nullptr, getDatabaseDir(), fileName, nullptr), 0);
    XbaseTable *table = xbase_create(engineSettings(), path, fields.data(), tags);
    ASSERT_NE(table, nullptr) << path;
    xbase_close(table);
    ASSERT_EQ(registerTable(name, fileName, path, owner, static_cast<int32_t>(columns.size()), infos.data()),
              0);
}

// The state of a freshly loaded core library, with an empty catalog
// created in a new directory and open.
class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        engineSettings_resetForTests();
        errorReply_resetForTests();
        setFullPathsFlag(0);
        blocksBefore = host::liveBlockCount();
        ASSERT_EQ(createCatalog(dir.path.c_str()), 0);
        openDirectory(dir);
    }
    void TearDown() override {
        releaseLockedTables();
        closeCatalog();
        setDatabaseDir("");
        fileNames_setClockForTests(nullptr);
        EXPECT_EQ(host::liveBlockCount(), blocksBefore) << "host blocks leaked";
    }
    // The database directory as the client gives it: with a separator.
    static void openDirectory(const TempDir &d) {
        closeCatalog();
        setDatabaseDir((d.path + "/").c_str());
        ASSERT_EQ(openCatalog(), 0);
    }

    TempDir dir;
    size_t blocksBefore = 0;
};

#endif
