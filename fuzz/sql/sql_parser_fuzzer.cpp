// Fuzz target: any bytes as SQL text through the lexer and parser. The
// first byte picks the code set (bit 0: double-byte), the second the host
// allocation to fail (0: none); the rest is the text, up to its first NUL.
// A parse must never crash, leak a block or leave a node behind, and a
// parse that fails without running out of memory says why.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "apx_allocator.h"
#include "host_control.h"
#include "reply/error_reply.h"
#include "sql/lex/lexer.h"
#include "sql/parse/parser.h"
#include "sql/parse/tree_destroy.h"

using namespace dbserver;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    host::setCodeSet((data[0] & 1) ? host::CodeSet::DoubleByte : host::CodeSet::SingleByte);
    unsigned long failAt = data[1];
    std::string text(reinterpret_cast<const char *>(data + 2), size - 2);

    if (setLexInput(text.c_str()) != 0) std::abort();
    size_t before = host::liveBlockCount();
    unsigned long callsBefore = host::allocationCallCount();
    extmain_setPendingError(0);
    host::failAllocationAfter(failAt);
    StmtObj *statement = parseStatement();
    host::failAllocationAfter(0);
    bool allocationFailed = failAt != 0 && host::allocationCallCount() - callsBefore >= failAt;

    if (statement) {
        if (extmain_getPendingError() != 0) std::abort();
        destroySqlStatement(statement);
        dlmSystem_apxFree(statement);
    } else if (!allocationFailed && extmain_getPendingError() != ERR_SQL_SYNTAX) {
        std::abort();
    }
    if (host::liveBlockCount() != before || !nodeStackEmpty() || globalStmtObj) std::abort();
    return 0;
}
