// Builds multibyte configuration resources for tests: the byte layout of
// the 'rtCf' resource, written field by field, and a tessacore.rsc holding
// one in a directory given as DQ.
#ifndef RESCOMP_TESTS_MBCS_MBCS_CONFIG_BUILDER_H
#define RESCOMP_TESTS_MBCS_MBCS_CONFIG_BUILDER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mbcs/multibyte_config.h"
#include "rsc_writer.h"

namespace mbcstest {

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

struct ClassSpec {
    std::string text; // written with its zero when not empty
    Ranges include;
    Ranges exclude;
};

class ConfigBytes {
public:
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void ranges(const Ranges &list) {
        u32(static_cast<uint32_t>(list.size()));
        for (auto [low, high] : list) {
            u32(low);
            u32(high);
        }
    }
    void charClass(const ClassSpec &c) {
        uint32_t size = c.text.empty() ? 0 : static_cast<uint32_t>(c.text.size() + 1);
        u32(size);
        for (char ch : c.text) bytes.push_back(static_cast<uint8_t>(ch));
        if (size) bytes.push_back(0);
        while (bytes.size() % 4) bytes.push_back(0);
        ranges(c.include);
        ranges(c.exclude);
    }
    // The fixed head: flags, enable, 8 unread bytes, two kept words, JIS, N.
    void head(uint32_t enable, uint32_t positions, uint32_t jis = 0) {
        u32(0x11);
        u32(enable);
        u32(0);
        u32(0);
        u32(0);
        u32(0);
        u32(jis);
        u32(positions);
    }
    std::vector<uint8_t> bytes;
};

// A Shift-JIS-like configuration: lead bytes 0x81-0x9F and 0xE0-0xFC, second
// bytes 0x40-0xFC, ten classes.
inline std::vector<uint8_t> shiftJisConfig() {
    ConfigBytes c;
    c.head(1, 2, 1);
    c.ranges({{0x81, 0x9F}, {0xE0, 0xFC}});
    c.ranges({{0x40, 0xFC}});
    for (int i = 0; i < rescomp::kMbcsClassCount; ++i) c.charClass({i == 0 ? "abc" : "", {{0x30, 0x39}}, {}});
    return c.bytes;
}

inline bool writeConfigFile(const std::string &path, const std::vector<uint8_t> &config) {
    rsc::ResourceFileWriter writer;
    writer.add(rescomp::kMbcsConfigType, rescomp::kMbcsConfigId, config);
    std::string error;
    return writer.write(path, error);
}

} // namespace mbcstest

#endif
