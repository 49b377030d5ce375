// Checks of a table's tags for the tests of concurrent, refused and
// interrupted writes: every counted row's key in every tag, a tag's entries
// as the engine walks them and as index_dump reads the file, and a tag
// compared with a rebuild of it. Through the public header only.
#ifndef XBASE_TESTS_SUPPORT_TAG_CHECK_H
#define XBASE_TESTS_SUPPORT_TAG_CHECK_H

#include <string>
#include <utility>
#include <vector>

#include "xbase/xbase.h"

namespace xbase::testing {

// (key text, record number) of each entry, in the tag's order.
using TagEntries = std::vector<std::pair<std::string, long>>;

// The entries the engine walks through the tag (the handle is left on no tag).
TagEntries tagEntries(XbaseTable *table, XbaseTag *tag);
// "" when every record 1..count has its key, with its number, in every tag;
// else what is missing.
std::string everyRowInEveryTag(XbaseTable *table);
// The entries index_dump prints for a tag of character keys: key without
// its trailing blanks, record number. Empty when index_dump is absent.
TagEntries indexDumpEntries(const std::string &indexPath, const std::string &tagName);
// "" when index_dump reads each tag of the table's index file with exactly
// the entries the engine walks (keys compared without trailing blanks).
std::string indexDumpAgrees(XbaseTable *table, const std::string &indexPath);
// "" when each tag of the table at dbfPath (its production index) holds
// exactly the entries a rebuild of a copy of it holds, as index_dump reads
// both files; else the first difference.
std::string tagsEqualRebuild(const std::string &dbfPath);

} // namespace xbase::testing

#endif
