/* The listing driver: every token read through the token stream, each
 * token a statement of its own for the diagnostics' severities. */
#include "lex/listing_driver.h"

#include "driver/diagnostics.h"
#include "lex/token_stream.h"

namespace rescomp {

void listing_readToEnd() {
    do {
        diag_resetStatementSeverity();
    } while (lex_advance() != TOK_EOF);
}

} // namespace rescomp
