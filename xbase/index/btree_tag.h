// The part of a tag and of an index file that both index formats share: a
// tag is a B-tree of padded keys, a file is a list of such tags over one
// IndexIo. Each format keeps its header layout, node codec and node space.
#ifndef XBASE_INDEX_BTREE_TAG_H
#define XBASE_INDEX_BTREE_TAG_H

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "btree.h"
#include "free_list.h"
#include "index_file.h"
#include "index_io.h"
#include "tag_name.h"

namespace xbase::index {

class BTreeTag : public IndexTag {
public:
    const TagSpec &spec() const override { return spec_; }
    int insert(std::span<const uint8_t> key, uint32_t recno) override;
    int remove(std::span<const uint8_t> key, uint32_t recno) override;
    int clear() override;
    int fillSorted(const uint8_t *keys, size_t width, const uint32_t *recnos, size_t n) override;
    std::unique_ptr<IndexCursor> openCursor() override;

    BTree &tree() { return *tree_; }
    // Writes the tree's changed nodes, then the header when the root moved.
    int flush();
    // New tags: an empty root leaf to be written.
    void initEmptyRoot() { tree_->initEmptyRoot(); }

protected:
    BTreeTag(const IndexFile &file, TagSpec spec) : owner_(file), spec_(std::move(spec)) {}

    // Blank pads a short character key to the key length; other keys must
    // have it exactly.
    int padKey(std::span<const uint8_t> key, std::vector<uint8_t> &padded) const;
    // Stores root in the tag's header and writes the header.
    virtual int writeRoot(uint32_t root) = 0;

    const IndexFile &owner_;
    TagSpec spec_;
    std::unique_ptr<BTree> tree_;
};

// Tags of type Tag (a BTreeTag) in a file read and written through io_.
template <class Tag>
class BTreeIndexFile : public IndexFile, public NodeSpace {
public:
    const std::string &path() const override { return path_; }
    bool readOnly() const override { return io_.readOnly(); }
    int fileDescriptor() const override { return io_.descriptor(); }
    int tagCount() const override { return static_cast<int>(tags_.size()); }

    IndexTag *tag(int i) override {
        if (i < 0 || i >= static_cast<int>(tags_.size())) return nullptr;
        return tags_[static_cast<size_t>(i)].get();
    }

    IndexTag *findTag(std::string_view name) override {
        for (auto &t : tags_)
            if (sameTagName(t->spec().name, name)) return t.get();
        return nullptr;
    }

    int discardChanges() override {
        int status = io_.refreshSize();
        return status != 0 ? status : load();
    }

    int refresh() override {
        int status = flush();
        if (status != 0) return status;
        status = io_.refreshSize();
        if (status != 0) return status;
        status = load();
        if (status == 0) io_.noteSeen(); // the time taken before the read
        return status;
    }

    void noteOwnWrites() override { io_.noteOwnWrites(); }
    bool unchangedSinceRead() const override { return io_.unchangedSinceNoted(); }

protected:
    explicit BTreeIndexFile(std::string path) : path_(std::move(path)) {}

    // Reads the file's header and tags after io_ is open or resized.
    virtual int load() = 0;

    // Opens path into a new File (a subclass) and loads it.
    template <class File>
    static std::unique_ptr<IndexFile> openAs(const std::string &path, bool readOnly, int *status) {
        std::unique_ptr<File> file(new File(path));
        int result = file->io_.open(path, readOnly);
        if (result == 0) result = file->load();
        if (result == 0) file->io_.noteSeen(); // the time open took before the read
        if (status != nullptr) *status = result;
        if (result != 0) return nullptr;
        return file;
    }

    void sortTags() {
        std::stable_sort(tags_.begin(), tags_.end(),
                         [](const auto &a, const auto &b) { return a->spec().name < b->spec().name; });
    }

    std::string path_;
    IndexIo io_;
    std::vector<std::unique_ptr<Tag>> tags_;
    FreeList freeList_;
};

} // namespace xbase::index

#endif
