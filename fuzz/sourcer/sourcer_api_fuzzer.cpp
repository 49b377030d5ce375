// Fuzz target: any bytes decoded into a sequence of sourcer API calls on
// one database ordered by name (and index databases over it), checked
// against a small model. Each operation is one byte, followed by the bytes
// of its arguments (names and aliases from small tables, so that equal
// names and keys occur). Operations: add a macro; find the n-th macro of a
// name; delete a stored macro; begin a record; add a header field, a data
// field, finish a level; add the record; re-add a stored record under
// another id; find and delete records; walk macros and records (stopping
// at a chosen visit); make and destroy an index; strings from the pool and
// back (foreign ones too); the next host or module-heap request failing.
//
// Checks: nothing crashes; every result is a documented one; macros of one
// name come out newest first, records by key are there exactly when the
// model has them with the fields counted; walks visit as many records as
// the model holds; after destroy the host ledger and the module's heap are
// back where they started.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "apx_sourcer.h"
#include "host_control.h"
#include "support/runtime_heap.h"

namespace {

const char *const kNames[] = {"A", "B", "AB", "WIDTH", "width", "a_rather_long_macro_name"};
const char *const kAliases[] = {"", "x", "y", "dialog"};

struct Input {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
};

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "model mismatch: %s\n", what);
    std::abort();
}
void check(bool condition, const char *what) {
    if (!condition) fail(what);
}

using RecordKey = std::tuple<uint32_t, uint32_t, std::string>;

struct Model {
    // Per name, the stored macros oldest first.
    std::map<std::string, std::vector<SourcerMacro *>> macros;
    std::map<RecordKey, uint32_t> records; // key -> top-level field count
    size_t macroCount() const {
        size_t count = 0;
        for (const auto &entry : macros) count += entry.second.size();
        return count;
    }
};

struct Session {
    SourcerDb *db = nullptr;
    SourcerDb *index = nullptr;
    Model model;
    bool recordOpen = false;
    uint32_t type = 0, id = 0;
    std::string alias;
    uint32_t topFields = 0;
    int depth = 0;
    std::vector<SourcerRscRec *> stored;
    std::vector<char *> strings;
    bool failureArmed = false; // a failing request may make the next result an out-of-memory one
};

int countVisit(ApplicationDescriptor, const host::ProgramArguments &arguments) {
    auto *counts = static_cast<int *>(arguments.pointer(1));
    return ++counts[0] == counts[1] ? 7 : 0;
}

ProgramFunctionRef walkFunction() {
    static ProgramFunctionRef token = host::registerProgramFunction(2, countVisit);
    return token;
}

// Macros an index holds: one per position (line and name; all are in file 0).
size_t distinctPositions(const Model &model) {
    std::map<std::pair<uint32_t, std::string>, int> positions;
    for (const auto &entry : model.macros)
        for (const SourcerMacro *macro : entry.second) positions[{macro->line, entry.first}] = 1;
    return positions.size();
}

void walkAndCount(Session &s, Input &in, SourcerDb *db, bool macros) {
    int stopAt = in.byte() % 8; // 0: never
    int counts[2] = {0, stopAt};
    int result = macros ? apxSourcer_traverseMacros(db, walkFunction(), counts)
                        : apxSourcer_traverseRscRecs(db, walkFunction(), counts);
    size_t held = !macros         ? s.model.records.size()
                  : db == s.index ? distinctPositions(s.model)
                                  : s.model.macroCount();
    if (stopAt > 0 && static_cast<size_t>(stopAt) <= held) {
        check(result == 7 && counts[0] == stopAt, "a walk stopped at its visit");
    } else {
        check(result == 0 && static_cast<size_t>(counts[0]) == held, "a walk visits every record");
    }
}

void addMacro(Session &s, Input &in) {
    const char *name = kNames[in.byte() % 6];
    std::string value(in.byte() % 12, 'v');
    SourcerMacro macro{};
    macro.name = const_cast<char *>(name);
    macro.value = value.empty() ? nullptr : value.data();
    macro.line = in.byte();
    SourcerMacro *stored = nullptr;
    int result = apxSourcer_addMacro(&stored, s.db, &macro);
    if (result == -1 && s.failureArmed) return;
    check(result == 0 && stored, "addMacro");
    check(std::strcmp(stored->value, value.c_str()) == 0, "a macro's value");
    s.model.macros[name].push_back(stored);
}

void findMacro(Session &s, Input &in) {
    const char *name = kNames[in.byte() % 6];
    int32_t n = in.byte() % 5;
    SourcerMacro *found = apxSourcer_findMacro(s.db, name, n);
    const std::vector<SourcerMacro *> &held = s.model.macros[name];
    if (n < 1 || static_cast<size_t>(n) > held.size())
        check(found == nullptr, "findMacro past the equal names");
    else
        check(found == held[held.size() - n], "findMacro newest first");
}

void deleteMacro(Session &s, Input &in) {
    std::vector<SourcerMacro *> &held = s.model.macros[kNames[in.byte() % 6]];
    if (held.empty()) return;
    size_t which = in.byte() % held.size();
    apxSourcer_deleteMacro(s.db, held[which]);
    held.erase(held.begin() + static_cast<ptrdiff_t>(which));
}

void beginRecord(Session &s, Input &in) {
    s.type = in.byte() % 3;
    s.id = in.byte() % 4;
    s.alias = kAliases[in.byte() % 4];
    int result =
        apxSourcer_initRscRec(nullptr, s.db, s.type, s.id, s.alias.c_str(), in.byte(), "A", in.byte() & 1);
    s.recordOpen = result == 0;
    s.topFields = 0;
    s.depth = 0;
    if (result == APX_NO_MEMORY && s.failureArmed) {
        // The current record was cleared: its key is all zero.
        s.type = s.id = 0;
        s.alias.clear();
        return;
    }
    check(result == 0, "initRscRec");
}

void addField(Session &s, Input &in, bool header) {
    SourcerField *field;
    if (header) {
        field = apxSourcer_addHeaderField(s.db, nullptr);
    } else {
        int32_t value = static_cast<int8_t>(in.byte());
        uint8_t bytes[8] = {};
        std::memcpy(bytes, &value, sizeof value); // wide enough for a double
        uint32_t type = in.byte() % 12;
        const void *address =
            type == SOURCER_VALUE_STRING ? static_cast<const void *>(kNames[value & 3]) : bytes;
        field = apxSourcer_addDataField(s.db, 0, type, address, value & 1 ? "B" : nullptr, 0, nullptr);
    }
    if (!s.recordOpen) {
        check(field == nullptr, "a field without a record");
        return;
    }
    if (!field) {
        check(s.failureArmed, "a field without a failing request");
        return;
    }
    if (s.depth == 0) ++s.topFields;
    if (header) ++s.depth;
}

void finishLevel(Session &s) {
    check(apxSourcer_finishHeaderField(s.db) == 0, "finishHeaderField");
    if (s.depth > 0) --s.depth;
}

void addRecord(Session &s, Input &in) {
    SourcerRscRec *stored = nullptr;
    int result = apxSourcer_addRscRecToDb(&stored, s.db, in.byte());
    RecordKey key{s.type, s.id, s.alias};
    bool present = s.model.records.count(key) > 0;
    if (result == -1 && s.failureArmed) return;
    if (present) {
        check(result == -2 && !stored, "a second record of one key");
        return; // the current record keeps its fields
    }
    check(result == 0 && stored, "addRscRecToDb");
    check(stored->fields.count == s.topFields, "the record's field count");
    s.model.records[key] = s.topFields;
    s.stored.push_back(stored);
    s.depth = 0;
    s.topFields = 0; // the tree's copy took the fields over
}

void reAddRecord(Session &s, Input &in) {
    if (s.stored.empty()) return;
    SourcerRscRec copy = *s.stored[in.byte() % s.stored.size()];
    copy.rscId = 10 + in.byte() % 3;
    RecordKey key{copy.type, copy.rscId, copy.alias ? copy.alias : ""};
    SourcerRscRec *stored = nullptr;
    int result = apxSourcer_reAddRscRec(&stored, s.db, &copy);
    if (result == -1 && s.failureArmed) return;
    if (s.model.records.count(key)) {
        check(result == -2, "re-adding a present key");
    } else {
        check(result == 0 && stored, "reAddRscRec");
        s.model.records[key] = copy.fields.count;
        s.stored.push_back(stored);
    }
}

void findOrDeleteRecord(Session &s, Input &in, bool remove) {
    RecordKey key{in.byte() % 3, in.byte() % 4, kAliases[in.byte() % 4]};
    auto held = s.model.records.find(key);
    SourcerRscRec *found =
        apxSourcer_findRscRec(s.db, std::get<0>(key), std::get<1>(key), std::get<2>(key).c_str());
    check((found != nullptr) == (held != s.model.records.end()), "findRscRec");
    if (found) check(found->fields.count == held->second, "a found record's field count");
    if (!remove || !found) return;
    SourcerRscRec copy = *found;
    check(apxSourcer_deleteRscRec(s.db, &copy) == nullptr, "deleteRscRec of an owned copy");
    for (auto it = s.stored.begin(); it != s.stored.end(); ++it)
        if (*it == found) {
            s.stored.erase(it);
            break;
        }
    s.model.records.erase(held);
}

void makeIndex(Session &s, Input &in) {
    apxSourcer_destroyDataBase(s.index);
    s.index = nullptr;
    int result = apxSourcer_createDataBaseIndex(&s.index, s.db, 1, 1, 1);
    if (result == APX_NO_MEMORY && s.failureArmed) return;
    check(result == 0 && s.index, "createDataBaseIndex");
    walkAndCount(s, in, s.index, in.byte() & 1);
}

void strings(Session &s, Input &in) {
    uint8_t choice = in.byte();
    if (choice % 3 == 0 || s.strings.empty()) {
        size_t size = choice % 2 ? in.byte() : in.byte() * 64;
        char *piece = apxSourcer_allocString(s.db, static_cast<uint32_t>(size));
        if (!piece) {
            check(s.failureArmed, "allocString without a failing request");
            return;
        }
        for (size_t i = 0; i < size; ++i) check(piece[i] == 0, "a zero-filled string");
        if (size) piece[0] = 'x';
        s.strings.push_back(piece);
    } else if (choice % 3 == 1) {
        size_t which = in.byte() % s.strings.size();
        apxSourcer_deleteString(s.db, s.strings[which]);
        s.strings.erase(s.strings.begin() + static_cast<ptrdiff_t>(which));
    } else {
        char foreign[8] = "outside";
        apxSourcer_deleteString(s.db, foreign);
        check(std::strcmp(foreign, "outside") == 0, "a foreign string left alone");
    }
}

void armFailure(Session &s, Input &in) {
    uint8_t choice = in.byte();
    unsigned long nth = 1 + choice % 4;
    if (choice & 0x80)
        rescomp::failRuntimeAllocationAfter(nth);
    else
        host::failAllocationAfter(nth);
    s.failureArmed = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    host::failAllocationAfter(0);
    rescomp::failRuntimeAllocationAfter(0);
    size_t ledgerBefore = host::liveBlockCount();
    size_t heapBefore = rescomp::liveRuntimeBlocks();
    Session s;
    if (apxSourcer_initDataBase(&s.db) != 0) fail("initDataBase");
    Input in{data, size};
    for (int steps = 0; !in.empty() && steps < 400; ++steps) {
        uint8_t op = in.byte() % 16;
        bool armedBefore = s.failureArmed;
        switch (op) {
        case 0:
            addMacro(s, in);
            break;
        case 1:
            findMacro(s, in);
            break;
        case 2:
            deleteMacro(s, in);
            break;
        case 3:
            beginRecord(s, in);
            break;
        case 4:
            addField(s, in, true);
            break;
        case 5:
        case 6:
            addField(s, in, false);
            break;
        case 7:
            finishLevel(s);
            break;
        case 8:
            addRecord(s, in);
            break;
        case 9:
            reAddRecord(s, in);
            break;
        case 10:
            findOrDeleteRecord(s, in, in.byte() & 1);
            break;
        case 11:
            walkAndCount(s, in, s.db, in.byte() & 1);
            break;
        case 12:
            makeIndex(s, in);
            break;
        case 13:
            strings(s, in);
            break;
        case 14:
            armFailure(s, in);
            break;
        default:
            apxSourcer_destroyDataBase(s.index);
            s.index = nullptr;
            break;
        }
        // A failure stays armed for the operation that follows its arming.
        if (armedBefore && op != 14) {
            host::failAllocationAfter(0);
            rescomp::failRuntimeAllocationAfter(0);
            s.failureArmed = false;
        }
    }
    host::failAllocationAfter(0);
    rescomp::failRuntimeAllocationAfter(0);
    apxSourcer_destroyDataBase(s.index);
    apxSourcer_destroyDataBase(s.db);
    dlmprint_init();
    check(host::liveBlockCount() == ledgerBefore, "host blocks left behind");
    check(rescomp::liveRuntimeBlocks() == heapBefore, "module heap blocks left behind");
    return 0;
}
