/* sourcer_bench: a sourcer database of 60,000 macros (6,000 names, each
 * defined ten times) and 60,000 resource records of 8 fields, built, every
 * record found, walked, indexed and destroyed through the loaded mkresdlm;
 * and the same work on std::multimap and std::map in the same run. Prints
 * the time of each phase on both sides and the module's time as a ratio of
 * the reference's, with the module's peak host-heap bytes and the resident
 * bytes each side added. Each side's results are checked (every lookup
 * finds its record, walks see every record) so the figures compare equal
 * work. */
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "apx_resource.h"
#include "apx_sourcer.h"
#include "host_control.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times the same five phases on two stores, the loaded module's database and standard containers,
// and prints them side by side. The names and aliases are prepared once in main, so both sides
// read identical input and making those strings stays out of the timings. Each side fills a
// Figures whose seconds follow the order of kPhases. A failed check on either side ends the
// process, so the table appears only when both sides passed. Records also index the names list, so
// kRecords must not exceed kNames * kDefinitions; here both are 60,000.
constexpr int kNames = 6000;
constexpr int kDefinitions = 10;
constexpr int kRecords = 60000;
constexpr int kFields = 8;
constexpr const char *kPhases[] = {"build", "find each", "walk", "index", "destroy"};
constexpr int kPhaseCount = 5;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The second number in /proc/self/statm is the resident size in pages, hence the multiplication by
// the page size. If the file cannot be opened or parsed the result is 0.
size_t residentBytes() {
    long pages = 0, resident = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "sourcer_bench: %s\n", what);
    std::exit(1);
}

// The modulo repeats the whole set of names in blocks: i = 1, 6001 and 12001 all give
// MACRO_NAME_1, and i / kNames tells which of the ten definitions i is.
std::string macroName(int i) { return "MACRO_NAME_" + std::to_string(i % kNames); }
// One record in three has an alias (alias0, alias3 and so on); the rest use an empty string, so
// lookups run both with and without one.
std::string alias(int i) { return i % 3 ? "" : "alias" + std::to_string(i); }

struct Figures {
    // Indexed like kPhases: 0 build, 1 find, 2 walk, 3 index, 4 destroy. A new phase needs an
    // entry there, a larger kPhaseCount and a timing on both sides.
    double seconds[kPhaseCount] = {};
    size_t peakHostBytes = 0;
    size_t residentAdded = 0;
};

// ---- The module -------------------------------------------------------------

struct Module {
    host::LoadedModule loaded;
    // Taking each pointer type from the declared prototype keeps the calls in step with the
    // header. decltype does not evaluate its operand, so naming the function here does not require
    // linking against it.
    decltype(&apxSourcer_initDataBase) initDataBase;
    decltype(&apxSourcer_addFile) addFile;
    decltype(&apxSourcer_addMacro) addMacro;
    decltype(&apxSourcer_findMacro) findMacro;
    decltype(&apxSourcer_traverseMacros) traverseMacros;
    decltype(&apxSourcer_initRscRec) initRscRec;
    decltype(&apxSourcer_addDataField) addDataField;
    decltype(&apxSourcer_addRscRecToDb) addRscRecToDb;
    decltype(&apxSourcer_findRscRec) findRscRec;
    decltype(&apxSourcer_traverseRscRecs) traverseRscRecs;
    decltype(&apxSourcer_createDataBaseIndex) createDataBaseIndex;
    decltype(&apxSourcer_destroyDataBase) destroyDataBase;
};

template <typename Function>
void bind(const Module &module, const char *name, Function &slot) {
    // The template deduces the slot's own pointer type, which is the type the symbol is cast to.
    // The name string and the slot must therefore belong to the same export, since the cast cannot
    // detect a mismatch.
    slot = reinterpret_cast<Function>(host::moduleSymbol(module.loaded, name));
    if (!slot) fail(name);
}

Module loadModule() {
    Module m;
    std::string error;
    if (!host::loadModule(std::string(TESSA_MODULE_DIR) + "/mkresdlm.so", m.loaded, error))
        fail(error.c_str());
    bind(m, "apxSourcer_initDataBase", m.initDataBase);
    bind(m, "apxSourcer_addFile", m.addFile);
    bind(m, "apxSourcer_addMacro", m.addMacro);
    bind(m, "apxSourcer_findMacro", m.findMacro);
    bind(m, "apxSourcer_traverseMacros", m.traverseMacros);
    bind(m, "apxSourcer_initRscRec", m.initRscRec);
    bind(m, "apxSourcer_addDataField", m.addDataField);
    bind(m, "apxSourcer_addRscRecToDb", m.addRscRecToDb);
    bind(m, "apxSourcer_findRscRec", m.findRscRec);
    bind(m, "apxSourcer_traverseRscRecs", m.traverseRscRecs);
    bind(m, "apxSourcer_createDataBaseIndex", m.createDataBaseIndex);
    bind(m, "apxSourcer_destroyDataBase", m.destroyDataBase);
    return m;
}

Figures runModule(const Module &m, const std::vector<std::string> &names,
                  const std::vector<std::string> &aliases) {
    Figures figures;
    size_t residentBefore = residentBytes();
    // Baseline for two later uses: the bytes the built database holds, and the check at the end
    // that destroying it returned every block.
    size_t hostBefore = host::liveBlockBytes();
    long visits = 0;
    // One counter serves both walks. The lambda holds visits by reference, so the function has to
    // be unregistered before this frame ends.
    ProgramFunctionRef count =
        host::registerProgramFunction(2, [&visits](ApplicationDescriptor, const host::ProgramArguments &) {
            ++visits;
            return 0;
        });

    Clock::time_point start = Clock::now();
    SourcerDb *db = nullptr;
    if (m.initDataBase(&db) != 0) fail("initDataBase");
    for (int f = 0; f < kDefinitions; ++f) m.addFile(db, ("file" + std::to_string(f) + ".h").c_str());
    for (int i = 0; i < kNames * kDefinitions; ++i) {
        // The braces zero every member that is not assigned below, so no macro carries over values
        // from the previous one.
        SourcerMacro macro{};
        macro.name = const_cast<char *>(names[i].c_str());
        // Files were added in the order 0 to 9, and this gives each block of 6,000 macros its own
        // file number: i = 6001 belongs to file 1.
        macro.fileIndex = static_cast<uint32_t>(i / kNames);
        macro.line = static_cast<uint32_t>(i);
        macro.value = const_cast<char *>("12345");
        if (m.addMacro(nullptr, db, &macro) != 0) fail("addMacro");
    }
    for (int i = 0; i < kRecords; ++i) {
        // The record is started here, then receives its fields, and enters the database only with
        // addRscRecToDb. The type cycles through seven values while the id is i itself, so no two
        // records share a key.
        m.initRscRec(nullptr, db, 0x52534300 + i % 7, static_cast<uint32_t>(i), aliases[i].c_str(),
                     static_cast<uint32_t>(i), names[i].c_str(), 0);
        // Unlike the calls that report success with 0, addDataField's result counts as a failure
        // when it is zero or null, hence the negation.
        for (int32_t field = 0; field < kFields; ++field)
            if (!m.addDataField(db, 0, SOURCER_VALUE_LONG, &field, nullptr, 0, nullptr)) fail("addDataField");
        if (m.addRscRecToDb(nullptr, db, static_cast<uint32_t>(i + 1)) != 0) fail("addRscRecToDb");
    }
    figures.seconds[0] = secondsSince(start);
    figures.peakHostBytes = host::liveBlockBytes() - hostBefore;

    start = Clock::now();
    for (int i = 0; i < kNames * kDefinitions; ++i) {
        // The last argument picks among equal names, counting from the newest as 1. Macro 6001 is
        // the second definition of its name, so it is asked for as 10 - 1 = 9, and the oldest,
        // such as macro 1, as 10. The line number, unique to each macro, proves that the right
        // definition came back.
        SourcerMacro *found = m.findMacro(db, names[i].c_str(), kDefinitions - i / kNames);
        if (!found || found->line != static_cast<uint32_t>(i)) fail("findMacro");
    }
    for (int i = 0; i < kRecords; ++i) {
        SourcerRscRec *found =
            m.findRscRec(db, 0x52534300 + i % 7, static_cast<uint32_t>(i), aliases[i].c_str());
        if (!found || found->fields.count != kFields) fail("findRscRec");
    }
    figures.seconds[1] = secondsSince(start);

    start = Clock::now();
    m.traverseMacros(db, count, nullptr);
    m.traverseRscRecs(db, count, nullptr);
    figures.seconds[2] = secondsSince(start);
    // Both walks together must make 60,000 + 60,000 = 120,000 visits; a skipped or repeated entry
    // changes the sum.
    if (visits != kNames * kDefinitions + kRecords) fail("walks");

    start = Clock::now();
    SourcerDb *index = nullptr;
    if (m.createDataBaseIndex(&index, db, 1, 1, 1) != 0) fail("createDataBaseIndex");
    // The index is destroyed inside its own phase, so the last phase times the main database
    // alone.
    m.destroyDataBase(index);
    figures.seconds[3] = secondsSince(start);
    figures.residentAdded = residentBytes() - residentBefore;

    start = Clock::now();
    m.destroyDataBase(db);
    figures.seconds[4] = secondsSince(start);
    host::unregisterProgramFunction(count);
    // This comes after both the index and the database are destroyed, so the live byte count has
    // to be back at its starting value.
    if (host::liveBlockBytes() != hostBefore) fail("host blocks left behind");
    return figures;
}

// ---- The reference ----------------------------------------------------------

struct ReferenceMacro {
    std::string name, value;
    uint32_t fileIndex, line, uses;
};
struct ReferenceField {
    uint32_t kind, flags;
    int64_t value;
};
struct ReferenceRecord {
    std::string alias, macro;
    uint32_t startLine, endLine;
    std::vector<ReferenceField> fields;
};

Figures runReference(const std::vector<std::string> &names, const std::vector<std::string> &aliases) {
    Figures figures;
    size_t residentBefore = residentBytes();
    long visits = 0;
    // The comma expression counts the visit and returns 0, like the module's callback. Going
    // through std::function keeps an indirect call per entry on this side too.
    std::function<int(const void *)> count = [&visits](const void *) { return ++visits, 0; };
    using MacroKey = std::pair<uint32_t, std::string>;
    using RecordKey = std::tuple<uint32_t, uint32_t, std::string>;
    // Allocated with new so that the destroy phase can time the two deletes at a chosen point
    // instead of at scope exit.
    auto *macros = new std::multimap<MacroKey, ReferenceMacro>;
    auto *records = new std::map<RecordKey, ReferenceRecord>;

    Clock::time_point start = Clock::now();
    for (int i = 0; i < kNames * kDefinitions; ++i) {
        uint32_t hash = 0;
        apxResource_generateHashValue(&hash, names[i].c_str(), 0);
        // The hash leads the key, so strings are compared only when hashes are equal. Hinting at
        // lower_bound puts the new entry in front of its equals, whereas a plain emplace would put
        // it behind them.
        MacroKey key{hash, names[i]};
        // Newest first among equal names, as the sourcer keeps them.
        macros->emplace_hint(macros->lower_bound(key), key,
                             ReferenceMacro{names[i], "12345", static_cast<uint32_t>(i / kNames),
                                            static_cast<uint32_t>(i), 1});
    }
    for (int i = 0; i < kRecords; ++i) {
        ReferenceRecord record{
            aliases[i], names[i], static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1), {}};
        for (int32_t field = 0; field < kFields; ++field) record.fields.push_back({0, 3u << 4, field});
        if (!records->emplace(RecordKey{0x52534300 + i % 7, i, aliases[i]}, std::move(record)).second)
            fail("reference insert");
    }
    figures.seconds[0] = secondsSince(start);

    start = Clock::now();
    for (int i = 0; i < kNames * kDefinitions; ++i) {
        uint32_t hash = 0;
        apxResource_generateHashValue(&hash, names[i].c_str(), 0);
        auto range = macros->equal_range(MacroKey{hash, names[i]});
        auto it = range.first;
        // Entries with equal keys run from newest to oldest, so the n-th needs n - 1 steps: macro
        // 54000 takes none and macro 0 takes nine. The end test stops the walk if definitions are
        // missing.
        for (int n = 1; n < kDefinitions - i / kNames && it != range.second; ++n) ++it;
        if (it == range.second || it->second.line != static_cast<uint32_t>(i)) fail("reference find");
    }
    for (int i = 0; i < kRecords; ++i) {
        auto it = records->find(RecordKey{0x52534300 + i % 7, i, aliases[i]});
        if (it == records->end() || it->second.fields.size() != kFields) fail("reference record find");
    }
    figures.seconds[1] = secondsSince(start);

    start = Clock::now();
    for (const auto &entry : *macros) count(&entry.second);
    for (const auto &entry : *records) count(&entry.second);
    figures.seconds[2] = secondsSince(start);
    if (visits != kNames * kDefinitions + kRecords) fail("reference walks");

    start = Clock::now();
    {
        // The inner scope destroys both index maps before the clock is read, so this phase covers
        // building and freeing them, as on the module's side.
        std::multimap<std::pair<uint32_t, uint32_t>, const ReferenceMacro *> byPosition;
        // The keys and values point into the two main containers. Nodes of std::map and
        // std::multimap do not move, so the pointers hold as long as no entry is erased.
        std::map<std::pair<uint32_t, const RecordKey *>, const ReferenceRecord *> byLine;
        for (const auto &entry : *macros)
            byPosition.emplace(std::make_pair(entry.second.fileIndex, entry.second.line), &entry.second);
        for (const auto &entry : *records)
            byLine.emplace(std::make_pair(entry.second.startLine, &entry.first), &entry.second);
        figures.residentAdded = residentBytes() - residentBefore;
    }
    figures.seconds[3] = secondsSince(start);

    start = Clock::now();
    delete macros;
    delete records;
    figures.seconds[4] = secondsSince(start);
    return figures;
}

} // namespace

int main() {
    Module module = loadModule();
    std::vector<std::string> names, aliases;
    for (int i = 0; i < kNames * kDefinitions; ++i) names.push_back(macroName(i));
    for (int i = 0; i < kRecords; ++i) aliases.push_back(alias(i));

    // Freed pages go back to the system after the reference, so that the
    // module's resident figure does not profit from them.
    Figures reference = runReference(names, aliases);
    ::malloc_trim(0);
    Figures sourcer = runModule(module, names, aliases);

    std::printf("sourcer database: %d macros (%d names), %d records of %d fields\n", kNames * kDefinitions,
                kNames, kRecords, kFields);
    std::printf("  %-10s %12s %12s %8s\n", "phase", "module s", "std s", "ratio");
    double moduleTotal = 0, referenceTotal = 0;
    for (int p = 0; p < kPhaseCount; ++p) {
        moduleTotal += sourcer.seconds[p];
        referenceTotal += reference.seconds[p];
        // A phase too short for the clock to register would give a zero divisor, so its ratio is
        // printed as 0.
        std::printf("  %-10s %12.4f %12.4f %8.2f\n", kPhases[p], sourcer.seconds[p], reference.seconds[p],
                    reference.seconds[p] > 0 ? sourcer.seconds[p] / reference.seconds[p] : 0.0);
    }
    std::printf("  %-10s %12.4f %12.4f %8.2f   (goal: 1.5 or less)\n", "total", moduleTotal, referenceTotal,
                moduleTotal / referenceTotal);
    std::printf("  module peak host-heap bytes: %zu\n", sourcer.peakHostBytes);
    std::printf("  resident bytes added: module %zu, reference %zu\n", sourcer.residentAdded,
                reference.residentAdded);
    return 0;
}
