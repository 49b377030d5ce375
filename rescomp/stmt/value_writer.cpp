/* The value writer: scalars in the target's byte order (little-endian as
 * held, reversed, middle-endian, VAX D_floating), single bytes, zero
 * padding and string constants, written through the output stream of -o. */
#include "stmt/value_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/compile_output.h"
#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "data/data_props.h"
#include "lex/literal_text.h"
#include "mbcs/multibyte_config.h"
#include "pragma/pragmas.h"
#include "rsc/rsc_writer.h"
#include "sourcer/compile_hooks.h"
#include "support/dump_stream.h"

namespace rescomp {

namespace {

enum SizeClass { CLASS_CHAR, CLASS_SHORT, CLASS_LONG, CLASS_DOUBLE };

SizeClass sizeClassOf(int kind) {
    switch (kind) {
    case KIND_CHAR:
    case KIND_UCHAR:
        return CLASS_CHAR;
    case KIND_SHORT:
    case KIND_USHORT:
        return CLASS_SHORT;
    case KIND_DOUBLE:
        return CLASS_DOUBLE;
    default:
        return CLASS_LONG;
    }
}

// The stream bytes go to: only with -o and an open output.
DumpStream *outputStream() { return compileSettings.writeOutput ? compile_outputStream() : nullptr; }

void writeBytes(const void *bytes, uint32_t count) {
    if (count == 0) return;
    if (DumpStream *stream = outputStream()) dumpstream_write(count, bytes, stream);
}

// The way a value of this class and order is arranged.
enum Arrangement { AS_HELD, REVERSED, MIDDLE_ENDIAN, VAX_D };

Arrangement arrangementOf(SizeClass sizeClass, int32_t order, int32_t count) {
    switch (sizeClass) {
    case CLASS_CHAR:
        return AS_HELD;
    case CLASS_SHORT:
        return order == ORDER_SHORT_BIG ? REVERSED : AS_HELD;
    case CLASS_LONG:
        if (order == ORDER_LONG_BIG) return REVERSED;
        // Middle-endian arranges 32-bit values; other sizes stay as held.
        return order == ORDER_LONG_MIDDLE && count == 4 ? MIDDLE_ENDIAN : AS_HELD;
    case CLASS_DOUBLE:
        if (order == ORDER_DOUBLE_BIG) return REVERSED;
        // D_floating is a 64-bit format; other sizes stay as held.
        return order == ORDER_DOUBLE_VAXD && count == 8 ? VAX_D : AS_HELD;
    }
    return AS_HELD;
}

// D_floating: bit 15 of the first word the sign, bits 14..7 the exponent
// (excess 128), then 55 fraction bits of a mantissa 0.1fff... (hidden bit).
constexpr int kVaxExponentBias = 128;
constexpr int kVaxLargestExponent = 255;

} // namespace

bool dataFormat_toVaxD(double value, uint8_t out[8]) {
    std::memset(out, 0, 8);
    if (!std::isfinite(value)) return false;
    if (value == 0.0) return true;
    int exponent = 0;
    // value = fraction × 2^exponent with 0.5 <= |fraction| < 1, as D_floating holds it.
    double fraction = std::frexp(std::fabs(value), &exponent);
    int biased = exponent + kVaxExponentBias;
    if (biased > kVaxLargestExponent) return false;
    if (biased < 1) return true; // below the range: zero
    // 56 significant bits with the hidden one; an IEEE double has 53, so exact.
    uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 56));
    uint64_t bits = (value < 0 ? uint64_t{1} << 63 : 0) | (static_cast<uint64_t>(biased) << 55) |
                    (mantissa & ((uint64_t{1} << 55) - 1));
    // Four 16-bit words, most significant first, each little-endian.
    for (int word = 0; word < 4; ++word) {
        uint16_t w = static_cast<uint16_t>(bits >> (48 - 16 * word));
        out[2 * word] = static_cast<uint8_t>(w & 0xFF);
        out[2 * word + 1] = static_cast<uint8_t>(w >> 8);
    }
    return true;
}

namespace {

// Hands the target's bytes of a value held in memory order to sink(bytes,
// count), arranged by the size class of type's kind and its byte order.
template <typename Sink>
void arrangeValue(const uint8_t *held, int32_t count, const TypeNode *type, Sink sink) {
    SizeClass sizeClass = sizeClassOf(type ? static_cast<int>(type->kind) : static_cast<int>(KIND_LONG));
    int32_t order = type ? type->byteOrder : ORDER_LITTLE;
    switch (arrangementOf(sizeClass, order, count)) {
    case AS_HELD:
        sink(held, static_cast<uint32_t>(count));
        return;
    case REVERSED: {
        std::vector<uint8_t> reversed(held, held + count);
        std::reverse(reversed.begin(), reversed.end());
        sink(reversed.data(), static_cast<uint32_t>(count));
        return;
    }
    case MIDDLE_ENDIAN: {
        const uint8_t arranged[4] = {held[2], held[3], held[0], held[1]};
        sink(arranged, 4u);
        return;
    }
    case VAX_D: {
        double value;
        std::memcpy(&value, held, sizeof value);
        uint8_t arranged[8];
        // Reported also without -o: the data cannot be had on this target either way.
        if (!dataFormat_toVaxD(value, arranged)) diag_error("Value cannot be represented on the target.");
        sink(arranged, 8u);
        return;
    }
    }
}

} // namespace

void rscOut_writeValue(const void *bytes, int32_t count, const TypeNode *type) {
    if (!bytes || count <= 0) return;
    arrangeValue(static_cast<const uint8_t *>(bytes), count, type, writeBytes);
}

void rscOut_writeValueAt(int32_t position, const void *bytes, int32_t count, const TypeNode *type) {
    if (!bytes || count <= 0 || !outputStream()) return;
    arrangeValue(static_cast<const uint8_t *>(bytes), count, type,
                 [position](const uint8_t *arranged, uint32_t n) {
                     // A count word is usually still in the buffer: a seek would flush
                     // it and make the C runtime read the block back.
                     if (rscOut_overwriteBuffered(position, arranged, n)) return;
                     rscOut_seek(0, position);
                     writeBytes(arranged, n);
                     rscOut_seek(2, 0);
                 });
}

void rscOut_writeByte(int byte) {
    uint8_t value = static_cast<uint8_t>(byte);
    writeBytes(&value, 1);
}

void rscOut_writeZeros(int32_t count) {
    static const uint8_t kZeros[256] = {};
    while (count > 0) {
        uint32_t chunk = static_cast<uint32_t>(std::min<int32_t>(count, sizeof kZeros));
        writeBytes(kZeros, chunk);
        count -= static_cast<int32_t>(chunk);
    }
}

int32_t rscOut_writeString(const char *tokenText, int32_t maxLength) {
    sourcer::sourcer_resetText();
    const char *p = tokenText ? tokenText : "";
    const char *end = p + std::strlen(p);
    if (p < end && *p == '"') ++p;
    if (end > p && end[-1] == '"') --end;
    // Decoding never lengthens a string, so a short one that fits the
    // stream's buffer is gathered and written at once: no spill (and so no
    // failing one) can happen inside it. Any other is written as decoded.
    uint8_t gathered[256];
    uint32_t gatheredCount = 0;
    DumpStream *stream = outputStream();
    size_t bound = static_cast<size_t>(end - p) + 1;
    bool gather = stream && bound <= sizeof gathered && stream->capacity - stream->used >= bound;
    auto put = [&](const void *bytes, uint32_t length) {
        if (!gather) return writeBytes(bytes, length);
        std::memcpy(gathered + gatheredCount, bytes, length);
        gatheredCount += length;
    };
    int32_t count = 0;
    while (p < end) {
        if (p + 1 < end && p[1] == '\\' && mbcs_byteAllowedAt(static_cast<unsigned char>(*p), 0)) {
            // A two-byte character whose second byte is a backslash: both as written.
            sourcer::sourcer_appendText(p, 2);
            put(p, 2);
            p += 2;
            count += 2;
            continue;
        }
        uint8_t byte = static_cast<uint8_t>(lex_decodeEscape(&p, end));
        if (pragma_translationOn()) byte = pragma_translate(byte);
        sourcer::sourcer_appendText(reinterpret_cast<const char *>(&byte), 1);
        put(&byte, 1);
        ++count;
    }
    if (maxLength == -1 || count < maxLength) {
        const char zero = 0;
        sourcer::sourcer_appendText(&zero, 1);
        put(&zero, 1);
        ++count;
    }
    if (gather) writeBytes(gathered, gatheredCount);
    if (maxLength != -1 && count > maxLength) diag_error("String is too long.");
    sourcer::sourcer_noteValue(static_cast<uint32_t>(diag_currentLine()), 1, nullptr);
    return std::max<int32_t>(count, 1);
}

} // namespace rescomp
