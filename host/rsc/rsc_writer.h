/* Writes resource files: the host's writer (format 0 unless told another
 * format number and its data properties; no aliases), used by tests to
 * make resource files without the resource compiler. */
#ifndef HOST_RSC_WRITER_H
#define HOST_RSC_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace rsc {

struct StringListMember {
    int32_t number;
    std::string text;
};

// Encodes a string list resource body (see hostapi/apx_rscfile.h). Returns false
// when a text is longer than the format allows.
bool encodeStringList(const std::vector<StringListMember> &members, std::vector<uint8_t> &body);

class ResourceFileWriter {
public:
    // Adds one resource; types keep the order of their first resource.
    void add(uint32_t typeId, int32_t resourceId, std::vector<uint8_t> data);
    // Makes the file one of another format number (not 0) with these nine
    // data properties in its header (apx_rscfile.h, FileHeader::dataProps).
    void setFormat(uint32_t formatNumber, const std::vector<uint32_t> &dataProps);
    // Writes the file. Returns false with `error` set on failure.
    bool write(const std::string &path, std::string &error) const;

private:
    struct Resource {
        int32_t id;
        std::vector<uint8_t> data;
    };
    struct Type {
        uint32_t id;
        std::vector<Resource> resources;
    };
    std::vector<Type> types_;
    uint32_t formatNumber_ = 0;
    std::vector<uint32_t> dataProps_;
};

} // namespace rsc

#endif
