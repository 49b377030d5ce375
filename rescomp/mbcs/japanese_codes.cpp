/* JIS X 0208 and Shift-JIS pair arithmetic, and the EUC-JP routines that
 * copy while their conversion switch is off. */
#include "mbcs/japanese_codes.h"

#include <cstring>

namespace rescomp {

namespace {

constexpr int kLastLowRow = 0x5E; // rows up to here take lead bytes 0x81-0x9F
constexpr int kLowLeadOffset = 0x70;
constexpr int kHighLeadOffset = 0xB0;
constexpr int kFirstHighLead = 0xE0;
constexpr int kFirstEvenRowTrail = 0x9F; // trail bytes of even rows start here
constexpr int kTrailGap = 0x7F;          // the byte Shift-JIS skips among trail bytes

// Copies the text, terminated, within length bytes; nothing when both are
// the same text or there is no room at all.
int copyWithin(char *destination, const char *source, int length) {
    if (!destination || !source || destination == source || length <= 0) return 0;
    size_t room = static_cast<size_t>(length) - 1;
    size_t n = 0;
    while (n < room && source[n]) ++n;
    std::memmove(destination, source, n);
    destination[n] = '\0';
    return 0;
}

} // namespace

void mbcs_jisToShiftJis(int *first, int *second) {
    if (!first || !second) return;
    int row = *first;
    int cell = *second;
    if (row & 1)
        cell += cell < 0x60 ? 0x1F : 0x20;
    else
        cell += 0x7E;
    row = (row + 1) / 2 + (row <= kLastLowRow ? kLowLeadOffset : kHighLeadOffset);
    *first = row;
    *second = cell;
}

void mbcs_shiftJisToJis(int *first, int *second) {
    if (!first || !second) return;
    int lead = *first;
    int trail = *second;
    int row = (lead - (lead >= kFirstHighLead ? kHighLeadOffset : kLowLeadOffset)) * 2;
    if (trail >= kFirstEvenRowTrail) {
        trail -= 0x7E;
    } else {
        row -= 1;
        trail -= trail > kTrailGap ? 0x20 : 0x1F;
    }
    *first = row;
    *second = trail;
}

int mbcs_eucToShiftJis(char *destination, const char *source, int length) {
    return copyWithin(destination, source, length);
}

int mbcs_shiftJisToEuc(char *destination, const char *source, int length) {
    return copyWithin(destination, source, length);
}

} // namespace rescomp
