// Checks of a table's tags: rows against tags, the engine's walk against
// index_dump, and tags against a rebuild (see tag_check.h).
#include "support/tag_check.h"

#include <filesystem>
#include <set>

#include "support/test_support.h"

namespace xbase::testing {
namespace {

// Blank padding is cut so that keys from the engine and from index_dump compare equal: "AB  "
// becomes "AB", and a key of nothing but blanks becomes "".
std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string describe(const std::pair<std::string, long> &entry) {
    return "'" + entry.first + "' @" + std::to_string(entry.second);
}

// The path must end in a dot and a three-letter extension, since exactly four characters are cut:
// "t.dbf" gives "t.cdx" for flavour 'F' and "t.mdx" for the others.
std::string indexPathOf(const std::string &dbfPath) {
    std::string base = dbfPath.substr(0, dbfPath.size() - 4);
    return base + (xbase_flavour() == 'F' ? ".cdx" : ".mdx");
}

} // namespace

TagEntries tagEntries(XbaseTable *table, XbaseTag *tag) {
    TagEntries out;
    // A tag that cannot be selected gives the same empty list as a tag without entries.
    if (xbase_selectTag(table, tag) != 0) return out;
    // With the tag selected, top and skip follow its order, so the list keeps that order; the
    // first nonzero status ends the walk.
    for (int s = xbase_top(table); s == 0; s = xbase_skip(table, 1)) {
        const char *key = nullptr;
        xbase_tagKeyText(tag, &key);
        out.emplace_back(withoutTrailingBlanks(key ? key : ""), xbase_recordNumber(table));
    }
    xbase_selectTag(table, nullptr);
    return out;
}

std::string everyRowInEveryTag(XbaseTable *table) {
    for (XbaseTag *tag = xbase_tagNext(table, nullptr); tag; tag = xbase_tagNext(table, tag)) {
        TagEntries entries = tagEntries(table, tag);
        // The walk is put in a set once per tag, so each row costs one lookup and not another
        // walk.
        std::set<std::pair<std::string, long>> inTag(entries.begin(), entries.end());
        long count = xbase_recordCount(table);
        for (long r = 1; r <= count; ++r) {
            // tagEntries has left no tag selected, so rows are visited by number from 1 up to the
            // count, and the key is then asked for the row just reached.
            if (xbase_go(table, r) != 0) return "record " + std::to_string(r) + " unreadable";
            const char *key = nullptr;
            xbase_tagKeyText(tag, &key);
            std::pair<std::string, long> wanted(withoutTrailingBlanks(key ? key : ""), r);
            // Key and number must match together: the key "AB" held for record 3 does not satisfy
            // a row 4 that has the same key.
            if (!inTag.count(wanted))
                return describe(wanted) + " is not in tag " + xbase_tagName(tag) + " (" +
                       std::to_string(entries.size()) + " entries, " + std::to_string(count) + " rows)";
        }
    }
    return "";
}

TagEntries indexDumpEntries(const std::string &indexPath, const std::string &tagName) {
    TagEntries out;
    if (!haveCommand("index_dump")) return out;
    std::string type = xbase_flavour() == 'F' ? "--type=char " : "";
    std::string dump = runCommand("index_dump " + type + "'" + indexPath + "' " + tagName + " 2>/dev/null");
    size_t at = 0;
    while (at < dump.size()) {
        size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        std::string line = dump.substr(at, end - at);
        // A last line without a newline has its end at the dump's size, so this step goes past it
        // and the loop stops.
        at = end + 1;
        // The key may contain blanks itself, so the split is at the last one: "AB CD 12" gives key
        // "AB CD" and record 12. A line with no blank is passed over.
        size_t space = line.find_last_of(' ');
        if (space == std::string::npos) continue;
        out.emplace_back(withoutTrailingBlanks(line.substr(0, space)), std::atol(line.c_str() + space + 1));
    }
    return out;
}

std::string indexDumpAgrees(XbaseTable *table, const std::string &indexPath) {
    // Without index_dump the other list would be empty and every tag with entries would seem to
    // differ, so the check passes here instead.
    if (!haveCommand("index_dump")) return "";
    for (XbaseTag *tag = xbase_tagNext(table, nullptr); tag; tag = xbase_tagNext(table, tag)) {
        TagEntries ours = tagEntries(table, tag);
        TagEntries theirs = indexDumpEntries(indexPath, xbase_tagName(tag));
        // The lists are compared as sequences, so a different order or a repeated entry counts as
        // a disagreement too.
        if (ours != theirs)
            return std::string("tag ") + xbase_tagName(tag) + ": the engine walks " +
                   std::to_string(ours.size()) + " entries, index_dump reads " +
                   std::to_string(theirs.size());
    }
    return "";
}

namespace {

// Index_dump's entries of each tag of the table and of a rebuilt copy of it.
std::string dumpsAndRebuild(const std::string &dbfPath, std::vector<std::string> *names,
                            std::vector<TagEntries> *before, std::vector<TagEntries> *after, long *count) {
    // The rebuild runs on a copy, leaving the caller's table and index untouched; the directory
    // goes when this function returns, after both dumps have been read into memory.
    ScratchDir copy;
    std::string copied = copy.file("copy.dbf");
    std::error_code failed;
    std::filesystem::copy_file(dbfPath, copied, failed);
    // The index copy takes its base name from copy.dbf, so the two stay a pair. It is tried only
    // after the table's copy succeeded, and one error code serves both.
    if (!failed) std::filesystem::copy_file(indexPathOf(dbfPath), indexPathOf(copied), failed);
    if (failed) return "cannot copy the table";
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, copied.c_str());
    if (!table) return "the copy does not open";
    *count = xbase_recordCount(table);
    // The names are kept as strings because they are needed after the table, and its tag handles,
    // are closed.
    for (XbaseTag *tag = xbase_tagNext(table, nullptr); tag; tag = xbase_tagNext(table, tag))
        names->push_back(xbase_tagName(tag));
    int rebuilt = xbase_reindex(table);
    // Closing comes before the result is tested, so a failed rebuild also closes the table, and
    // index_dump reads the copy only once the engine is done with it.
    xbase_close(table);
    if (rebuilt != 0) return "the rebuild failed: " + std::to_string(rebuilt);
    // One list is added to each side per name, so position t means the same tag in names, before
    // and after.
    for (const std::string &name : *names) {
        before->push_back(indexDumpEntries(indexPathOf(dbfPath), name));
        after->push_back(indexDumpEntries(indexPathOf(copied), name));
    }
    return "";
}

} // namespace

std::string tagsEqualRebuild(const std::string &dbfPath) {
    if (!haveCommand("index_dump")) return "";
    std::vector<std::string> names;
    std::vector<TagEntries> befores, afters;
    long count = 0;
    std::string why = dumpsAndRebuild(dbfPath, &names, &befores, &afters, &count);
    if (!why.empty()) return why;
    for (size_t t = 0; t < names.size(); ++t) {
        const TagEntries &before = befores[t], &after = afters[t];
        if (before == after) continue;
        // Finds the first position where the lists part. If five entries face four and the first
        // four agree, i is 4 and the shorter side is shown as "none".
        size_t i = 0;
        while (i < before.size() && i < after.size() && before[i] == after[i]) ++i;
        return "tag " + names[t] + " holds " + std::to_string(before.size()) + " entries, a rebuild " +
               std::to_string(after.size()) + "; first difference at " + std::to_string(i) + ": " +
               (i < before.size() ? describe(before[i]) : "none") + " against " +
               (i < after.size() ? describe(after[i]) : "none");
    }
    return "";
}

} // namespace xbase::testing
