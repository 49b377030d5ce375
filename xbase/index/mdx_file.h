// A production index (.mdx) file: header, tag table, tags and free blocks.
#ifndef XBASE_INDEX_MDX_FILE_H
#define XBASE_INDEX_MDX_FILE_H

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "btree_tag.h"
#include "mdx_layout.h"
#include "mdx_node_codec.h"

namespace xbase::index {

// Declares an .mdx file and the tags inside it. The file owns its tags and serves as the block
// store their trees work on, while a tag keeps a reference back to write its own header. A tag
// must therefore not be used after its file is gone.
class MdxIndexFile;

class MdxTag : public BTreeTag {
public:
    MdxTag(MdxIndexFile &file, uint32_t headerPage, const MdxTagHeader &header, TagSpec spec);

    int setKeyType(KeyType type) override;
    int compareKeys(std::span<const uint8_t> a, std::span<const uint8_t> b) const override;

    uint32_t headerPage() const { return headerPage_; }
    // Called by load() when the table still lists this tag's header page.
    int reload(const MdxTagHeader &header);

private:
    // Records a new root page in the tag's header block.
    int writeRoot(uint32_t root) override;
    MdxIndexFile &file_;
    uint32_t headerPage_;
    // Copy of the header block on disk; writeRoot() changes it and writes it back.
    MdxTagHeader header_;
    std::unique_ptr<MdxNodeCodec> codec_;
};

class MdxIndexFile : public BTreeIndexFile<MdxTag> {
public:
    static std::unique_ptr<IndexFile> open(const std::string &path, bool readOnly, int *status);
    static std::unique_ptr<IndexFile> create(const std::string &path, int *status);
    ~MdxIndexFile() override;

    IndexFormat format() const override { return IndexFormat::mdx; }
    int addTag(const TagSpec &spec, IndexTag **out) override;
    int flush() override;

    // NodeSpace: addresses are page numbers of blocks.
    int readNode(uint32_t page, std::span<uint8_t> out) override;
    int writeNode(uint32_t page, std::span<const uint8_t> bytes) override;
    int allocateNode(uint32_t *page) override;
    void freeNode(uint32_t page) override;
    // Counts blocks of two pages with the header area included, so it is an upper bound: end page
    // 10 gives 5, though three data blocks exist.
    uint64_t nodeLimit() const override { return endPage_ / 2; }

private:
    friend class BTreeIndexFile<MdxTag>;
    // Private, so that outside callers go through open() or create().
    explicit MdxIndexFile(std::string path) : BTreeIndexFile(std::move(path)) {}
    int load() override;
    int readTagHeader(uint32_t page, MdxTagHeader &header, TagSpec &spec);
    MdxFileHeader &fileHeader();
    MdxTagSlot &slot(int i);
    int linkIntoNameTree(int newSlot);
    bool validBlock(uint32_t page) const;
    int writeHead();

    // Pages 0-3: file header and tag table.
    std::array<uint8_t, kMdxFirstDataPage * kMdxPageBytes> head_{};
    // First page after the last allocated block; it can run ahead of the file's real size until
    // flush().
    uint32_t endPage_ = kMdxFirstDataPage;
    bool headDirty_ = false;
};

} // namespace xbase::index

#endif
