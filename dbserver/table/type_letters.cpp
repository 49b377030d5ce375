/* Field type letters and value types. */
#include "table/type_letters.h"

#include "apx_dbrequest.h"
#include "sql/tree_nodes.h"

// Maps letters to value types and back, though not as exact inverses: F with 3 decimals becomes
// VALUE_DECIMAL, which comes back as N.
int32_t columnTypeFromLetter(int letter, int32_t decimals) {
    switch (letter) {
    case 'C': return VALUE_CHARACTER;
    case 'D': return VALUE_DATE;
    case 'N':
    case 'F': return decimals != 0 ? VALUE_DECIMAL : VALUE_INTEGER;
    case 'L': return VALUE_LOGICAL;
    case 'M': return VALUE_MEMO;
    default: return VALUE_NONE;
    }
}

int32_t letterFromColumnType(int32_t type) {
    switch (type) {
    case VALUE_CHARACTER: return 'C';
    case VALUE_DATE: return 'D';
    // The letter alone loses the difference; the column's decimals must travel with it.
    case VALUE_DECIMAL:
    case VALUE_INTEGER: return 'N';
    case VALUE_LOGICAL: return 'L';
    case VALUE_MEMO: return 'M';
    default: return STATUS_FAILURE;
    }
}
