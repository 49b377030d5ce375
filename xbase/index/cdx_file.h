// A compound index (.cdx) file: tag directory, tags and free pages.
#ifndef XBASE_INDEX_CDX_FILE_H
#define XBASE_INDEX_CDX_FILE_H

#include <memory>
#include <string>
#include <vector>

#include "btree_tag.h"
#include "cdx_layout.h"
#include "cdx_node_codec.h"

namespace xbase::index {

class CdxIndexFile;

// One tag of a compound file: the shared B-tree logic plus this format's header and codec. Objects
// survive a reload of the file, so pointers handed to callers stay usable.
class CdxTag : public BTreeTag {
public:
    CdxTag(CdxIndexFile &file, uint32_t headerOffset, const CdxHeader &header, TagSpec spec);

    int setKeyType(KeyType type) override;
    int compareKeys(std::span<const uint8_t> a, std::span<const uint8_t> b) const override;

    uint32_t headerOffset() const { return headerOffset_; }
    // Re-reads the header after another process may have changed it.
    int reload(const CdxHeader &header);

private:
    int writeRoot(uint32_t root) override;
    void makeTree(uint32_t root);

    // The same object as owner_, held without const because the tag writes its header through it.
    CdxIndexFile &file_;
    uint32_t headerOffset_;
    CdxHeader header_;
    std::unique_ptr<CdxNodeCodec> codec_;
};

// Serves as the node space for the directory and for the tags' trees, so they all draw pages from
// one free list and one end offset.
class CdxIndexFile : public BTreeIndexFile<CdxTag> {
public:
    static std::unique_ptr<IndexFile> open(const std::string &path, bool readOnly, int *status);
    static std::unique_ptr<IndexFile> create(const std::string &path, int *status);
    ~CdxIndexFile() override;

    IndexFormat format() const override { return IndexFormat::cdx; }
    int addTag(const TagSpec &spec, IndexTag **out) override;
    int flush() override;

    // NodeSpace
    int readNode(uint32_t address, std::span<uint8_t> out) override;
    int writeNode(uint32_t address, std::span<const uint8_t> bytes) override;
    int allocateNode(uint32_t *address) override;
    void freeNode(uint32_t address) override;
    // Counts pages allocated but not yet flushed as well; a new file of 1536 bytes gives 3.
    uint64_t nodeLimit() const override { return endOffset_ / kCdxPageBytes; }

private:
    // openAs in the base calls the private constructor and load.
    friend class BTreeIndexFile<CdxTag>;
    explicit CdxIndexFile(std::string path) : BTreeIndexFile(std::move(path)) {}
    int load() override;
    int loadTags();
    int readTagHeader(uint32_t offset, CdxHeader &header, TagSpec &spec);
    int allocateAtEnd(uint32_t bytes, uint32_t *address);
    int writeHeader();
    bool validNodeAddress(uint32_t address, uint32_t bytes) const;

    // The file header, which is also the header of the tag directory.
    CdxHeader header_{};
    std::unique_ptr<CdxNodeCodec> directoryCodec_;
    std::unique_ptr<BTree> directory_;
    // End of the allocated pages, a multiple of 512. It can lie beyond the file's size until
    // flush.
    uint64_t endOffset_ = 0;
    // Set by create to force the first header write.
    bool headerDirty_ = false;
};

} // namespace xbase::index

#endif
