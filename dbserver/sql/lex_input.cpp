/* The lexer's copy of the text and its read position. The copy lives on the
 * host heap until the next text replaces it. Multi-byte characters are
 * decoded with the host's code-set services. */
#include "sql/lex_input.h"

#include <algorithm>
#include <cstring>

#include "apx_allocator.h"
#include "apx_cruntime.h"

namespace {

// Holds one text at a time in three shared variables: the copy, its length without the NUL, and
// the offset of the next unread byte. Byte reads and character reads advance the same offset, so
// they can be mixed. lexAtLeadByte and lexPrevChar look at the byte just before that offset
// without moving it.
char *inputText = nullptr;
int32_t inputLength = 0;
int32_t inputPosition = 0;

constexpr int32_t MAX_CHARACTER_BYTES = 10;

} // namespace

int lexSetText(const char *text) {
    // Releasing first also sets the position to 0, and any failure below leaves an empty input,
    // not the previous text.
    lexReleaseText();
    if (!text) return -1;
    size_t length = std::strlen(text);
    if (length > INT32_MAX - 1) return -1;
    char *copy = static_cast<char *>(dlmSystem_apxMalloc(length + 1));
    if (!copy) return -1;
    std::memcpy(copy, text, length + 1);
    inputText = copy;
    inputLength = static_cast<int32_t>(length);
    return 0;
}

void lexReleaseText() {
    dlmSystem_apxFree(inputText);
    inputText = nullptr;
    inputLength = 0;
    inputPosition = 0;
}

int32_t lexNextByte() {
    if (inputPosition >= inputLength) return -1;
    return static_cast<unsigned char>(inputText[inputPosition++]);
}

int32_t lexNextChar() {
    if (inputPosition >= inputLength) return 0;
    const char *start = inputText + inputPosition;
    int32_t remaining = inputLength - inputPosition;
    uint16_t wide = 0;
    int converted = apxC_mbtowc(&wide, start, static_cast<size_t>(std::min(remaining, MAX_CHARACTER_BYTES)));
    int32_t bytes = apxCodeSet_getCharacterNBytes(start);
    // At least one byte is consumed, so invalid bytes cannot stall the reader, and the position
    // never passes the end: a reported 3 bytes with 2 left moves it by 2.
    inputPosition += std::clamp(bytes, 1, remaining);
    return converted > 0 ? wide : 0;
}

int lexAtLeadByte() {
    if (inputPosition <= 0 || inputPosition > inputLength) return 0;
    return apxCodeSet_getCharacterNBytes(inputText + inputPosition - 1) > 1 ? 1 : 0;
}

void lexUngetByte() {
    if (inputPosition > 0) --inputPosition;
}

int32_t lexPrevChar() {
    if (inputPosition <= 0 || inputPosition > inputLength) return 0;
    const char *start = inputText + inputPosition - 1;
    // Counts the byte last read too: with length 5 and position 3, the character starts at offset
    // 2 and 3 bytes remain.
    int32_t remaining = inputLength - (inputPosition - 1);
    uint16_t wide = 0;
    int converted = apxC_mbtowc(&wide, start, static_cast<size_t>(std::min(remaining, 2)));
    return converted > 0 ? wide : 0;
}

bool lexAtEnd() { return inputPosition >= inputLength; }
