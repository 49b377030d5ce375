// A production index (.mdx) file: header, tag table, tags and free blocks.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "btree.h"
#include "free_list.h"
#include "index_file.h"
#include "index_io.h"
#include "mdx_layout.h"
#include "mdx_node_codec.h"

namespace xbase::index {

class MdxIndexFile;

class MdxTag : public IndexTag {
 public:
  MdxTag(MdxIndexFile& file, uint32_t headerPage, const MdxTagHeader& header, TagSpec spec);

  const TagSpec& spec() const override { return spec_; }
  int insert(std::span<const uint8_t> key, uint32_t recno) override;
  int remove(std::span<const uint8_t> key, uint32_t recno) override;
  int clear() override;
  int setKeyType(KeyType type) override;
  int compareKeys(std::span<const uint8_t> a, std::span<const uint8_t> b) const override;
  std::unique_ptr<IndexCursor> openCursor() override;

  uint32_t headerPage() const { return headerPage_; }
  int flush();
  int reload(const MdxTagHeader& header);
  void initEmptyRoot() { tree_->initEmptyRoot(); }

 private:
  int padKey(std::span<const uint8_t> key, std::vector<uint8_t>& padded) const;

  MdxIndexFile& file_;
  uint32_t headerPage_;
  MdxTagHeader header_;
  TagSpec spec_;
  std::unique_ptr<MdxNodeCodec> codec_;
  std::unique_ptr<BTree> tree_;
};

class MdxIndexFile : public IndexFile, public NodeSpace {
 public:
  static std::unique_ptr<IndexFile> open(const std::string& path, bool readOnly, int* status);
  static std::unique_ptr<IndexFile> create(const std::string& path, int* status);
  ~MdxIndexFile() override;

  IndexFormat format() const override { return IndexFormat::mdx; }
  const std::string& path() const override { return path_; }
  bool readOnly() const override { return io_.readOnly(); }
  int fileDescriptor() const override { return io_.descriptor(); }
  int tagCount() const override { return static_cast<int>(tags_.size()); }
  IndexTag* tag(int i) override;
  IndexTag* findTag(std::string_view name) override;
  int addTag(const TagSpec& spec, IndexTag** out) override;
  int flush() override;
  int refresh() override;

  // NodeSpace: addresses are page numbers of blocks.
  int readNode(uint32_t page, std::span<uint8_t> out) override;
  int writeNode(uint32_t page, std::span<const uint8_t> bytes) override;
  int allocateNode(uint32_t* page) override;
  void freeNode(uint32_t page) override;
  uint64_t nodeLimit() const override { return endPage_ / 2; }

 private:
  explicit MdxIndexFile(std::string path) : path_(std::move(path)) {}
  int load();
  int readTagHeader(uint32_t page, MdxTagHeader& header, TagSpec& spec);
  MdxFileHeader& fileHeader();
  MdxTagSlot& slot(int i);
  int linkIntoNameTree(int newSlot);
  bool validBlock(uint32_t page) const;
  int writeHead();

  std::string path_;
  IndexIo io_;
  // Pages 0-3: file header and tag table.
  std::array<uint8_t, kMdxFirstDataPage * kMdxPageBytes> head_{};
  std::vector<std::unique_ptr<MdxTag>> tags_;
  FreeList freeList_;
  uint32_t endPage_ = kMdxFirstDataPage;
  bool headDirty_ = false;
};

}  // namespace xbase::index
