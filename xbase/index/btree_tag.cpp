// What the two index formats' tags share: key padding, insert and remove
// on the tag's B-tree, flushing its nodes and its root, and its cursor.
// MdxTag and CdxTag derive from it; it knows no header layout or node codec.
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

int BTreeTag::flush() {
    if (owner_.readOnly()) return 0;
    int status = tree_->flush();
    if (tree_->rootChanged()) {
        int written = writeRoot(tree_->root());
        if (written == 0)
            tree_->clearRootChanged();
        else if (status == 0)
            status = written;
    }
    return status;
}

std::unique_ptr<IndexCursor> BTreeTag::openCursor() {
    return std::make_unique<TreeCursor>(*tree_, spec_.descending);
}

} // namespace xbase::index
