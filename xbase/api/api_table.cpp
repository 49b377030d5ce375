// Opening, creating and closing tables; table-wide accessors; i4open.
#include <unistd.h>

#include <cstring>

#include "api/api_support.h"
#include "core/errors.h"
#include "core/flavour.h"
#include "path/file_names.h"

using namespace xbase;

namespace {

constexpr int kMaxFieldList = 4096;  // bound on walking a caller's list

std::string withExtension(const std::string &name, const char *ext) {
  return hasExtension(name) ? name : name + "." + ext;
}

// Finds an existing table file: the name as given, or with ".dbf" added.
std::optional<std::string> findTableFile(const std::string &name) {
  if (!hasExtension(name)) {
    if (auto path = resolveExisting(name + ".dbf")) return path;
  }
  return resolveExisting(name);
}

int createTags(XbaseTable *table, const XbaseTagInfo *tags) {
  for (int i = 0; tags && tags[i].name && i < kMaxFieldList; ++i) {
    TagCore *core = nullptr;
    std::string why;
    int status = table->shared->addTag(tags[i], datePictureOf(table->settings), &core, &why);
    if (status != 0)
      return table->fail(status, tags[i].name, why.empty() ? (tags[i].expression ? tags[i].expression : "") : why);
  }
  table->syncTags();
  return 0;
}

}  // namespace

extern "C" XbaseTable *xbase_open(XbaseSettings *settings, const char *name) {
  if (!settings) return nullptr;
  if (!name || !*name) {
    reportError(settings, XBASE_ERR_ARGUMENT, "no table name");
    return nullptr;
  }
  std::optional<std::string> path = findTableFile(name);
  if (!path) {
    reportError(settings, XBASE_ERR_OPEN, name, "file not found");
    return nullptr;
  }
  std::shared_ptr<SharedTable> shared;
  int status = SharedTable::acquire(*path, &shared);
  if (status != 0) {
    reportError(settings, status, *path);
    return nullptr;
  }
  XbaseTable *table = nullptr;
  status = openHandle(settings, shared, &table);
  if (status != 0) {
    reportError(settings, status, *path);
    return nullptr;
  }
  if (settings->autoOpen) {
    status = shared->openProductionIndex(datePictureOf(settings));
    if (status != 0) {
      table->fail(status, *path, "production index");
      table->close();
      delete table;
      return nullptr;
    }
  }
  table->syncTags();
  table->top();
  return table;
}

extern "C" XbaseTable *xbase_create(XbaseSettings *settings, const char *name,
                                    const XbaseFieldInfo *fields, const XbaseTagInfo *tags) {
  if (!settings) return nullptr;
  if (!name || !*name || !fields) {
    reportError(settings, XBASE_ERR_ARGUMENT, "no table name or field list");
    return nullptr;
  }
  std::string fileName = withExtension(name, "dbf");
  if (resolveExisting(fileName)) {
    reportError(settings, XBASE_ERR_CREATE, fileName, "file exists");
    return nullptr;
  }
  std::optional<std::string> path = resolveForCreate(fileName);
  if (!path) {
    reportError(settings, XBASE_ERR_CREATE, fileName, "directory not found");
    return nullptr;
  }
  std::vector<FieldSpec> specs;
  for (int i = 0; fields[i].name; ++i) {
    if (i >= kMaxFieldList) {
      reportError(settings, XBASE_ERR_FIELD, fileName, "too many fields");
      return nullptr;
    }
    FieldSpec spec;
    spec.name = std::string(fields[i].name, strnlen(fields[i].name, 64));
    spec.type = static_cast<char>(fields[i].type);
    spec.width = fields[i].width;
    spec.decimals = fields[i].decimals;
    specs.push_back(spec);
  }
  bool withTags = tags && tags[0].name;
  std::shared_ptr<SharedTable> shared;
  int status = SharedTable::createNew(*path, specs, withTags, &shared);
  if (status != 0) {
    reportError(settings, status, *path, status == XBASE_ERR_FIELD ? "bad field list" : "");
    return nullptr;
  }
  // A production index left by a table of this name that is gone is not ours.
  bool staleIndex = false;
  std::string indexPath = companionPath(*path, kIndexExtension, &staleIndex);
  if (staleIndex) ::unlink(indexPath.c_str());

  XbaseTable *table = nullptr;
  status = openHandle(settings, shared, &table);
  if (status != 0) {
    reportError(settings, status, *path);
    return nullptr;
  }
  if (withTags && createTags(table, tags) != 0) {
    // Leave nothing half made behind.
    bool memoExists = false;
    std::string memoPath = companionPath(*path, kNewMemoExtension, &memoExists);
    table->close();
    delete table;
    ::unlink(path->c_str());
    if (memoExists) ::unlink(memoPath.c_str());
    bool indexExists = false;
    std::string idx = companionPath(*path, kIndexExtension, &indexExists);
    if (indexExists) ::unlink(idx.c_str());
    return nullptr;
  }
  return table;
}

extern "C" int xbase_close(XbaseTable *table) {
  if (!table) return XBASE_ERR_ARGUMENT;
  int status = table->close();
  delete table;
  return status;
}

extern "C" const char *xbase_alias(XbaseTable *table) { return table ? table->alias.c_str() : ""; }

extern "C" int xbase_readOnly(XbaseTable *table) { return table && table->readOnly() ? 1 : 0; }

extern "C" int xbase_fieldCount(XbaseTable *table) { return table ? int(table->fields.size()) : 0; }

extern "C" char *xbase_recordBuffer(XbaseTable *table) {
  return table ? reinterpret_cast<char *>(table->record.data()) : nullptr;
}

extern "C" unsigned xbase_recordWidth(XbaseTable *table) { return table ? unsigned(table->record.size()) : 0; }

extern "C" long xbase_recordCount(XbaseTable *table) { return table ? long(table->dbf().recordCount()) : 0; }

extern "C" long xbase_recordNumber(XbaseTable *table) {
  if (!table) return 0;
  return table->haveRecord || table->appending ? long(table->recno) : (table->eof ? long(table->recno) : 0);
}

extern "C" int xbase_flush(XbaseTable *table) {
  if (!table) return XBASE_ERR_ARGUMENT;
  int status = table->flushRecord();
  int flushed = table->shared->flushAll();
  if (status != 0) return status;
  return flushed == 0 ? 0 : table->fail(XBASE_ERR_WRITE);
}

extern "C" int xbase_flushAllTags(XbaseTable *table) { return xbase_flush(table); }

extern "C" XbaseIndex *i4open(XbaseTable *table, const char *name) {
  if (!table) return nullptr;
  if (!name || !*name) {
    table->fail(XBASE_ERR_ARGUMENT, "no index name");
    return nullptr;
  }
  std::string fileName = withExtension(name, kIndexExtension);
  std::optional<std::string> path = resolveExisting(fileName);
  if (!path) {
    table->fail(XBASE_ERR_OPEN, fileName, "index file not found");
    return nullptr;
  }
  OpenIndex *open = nullptr;
  int status = table->shared->openIndex(*path, false, datePictureOf(table->settings), &open);
  if (status != 0) {
    table->fail(status, *path);
    return nullptr;
  }
  for (const auto &existing : table->indexHandles)
    if (existing->index == open) return existing.get();
  auto handle = std::make_unique<XbaseIndex>();
  handle->table = table;
  handle->index = open;
  table->indexHandles.push_back(std::move(handle));
  table->syncTags();
  return table->indexHandles.back().get();
}

extern "C" int xbase_indexClose(XbaseIndex *index) {
  // Index files stay open as long as their table: other handles share them.
  if (!index) return XBASE_ERR_ARGUMENT;
  return index->index->file->flush() == 0 ? 0 : index->table->fail(XBASE_ERR_WRITE);
}
