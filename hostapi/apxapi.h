/* The host's C interface, as modules include it. */
#ifndef APXAPI_H
#define APXAPI_H

#include "apx_allocator.h"
#include "apx_cruntime.h"
#include "apx_dbrequest.h"
#include "apx_element.h"
#include "apx_file.h"
#include "apx_geometry.h"
#include "apx_linkage.h"
#include "apx_module.h"
#include "apx_resource.h"
#include "apx_string.h"
#include "apx_stringlist.h"
#include "apx_types.h"
#include "apx_utility.h"

#endif
