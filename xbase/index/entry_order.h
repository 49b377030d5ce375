// Whether a tag's entries come in order: walked as a cursor walks them, no
// key is less than the one before it and no entry appears twice. A process
// killed between the writes of a node split leaves the entries that moved
// also in the node they left, which this finds.
#ifndef XBASE_INDEX_ENTRY_ORDER_H
#define XBASE_INDEX_ENTRY_ORDER_H

#include "index_file.h"

namespace xbase::index {

// Returns 0 with *inOrder set, or the walk's error.
int entriesInOrder(IndexTag &tag, bool *inOrder);

} // namespace xbase::index

#endif
