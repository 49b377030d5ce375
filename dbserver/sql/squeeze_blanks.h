/* Removing the blanks of an expression text that lie outside quotes, so
 * that two spellings of one key expression compare equal. */
#ifndef DBSERVER_SQUEEZE_BLANKS_H
#define DBSERVER_SQUEEZE_BLANKS_H

// Copies the text onto itself without the blanks outside quoted parts;
// either quote character (" or ') toggles the inside-quotes state.
void squeezeBlanks(char *text);

#endif
