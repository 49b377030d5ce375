// The on-disk B-tree index layer: compound .cdx and production .mdx files.
//
// This layer knows nothing about tables or expressions. It stores encoded
// key bytes with record numbers, sorted by (key, record number), in the
// file format of the chosen flavour, and lets a cursor walk them. The key
// and FOR expression texts of a tag are stored and given back as text; the
// layer above evaluates them. Key encodings are in key_encoding.h.
//
// Statuses: 0 done, 2 positioned on the next greater entry, 3 end, 4 start
// (stepped back before the first entry), 20 unique-key violation, negative
// errors (see the kIndexErr* constants).
//
// Ownership: an IndexFile owns its tags; an IndexCursor refers to its tag
// and must not outlive the IndexFile. Several cursors may share one tag;
// a cursor whose tag was changed under it re-finds its entry by itself.
//
// Writes: changed nodes are kept in memory and written by flush() (and by
// the destructor). Call flush() before unlocking a file other processes may
// read, and refresh() after locking one other processes may have changed.
#ifndef XBASE_INDEX_INDEX_FILE_H
#define XBASE_INDEX_INDEX_FILE_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xbase::index {

// Statuses shared by every call of this layer.
constexpr int kIndexOk = 0;
constexpr int kIndexNextGreater = 2; // seek: not found, on the next greater entry
constexpr int kIndexEnd = 3;         // past the last entry (or tag empty)
constexpr int kIndexStart = 4;       // previous() before the first entry
constexpr int kIndexDuplicate = 20;  // insert into a unique tag: key already present

constexpr int kIndexErrIo = -1;            // read or write failed, or file too short
constexpr int kIndexErrCorrupt = -2;       // damaged or foreign file (signature, pointer, loop)
constexpr int kIndexErrArgument = -3;      // bad key length, tag name, expression length ...
constexpr int kIndexErrExists = -4;        // create: file exists; addTag: name in use
constexpr int kIndexErrFull = -5;          // no room for another tag
constexpr int kIndexErrReadOnly = -6;      // change asked of a file opened read-only
constexpr int kIndexErrNoEntry = -7;       // remove: no such (key, record) entry
constexpr int kIndexErrOpen = -8;          // the file cannot be opened or created
constexpr int kIndexErrNotPositioned = -9; // cursor has no current entry

enum class IndexFormat { cdx, mdx };

// How a tag's keys are encoded and compared (see key_encoding.h).
// binary (.cdx only): bytes the caller encodes itself (integer fields),
// compared bytewise, NUL as fill; any length a character key may have.
enum class KeyType : char { character = 'C', numeric = 'N', date = 'D', binary = 'B' };

// A tag's definition, as given to addTag and as read back from the file.
struct TagSpec {
    std::string name;          // 1..10 characters, letters digits '_'; kept upper case
    std::string keyExpression; // stored text, not evaluated here
    std::string forExpression; // empty: no FOR condition
    KeyType keyType = KeyType::character;
    int keyLength = 0;       // encoded bytes: C/B 1..maxCharacterKeyLength, N/D see keyLengthFor
                             // (0 for N/D: the fixed length)
    bool unique = false;     // keeps only the first record of each key
    bool descending = false; // cursor order reversed; stored ascending
};

class IndexCursor;

// One tag: an ordered set of (key, record number) entries.
class IndexTag {
public:
    virtual ~IndexTag() = default;
    virtual const TagSpec &spec() const = 0;

    // key.size() must be keyLength; a shorter character key is blank padded.
    // Returns 0, kIndexDuplicate (unique tag, nothing inserted) or an error.
    virtual int insert(std::span<const uint8_t> key, uint32_t recno) = 0;
    // Returns 0 or kIndexErrNoEntry or an error.
    virtual int remove(std::span<const uint8_t> key, uint32_t recno) = 0;
    // Removes every entry (used when rebuilding a tag).
    virtual int clear() = 0;
    // Fills the tag, empty as clear() leaves it, with n entries in (key,
    // record number) order, `width` bytes each (a shorter character key is
    // blank padded); a unique tag takes the first of equal keys.
    // kIndexErrArgument, nothing changed, when the tag is not empty or the
    // entries (padded) are not in order.
    virtual int fillSorted(const uint8_t *keys, size_t width, const uint32_t *recnos, size_t n) = 0;

    // .cdx files do not record a tag's key type (it follows from the key
    // expression), so tags opened from one read as character keys until the
    // caller sets the type; call it before using the tag. For .mdx the type
    // is in the file: a different type gives kIndexErrArgument.
    virtual int setKeyType(KeyType type) = 0;

    // Order of two encoded keys of this tag's type: <0, 0, >0 (ascending
    // storage order; descending tags reverse it only in cursors).
    virtual int compareKeys(std::span<const uint8_t> a, std::span<const uint8_t> b) const = 0;

    virtual std::unique_ptr<IndexCursor> openCursor() = 0;
};

// A position in one tag, in the tag's order (reversed for descending tags).
class IndexCursor {
public:
    virtual ~IndexCursor() = default;

    // First entry whose key >= key in tag order (<= for descending tags).
    // A character key shorter than keyLength matches as a prefix.
    // Returns 0 found, kIndexNextGreater, kIndexEnd, or an error.
    virtual int seek(std::span<const uint8_t> key) = 0;
    // Exactly the entry (key, recno), or the one after it in tag order.
    // Returns 0 found, kIndexNextGreater, kIndexEnd, or an error.
    virtual int seekEntry(std::span<const uint8_t> key, uint32_t recno) = 0;
    // Return 0, kIndexEnd (tag empty), or an error.
    virtual int first() = 0;
    virtual int last() = 0;
    // Return 0, kIndexEnd (next past the last) / kIndexStart (previous before
    // the first), or an error. On kIndexEnd/kIndexStart the cursor has no entry.
    virtual int next() = 0;
    virtual int previous() = 0;

    virtual bool positioned() const = 0;
    // The current entry; valid while positioned() (empty / 0 otherwise).
    virtual std::span<const uint8_t> currentKey() const = 0;
    virtual uint32_t currentRecord() const = 0;
};

// One index file with its tags.
class IndexFile {
public:
    virtual ~IndexFile() = default;
    virtual IndexFormat format() const = 0;
    virtual const std::string &path() const = 0;
    virtual bool readOnly() const = 0;
    // The open descriptor, for the caller's fcntl locks.
    virtual int fileDescriptor() const = 0;

    // Tags in name order.
    virtual int tagCount() const = 0;
    virtual IndexTag *tag(int i) = 0;                     // null when out of range
    virtual IndexTag *findTag(std::string_view name) = 0; // any case; null when absent
    // Adds an empty tag. Returns 0 (and *out when out is not null) or an error.
    virtual int addTag(const TagSpec &spec, IndexTag **out) = 0;

    // Writes every changed node and header. The file is grown to hold every
    // new node first: when that fails (no room, the size limit) nothing is
    // written and the file is as it was; discardChanges() then drops what
    // could not be written.
    virtual int flush() = 0;
    // Drops every change not yet written and re-reads the file.
    virtual int discardChanges() = 0;
    // Drops what is cached and re-reads the tags (after another process may
    // have changed the file). Cursors re-find their entries.
    virtual int refresh() = 0;
    // After this process's flush (under the lock that keeps others out):
    // takes the file as written as the one read.
    virtual void noteOwnWrites() = 0;
    // Nobody wrote the file since it was read or this process wrote it.
    virtual bool unchangedSinceRead() const = 0;
};

// Opens an existing file. On failure returns null and sets *status.
std::unique_ptr<IndexFile> openIndexFile(const std::string &path, IndexFormat format, bool readOnly,
                                         int *status);
// Creates a new file with no tags; fails with kIndexErrExists if it exists.
// For .mdx the table name stored in the header is the path's base name.
std::unique_ptr<IndexFile> createIndexFile(const std::string &path, IndexFormat format, int *status);

} // namespace xbase::index

#endif
