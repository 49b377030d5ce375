// What the build's flavour chooses: the index format, the memo format of new
// tables and the production index's extension.
#ifndef XBASE_CORE_FLAVOUR_H
#define XBASE_CORE_FLAVOUR_H

#include "index/index_file.h"
#include "table/dbf_file.h"

namespace xbase {

#if defined(XBASE_FLAVOUR_FP)
constexpr index::IndexFormat kIndexFormat = index::IndexFormat::cdx;
constexpr const char *kIndexExtension = "cdx";
constexpr MemoKind kNewMemoKind = MemoKind::fpt;
constexpr const char *kNewMemoExtension = "fpt";
constexpr TableFlavour kTableFlavour = TableFlavour::foxpro;
constexpr char kFlavourLetter = 'F';
#elif defined(XBASE_FLAVOUR_D4)
constexpr index::IndexFormat kIndexFormat = index::IndexFormat::mdx;
constexpr const char *kIndexExtension = "mdx";
constexpr MemoKind kNewMemoKind = MemoKind::dbase4;
constexpr const char *kNewMemoExtension = "dbt";
constexpr TableFlavour kTableFlavour = TableFlavour::dbase4;
constexpr char kFlavourLetter = '4';
#else
#error "define XBASE_FLAVOUR_FP or XBASE_FLAVOUR_D4"
#endif

} // namespace xbase

#endif
