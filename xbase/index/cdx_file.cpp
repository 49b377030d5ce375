// A compound index (.cdx) file: tag directory, tags and free pages.
//
// Layout written here: file header at 0 (1024 bytes), the directory's root
// leaf at 1024, then for each tag its header (1024 bytes) and nodes.
// Freed pages are chained through their first four bytes from the file
// header's free-list field.
#include "cdx_file.h"

#include <algorithm>
#include <cstring>

#include "key_encoding.h"
#include "tag_name.h"
#include "util/byte_order.h"

namespace xbase::index {
namespace {

// Orders by the common prefix first and by length second, so a key that is a prefix of another
// sorts before it: "AB" comes before "ABC". The result is normalised to -1, 0 or 1.
int compareBytes(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0) return c < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The fill byte handed to the node codec: a blank for character keys, zero for other types. It has
// to follow the key type, so setKeyType changes both together.
uint8_t fillFor(KeyType type) { return type == KeyType::character ? ' ' : 0; }

// Text of [begin, begin + length) of the pool, up to its first NUL.
std::string poolText(const uint8_t *pool, size_t begin, size_t length) {
    std::string text;
    // Bounded by the pool size as well as by length, so an oversized length can't read past the
    // array.
    for (size_t i = begin; i < begin + length && i < kCdxExpressionPoolBytes; ++i) {
        if (pool[i] == 0) break;
        text += static_cast<char>(pool[i]);
    }
    return text;
}

// A size that is already a multiple stays as it is: 1536 gives 1536, while 1537 gives 2048.
uint64_t roundUpToPage(uint64_t size) { return (size + kCdxPageBytes - 1) / kCdxPageBytes * kCdxPageBytes; }

} // namespace

// ---------------------------------------------------------------------------
// CdxTag

CdxTag::CdxTag(CdxIndexFile &file, uint32_t headerOffset, const CdxHeader &header, TagSpec spec)
    : BTreeTag(file, std::move(spec)), file_(file), headerOffset_(headerOffset), header_(header) {
    makeTree(getLe32(header_.rootNode));
}

// The codec comes first because the tree is constructed on *codec_. A tag read from disk starts
// with type character here, whatever its keys hold, until setKeyType is called.
void CdxTag::makeTree(uint32_t root) {
    codec_ = std::make_unique<CdxNodeCodec>(spec_.keyLength, fillFor(spec_.keyType));
    tree_ = std::make_unique<BTree>(file_, *codec_, KeyOrder{IndexFormat::cdx, spec_.keyType},
                                    spec_.keyLength, root);
}

// The file header has no field for the key type, so a caller that knows it sets it here after
// opening. Asking for the current type does nothing.
int CdxTag::setKeyType(KeyType type) {
    if (type == spec_.keyType) return 0;
    // Numbers and dates take 8 bytes, 9 on a nullable field (a leading flag byte).
    const bool anyLength = type == KeyType::character || type == KeyType::binary;
    const int fixed = keyLengthFor(IndexFormat::cdx, type, 0);
    // With a fixed length of 8, tags of 8 or 9 bytes are accepted and one of 10 is refused before
    // anything changes.
    if (!anyLength && spec_.keyLength != fixed && spec_.keyLength != fixed + 1) return kIndexErrArgument;
    // Changed nodes must go out under the old fill before the cache is dropped below. On a
    // read-only file flush returns 0 at once, so the type can be set there too.
    int status = flush();
    if (status != 0) return status;
    // Same tree (cursors keep referring to it); keys decode with the new fill.
    spec_.keyType = type;
    codec_->setFill(fillFor(type));
    tree_->dropCache(tree_->root());
    return 0;
}

int CdxTag::compareKeys(std::span<const uint8_t> a, std::span<const uint8_t> b) const {
    return compareBytes(a, b);
}

// Called by BTreeTag::flush between its two passes over the tree. It patches the root in the tag's
// header copy and writes all 1024 bytes, so header bytes this code doesn't interpret go back as
// they were read.
int CdxTag::writeRoot(uint32_t root) {
    putLe32(header_.rootNode, root);
    return file_.writeNode(headerOffset_, {reinterpret_cast<const uint8_t *>(&header_), sizeof header_});
}

// Takes the header loadTags has just read and restarts the same BTree object at its root. Keeping
// the object matters because open cursors refer to it.
int CdxTag::reload(const CdxHeader &header) {
    header_ = header;
    tree_->dropCache(getLe32(header_.rootNode));
    return 0;
}

// ---------------------------------------------------------------------------
// CdxIndexFile: opening and creating

std::unique_ptr<IndexFile> CdxIndexFile::open(const std::string &path, bool readOnly, int *status) {
    return openAs<CdxIndexFile>(path, readOnly, status);
}

std::unique_ptr<IndexFile> CdxIndexFile::create(const std::string &path, int *status) {
    std::unique_ptr<CdxIndexFile> file(new CdxIndexFile(path));
    int result = file->io_.create(path);
    if (result == 0) {
        CdxHeader &h = file->header_;
        // The directory's root leaf sits directly behind the header at 1024, so endOffset_ below
        // starts at 1024 + 512 = 1536.
        putLe32(h.rootNode, kCdxHeaderBytes);
        putLe16(h.keyLength, kCdxTagNameLength);
        h.options = kCdxDirectoryOptions;
        h.signature = kCdxSignature;
        putLe16(h.totalExprLength, 1);
        putLe16(h.forExprLength, 1);
        putLe16(h.keyExprLength, 1);
        file->endOffset_ = kCdxHeaderBytes + kCdxPageBytes;
        file->freeList_.reset(0, 0, 0);
        file->directoryCodec_ = std::make_unique<CdxNodeCodec>(kCdxTagNameLength, ' ');
        file->directory_ = std::make_unique<BTree>(*file, *file->directoryCodec_,
                                                   KeyOrder{IndexFormat::cdx, KeyType::character},
                                                   kCdxTagNameLength, kCdxHeaderBytes);
        file->directory_->initEmptyRoot();
        // Forces flush to write the header of the new file, even if nothing else there calls for
        // it.
        file->headerDirty_ = true;
        result = file->flush();
    }
    if (status != nullptr) *status = result;
    if (result != 0) return nullptr;
    return file;
}

// The result of this last flush is dropped, so a caller that must know whether its changes reached
// the file calls flush itself first.
CdxIndexFile::~CdxIndexFile() { flush(); }

// Accepts page-aligned offsets behind the file header whose whole range lies within the file's
// current size. The sum is taken in 64 bits because 0xFFFFFE00 + 512 would wrap to 0 in 32.
bool CdxIndexFile::validNodeAddress(uint32_t address, uint32_t bytes) const {
    return address % kCdxPageBytes == 0 && address >= kCdxHeaderBytes &&
           static_cast<uint64_t>(address) + bytes <= io_.size();
}

// Used for the first open and again by refresh and discardChanges. The directory tree is built
// anew each time, while loadTags keeps the existing tag objects.
int CdxIndexFile::load() {
    if (io_.size() < kCdxHeaderBytes + kCdxPageBytes) return kIndexErrCorrupt;
    int status = io_.read(0, {reinterpret_cast<uint8_t *>(&header_), sizeof header_});
    if (status != 0) return status;
    const int keyLength = getLe16(header_.keyLength);
    if (keyLength < 1 || keyLength > kCdxMaxKeyLength) return kIndexErrCorrupt;
    if ((header_.options & kCdxOptionCompact) == 0) return kIndexErrCorrupt;
    const uint32_t root = getLe32(header_.rootNode);
    if (!validNodeAddress(root, kCdxPageBytes)) return kIndexErrCorrupt;
    // New pages must start on a page boundary even when the file's size is not a multiple of 512.
    endOffset_ = roundUpToPage(io_.size());
    headerDirty_ = false;
    uint32_t freeHead = getLe32(header_.freeList);
    // Both 0 and -1 mean an empty list on disk; from here on only 0 does.
    if (freeHead == 0xFFFFFFFFu) freeHead = 0;
    freeList_.reset(freeHead, 0, static_cast<uint32_t>(io_.size() / kCdxPageBytes));
    directoryCodec_ = std::make_unique<CdxNodeCodec>(keyLength, ' ');
    directory_ = std::make_unique<BTree>(*this, *directoryCodec_,
                                         KeyOrder{IndexFormat::cdx, KeyType::character}, keyLength, root);
    return loadTags();
}

int CdxIndexFile::readTagHeader(uint32_t offset, CdxHeader &header, TagSpec &spec) {
    if (offset % kCdxPageBytes != 0 || offset < kCdxHeaderBytes ||
        static_cast<uint64_t>(offset) + kCdxHeaderBytes > io_.size())
        return kIndexErrCorrupt;
    int status = io_.read(offset, {reinterpret_cast<uint8_t *>(&header), sizeof header});
    if (status != 0) return status;
    const int keyLength = getLe16(header.keyLength);
    if (keyLength < 1 || keyLength > kCdxMaxKeyLength) return kIndexErrCorrupt;
    if ((header.options & kCdxOptionCompact) == 0) return kIndexErrCorrupt;
    if (!validNodeAddress(getLe32(header.rootNode), kCdxPageBytes)) return kIndexErrCorrupt;
    // Both lengths count the closing NUL, and the FOR text starts right after the key text's NUL.
    // For key "NAME" without a FOR expression they are 5 and 1, so poolText reads the FOR text
    // from offset 5 and returns an empty string.
    const size_t keyExprLength = getLe16(header.keyExprLength);
    const size_t forExprLength = getLe16(header.forExprLength);
    if (keyExprLength + forExprLength > kCdxExpressionPoolBytes) return kIndexErrCorrupt;
    spec.keyExpression = poolText(header.expressionPool, 0, keyExprLength);
    spec.forExpression = poolText(header.expressionPool, keyExprLength, forExprLength);
    spec.keyLength = keyLength;
    // A placeholder, since the header doesn't record the type; setKeyType supplies the real one.
    spec.keyType = KeyType::character;
    spec.unique = (header.options & kCdxOptionUnique) != 0;
    spec.descending = getLe16(header.order) == 1;
    return 0;
}

// Reads every tag header first and changes tags_ only when all were read:
// a read that fails part way (another process writing, a refused lock
// byte) leaves every tag object in place, so callers' tags stay valid and
// the load can simply be tried again.
int CdxIndexFile::loadTags() {
    struct ReadTag {
        uint32_t offset;
        CdxHeader header;
        TagSpec spec;
    };
    std::vector<ReadTag> read;
    TreePath path;
    int status = directory_->first(path);
    // Each tag needs a 1024-byte header of its own, so a 4096-byte file can't hold more than 4.
    // The limit also ends the loop when damaged sibling links lead round in a circle.
    const size_t maxTags = static_cast<size_t>(io_.size() / kCdxHeaderBytes);
    while (status == 0) {
        if (read.size() + 1 > maxTags) return kIndexErrCorrupt;
        std::vector<uint8_t> key;
        ReadTag tag{};
        status = directory_->entryAt(path, key, tag.offset);
        if (status != 0) return status;
        status = readTagHeader(tag.offset, tag.header, tag.spec);
        if (status != 0) return status;
        tag.spec.name = tagNameFromBytes(key);
        read.push_back(std::move(tag));
        status = directory_->stepForward(path);
    }
    // kIndexEnd is the normal way out, also for an empty directory. Any other status returns while
    // tags_ is still untouched.
    if (status != kIndexEnd) return status;
    std::vector<std::unique_ptr<CdxTag>> found;
    for (ReadTag &tag : read) {
        // Tags are matched by header offset, not by name. Matches are moved out of tags_, which
        // leaves null pointers behind, hence the null tests here and in the loop further down.
        auto same = std::find_if(tags_.begin(), tags_.end(),
                                 [&](const auto &t) { return t && t->headerOffset() == tag.offset; });
        if (same != tags_.end()) {
            (*same)->reload(tag.header);
            found.push_back(std::move(*same));
        } else {
            found.push_back(std::make_unique<CdxTag>(*this, tag.offset, tag.header, std::move(tag.spec)));
        }
    }
    // Tags another process removed are kept (callers may hold them).
    for (auto &old : tags_)
        if (old) found.push_back(std::move(old));
    tags_ = std::move(found);
    sortTags();
    return 0;
}

// ---------------------------------------------------------------------------
// Tags

int CdxIndexFile::addTag(const TagSpec &spec, IndexTag **out) {
    if (readOnly()) return kIndexErrReadOnly;
    if (!isValidTagName(spec.name)) return kIndexErrArgument;
    if (findTag(spec.name) != nullptr) return kIndexErrExists;
    TagSpec stored = spec;
    stored.name = upperTagName(spec.name);
    // A length of 0 asks for the fixed length of these two types. Other types must bring their own
    // length, from 1 to 240.
    if (stored.keyType == KeyType::numeric || stored.keyType == KeyType::date) {
        const int fixed = keyLengthFor(IndexFormat::cdx, stored.keyType, 0);
        if (stored.keyLength == 0) stored.keyLength = fixed;
        if (stored.keyLength != fixed) return kIndexErrArgument;
    }
    if (stored.keyLength < 1 || stored.keyLength > kCdxMaxKeyLength) return kIndexErrArgument;
    // Each expression is stored with a NUL, so both texts together may have at most 510
    // characters. A NUL inside one is refused because poolText would cut the text there on the
    // next load.
    const size_t keyExprLength = stored.keyExpression.size() + 1;
    const size_t forExprLength = stored.forExpression.size() + 1;
    if (stored.keyExpression.empty() || keyExprLength + forExprLength > kCdxExpressionPoolBytes ||
        stored.keyExpression.find('\0') != std::string::npos ||
        stored.forExpression.find('\0') != std::string::npos)
        return kIndexErrArgument;
    // Taken from the file rather than from kCdxTagNameLength, as an existing directory may use
    // another key length.
    const int directoryKeyLength = getLe16(header_.keyLength);
    if (stored.name.size() > static_cast<size_t>(directoryKeyLength)) return kIndexErrArgument;

    uint32_t headerOffset, root;
    // The header needs two adjacent pages, and the free list hands out single ones, so it goes at
    // the end of the file. The root node is one page and may reuse a freed one.
    int status = allocateAtEnd(kCdxHeaderBytes, &headerOffset);
    if (status == 0) status = allocateNode(&root);
    if (status != 0) return status;
    // Zeroed, so the NULs behind both expressions are already in place and the copies below can
    // leave them out.
    CdxHeader header{};
    putLe32(header.rootNode, root);
    putLe16(header.keyLength, static_cast<uint16_t>(stored.keyLength));
    header.options = static_cast<uint8_t>(kCdxTagOptions | (stored.unique ? kCdxOptionUnique : 0) |
                                          (stored.forExpression.empty() ? 0 : kCdxOptionHasFor));
    header.signature = kCdxSignature;
    putLe16(header.order, stored.descending ? 1 : 0);
    putLe16(header.totalExprLength, static_cast<uint16_t>(keyExprLength));
    putLe16(header.forExprLength, static_cast<uint16_t>(forExprLength));
    putLe16(header.keyExprLength, static_cast<uint16_t>(keyExprLength));
    std::memcpy(header.expressionPool, stored.keyExpression.data(), stored.keyExpression.size());
    std::memcpy(header.expressionPool + keyExprLength, stored.forExpression.data(),
                stored.forExpression.size());
    // Written before the directory entry is inserted, so that the entry points at a header that
    // exists.
    status = io_.write(headerOffset, {reinterpret_cast<const uint8_t *>(&header), sizeof header});
    if (status != 0) return status;

    auto created = std::make_unique<CdxTag>(*this, headerOffset, header, stored);
    created->initEmptyRoot();
    // The header's offset is stored in the place of a record number, which is how loadTags finds
    // it again. If the insert fails, tags_ has not been changed.
    status = directory_->insert(encodeCharacterKey(stored.name, directoryKeyLength), headerOffset, false);
    if (status != 0) return status;
    CdxTag *raw = created.get();
    tags_.push_back(std::move(created));
    sortTags();
    // Set before the flush: if that fails, the error is returned but the tag is already in the
    // list and in *out.
    if (out != nullptr) *out = raw;
    return flush();
}

// ---------------------------------------------------------------------------
// Pages

int CdxIndexFile::readNode(uint32_t address, std::span<uint8_t> out) {
    if (!validNodeAddress(address, static_cast<uint32_t>(out.size()))) return kIndexErrCorrupt;
    return io_.read(address, out);
}

// Also carries the 1024-byte tag headers from CdxTag::writeRoot, so it checks the alignment and
// not the length.
int CdxIndexFile::writeNode(uint32_t address, std::span<const uint8_t> bytes) {
    if (address % kCdxPageBytes != 0) return kIndexErrArgument;
    return io_.write(address, bytes);
}

// Only moves endOffset_; the file itself grows in flush. File offsets are signed 32-bit values, so
// an end of 0x7FFFFE00 plus 512 gives 0x80000000 and is refused with nothing changed.
int CdxIndexFile::allocateAtEnd(uint32_t bytes, uint32_t *address) {
    if (endOffset_ + bytes > 0x7FFFFFFFull) return kIndexErrFull;
    *address = static_cast<uint32_t>(endOffset_);
    endOffset_ += bytes;
    return 0;
}

int CdxIndexFile::allocateNode(uint32_t *address) {
    // Lets the free list follow its chain: it reads the next offset from the first four bytes of a
    // freed page and turns -1 into 0, as load does for the head.
    auto readLink = [this](uint32_t at, uint32_t *next) {
        uint8_t link[4];
        if (!validNodeAddress(at, kCdxPageBytes)) return kIndexErrCorrupt;
        int status = io_.read(at, link);
        *next = getLe32(link);
        if (*next == 0xFFFFFFFFu) *next = 0;
        return status;
    };
    if (freeList_.take(readLink, address)) return 0;
    return allocateAtEnd(kCdxPageBytes, address);
}

// Nothing is written yet; the page gets its chain link when flush writes the free list.
void CdxIndexFile::freeNode(uint32_t address) { freeList_.release(address); }

// ---------------------------------------------------------------------------
// Flush and refresh

int CdxIndexFile::writeHeader() {
    putLe32(header_.rootNode, directory_->root());
    putLe32(header_.freeList, freeList_.head());
    putLe32(header_.version, getLe32(header_.version) + 1);
    int status = io_.write(0, {reinterpret_cast<const uint8_t *>(&header_), sizeof header_});
    if (status == 0) {
        directory_->clearRootChanged();
        freeList_.clearChanged();
        headerDirty_ = false;
    }
    return status;
}

int CdxIndexFile::flush() {
    // directory_ is still null when opening or creating failed early, and the destructor comes
    // through here in that case too.
    if (readOnly() || directory_ == nullptr) return 0;
    if (io_.grow(endOffset_) != 0) return kIndexErrIo;
    // The first error is kept, but the remaining tags are still flushed, so one failing tag
    // doesn't hold back the others' changes.
    int result = directory_->flush();
    for (auto &t : tags_) {
        int status = t->flush();
        if (result == 0) result = status;
    }
    // Noted before the write, so the decision about the header doesn't depend on what that does to
    // the mark.
    const bool freed = freeList_.changed();
    int status = freeList_.write([this](uint32_t at, uint32_t next) {
        uint8_t page[kCdxPageBytes] = {};
        putLe32(page, next);
        return io_.write(at, page);
    });
    if (result == 0) result = status;
    // The header goes last and only if all went well, so the root and free-list head it names are
    // already on disk. Changes that move neither leave it, and its counter, alone.
    if (result == 0 && (freed || headerDirty_ || directory_->rootChanged())) result = writeHeader();
    return result;
}

} // namespace xbase::index
