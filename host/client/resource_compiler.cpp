/* Loading mkresdlm, running compiles through apxSourcer_compile, and the
 * database printout through the module's walks (program functions
 * registered with the stand-in host). */
#include "resource_compiler.h"

#include <cstdio>
#include <memory>

namespace host {

namespace {

// Turns an argument vector into a compile by the loaded module and gathers its messages, plus an
// optional text listing of the database, into one command result. Loading binds the module's
// exports into member pointers, and compiling, describing and destroying all call through them, so
// a successful load must come first. The database is the module's own, so it has to be destroyed
// while the module is still loaded. A command therefore loads, compiles, copies the messages,
// describes if asked, destroys the database, and unloads when the local compiler object goes out
// of scope.
template <typename Fn>
bool bind(const LoadedModule &module, const char *name, Fn &slot) {
    slot = reinterpret_cast<Fn>(moduleSymbol(module, name));
    return slot != nullptr;
}

// A null text prints as (none) without quotes, which keeps it distinct from an empty text, printed
// as "". Quotes inside the text are not escaped.
std::string quoted(const char *text) { return text ? "\"" + std::string(text) + "\"" : "(none)"; }

// Appends one line for the field, then recurses into its children one level deeper, so parents
// precede children. At depth 1, a header with two children whose first is the short 7 gives "
// field {2}" followed by "    field 7".
void describeField(const SourcerField &field, int depth, std::string &out) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    uint32_t type = (field.flags & SOURCER_VALUE_TYPE_MASK) >> SOURCER_VALUE_TYPE_SHIFT;
    char value[64];
    switch (type) {
    case SOURCER_VALUE_HEADER:
        std::snprintf(value, sizeof value, "{%u}", field.children.count);
        break;
    // The text is not formatted here because it could exceed the 64-byte cell; it is added to the
    // line at full length below.
    case SOURCER_VALUE_STRING:
        value[0] = '\0';
        break;
    case SOURCER_VALUE_SHORT:
        std::snprintf(value, sizeof value, "%d", field.value.shortValue);
        break;
    case SOURCER_VALUE_UNSIGNED_SHORT:
        std::snprintf(value, sizeof value, "%u", field.value.unsignedShortValue);
        break;
    case SOURCER_VALUE_LONG:
        std::snprintf(value, sizeof value, "%ld", static_cast<long>(field.value.longValue));
        break;
    case SOURCER_VALUE_UNSIGNED_LONG:
        std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(field.value.unsignedLongValue));
        break;
    case SOURCER_VALUE_DOUBLE:
        std::snprintf(value, sizeof value, "%g", field.value.doubleValue);
        break;
    case SOURCER_VALUE_CHAR:
        std::snprintf(value, sizeof value, "%u", field.value.charValue);
        break;
    default:
        std::snprintf(value, sizeof value, "type %u", type);
        break;
    }
    line += "field ";
    line += type == SOURCER_VALUE_STRING ? quoted(field.value.string) : value;
    if (field.macroName)
        line += " macro " + std::string(field.macroName) + " kind " + std::to_string(field.kind);
    out += line + "\n";
    // The test on items keeps a field with a count but no child array from being dereferenced.
    for (uint32_t k = 0; k < field.children.count && field.children.items; ++k)
        describeField(field.children.items[k], depth + 1, out);
}

} // namespace

ResourceCompiler::~ResourceCompiler() { unload(); }

// Any module loaded earlier is dropped first, so one object can load repeatedly. Binding stops at
// the first missing export, and the module's initialize runs only once every export is bound.
bool ResourceCompiler::load(const std::string &modulePath, std::string &error) {
    unload();
    if (!loadModule(modulePath, module_, error)) return false;
    DlmInitializeFunction initialize = nullptr;
    if (!bind(module_, "initialize", initialize) || !bind(module_, "apxSourcer_compile", compile_) ||
        !bind(module_, "apxSourcer_destroyDataBase", destroy_) ||
        !bind(module_, "dlmprint_getBufferPtr", buffer_) || !bind(module_, "dlmprint_init", resetBuffer_) ||
        !bind(module_, "apxSourcer_getFileName", fileName_) ||
        !bind(module_, "apxSourcer_traverseMacros", traverseMacros_) ||
        !bind(module_, "apxSourcer_traverseRscRecs", traverseRscRecs_)) {
        error = "a compiler export is missing in " + modulePath;
        unload();
        return false;
    }
    initialize(nullptr, nullptr, module_.handle);
    return true;
}

// Clearing the module record makes loaded() false and a second call harmless. The bound pointers
// are not reset, so none of the methods that call through them may be used until another load
// succeeds.
void ResourceCompiler::unload() {
    if (module_.handle) unloadModule(module_);
    module_ = LoadedModule{};
}

ResourceCompiler::Compile ResourceCompiler::compile(const std::vector<std::string> &words) {
    std::vector<std::string> texts;
    texts.reserve(words.size() + 1);
    texts.emplace_back("mkres");
    texts.insert(texts.end(), words.begin(), words.end());
    std::vector<char *> vector;
    // Pointers are taken only after texts has its final size, since a reallocation would move the
    // strings. The module gets writable copies, not the caller's words.
    for (std::string &text : texts) vector.push_back(text.data());
    vector.push_back(nullptr);
    Compile result;
    // The count leaves out the closing null: one word gives a count of 2 and three vector entries.
    result.status = compile_(&result.db, static_cast<int>(texts.size()), vector.data());
    const char *messages = buffer_();
    // Copied at once, so the result stays valid after the module's buffer is released; a null
    // buffer leaves the messages empty.
    if (messages) result.messages = messages;
    return result;
}

void ResourceCompiler::destroy(SourcerDb *db) {
    if (db) destroy_(db);
}

void ResourceCompiler::resetMessages() { resetBuffer_(); }

std::string ResourceCompiler::describe(SourcerDb *db) {
    std::string out;
    if (!db) return out;
    // File indexes run from 0 until the module returns a null name.
    for (int32_t k = 0;; ++k) {
        const char *name = fileName_(db, k);
        if (!name) break;
        out += "file " + std::to_string(k) + " " + name + "\n";
    }
    // The callback appends to the local out by reference, so it must be unregistered before this
    // method returns.
    ProgramFunctionRef macro =
        registerProgramFunction(2, [&out](ApplicationDescriptor, const ProgramArguments &a) {
            auto *m = static_cast<const SourcerMacro *>(a.pointer(0));
            out += "macro " + std::string(m->name ? m->name : "") + " file " + std::to_string(m->fileIndex) +
                   " line " + std::to_string(m->line) + " uses " + std::to_string(m->useCount) + " value " +
                   quoted(m->value) + (m->flags ? " flags " + std::to_string(m->flags) : std::string()) +
                   "\n";
            return 0;
        });
    ProgramFunctionRef resource =
        registerProgramFunction(2, [&out](ApplicationDescriptor, const ProgramArguments &a) {
            auto *r = static_cast<const SourcerRscRec *>(a.pointer(0));
            out += "resource type " + std::to_string(r->type) + " id " + std::to_string(r->rscId) +
                   " alias " + quoted(r->alias) + " lines " + std::to_string(r->startLine) + "-" +
                   std::to_string(r->endLine) +
                   (r->macroName ? " macro " + std::string(r->macroName) + " kind " + std::to_string(r->kind)
                                 : std::string()) +
                   "\n";
            for (uint32_t k = 0; k < r->fields.count && r->fields.items; ++k)
                describeField(r->fields.items[k], 1, out);
            return 0;
        });
    traverseMacros_(db, macro, nullptr);
    traverseRscRecs_(db, resource, nullptr);
    unregisterProgramFunction(macro);
    unregisterProgramFunction(resource);
    return out;
}

namespace {

CommandOutput run(const std::string &modulePath, const std::vector<std::string> &words, bool describe) {
    CommandOutput output;
    ResourceCompiler compiler;
    std::string error;
    if (!compiler.load(modulePath, error)) {
        output.err = "tessa: " + error + "\n";
        output.status = 2;
        return output;
    }
    ResourceCompiler::Compile compile = compiler.compile(words);
    output.out = compile.messages;
    compiler.resetMessages(); // the module keeps the buffer until the next compile
    // The messages already copied into out are still returned beside the error text.
    if (compile.status < 0) {
        output.err = "tessa: no sourcer database could be made (" + std::to_string(compile.status) + ")\n";
        output.status = 2;
        return output;
    }
    if (describe) output.out += compiler.describe(compile.db);
    compiler.destroy(compile.db);
    // A positive compile status, say 3, becomes exit status 1, and its database is still described
    // and destroyed above.
    output.status = compile.status == 0 ? 0 : 1;
    return output;
}

} // namespace

CommandOutput runMkres(const std::string &modulePath, const std::vector<std::string> &words) {
    return run(modulePath, words, false);
}

CommandOutput runSourcer(const std::string &modulePath, const std::vector<std::string> &words) {
    return run(modulePath, words, true);
}

} // namespace host
