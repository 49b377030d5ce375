/* The four orderings of sourcer records, as compare functions of the
 * balanced tree: macros by name (hash, then name bytes) and by position
 * (file index, line, then by name); resource records by key (type, id, then
 * alias, a record without alias first) and by line (start line, then by
 * key). Numbers compare unsigned. */
#ifndef RESCOMP_SOURCER_ORDERINGS_H
#define RESCOMP_SOURCER_ORDERINGS_H

namespace rescomp::sourcer {

int compareMacrosByName(const void *left, const void *right);
int compareMacrosByPosition(const void *left, const void *right);
int compareRecordsByKey(const void *left, const void *right);
int compareRecordsByLine(const void *left, const void *right);

} // namespace rescomp::sourcer

#endif
