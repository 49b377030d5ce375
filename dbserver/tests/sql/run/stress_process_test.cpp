// Several tessa shells inserting, updating and deleting on one table with
// tags at once, bounded in time: afterwards every tag holds exactly the
// entries a rebuild gives, and every statement that was counted (each
// shell's line for it says so) is in the rows; a statement on a row of
// its own that is there finds it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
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
constexpr int kInsertsEach = 4000;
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

// One statement of a script and what it does when it succeeds.
enum class Effect { Insert, AddToV, Delete, Rename, AddToShared };
struct Statement {
    std::string text;
    Effect effect;
    long id;
    long amount; // added to V
};

std::string nameOf(long id) { return "N" + std::to_string(id); }

std::vector<Statement> writeScript(int process) {
    std::vector<Statement> script;
    std::vector<long> ids;
    for (int i = 0; i < kInsertsEach; ++i) {
        long id = (process + 1) * 100000L + i;
        ids.push_back(id);
        script.push_back({"INSERT INTO S VALUES (" + std::to_string(id) + ", " + std::to_string(process + 1) +
                              ", 0, '" + nameOf(id) + "')",
                          Effect::Insert, id, 0});
        if (i % 2 == 0)
            script.push_back({"UPDATE S SET V = V + 1 WHERE ID = " + std::to_string(kSharedId),
                              Effect::AddToShared, kSharedId, 1});
        if (i % 3 == 2) {
            long target = ids[ids.size() - 2];
            script.push_back(
                {"UPDATE S SET V = V + 1 WHERE ID = " + std::to_string(target), Effect::AddToV, target, 1});
        }
        if (i % 4 == 3) {
            long target = ids[ids.size() - 3];
            script.push_back({"UPDATE S SET V = V + 10 WHERE NAME = '" + nameOf(target) + "'", Effect::AddToV,
                              target, 10});
        }
        if (i % 5 == 4) {
            long target = ids[ids.size() - 4];
            script.push_back(
                {"DELETE FROM S WHERE ID = " + std::to_string(target), Effect::Delete, target, 0});
        }
        if (i % 7 == 6) {
            long target = ids[ids.size() - 5];
            script.push_back(
                {"UPDATE S SET NAME = 'M" + std::to_string(target) + "' WHERE ID = " + std::to_string(target),
                 Effect::Rename, target, 0});
        }
    }
    return script;
}

std::string scriptText(const std::vector<Statement> &script) {
    std::string text;
    for (const Statement &statement : script) text += statement.text + "\n";
    return text;
}

// What one process's own rows hold after its script, given the line each
// statement printed: a statement that failed ("error ...") did nothing.
struct ExpectedRow {
    long v = 0;
    std::string name;
    bool deleted = false;
    bool inserted = false;
};

struct Outcome {
    std::map<long, ExpectedRow> rows;
    long sharedAdded = 0;
    std::string failures; // the error lines
    std::string missed;   // statements on a live row of its own that touched none
    bool complete = true; // a line for every statement
};

Outcome expectedOutcome(const std::vector<Statement> &script, const std::string &output) {
    Outcome outcome;
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 9, "database ") != 0 && line.compare(0, 15, "shell commands:") != 0)
            lines.push_back(line);
    outcome.complete = lines.size() == script.size();
    for (size_t i = 0; i < script.size() && i < lines.size(); ++i) {
        const Statement &statement = script[i];
        if (lines[i].compare(0, 5, "error") == 0) {
            outcome.failures += statement.text + ": " + lines[i] + "\n";
            continue;
        }
        if (statement.effect == Effect::AddToShared) {
            outcome.sharedAdded += statement.amount;
            continue;
        }
        ExpectedRow &row = outcome.rows[statement.id];
        bool live = row.inserted && !row.deleted;
        // Only this process touches its rows: one that is there is found.
        bool findsRow =
            live && statement.effect != Effect::Insert &&
            (statement.effect != Effect::AddToV || statement.amount == 1 || row.name == nameOf(statement.id));
        // "rows touched" is a statement that touched rows while the shell's
        // count beforehand, a separate read, gave no number: it found its row.
        if (findsRow && lines[i] != "1 row touched" && lines[i] != "rows touched")
            outcome.missed += statement.text + ": " + lines[i] + "\n";
        switch (statement.effect) {
        case Effect::Insert:
            row = ExpectedRow{0, nameOf(statement.id), false, true};
            break;
        case Effect::AddToV:
            // By NAME only while the row still has its first name.
            if (live && (statement.amount == 1 || row.name == nameOf(statement.id)))
                row.v += statement.amount;
            break;
        case Effect::Delete:
            row.deleted = row.inserted;
            break;
        case Effect::Rename:
            if (live) row.name = "M" + std::to_string(statement.id);
            break;
        default:
            break;
        }
    }
    return outcome;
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
    std::vector<std::vector<Statement>> scripts;
    std::vector<ShellProcess> shells;
    for (int p = 0; p < kProcesses; ++p) scripts.push_back(writeScript(p));
    for (int p = 0; p < kProcesses; ++p)
        shells.push_back(startShell(TEST_FLAVOUR, dir.path, scriptText(scripts[p]), dir.path,
                                    "stress" + std::to_string(p), true));
    waitAll(shells);
    std::vector<Outcome> outcomes;
    long sharedAdded = 0;
    for (int p = 0; p < kProcesses; ++p) {
        outcomes.push_back(expectedOutcome(scripts[p], shells[p].out));
        EXPECT_TRUE(outcomes[p].complete) << "process " << p << " did not answer every statement";
        // A statement the engine failed (an index error under load) changed
        // nothing and is shown, not counted; the checks below hold anyway.
        if (!outcomes[p].failures.empty())
            std::fprintf(stderr, "process %d, failed statements:\n%s", p, outcomes[p].failures.c_str());
        EXPECT_EQ(outcomes[p].missed, "") << "process " << p << " missed rows of its own";
        sharedAdded += outcomes[p].sharedAdded;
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

    // Whatever failed, every statement that was counted is in the rows.
    std::map<long, StoredRow> rows = storedRows(dir);
    EXPECT_EQ(rows[kSharedId].v, sharedAdded);
    for (const Outcome &outcome : outcomes) {
        for (const auto &[id, expected] : outcome.rows) {
            auto found = rows.find(id);
            if (!expected.inserted) {
                EXPECT_TRUE(found == rows.end()) << "row " << id << " was never inserted";
                continue;
            }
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
