// Reporting errors: every error goes to the settings' hook with its code and
// up to three texts, and is kept as the settings' last error code.
#ifndef XBASE_CORE_ERRORS_H
#define XBASE_CORE_ERRORS_H

#include <string>

#include "xbase/xbase.h"

namespace xbase {

// Calls the hook (when there is one) and returns `code`.
int reportError(XbaseSettings *settings, int code, const std::string &text1 = std::string(),
                const std::string &text2 = std::string(), const std::string &text3 = std::string());

} // namespace xbase

#endif
