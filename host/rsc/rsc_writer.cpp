/* The resource file writer: header, data, sorted directory, type list. */
#include "rsc_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "apx_rscfile.h"

namespace rsc {

namespace {

// Builds a complete resource file in memory and puts it on disk in one go. The writer collects
// resources grouped by type, and write lays out header space, data, one entry array per type and
// the type list, in that order. Each offset is the buffer's size at the moment the part is
// appended, so the header, which needs the type list's offset, is filled in last. encodeStringList
// stands apart: it makes a body that a caller can hand to add.
void putU32(std::vector<uint8_t> &out, uint32_t value) {
    // Shifting puts the low byte first whatever the machine's own order: 0x01020304 becomes 04 03
    // 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void padTo4(std::vector<uint8_t> &out) {
    while (out.size() % 4) out.push_back(0);
}

} // namespace

bool encodeStringList(const std::vector<StringListMember> &members, std::vector<uint8_t> &body) {
    body.clear();
    putU32(body, 1); // info fields: the member's number
    putU32(body, static_cast<uint32_t>(members.size()));
    for (const StringListMember &m : members) {
        // The terminating zero counts towards the limit. On failure body keeps the members encoded
        // so far, so the caller must discard it.
        if (m.text.size() + 1 > kMaxStringListText) return false;
        putU32(body, static_cast<uint32_t>(m.number));
        putU32(body, static_cast<uint32_t>(m.text.size() + 1));
        body.insert(body.end(), m.text.begin(), m.text.end());
        body.push_back(0);
        // The stored length leaves out the padding: "abcd" is recorded as 5 bytes and followed by
        // three zeros, while "abc" takes 4 and needs none.
        padTo4(body);
    }
    return true;
}

void ResourceFileWriter::add(uint32_t typeId, int32_t resourceId, std::vector<uint8_t> data) {
    auto it = std::find_if(types_.begin(), types_.end(), [&](const Type &t) { return t.id == typeId; });
    if (it == types_.end()) {
        types_.push_back(Type{typeId, {}});
        // push_back may have moved the vector's storage, so the iterator is taken anew.
        it = types_.end() - 1;
    }
    it->resources.push_back(Resource{resourceId, std::move(data)});
}

void ResourceFileWriter::setFormat(uint32_t formatNumber, const std::vector<uint32_t> &dataProps) {
    formatNumber_ = formatNumber;
    dataProps_ = dataProps;
}

bool ResourceFileWriter::write(const std::string &path, std::string &error) const {
    // Reserving the header's room first makes file.size() a true file offset from here on.
    std::vector<uint8_t> file(kHeaderSize, 0);
    FileHeader header{};
    std::memcpy(header.text, kSignatureText, sizeof kSignatureText - 1);
    header.text[sizeof kSignatureText - 1] = 0x1A;
    header.fileVersion = kFileVersion;
    header.magic = formatNumber_ == 0 ? kMagicFormat0 : kMagicFormatN;
    header.formatNumber = formatNumber_;
    if (formatNumber_ != 0) {
        header.hasDataProps = 1;
        // Surplus values are dropped, and missing ones stay 0 from the header's initialisation.
        for (size_t i = 0; i < dataProps_.size() && i < std::size(header.dataProps); ++i)
            header.dataProps[i] = dataProps_[i];
    }

    // Resource data in definition order, each resource aligned to 4 bytes.
    std::vector<std::vector<DirEntry>> entries(types_.size());
    for (size_t t = 0; t < types_.size(); ++t) {
        for (const Resource &r : types_[t].resources) {
            padTo4(file);
            DirEntry e{};
            e.resourceId = r.id;
            e.offset = static_cast<uint32_t>(file.size());
            e.size = static_cast<uint32_t>(r.data.size());
            entries[t].push_back(e);
            file.insert(file.end(), r.data.begin(), r.data.end());
        }
        // Only the entries are sorted; the data stays put because each entry carries its offset.
        // Stability keeps equal ids in the order they were added, and since buildIndex lets the
        // first of equal keys win, the first one added is the one found on load.
        std::stable_sort(entries[t].begin(), entries[t].end(),
                         [](const DirEntry &a, const DirEntry &b) { return a.resourceId < b.resourceId; });
    }
    padTo4(file);

    std::vector<TypeListRow> rows(types_.size());
    for (size_t t = 0; t < types_.size(); ++t) {
        rows[t].typeId = types_[t].id;
        rows[t].entryCount = static_cast<uint32_t>(entries[t].size());
        rows[t].entriesOffset = static_cast<uint32_t>(file.size());
        rows[t].nextAliasIndex = 1;
        for (const DirEntry &e : entries[t]) {
            // The struct's bytes go out as they lie in memory, matching the way parseDirectory
            // copies them back.
            const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&e);
            file.insert(file.end(), bytes, bytes + sizeof e);
        }
    }
    header.typeListOffset = static_cast<uint32_t>(file.size());
    header.typeCount = static_cast<uint32_t>(rows.size());
    for (const TypeListRow &row : rows) {
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&row);
        file.insert(file.end(), bytes, bytes + sizeof row);
    }
    std::memcpy(file.data(), &header, sizeof header);

    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out) {
        error = "cannot create " + path;
        return false;
    }
    bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose stands first so that the file is closed even after a short write; it also flushes
    // buffered data, so its failure counts as a failed write.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) error = "cannot write " + path;
    return ok;
}

} // namespace rsc
