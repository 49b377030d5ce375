// A production index (.mdx) file: header, tag table, tags and free blocks.
//
// Layout written here: pages 0-3 hold the header and the tag table; each
// tag has a header block and node blocks after them. Freed blocks are
// chained through their first four bytes from the header's first-free
// field, whose count is kept in blocks-available.
#include "mdx_file.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "key_encoding.h"
#include "tag_name.h"
#include "util/byte_order.h"

namespace xbase::index {
namespace {

// Keeps an .mdx file in step with its tags in memory. The first four pages live in head_, the tag
// trees read and write 1024-byte blocks through the file object, and freed blocks wait in
// freeList_ for reuse. load() validates the header and builds or refreshes the tags; addTag()
// allocates two blocks, fills a tag header and links the name into a binary tree inside the tag
// table. Changes to head_, endPage_ and the free list stay in memory until flush(), which grows
// the file first and writes the head last.
void today(uint8_t out[3]) {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    out[0] = static_cast<uint8_t>(parts.tm_year % 100);
    out[1] = static_cast<uint8_t>(parts.tm_mon + 1);
    out[2] = static_cast<uint8_t>(parts.tm_mday);
}

// Stops at the first NUL or at the end of the field, so a field without a terminator is still read
// within its bounds.
std::string fieldText(const uint8_t *bytes, size_t size) {
    std::string text;
    for (size_t i = 0; i < size && bytes[i] != 0; ++i) text += static_cast<char>(bytes[i]);
    return text;
}

// Decides whether addTag() sets the field-key bit. NAME qualifies; UPPER(NAME) does not, because
// of its parentheses.
bool isPlainFieldName(const std::string &expression) {
    if (expression.empty() || expression.size() > 10) return false;
    for (char c : expression)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// For an unknown byte the character type returned is just a filler, so the caller must look at ok
// first.
KeyType keyTypeFromByte(uint8_t b, bool *ok) {
    *ok = true;
    switch (b) {
    case 'C':
        return KeyType::character;
    case 'N':
        return KeyType::numeric;
    case 'F':
        return KeyType::numeric;
    case 'D':
        return KeyType::date;
    default:
        *ok = false;
        return KeyType::character;
    }
}

std::string baseName(const std::string &path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A dot in first place does not start an extension: data/sales.mdx gives sales, but .mdx stays
    // .mdx.
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

} // namespace

// ---------------------------------------------------------------------------
// MdxTag

MdxTag::MdxTag(MdxIndexFile &file, uint32_t headerPage, const MdxTagHeader &header, TagSpec spec)
    : BTreeTag(file, std::move(spec)), file_(file), headerPage_(headerPage), header_(header) {
    // Item length and key count come from the stored header instead of being worked out again, so
    // nodes are read with the layout the file declares.
    const int itemLength = getLe16(header_.itemLength);
    const int maxKeys = getLe16(header_.maxKeys);
    // The codec must exist before the tree, which is built on it.
    codec_ = std::make_unique<MdxNodeCodec>(spec_.keyLength, itemLength, maxKeys);
    tree_ = std::make_unique<BTree>(file_, *codec_, KeyOrder{IndexFormat::mdx, spec_.keyType},
                                    spec_.keyLength, getLe32(header_.rootPage));
}

// The key type is fixed in the tag header, so the call succeeds just for the type the tag already
// has.
int MdxTag::setKeyType(KeyType type) { return type == spec_.keyType ? 0 : kIndexErrArgument; }

int MdxTag::compareKeys(std::span<const uint8_t> a, std::span<const uint8_t> b) const {
    return compareEncodedKeys(IndexFormat::mdx, spec_.keyType, a, b);
}

// Writes the whole header block from header_, so bytes this code does not interpret go back as
// they were read.
int MdxTag::writeRoot(uint32_t root) {
    putLe32(header_.rootPage, root);
    putLe32(header_.firstPage, root);
    putLe32(header_.lastPage, root);
    today(header_.updated);
    return file_.writeNode(headerPage_, {reinterpret_cast<const uint8_t *>(&header_), sizeof header_});
}

// Switches an existing tag object to a header just read, so pointers held by callers stay good.
// The cached nodes must go, since they may describe the tree as it was before.
int MdxTag::reload(const MdxTagHeader &header) {
    header_ = header;
    tree_->dropCache(getLe32(header_.rootPage));
    return 0;
}

// ---------------------------------------------------------------------------
// MdxIndexFile: opening and creating

MdxFileHeader &MdxIndexFile::fileHeader() { return *reinterpret_cast<MdxFileHeader *>(head_.data()); }

// The reference points into head_, so a change reaches the file with the next writeHead(). 512 +
// 48 * 32 is exactly the 2048 bytes of head_, so i must stay below 48.
MdxTagSlot &MdxIndexFile::slot(int i) {
    return *reinterpret_cast<MdxTagSlot *>(head_.data() + kMdxTagTableOffset +
                                           static_cast<size_t>(i) * kMdxTagSlotBytes);
}

std::unique_ptr<IndexFile> MdxIndexFile::open(const std::string &path, bool readOnly, int *status) {
    return openAs<MdxIndexFile>(path, readOnly, status);
}

std::unique_ptr<IndexFile> MdxIndexFile::create(const std::string &path, int *status) {
    // std::make_unique cannot reach the private constructor.
    std::unique_ptr<MdxIndexFile> file(new MdxIndexFile(path));
    int result = file->io_.create(path);
    if (result == 0) {
        MdxFileHeader &h = file->fileHeader();
        h.version = kMdxVersion;
        today(h.created);
        std::string table = baseName(path);
        // At most 15 bytes are copied into the zeroed field, so the name keeps a NUL at its end.
        std::memcpy(h.tableName, table.data(), std::min(table.size(), sizeof h.tableName - 1));
        putLe16(h.pagesPerBlock, kMdxPagesPerBlock);
        putLe16(h.blockBytes, kMdxBlockBytes);
        h.production = 1;
        h.tagSlots = kMdxTagSlots;
        h.tagSlotBytes = kMdxTagSlotBytes;
        // No data block exists yet, so flush() grows the file to 4 * 512 = 2048 bytes and, as
        // headDirty_ is set, writes head_ over them.
        file->endPage_ = kMdxFirstDataPage;
        file->freeList_.reset(0, 0, 0);
        file->headDirty_ = true;
        result = file->flush();
    }
    if (status != nullptr) *status = result;
    if (result != 0) return nullptr;
    return file;
}

// A destructor cannot return a status, so a caller that must know whether the last writes
// succeeded calls flush() beforehand.
MdxIndexFile::~MdxIndexFile() { flush(); }

// The whole block must lie inside the file: with 4096 bytes, page 6 ends exactly at 4096 and
// passes, while page 7 would end at 4608 and fails. The 64-bit product keeps a large page number
// from wrapping around.
bool MdxIndexFile::validBlock(uint32_t page) const {
    return page >= kMdxFirstDataPage &&
           static_cast<uint64_t>(page) * kMdxPageBytes + kMdxBlockBytes <= io_.size();
}

int MdxIndexFile::load() {
    if (io_.size() < head_.size()) return kIndexErrCorrupt;
    int status = io_.read(0, head_);
    if (status != 0) return status;
    const MdxFileHeader &h = fileHeader();
    // Block and slot sizes are constants in this code, so a file that declares others cannot be
    // read. The limit on tagSlots keeps slot() inside head_.
    if (h.version != kMdxVersion || getLe16(h.pagesPerBlock) != kMdxPagesPerBlock ||
        getLe16(h.blockBytes) != kMdxBlockBytes || h.tagSlotBytes != kMdxTagSlotBytes ||
        h.tagSlots > kMdxTagSlots)
        return kIndexErrCorrupt;
    // Slot 0 belongs to the tree head, so a table of 48 slots holds at most 47 tags.
    const int tagsInUse = getLe16(h.tagsInUse);
    if (tagsInUse > kMdxMaxTags || tagsInUse >= h.tagSlots) return kIndexErrCorrupt;
    // Rounded up so that new blocks start after a partial last page: 4100 bytes give end page 9,
    // not 8.
    endPage_ = static_cast<uint32_t>((io_.size() + kMdxPageBytes - 1) / kMdxPageBytes);
    headDirty_ = false;
    // The last argument is the number of whole blocks that fit in the file, which a free chain
    // without repeats cannot exceed.
    freeList_.reset(getLe32(h.firstFreePage), getLe32(h.blocksAvailable),
                    static_cast<uint32_t>(io_.size() / kMdxBlockBytes));

    // Every tag header is read before tags_ changes: a read that fails part
    // way leaves every tag object in place (callers hold them) for a retry.
    struct ReadTag {
        uint32_t page;
        MdxTagHeader header;
        TagSpec spec;
    };
    std::vector<ReadTag> read;
    for (int i = 1; i <= tagsInUse; ++i) {
        const MdxTagSlot &s = slot(i);
        ReadTag tag{};
        tag.page = getLe32(s.headerPage);
        status = readTagHeader(tag.page, tag.header, tag.spec);
        if (status != 0) return status;
        tag.spec.name = tagNameFromBytes({s.name, sizeof s.name});
        read.push_back(std::move(tag));
    }
    std::vector<std::unique_ptr<MdxTag>> found;
    for (ReadTag &tag : read) {
        // The header page identifies a tag across reloads. Entries already moved to found are
        // null, hence the test of t before its use.
        auto same = std::find_if(tags_.begin(), tags_.end(),
                                 [&](const auto &t) { return t && t->headerPage() == tag.page; });
        if (same != tags_.end()) {
            (*same)->reload(tag.header);
            found.push_back(std::move(*same));
        } else {
            found.push_back(std::make_unique<MdxTag>(*this, tag.page, tag.header, std::move(tag.spec)));
        }
    }
    // Tag objects that the table did not match are kept too, because callers may still hold
    // pointers to them.
    for (auto &old : tags_)
        if (old) found.push_back(std::move(old));
    tags_ = std::move(found);
    sortTags();
    return 0;
}

int MdxIndexFile::readTagHeader(uint32_t page, MdxTagHeader &header, TagSpec &spec) {
    if (!validBlock(page)) return kIndexErrCorrupt;
    int status = io_.read(static_cast<uint64_t>(page) * kMdxPageBytes,
                          {reinterpret_cast<uint8_t *>(&header), sizeof header});
    if (status != 0) return status;
    bool typeOk;
    spec.keyType = keyTypeFromByte(header.keyType, &typeOk);
    if (!typeOk) return kIndexErrCorrupt;
    spec.keyLength = getLe16(header.keyLength);
    // For character keys this returns the length passed in, so the comparison below matters for
    // numbers and dates, whose lengths are fixed.
    const int expected = keyLengthFor(IndexFormat::mdx, spec.keyType, spec.keyLength);
    if (spec.keyLength < 1 || spec.keyLength > kMdxMaxKeyLength || spec.keyLength != expected)
        return kIndexErrCorrupt;
    const int itemLength = getLe16(header.itemLength);
    const int maxKeys = getLe16(header.maxKeys);
    // An item holds a 4-byte pointer and the key. The node header and the extra pointer take 12 of
    // the 1024 bytes, so 1012 are left for items; larger figures would run past the block.
    if (itemLength < spec.keyLength + 4 || itemLength > static_cast<int>(kMdxBlockBytes - 12) ||
        maxKeys < 1 || maxKeys > mdxMaxKeys(itemLength))
        return kIndexErrCorrupt;
    // Refused here, before a tree is built on a root outside the file.
    if (!validBlock(getLe32(header.rootPage))) return kIndexErrCorrupt;
    spec.keyExpression = fieldText(header.keyExpression, sizeof header.keyExpression);
    spec.forExpression = fieldText(header.forExpression, sizeof header.forExpression);
    // Uniqueness is stored in two places, and either one is enough.
    spec.unique = (header.keyFormat & kMdxFormatUnique) != 0 || header.unique != 0;
    spec.descending = (header.keyFormat & kMdxFormatDescending) != 0;
    return 0;
}

// ---------------------------------------------------------------------------
// Tags

int MdxIndexFile::linkIntoNameTree(int newSlot) {
    // Adds the slot as a leaf of a binary tree ordered by name. With B in slot 1, adding A in slot
    // 2 sets the left thread of slot 1 to 2 and the parent of slot 2 to 1. A failed search changes
    // just the new slot, which addTag() then clears.
    MdxTagSlot &head = slot(0);
    MdxTagSlot &added = slot(newSlot);
    added.leftThread = added.rightThread = added.parentThread = 0;
    // The right thread of slot 0 is the root of the tree; the first tag keeps parent 0.
    if (head.rightThread == 0) {
        head.rightThread = static_cast<uint8_t>(newSlot);
        return 0;
    }
    int current = head.rightThread;
    // A tree of 47 tags is at most 47 levels deep, so a longer descent means that the threads form
    // a loop.
    for (int guard = 0; guard < kMdxMaxTags; ++guard) {
        if (current < 1 || current > kMdxMaxTags || current == newSlot) return kIndexErrCorrupt;
        MdxTagSlot &node = slot(current);
        // All 11 bytes are compared; with NUL padding, a name sorts before a longer one that
        // begins with it.
        const bool lower = std::memcmp(added.name, node.name, sizeof added.name) < 0;
        uint8_t &next = lower ? node.leftThread : node.rightThread;
        if (next == 0) {
            next = static_cast<uint8_t>(newSlot);
            added.parentThread = static_cast<uint8_t>(current);
            return 0;
        }
        current = next;
    }
    return kIndexErrCorrupt;
}

// Checks the arguments before allocating anything. The tag object is in place and out is set
// before the final flush(), so both hold even when that flush returns an error.
int MdxIndexFile::addTag(const TagSpec &spec, IndexTag **out) {
    if (readOnly()) return kIndexErrReadOnly;
    if (!isValidTagName(spec.name)) return kIndexErrArgument;
    if (findTag(spec.name) != nullptr) return kIndexErrExists;
    const int tagsInUse = getLe16(fileHeader().tagsInUse);
    // The file may declare a smaller table, which then sets the limit: 10 slots hold 9 tags.
    if (tagsInUse >= kMdxMaxTags || tagsInUse + 1 >= fileHeader().tagSlots) return kIndexErrFull;
    if (spec.keyType == KeyType::binary) return kIndexErrArgument;
    TagSpec stored = spec;
    stored.name = upperTagName(spec.name);
    if (stored.keyType != KeyType::character) {
        const int fixed = keyLengthFor(IndexFormat::mdx, stored.keyType, 0);
        // A length of 0 asks for the fixed length of the type; any other wrong length is refused,
        // not corrected.
        if (stored.keyLength == 0) stored.keyLength = fixed;
        if (stored.keyLength != fixed) return kIndexErrArgument;
    }
    if (stored.keyLength < 1 || stored.keyLength > kMdxMaxKeyLength) return kIndexErrArgument;
    // 219 bytes is the longest expression that leaves room for its NUL. One with a NUL inside is
    // refused because fieldText() would cut it there on the next load.
    if (stored.keyExpression.empty() || stored.keyExpression.size() >= kMdxExpressionBytes ||
        stored.forExpression.size() >= kMdxExpressionBytes ||
        stored.keyExpression.find('\0') != std::string::npos ||
        stored.forExpression.find('\0') != std::string::npos)
        return kIndexErrArgument;

    uint32_t headerPage, root;
    int status = allocateNode(&headerPage);
    if (status == 0) status = allocateNode(&root);
    if (status != 0) return status;
    const int itemLength = mdxItemLength(stored.keyLength);
    const bool fieldKey = isPlainFieldName(stored.keyExpression);
    // The enumerator's value is the byte stored in the file, so KeyType values must stay the
    // letters that keyTypeFromByte() accepts.
    const char typeByte = static_cast<char>(stored.keyType);

    MdxTagHeader header{};
    putLe32(header.rootPage, root);
    putLe32(header.blockPages, kMdxPagesPerBlock);
    header.keyFormat = static_cast<uint8_t>((fieldKey ? kMdxFormatFieldKey : 0) |
                                            (stored.descending ? kMdxFormatDescending : 0) |
                                            (stored.unique ? kMdxFormatUnique : 0));
    header.keyType = static_cast<uint8_t>(typeByte);
    putLe16(header.keyLength, static_cast<uint16_t>(stored.keyLength));
    // By the formula in mdx_layout.h, a 12-byte numeric key makes 16-byte items, and 1012 / 16
    // allows 63 of them.
    putLe16(header.maxKeys, static_cast<uint16_t>(mdxMaxKeys(itemLength)));
    putLe16(header.secondaryType, stored.keyType == KeyType::date ? 1 : 0);
    putLe16(header.itemLength, static_cast<uint16_t>(itemLength));
    header.reserved20[0] = 0x05;
    header.unique = stored.unique ? kMdxFormatUnique : 0;
    std::memcpy(header.keyExpression, stored.keyExpression.data(), stored.keyExpression.size());
    header.marker246 = 1;
    putLe32(header.firstPage, root);
    putLe32(header.lastPage, root);
    today(header.updated);
    std::memcpy(header.forExpression, stored.forExpression.data(), stored.forExpression.size());
    // Written before a slot refers to it, so a failure here leaves the tag table untouched.
    status = writeNode(headerPage, {reinterpret_cast<const uint8_t *>(&header), sizeof header});
    if (status != 0) return status;

    const int newSlot = tagsInUse + 1;
    MdxTagSlot &s = slot(newSlot);
    std::memset(&s, 0, sizeof s);
    putLe32(s.headerPage, headerPage);
    std::memcpy(s.name, stored.name.data(), stored.name.size());
    s.keyFormat = fieldKey ? kMdxFormatFieldKey : 0;
    s.reserved19 = 0x02;
    s.keyType = static_cast<uint8_t>(typeByte);
    status = linkIntoNameTree(newSlot);
    if (status != 0) {
        // Keeps the half-made entry out of the next head write.
        std::memset(&s, 0, sizeof s);
        return status;
    }
    // Raised after the link succeeded, because load() reads every slot from 1 up to this count.
    putLe16(fileHeader().tagsInUse, static_cast<uint16_t>(newSlot));
    headDirty_ = true;

    auto created = std::make_unique<MdxTag>(*this, headerPage, header, stored);
    // The root block may be a reused one, so it needs an empty node of its own.
    created->initEmptyRoot();
    // Sorting moves the owning pointers, not the tag objects, so this address stays good.
    MdxTag *raw = created.get();
    tags_.push_back(std::move(created));
    sortTags();
    if (out != nullptr) *out = raw;
    return flush();
}

// ---------------------------------------------------------------------------
// Blocks

int MdxIndexFile::readNode(uint32_t page, std::span<uint8_t> out) {
    // Page numbers come from the file itself, so each is checked before use. A block past the
    // current end is refused until the file has grown over it.
    if (out.size() != kMdxBlockBytes || !validBlock(page)) return kIndexErrCorrupt;
    return io_.read(static_cast<uint64_t>(page) * kMdxPageBytes, out);
}

int MdxIndexFile::writeNode(uint32_t page, std::span<const uint8_t> bytes) {
    // Keeps node writes off the header and tag table. The upper end is not checked, as a new block
    // may lie beyond it.
    if (page < kMdxFirstDataPage) return kIndexErrArgument;
    return io_.write(static_cast<uint64_t>(page) * kMdxPageBytes, bytes);
}

int MdxIndexFile::allocateNode(uint32_t *page) {
    // Follows one link of the free chain; a link that leads outside the file gives an error status
    // instead of a read.
    auto readLink = [this](uint32_t at, uint32_t *next) {
        uint8_t link[4];
        if (!validBlock(at)) return kIndexErrCorrupt;
        int status = io_.read(static_cast<uint64_t>(at) * kMdxPageBytes, link);
        *next = getLe32(link);
        return status;
    };
    // Freed blocks are used up before the file is made longer.
    if (freeList_.take(readLink, page)) return 0;
    // 4194304 pages of 512 bytes make 2 GB, so 0x3FFFFF is the last page number below that size.
    if (endPage_ > 0x3FFFFFu) return kIndexErrFull; // 2 GB
    *page = endPage_;
    endPage_ += kMdxPagesPerBlock;
    headDirty_ = true; // pages in file
    return 0;
}

// The block's link reaches the file later, when flush() writes the free list.
void MdxIndexFile::freeNode(uint32_t page) { freeList_.release(page); }

// ---------------------------------------------------------------------------
// Flush and refresh

int MdxIndexFile::writeHead() {
    // endPage_ and freeList_ hold the current values; their header fields are brought up to date
    // here.
    MdxFileHeader &h = fileHeader();
    putLe32(h.pagesInFile, endPage_);
    putLe32(h.firstFreePage, freeList_.head());
    putLe32(h.blocksAvailable, freeList_.count());
    today(h.updated);
    int status = io_.write(0, head_);
    // Both marks are cleared after success alone, so a failed write is tried again by the next
    // flush().
    if (status == 0) {
        headDirty_ = false;
        freeList_.clearChanged();
    }
    return status;
}

int MdxIndexFile::flush() {
    if (readOnly()) return 0;
    // Growing first makes a full disk show up before this call changes any block, and lets
    // validBlock() accept newly allocated ones.
    if (io_.grow(static_cast<uint64_t>(endPage_) * kMdxPageBytes) != 0) return kIndexErrIo;
    int result = 0;
    // Each tag is flushed even after one fails, and the first error is the one returned.
    for (auto &t : tags_) {
        int status = t->flush();
        if (result == 0) result = status;
    }
    // The chain's head and count are stored in the file header, so a changed free list needs a
    // head write as well.
    const bool freed = freeList_.changed();
    int status = freeList_.write([this](uint32_t at, uint32_t next) {
        // The link takes the first four bytes and the rest of the block is zeroed, which wipes the
        // old node.
        uint8_t block[kMdxBlockBytes] = {};
        putLe32(block, next);
        return writeNode(at, block);
    });
    if (result == 0) result = status;
    // The head goes last and is skipped after an error, so it does not come to describe blocks
    // that failed to be written.
    if (result == 0 && (freed || headDirty_)) result = writeHead();
    return result;
}

} // namespace xbase::index
