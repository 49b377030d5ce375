/* Results of the tree builders. */
#ifndef DBSERVER_SQL_BUILDER_STATUS_H
#define DBSERVER_SQL_BUILDER_STATUS_H

enum BuilderStatus : int {
    BUILD_OK = 0,
    BUILD_FAILED = -1,  // no memory, a missing child, an unknown kind
    BUILD_REFUSED = 1   // a value the rules refuse (a column type's size)
};

#endif
