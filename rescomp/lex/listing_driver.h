/* The listing driver: stands in the compile's statement loop until the
 * resource statements exist, reading the tokens of the input to its end, so
 * that a compile gives the -p listing and the front end's diagnostics. */
#ifndef RESCOMP_LEX_LISTING_DRIVER_H
#define RESCOMP_LEX_LISTING_DRIVER_H

namespace rescomp {

// Reads every token through the token stream up to the end of the input.
void listing_readToEnd();

} // namespace rescomp

#endif
