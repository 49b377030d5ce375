/* The host's code set: single-byte by default; a double-byte code set (lead
 * bytes 0x81-0x9F and 0xE0-0xFC, 16-bit wide values) that tests switch on.
 * Wide values are lead byte * 256 + trail byte for two-byte characters. */
#include "host_control.h"

namespace {

host::CodeSet currentCodeSet = host::CodeSet::SingleByte;

bool isLeadByte(unsigned char c) {
    return currentCodeSet == host::CodeSet::DoubleByte &&
           ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
}

bool isTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

} // namespace

extern "C" {

APX_EXPORT int apxCodeSet_getCharacterNBytes(const char *text) {
    if (!text || *text == '\0') return 1;
    unsigned char lead = static_cast<unsigned char>(text[0]);
    if (isLeadByte(lead) && text[1] != '\0' && isTrailByte(static_cast<unsigned char>(text[1]))) return 2;
    return 1;
}

APX_EXPORT int apxC_mbtowc(uint16_t *wide, const char *bytes, size_t limit) {
    if (!bytes || limit == 0) return 0;
    unsigned char lead = static_cast<unsigned char>(bytes[0]);
    if (lead == 0) {
        if (wide) *wide = 0;
        return 0;
    }
    if (!isLeadByte(lead)) {
        if (wide) *wide = lead;
        return 1;
    }
    if (limit < 2) return -1;
    unsigned char trail = static_cast<unsigned char>(bytes[1]);
    if (!isTrailByte(trail)) return -1;
    if (wide) *wide = static_cast<uint16_t>(lead << 8 | trail);
    return 2;
}

APX_EXPORT int apxC_wctomb(char *bytes, uint16_t wide) {
    if (!bytes) return 0;
    if (wide <= 0xFF) {
        if (isLeadByte(static_cast<unsigned char>(wide))) return -1;
        bytes[0] = static_cast<char>(wide);
        return 1;
    }
    unsigned char lead = static_cast<unsigned char>(wide >> 8);
    unsigned char trail = static_cast<unsigned char>(wide & 0xFF);
    if (!isLeadByte(lead) || !isTrailByte(trail)) return -1;
    bytes[0] = static_cast<char>(lead);
    bytes[1] = static_cast<char>(trail);
    return 2;
}

} // extern "C"

namespace host {
void setCodeSet(CodeSet codeSet) { currentCodeSet = codeSet; }
} // namespace host
