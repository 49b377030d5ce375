// What both index formats share of a tag: padded keys into the B-tree, and
// the flush that writes a moved root between the new nodes and the rest. The
// .cdx and .mdx files use it; it knows nothing of their layouts.
#include "btree_tag.h"

#include "tree_cursor.h"

namespace xbase::index {

int BTreeTag::padKey(std::span<const uint8_t> key, std::vector<uint8_t> &padded) const {
    const size_t length = static_cast<size_t>(spec_.keyLength);
    if (key.size() > length || (key.size() < length && spec_.keyType != KeyType::character))
        return kIndexErrArgument;
    padded.assign(key.begin(), key.end());
    padded.resize(length, ' ');
    return 0;
}

int BTreeTag::insert(std::span<const uint8_t> key, uint32_t recno) {
    if (owner_.readOnly()) return kIndexErrReadOnly;
    std::vector<uint8_t> padded;
    int status = padKey(key, padded);
    return status != 0 ? status : tree_->insert(padded, recno, spec_.unique);
}

int BTreeTag::remove(std::span<const uint8_t> key, uint32_t recno) {
    if (owner_.readOnly()) return kIndexErrReadOnly;
    std::vector<uint8_t> padded;
    int status = padKey(key, padded);
    return status != 0 ? status : tree_->remove(padded, recno);
}

int BTreeTag::clear() {
    if (owner_.readOnly()) return kIndexErrReadOnly;
    return tree_->clear();
}

int BTreeTag::fillSorted(const uint8_t *keys, size_t width, const uint32_t *recnos, size_t n) {
    if (owner_.readOnly()) return kIndexErrReadOnly;
    if (width == static_cast<size_t>(tree_->keyLength()))
        return tree_->fillSorted(keys, recnos, n, spec_.unique);
    std::vector<uint8_t> padded, all;
    for (size_t i = 0; i < n; ++i) {
        int status = padKey({keys + i * width, width}, padded);
        if (status != 0) return status;
        all.insert(all.end(), padded.begin(), padded.end());
    }
    return tree_->fillSorted(all.data(), recnos, n, spec_.unique);
}

int BTreeTag::flush() {
    if (owner_.readOnly()) return 0;
    // A moved root reaches the header once the new nodes are written and
    // before the old root, now a child, loses entries to them.
    int status = tree_->flush(true);
    if (status == 0 && tree_->rootChanged()) {
        status = writeRoot(tree_->root());
        if (status == 0) tree_->clearRootChanged();
    }
    if (status != 0) return status;
    return tree_->flush();
}

std::unique_ptr<IndexCursor> BTreeTag::openCursor() {
    return std::make_unique<TreeCursor>(*tree_, spec_.descending);
}

} // namespace xbase::index
