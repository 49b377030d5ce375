// libFuzzer target over the compiler's double-byte string library: the
// input describes a multibyte configuration (byte positions with their
// ranges, the JIS flag, ten classes) or is taken as a raw configuration
// resource, and its rest gives texts; every routine of the library runs
// over them. Texts sit in heap blocks of exactly their size, so a read or
// write past a terminator or a given size is a sanitizer finding; the
// positions the routines answer are checked to lie within their texts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/mbcs_config_image.h"
#include "mbcs/case_and_search.h"
#include "mbcs/char_classes.h"
#include "mbcs/char_structure.h"
#include "mbcs/japanese_codes.h"
#include "mbcs/multibyte_config.h"
#include "mbcs/wide_codes.h"

using namespace rescomp;
using rescomp_test::ByteRange;
using rescomp_test::CharClassSpec;
using rescomp_test::MbcsConfigSpec;

namespace {

// Reads the input from the front; zeros once it runs out.
struct InputReader {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
    // Copies what is left without moving the position. The position never passes size, so the
    // range is valid even when nothing remains.
    std::vector<uint8_t> rest() { return std::vector<uint8_t>(data + at, data + size); }
};

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "mbcs fuzzer: %s\n", what);
    std::abort();
}

void check(bool condition, const char *what) {
    if (!condition) fail(what);
}

// Takes one count byte, then the bounds: with most = 3, a byte of 7 gives 7 % 4 = 3 ranges. The
// bounds are not put in order, so low may exceed high.
std::vector<ByteRange> readRanges(InputReader &in, int most, bool wide) {
    std::vector<ByteRange> ranges(in.byte() % (most + 1));
    for (ByteRange &range : ranges) {
        range.low = wide ? in.word() : in.byte();
        range.high = wide ? in.word() : in.byte();
    }
    return ranges;
}

// The mode byte's bits pick the shape: 0x80 a raw resource, 0x10 switches enable off, 0x04 sets
// the JIS flag, 0x08 adds the classes, and the low two bits count the byte positions. For example,
// 0x0E gives an enabled configuration with the JIS flag, classes and two positions.
std::vector<uint8_t> buildConfiguration(InputReader &in) {
    uint8_t mode = in.byte();
    if (mode & 0x80) { // a raw resource: its length, then its bytes
        size_t length = in.word() % 512;
        std::vector<uint8_t> raw;
        // Stops with the input instead of padding with the reader's zeros, so the resource can be
        // shorter than its stated length, or empty.
        for (size_t i = 0; i < length && in.at < in.size; ++i) raw.push_back(in.byte());
        return raw;
    }
    MbcsConfigSpec spec;
    spec.enable = (mode & 0x10) ? 0 : 1;
    spec.jisFlag = (mode & 0x04) ? 1 : 0;
    spec.positions.resize(mode & 0x03);
    for (std::vector<ByteRange> &position : spec.positions) position = readRanges(in, 3, false);
    if (mode & 0x08) {
        spec.classes.resize(10);
        for (CharClassSpec &charClass : spec.classes) {
            size_t textLength = in.byte() % 5;
            for (size_t i = 0; i < textLength; ++i) {
                char ch = static_cast<char>(in.byte());
                // Zero bytes are dropped, so a class text can come out shorter than textLength.
                if (ch) charClass.text += ch;
            }
            charClass.include = readRanges(in, 2, true);
            charClass.exclude = readRanges(in, 2, true);
        }
    }
    return rescomp_test::encodeMbcsConfig(spec);
}

// The rest of the input cut at its zero bytes, each text in a block of its own.
std::vector<std::vector<char>> readTexts(InputReader &in) {
    std::vector<std::vector<char>> texts(1);
    for (uint8_t byte : in.rest()) {
        if (byte == 0) {
            // A fourth text ends at the next zero byte and whatever follows is ignored. Empty
            // input still yields one empty text.
            if (texts.size() == 4) break;
            texts.emplace_back();
            continue;
        }
        texts.back().push_back(static_cast<char>(byte));
    }
    // Every text ends in exactly one zero, which is why the routines below take size() - 1 as the
    // byte count.
    for (std::vector<char> &text : texts) text.push_back('\0');
    return texts;
}

// The terminator's own position counts as inside: for "ab" the offsets 0 to 2 pass.
bool within(const char *at, const std::vector<char> &text) {
    return at >= text.data() && at <= text.data() + text.size() - 1;
}

void exerciseStructure(std::vector<char> &text) {
    const char *start = text.data();
    size_t bytes = text.size() - 1;
    int characters = mbcs_strlen(start);
    check(characters >= 0 && static_cast<size_t>(characters) <= bytes, "strlen beyond the bytes");
    int walked = 0;
    for (const char *at = start; *at; ++walked) {
        mbcs_isValidChar(at);
        int length = mbcs_charLength(at);
        // A length of 0 would keep this walk on the same character for ever.
        check(length >= 1, "a character of no bytes");
        at += length;
        // Must come before the loop test reads *at, since a double-byte lead just before the
        // terminator could otherwise carry the walk beyond the block.
        check(within(at, text), "a character past the terminator");
    }
    check(walked == characters, "strlen and the walk disagree");
    // Runs from a negative count to two past the last character. Negative counts must give null;
    // counts that are too large must still answer a place in the text.
    for (int n = -1; n <= characters + 2; ++n) {
        const char *at = mbcs_advance(start, n);
        check(n < 0 ? at == nullptr : within(at, text), "advance outside the text");
    }
    char trail[3];
    mbcs_readTrailByte(trail, static_cast<unsigned char>(start[0]));

    int first = 0, last = 0;
    // Includes one position before the text and one past its terminator.
    for (int position = -1; position <= static_cast<int>(bytes) + 1; ++position)
        mbcs_groupBounds(start, position, &first, &last);
    // Room for the text as it is, and for one byte more.
    size_t exactRoom = text.size();
    // For "abc" the rooms are 4 and 5 bytes: the first has no space for another character, the
    // second for a single byte only, so a double-byte insertion fits in neither.
    for (size_t room : {exactRoom, exactRoom + 1}) {
        std::vector<char> edited(text);
        edited.resize(room, '\0');
        int column = 0;
        int cursor = static_cast<int>(bytes / 2);
        // An empty text has no first byte to repeat, so 'x' stands in for the zero.
        mbcs_insertChar(edited.data(), start[0] ? start[0] : 'x', &column, &cursor, 1, room);
        check(std::memchr(edited.data(), '\0', room) != nullptr, "insertion lost the terminator");
        mbcs_deleteRange(edited.data(), 0, static_cast<int>(std::strlen(edited.data()) / 2));
    }
}

void exerciseCodes(std::vector<char> &text) {
    const char *start = text.data();
    size_t bytes = text.size() - 1;
    for (const char *at = start; *at; at += mbcs_charLength(at)) {
        uint16_t code = 0;
        // The limits go from no bytes at all to more than a double-byte character needs.
        for (int limit : {0, 1, 2, 3}) {
            mbcs_mblen(at, limit);
            mbcs_mbtowc(nullptr, at, limit);
            mbcs_mbtowc(&code, at, limit);
        }
        char out[2];
        int written = mbcs_wctomb(out, code);
        check(written <= 2, "wctomb wrote more than a code holds");
        // -1 and 10 lie just outside the ten class numbers, 0 to 9.
        for (int k = -1; k <= 10; ++k) mbcs_inCharClass(k, code);
        for (bool (*predicate)(int) :
             {mbcs_isClass2, mbcs_isClass3, mbcs_isClass4, mbcs_isClass5, mbcs_isClass6, mbcs_isClass7,
              mbcs_isClass568, mbcs_isClass3568, mbcs_isClass35678, mbcs_isClass035678, mbcs_isClass019})
            predicate(code);
        // A null result is replaced by start, so a miss passes and only a found position is really
        // tested.
        check(within(mbcs_strchr(start, code) ? mbcs_strchr(start, code) : start, text), "strchr outside");
        check(within(mbcs_strrchr(start, code) ? mbcs_strrchr(start, code) : start, text), "strrchr outside");
    }
    // One code per byte plus a terminator is the most the text can need. The 0xFFFF fill leaves no
    // zero that the conversion did not write.
    std::vector<uint16_t> codes(bytes + 1, 0xFFFF);
    int converted = mbcs_mbstowcs(codes.data(), start, static_cast<int>(codes.size()));
    check(converted <= static_cast<int>(bytes), "more codes than bytes");
    std::vector<uint16_t> packed(bytes + 1, 0);
    int packedCount = mbcs_toCodes(packed.data(), static_cast<int>(packed.size()), start, bytes);
    check(packedCount >= 0 && static_cast<size_t>(packedCount) <= bytes, "toCodes count");
    std::vector<char> back(bytes + 1);
    // Skipped after a failed conversion, when codes may hold no terminating zero for the way back
    // to stop at.
    if (converted >= 0) mbcs_wcstombs(back.data(), codes.data(), back.size());
    // About half the room, so longer results must be cut: 7 bytes of text get a block of 4.
    std::vector<char> half(bytes / 2 + 1);
    mbcs_wcstombs(half.data(), packed.data(), half.size());
    std::vector<uint16_t> many(300, 0x41);
    std::memcpy(many.data(), packed.data(), packed.size() * sizeof(uint16_t));
    many.back() = 0;
    mbcs_limitCodes(many.data());
    // Takes whole byte pairs, leaving out an odd last byte. The first byte is masked to seven bits
    // while the second stays as it is, so pairs outside the JIS range occur too. The second
    // conversion works on the first one's result.
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        int first = static_cast<unsigned char>(start[i]) & 0x7F,
            second = static_cast<unsigned char>(start[i + 1]);
        mbcs_jisToShiftJis(&first, &second);
        mbcs_shiftJisToJis(&first, &second);
    }
    // Short on purpose, like half above; both conversions have to stop at the given size.
    std::vector<char> copy(bytes / 2 + 1);
    mbcs_eucToShiftJis(copy.data(), start, static_cast<int>(copy.size()));
    mbcs_shiftJisToEuc(copy.data(), start, static_cast<int>(copy.size()));
}

void exerciseSearch(std::vector<char> &text, std::vector<char> &set) {
    const char *start = text.data();
    // Case conversion works in place, so it gets copies and start stays unchanged for the
    // searches.
    std::vector<char> lowered(text), raised(text);
    mbcs_strlwr(lowered.data());
    mbcs_strupr(raised.data());
    mbcs_stricmp(start, set.data());
    mbcs_stricmp(lowered.data(), raised.data());
    size_t span = mbcs_strspn(start, set.data());
    size_t cspan = mbcs_strcspn(start, set.data());
    check(span <= text.size() - 1 && cspan <= text.size() - 1, "a run past the text");
    const char *found = mbcs_strpbrk(start, set.data());
    check(!found || within(found, text), "strpbrk outside");
    // Tokenizing writes terminators into its text, hence another copy. The null argument in the
    // loop continues in that copy.
    std::vector<char> cut(text);
    for (char *token = mbcs_strtok(cut.data(), set.data()); token; token = mbcs_strtok(nullptr, set.data()))
        check(token >= cut.data() && token < cut.data() + cut.size(), "a token outside the text");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Console input of the trail-byte reader: always at its end.
    if (!std::freopen("/dev/null", "rb", stdin)) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    InputReader in{data, size};
    std::vector<uint8_t> resource = buildConfiguration(in);
    // An empty resource is passed as null with size 0. The configuration is taken from the front
    // of the input first, and the texts get what remains.
    mbcs_readConfig(resource.empty() ? nullptr : resource.data(), resource.size());
    std::vector<std::vector<char>> texts = readTexts(in);
    for (size_t i = 0; i < texts.size(); ++i) {
        exerciseStructure(texts[i]);
        exerciseCodes(texts[i]);
        // The next text serves as the search set, wrapping round at the end; a single text is its
        // own set.
        exerciseSearch(texts[i], texts[(i + 1) % texts.size()]);
    }
    mbcs_free();
    return 0;
}
