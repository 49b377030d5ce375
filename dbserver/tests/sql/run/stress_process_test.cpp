// Several tessa shells inserting, updating and deleting on one table with
// tags at once, bounded in time: afterwards every tag holds exactly the
// entries a rebuild gives, and every update that was counted is in the row.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "access/fields.h"
#include "access/key_walk.h"
#include "catalog/catalog_layout.h"
#include "catalog_setup.h"
#include "tessa_processes.h"
#include "xbase/xbase.h"

namespace {

constexpr int kProcesses = 4;
constexpr int kInsertsEach = 2500;
constexpr long kSharedId = 1;
constexpr auto kDeadline = std::chrono::seconds(120);

// S: ID, P (the writing process), V (its update count), NAME; tags on
// ID, NAME and P, the index named in the catalog.
void prepareStressTable(const TempDir &dir) {
    engine_initSettings();
    ASSERT_EQ(createCatalog(dir.path.c_str()), 0);
    setDatabaseDir((dir.path + "/").c_str());
    ASSERT_EQ(openCatalog(), 0);
    XbaseSettings settings;
    xbase_init(&settings);
    const XbaseFieldInfo fields[] = {
        {"ID", 'N', 8, 0}, {"P", 'N', 4, 0}, {"V", 'N', 8, 0}, {"NAME", 'C', 10, 0}, {nullptr, 0, 0, 0}};
    const XbaseTagInfo tags[] = {{"ID", "ID", nullptr, 0, 0},
                                 {"NAME", "NAME", nullptr, 0, 0},
                                 {"P", "P", nullptr, 0, 0},
                                 {nullptr, nullptr, nullptr, 0, 0}};
    XbaseTable *table = xbase_create(&settings, dir.file("s").c_str(), fields, tags);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_appendStart(table, 0), 0);
    xbase_blankRecord(table);
    xbase_assignLong(xbase_fieldByName(table, "ID"), kSharedId);
    xbase_assignLong(xbase_fieldByName(table, "P"), 0);
    xbase_assignLong(xbase_fieldByName(table, "V"), 0);
    xbase_assignText(xbase_fieldByName(table, "NAME"), "SHARED");
    ASSERT_EQ(xbase_append(table), 0);
    ASSERT_EQ(xbase_flushAllTags(table), 0);
    xbase_close(table);
    const TestColumn columns[] = {
        {"ID", 4, 8, 0, 1}, {"P", 4, 4, 0, 1}, {"V", 4, 8, 0, 1}, {"NAME", 1, 10, 0, 1}};
    std::vector<ColumnInfo> infos;
    for (const TestColumn &c : columns) infos.push_back(columnInfo(c));
    ASSERT_EQ(registerTable("S", "s", dir.file("s").c_str(), "PUBLIC", 4, infos.data()), 0);
    XbaseTable *catalog = tableCatalog();
    XbaseTag *tag = xbase_tagByName(catalog, kTagTable);
    xbase_selectTag(catalog, tag);
    ASSERT_EQ(seekLiveKey(catalog, tag, nullptr, "S"), 0);
    ASSERT_EQ(writeFieldText(catalog, kFieldMdxFile, "s"), 0);
    ASSERT_EQ(xbase_flush(catalog), 0);
    closeCatalog();
}

// What one process's script leaves in its own rows, worked out as the
// script is written.
struct ExpectedRow {
    long v = 0;
    std::string name;
    bool deleted = false;
};

struct Script {
    std::string text;
    std::map<long, ExpectedRow> rows;
    int sharedUpdates = 0;
};

Script writeScript(int process) {
    Script script;
    std::vector<long> ids;
    auto line = [&](const std::string &statement) { script.text += statement + "\n"; };
    for (int i = 0; i < kInsertsEach; ++i) {
        long id = (process + 1) * 100000L + i;
        std::string name = "N" + std::to_string(id);
        line("INSERT INTO S VALUES (" + std::to_string(id) + ", " + std::to_string(process + 1) + ", 0, '" +
             name + "')");
        script.rows[id] = ExpectedRow{0, name, false};
        ids.push_back(id);
        if (i % 2 == 0) {
            line("UPDATE S SET V = V + 1 WHERE ID = " + std::to_string(kSharedId));
            ++script.sharedUpdates;
        }
        if (i % 3 == 2) {
            long target = ids[ids.size() - 2];
            line("UPDATE S SET V = V + 1 WHERE ID = " + std::to_string(target));
            if (!script.rows[target].deleted) ++script.rows[target].v;
        }
        if (i % 4 == 3) {
            long target = ids[ids.size() - 3];
            ExpectedRow &row = script.rows[target];
            line("UPDATE S SET V = V + 10 WHERE NAME = '" + row.name + "'");
            if (!row.deleted) row.v += 10;
        }
        if (i % 5 == 4) {
            long target = ids[ids.size() - 4];
            line("DELETE FROM S WHERE ID = " + std::to_string(target));
            script.rows[target].deleted = true;
        }
        if (i % 7 == 6) {
            long target = ids[ids.size() - 5];
            ExpectedRow &row = script.rows[target];
            line("UPDATE S SET NAME = 'M" + std::to_string(target) +
                 "' WHERE ID = " + std::to_string(target));
            if (!row.deleted) row.name = "M" + std::to_string(target);
        }
    }
    return script;
}

// Every entry of every tag, in tag order: tag name, key text, record.
using TagEntries = std::vector<std::tuple<std::string, std::string, long>>;

TagEntries tagEntries(XbaseTable *table) {
    TagEntries entries;
    for (XbaseTag *tag = xbase_tagNext(table, nullptr); tag; tag = xbase_tagNext(table, tag)) {
        xbase_selectTag(table, tag);
        for (int answer = xbase_top(table); answer == 0; answer = xbase_skip(table, 1)) {
            const char *key = nullptr;
            int length = xbase_tagKeyText(tag, &key);
            entries.emplace_back(xbase_tagName(tag), length > 0 ? std::string(key, length) : "",
                                 xbase_recordNumber(table));
        }
    }
    xbase_selectTag(table, nullptr);
    return entries;
}

// The tags as the files hold them, and as a rebuild from the records on a
// copy of the files makes them.
void tagsAsStoredAndRebuilt(const TempDir &dir, TagEntries *stored, TagEntries *rebuilt) {
    XbaseSettings settings;
    xbase_init(&settings);
    XbaseTable *table = xbase_open(&settings, dir.file("s").c_str());
    ASSERT_NE(table, nullptr);
    *stored = tagEntries(table);
    xbase_close(table);
    const std::string copy = dir.file("rebuilt");
    std::filesystem::create_directory(copy);
    for (const auto &entry : std::filesystem::directory_iterator(dir.path))
        if (entry.path().stem() == "s")
            std::filesystem::copy_file(entry.path(), copy + "/" + entry.path().filename().string());
    table = xbase_open(&settings, (copy + "/s").c_str());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_reindex(table), 0);
    *rebuilt = tagEntries(table);
    xbase_close(table);
}

struct StoredRow {
    long v;
    std::string name;
    bool deleted;
    int copies;
};

std::map<long, StoredRow> storedRows(const TempDir &dir) {
    XbaseSettings settings;
    xbase_init(&settings);
    settings.autoOpen = 0;
    std::map<long, StoredRow> rows;
    XbaseTable *table = xbase_open(&settings, dir.file("s").c_str());
    if (!table) return rows;
    for (int answer = xbase_top(table); answer == 0; answer = xbase_skip(table, 1)) {
        long id = xbase_fieldLong(xbase_fieldByName(table, "ID"));
        std::string name = xbase_fieldText(xbase_fieldByName(table, "NAME"));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        StoredRow &row = rows[id];
        row.v = xbase_fieldLong(xbase_fieldByName(table, "V"));
        row.name = name;
        row.deleted = xbase_deleted(table) == 1;
        ++row.copies;
    }
    xbase_close(table);
    return rows;
}

// Waits for every shell, ending those still running at the deadline.
void waitAll(std::vector<ShellProcess> &shells) {
    auto deadline = std::chrono::steady_clock::now() + kDeadline;
    for (ShellProcess &shell : shells) {
        while (!waitShell(shell, false)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(shell.pid, SIGKILL);
                waitShell(shell);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

TEST(WritersStress, TagsEqualARebuildAndEveryCountedUpdateIsThere) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    prepareStressTable(dir);
    std::vector<Script> scripts;
    std::vector<ShellProcess> shells;
    for (int p = 0; p < kProcesses; ++p) scripts.push_back(writeScript(p));
    for (int p = 0; p < kProcesses; ++p)
        shells.push_back(
            startShell(TEST_FLAVOUR, dir.path, scripts[p].text, dir.path, "stress" + std::to_string(p)));
    waitAll(shells);
    int sharedUpdates = 0;
    for (int p = 0; p < kProcesses; ++p) {
        EXPECT_EQ(shells[p].status, 0) << "process " << p << ": " << shells[p].err.substr(0, 2000);
        sharedUpdates += scripts[p].sharedUpdates;
    }

    // TESSA_STRESS_KEEP=DIR keeps a copy of the files for a look afterwards.
    if (const char *keep = std::getenv("TESSA_STRESS_KEEP")) {
        std::filesystem::remove_all(keep);
        std::filesystem::copy(dir.path, keep, std::filesystem::copy_options::recursive);
    }
    TagEntries stored, rebuilt;
    tagsAsStoredAndRebuilt(dir, &stored, &rebuilt);
    EXPECT_EQ(stored.size(), rebuilt.size());
    EXPECT_TRUE(stored == rebuilt) << "a tag differs from its rebuild";

    std::map<long, StoredRow> rows = storedRows(dir);
    EXPECT_EQ(rows[kSharedId].v, sharedUpdates);
    for (const Script &script : scripts) {
        for (const auto &[id, expected] : script.rows) {
            auto found = rows.find(id);
            ASSERT_NE(found, rows.end()) << "row " << id << " missing";
            const StoredRow &row = found->second;
            EXPECT_EQ(row.copies, 1) << id;
            EXPECT_EQ(row.deleted, expected.deleted) << id;
            EXPECT_EQ(row.v, expected.v) << id;
            EXPECT_EQ(row.name, expected.name) << id;
        }
    }
}

} // namespace
