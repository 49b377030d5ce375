// The error hook call and the engine's own error texts.
#include "core/errors.h"

namespace xbase {
namespace {

// Carries an error from where it is found to the program: the code is kept in the settings, the
// hook is called with up to three texts, and the same code comes back, so a caller can report and
// return in one statement. A separate lookup turns a code into fixed English words.
constexpr size_t kMaxHookText = 400;

std::string bounded(const std::string &text) {
    return text.size() > kMaxHookText ? text.substr(0, kMaxHookText) : text;
}

} // namespace

// An empty text reaches the hook as null. The pointers are good only during the call, as the
// strings behind them end with it, so a hook must copy what it keeps.
int reportError(XbaseSettings *settings, int code, const std::string &text1, const std::string &text2,
                const std::string &text3) {
    if (!settings) return code;
    // Stored before the hook runs, which can thus read it from the settings.
    settings->errorCode = code;
    if (settings->errorHook) {
        std::string a = bounded(text1), b = bounded(text2), c = bounded(text3);
        settings->errorHook(settings, code, a.empty() ? nullptr : a.c_str(), b.empty() ? nullptr : b.c_str(),
                            c.empty() ? nullptr : c.c_str());
    }
    return code;
}

} // namespace xbase

extern "C" const char *xbase_errorText(int code) {
    switch (code) {
    case XBASE_ERR_OPEN:
        return "cannot open file";
    case XBASE_ERR_CREATE:
        return "cannot create file";
    case XBASE_ERR_READ:
        return "cannot read file";
    case XBASE_ERR_WRITE:
        return "cannot write file";
    case XBASE_ERR_DATA:
        return "damaged or unknown table file";
    case XBASE_ERR_MEMO:
        return "damaged memo file or memo entry";
    case XBASE_ERR_INDEX:
        return "index file error";
    case XBASE_ERR_EXPR:
        return "expression does not parse";
    case XBASE_ERR_EXPR_TYPE:
        return "expression operand of the wrong type";
    case XBASE_ERR_EXPR_LIMIT:
        return "expression too long or too complex";
    case XBASE_ERR_FIELD:
        return "no such field or bad field definition";
    case XBASE_ERR_TAG:
        return "no such tag or bad tag definition";
    case XBASE_ERR_KEY_LENGTH:
        return "key too long for the index file";
    case XBASE_ERR_READ_ONLY:
        return "table is open read-only";
    case XBASE_ERR_LOCK:
        return "lock failed";
    case XBASE_ERR_MEMORY:
        return "out of memory";
    case XBASE_ERR_RECORD:
        return "record number out of range";
    case XBASE_ERR_ARGUMENT:
        return "bad argument";
    case XBASE_ERR_EXCLUSIVE:
        return "table is open exclusively elsewhere";
    case XBASE_UNIQUE:
        return "unique key already present";
    case XBASE_LOCKED:
        return "locked by another user";
    case XBASE_NO_TAG:
        return "no tag selected";
    // Codes without a case, such as XBASE_EOF, give an empty string, not null.
    default:
        return "";
    }
}
