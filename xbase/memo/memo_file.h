// Memo files: the .fpt (FoxPro), dBASE III .dbt and dBASE IV .dbt formats
// behind one small interface. A memo is addressed by its first block
// number; block 0 means "no memo".
//
// Writing always places the text in new blocks at the end of the file (the
// old blocks are left as they are), then advances the next-free pointer in
// the header: a write cut short leaves the earlier memos intact.
#ifndef XBASE_MEMO_MEMO_FILE_H
#define XBASE_MEMO_MEMO_FILE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "table/dbf_format.h"

namespace xbase {

class MemoFile {
public:
    virtual ~MemoFile();
    MemoFile(const MemoFile &) = delete;
    MemoFile &operator=(const MemoFile &) = delete;

    // Opens an existing memo file of the given kind. Null and *status on failure.
    static std::unique_ptr<MemoFile> open(const std::string &path, MemoKind kind, bool readOnly, int *status);
    // Creates a new, empty memo file (fails when it exists).
    static std::unique_ptr<MemoFile> create(const std::string &path, MemoKind kind,
                                            const std::string &tableBaseName, int *status);

    MemoKind kind() const { return kind_; }
    bool readOnly() const { return readOnly_; }
    const std::string &path() const { return path_; }
    uint32_t blockSize() const { return blockSize_; }

    // Reads the memo at `block` into *text. 0 or XBASE_ERR_MEMO / READ.
    int read(uint32_t block, std::string *text);
    // Writes `text` as a new memo; *block gets its first block.
    int write(std::string_view text, uint32_t *block);

private:
    MemoFile() = default;
    int readHeader();
    int readFpt(uint64_t offset, std::string *text);
    int readDbase3(uint64_t offset, std::string *text);
    int readDbase4(uint64_t offset, std::string *text);
    uint64_t fileSize() const;
    bool preadFull(uint64_t offset, void *buffer, size_t length) const;
    bool pwriteFull(uint64_t offset, const void *buffer, size_t length);

    MemoKind kind_ = MemoKind::none;
    std::string path_;
    int fd_ = -1;
    bool readOnly_ = false;
    uint32_t blockSize_ = 512;
    uint32_t nextFree_ = 1;
};

} // namespace xbase

#endif
