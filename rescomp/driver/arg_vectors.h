/* The compile's argument vector: the program name, the words of an
 * environment variable (the driver names RSC_COMP), then the caller's
 * arguments with every "@file" replaced in place by the words of that
 * response file, nested up to three deep. The vector is one C-runtime
 * block of count + 2 pointers (the words, a null, the head of the
 * allocation list that records every block the words point into and the
 * vector itself), released as a whole with args_freeList. Messages go to
 * the message buffer. The compile driver is the only user. */
#ifndef RESCOMP_DRIVER_ARG_VECTORS_H
#define RESCOMP_DRIVER_ARG_VECTORS_H

namespace rescomp {

enum { ARGS_MAX_NESTING = 3 };

// A node of the allocation list.
struct ArgsAllocation {
    ArgsAllocation *next;
    void *block;
};

// The new vector and its count (the program name included), or null after
// a failure whose message has been printed; then every response file is
// closed and nothing stays allocated. variable may be null.
char **args_expand(const char *variable, int count, char **vector, int *newCount);
char **args_expandWrapper(const char *variable, int count, char **vector, int *newCount);
// The allocation list of a vector from args_expand.
ArgsAllocation *args_allocationsOf(char **vector, int count);
// Frees every block of an allocation list (the vector among them) and its
// nodes.
void args_freeList(ArgsAllocation *list);
// Prints "%s %s\n" with text and the program path cut at its first '('
// and its last '.' (at most 79 characters of it).
void args_printBanner(const char *programPath, const char *text);

} // namespace rescomp

#endif
