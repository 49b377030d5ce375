// A compound index (.cdx) file: tag directory, tags and free pages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "btree.h"
#include "cdx_layout.h"
#include "cdx_node_codec.h"
#include "free_list.h"
#include "index_file.h"
#include "index_io.h"

namespace xbase::index {

class CdxIndexFile;

class CdxTag : public IndexTag {
 public:
  CdxTag(CdxIndexFile& file, uint32_t headerOffset, const CdxHeader& header, TagSpec spec);

  const TagSpec& spec() const override { return spec_; }
  int insert(std::span<const uint8_t> key, uint32_t recno) override;
  int remove(std::span<const uint8_t> key, uint32_t recno) override;
  int clear() override;
  int setKeyType(KeyType type) override;
  int compareKeys(std::span<const uint8_t> a, std::span<const uint8_t> b) const override;
  std::unique_ptr<IndexCursor> openCursor() override;

  uint32_t headerOffset() const { return headerOffset_; }
  BTree& tree() { return *tree_; }
  int flush();
  // Re-reads the header after another process may have changed it.
  int reload(const CdxHeader& header);
  // New tags: an empty root leaf to be written.
  void initEmptyRoot() { tree_->initEmptyRoot(); }

 private:
  int padKey(std::span<const uint8_t> key, std::vector<uint8_t>& padded) const;
  void makeTree(uint32_t root);

  CdxIndexFile& file_;
  uint32_t headerOffset_;
  CdxHeader header_;
  TagSpec spec_;
  std::unique_ptr<CdxNodeCodec> codec_;
  std::unique_ptr<BTree> tree_;
};

class CdxIndexFile : public IndexFile, public NodeSpace {
 public:
  static std::unique_ptr<IndexFile> open(const std::string& path, bool readOnly, int* status);
  static std::unique_ptr<IndexFile> create(const std::string& path, int* status);
  ~CdxIndexFile() override;

  IndexFormat format() const override { return IndexFormat::cdx; }
  const std::string& path() const override { return path_; }
  bool readOnly() const override { return io_.readOnly(); }
  int fileDescriptor() const override { return io_.descriptor(); }
  int tagCount() const override { return static_cast<int>(tags_.size()); }
  IndexTag* tag(int i) override;
  IndexTag* findTag(std::string_view name) override;
  int addTag(const TagSpec& spec, IndexTag** out) override;
  int flush() override;
  int refresh() override;

  // NodeSpace
  int readNode(uint32_t address, std::span<uint8_t> out) override;
  int writeNode(uint32_t address, std::span<const uint8_t> bytes) override;
  int allocateNode(uint32_t* address) override;
  void freeNode(uint32_t address) override;
  uint64_t nodeLimit() const override { return endOffset_ / kCdxPageBytes; }

 private:
  explicit CdxIndexFile(std::string path) : path_(std::move(path)) {}
  int load();
  int loadTags();
  int readTagHeader(uint32_t offset, CdxHeader& header, TagSpec& spec);
  int allocateAtEnd(uint32_t bytes, uint32_t* address);
  int writeHeader();
  bool validNodeAddress(uint32_t address, uint32_t bytes) const;

  std::string path_;
  IndexIo io_;
  CdxHeader header_{};
  std::unique_ptr<CdxNodeCodec> directoryCodec_;
  std::unique_ptr<BTree> directory_;
  std::vector<std::unique_ptr<CdxTag>> tags_;
  FreeList freeList_;
  uint64_t endOffset_ = 0;
  bool headerDirty_ = false;
};

}  // namespace xbase::index
