/* The compile driver: the order of a compile, the command line and its
 * usage text, the input file, the refusals that keep the input from being
 * overwritten, the finish and the clean-up. The places where the header
 * generator and statement loop set up, run and release their state are
 * marked "Layer:" in the order the compile calls them. */
#include "driver/compile_driver.h"

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "base/compile_exit.h"
#include "base/compile_input.h"
#include "base/compile_output.h"
#include "base/compile_pools.h"
#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "data/data_props.h"
#include "data/name_table.h"
#include "driver/arg_vectors.h"
#include "driver/file_names.h"
#include "header/command_header.h"
#include "lex/macros.h"
#include "lex/preprocessor.h"
#include "lex/tokenizer.h"
#include "parse/parse_lifecycle.h"
#include "pragma/pragmas.h"
#include "rsc/rsc_writer.h"
#include "sourcer/compile_hooks.h"
#include "sourcer/sourcer_api.h"
#include "stmt/resource_statements.h"
#include "support/dump_stream.h"
#include "support/file_open.h"
#include "support/library_reports.h"
#include "support/message_buffer.h"

namespace rescomp {

const char kCompilerBanner[] = "05.05.01.57 ";

namespace {

const char *const kUsageLines[] = {
    "\nusage: mkres [-flags] file\n\n",
    "-c                Suppress generation of \"root\" level CMD_ macros when\n",
    "\t    \t   subcommands are required (REQ in command tables).\n",
    "\t    \t   This only applies when the \"-h\" option is specified.\n",
    "-d<name>=<value>  Define a flag for the preprocessor.\n",
    "-f                Specify resource file format:\n",
    "                  Examples: -fclipper, -fhp700, -fmac, -fpc, -fsparc\n",
    "                            -f4x specifies V4 compatibility\n",
    "-h                Directs the compiler to generate a header\n",
    "                  file from the first command table in the\n",
    "                  resource file.\n",
    "-ho<filename>     Same as \"-h\" except \"-ho\" generates\n",
    "                  a header file called <filename>.\n",
    "-idir             Search this directory for included files.\n",
    "-ofile            Set name of output file.\n",
    "-p                Display preprocessed output.\n",
    "-pi               Trace #include statements.\n",
    "-r                Generate a data definition resource for each\n",
    "                  resourceclass. Normally, data definitions are\n",
    "                  only generated when resources are declared.\n",
    "-t                Search this directory for #pragma Translate resource.\n",
    "-v                Verbose: show progress of compiler.\n",
};

// State of the compile under way (released by compile_cleanup).
char **expandedArgs = nullptr;
int expandedCount = 0;

// The words of the argument vector as compile_parseArguments walks them.
struct ArgumentWalk {
    int count;
    char **words;
    int next; // the word after the current one
};

// The value of a switch that takes one: the rest of the word, or when it
// is empty the next word (consumed); null when there is none or it is "".
const char *switchValue(ArgumentWalk &walk, const char *rest) {
    if (*rest) return rest;
    if (walk.next >= walk.count) return nullptr;
    const char *value = walk.words[walk.next++];
    return *value ? value : nullptr;
}

[[noreturn]] void usageError(const char *format, const char *text) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    messageBufferAppend(format, text);
#pragma GCC diagnostic pop
    compile_usage();
}

void addDirectory(int &count, const char **directories, const char *directory, char letter) {
    if (count == COMPILE_MAX_DIRECTORIES) {
        messageBufferAppend("Too many directories for -%c (at most %d).\n", letter, COMPILE_MAX_DIRECTORIES);
        compile_usage();
    }
    directories[count++] = directory;
}

void parseSwitch(ArgumentWalk &walk, const char *word) {
    char letter = word[1];
    const char *rest = letter ? word + 2 : word + 1;
    CompileSettings &s = compileSettings;
    switch (letter) {
    case 'c':
        s.rootCommandMacros = false;
        return;
    case 'd':
        if (!*rest) compile_usage();
        pp_defineFromSwitch(rest);
        return;
    case 'f':
        // The row that begins with rest (an empty rest selects the first
        // row, 4x); none keeps the platform the compile had.
        if (nameTable_dispatch(dataFormat_platformTable, rest, std::strlen(rest)) != 0)
            messageBufferAppend("Unknown platform %s\n", rest);
        return;
    case 'h':
        s.generateHeader = true;
        if (*rest == 'o') {
            s.headerName = switchValue(walk, rest + 1);
            if (!s.headerName) usageError("%s", "Expected name of header file after -ho.\n");
        }
        return;
    case 'i':
    case 't': {
        const char *directory = switchValue(walk, rest);
        if (!directory)
            usageError("%s", letter == 'i' ? "Expected name of include directory after -i.\n"
                                           : "Expected name of translation directory after -t.\n");
        if (letter == 'i')
            addDirectory(s.includeDirCount, s.includeDirs, directory, 'i');
        else
            addDirectory(s.translationDirCount, s.translationDirs, directory, 't');
        return;
    }
    case 'o':
        s.writeOutput = true;
        s.outputName = switchValue(walk, rest);
        if (!s.outputName) usageError("%s", "Expected name of output resource file after -o.\n");
        return;
    case 'p':
        if (*rest == 'i') {
            s.includeTrace = true;
            s.echoCount = 0;
        } else {
            ++s.echoCount;
        }
        return;
    case 'r':
        s.dataDefAtEachClass = true;
        return;
    case 's':
    case 'w':
        return;
    case 'v':
        ++s.verboseCount;
        return;
    case 'z':
        if (*rest == 'i') {
            s.includeAgain = true;
            return;
        }
        if (*rest == 's') {
            s.dataDefsAsText = true;
            return;
        }
        break;
    default:
        break;
    }
    // A lone '-' has no letter to name: the message stays without one.
    if (letter)
        messageBufferAppend("Unknown switch %c\n", letter);
    else
        messageBufferAppend("%s", "Unknown switch \n");
    compile_usage();
}

bool beginsAName(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '\\' || c == ':' || c == '.';
}

// True when both names are existing files that are one file.
bool sameFile(const struct stat &a, const char *name) {
    std::string real;
    struct stat b;
    return file_resolveExisting(name, real) && ::stat(real.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Names that will be one file once written (names match without regard
// to case on the target).
bool sameResolvedName(const char *a, const char *b) {
    std::string realA, realB;
    return file_resolveForWrite(a, realA) && file_resolveForWrite(b, realB) &&
           ::strcasecmp(realA.c_str(), realB.c_str()) == 0;
}

// The header name of this compile: -ho's, else the input name with ".h".
std::string headerName() {
    if (compileSettings.headerName) return compileSettings.headerName;
    std::string name = compileSettings.inputName;
    name.resize(
        static_cast<size_t>(fname_findExtension(compileSettings.inputName) - compileSettings.inputName));
    return name + ".h";
}

// Refuses an output or header name that would overwrite the input (or the
// header the output), before anything is opened for writing.
void refuseOverwritingNames() {
    if (!compileSettings.writeOutput) return;
    struct stat input;
    if (::fstat(fileno(compile_inputFile()), &input) != 0) return;
    if (sameFile(input, compileSettings.outputName)) {
        messageBufferAppend("Output file must not be the input file (%s).\n", compileSettings.outputName);
        compile_exit(1);
    }
    if (!compileSettings.generateHeader) return;
    std::string header = headerName();
    struct stat output;
    std::string realOutput;
    bool outputExists = file_resolveExisting(compileSettings.outputName, realOutput) &&
                        ::stat(realOutput.c_str(), &output) == 0;
    if (sameFile(input, header.c_str()) || (outputExists && sameFile(output, header.c_str())) ||
        sameResolvedName(header.c_str(), compileSettings.outputName)) {
        messageBufferAppend("Header file must not be the input or output file (%s).\n", header.c_str());
        compile_exit(1);
    }
}

// A directory opens for reading here, but not on the target: it is refused
// like any input that does not open.
void openInput() {
    FILE *input = file_open(compileSettings.inputName, "r");
    struct stat opened;
    if (input && ::fstat(fileno(input), &opened) == 0 && S_ISDIR(opened.st_mode)) {
        std::fclose(input);
        input = nullptr;
    }
    if (!input) {
        messageBufferAppend("%s: can't open\n", compileSettings.inputName);
        compile_exit(1);
    }
    compile_holdInput(input);
    pp_setMainInput(input, compileSettings.inputName);
}

int compileSteps(SourcerDb **db, int argc, char **argv) {
    // 2. A fresh message buffer and database.
    messageBufferReset();
    int created = sourcer::initDataBaseWithDupFlag(db, 0);
    if (created != 0) return created;
    // 3. Every setting back at its default.
    compile_resetSettings();
    diag_resetForCompile();
    library_setReporters(diag_error, compile_fatalForLibrary);
    pragma_resetForCompile();
    dataFormat_resetForCompile();
    // Layer: the command-table class list is reset here.
    // 4. The argument vector.
    expandedArgs = args_expand("RSC_COMP", argc, argv, &expandedCount);
    if (!expandedArgs) compile_exit(1);
    // 5. Pools, lexer, preprocessor, platform.
    compile_initPools();
    lex_init();
    pp_init();
    parse_init();
    // "native": its first two letters pick its row, as the driver always has.
    nameTable_dispatch(dataFormat_platformTable, "native", 2);
    // 6. The command line.
    compile_parseArguments(expandedCount, expandedArgs);
    // 7. The banner.
    if (compileSettings.verboseCount != 0) messageBufferAppend("%s\n", kCompilerBanner);
    // 8. The input.
    openInput();
    refuseOverwritingNames();
    // 9.
    compile_run();
}

} // namespace

void compile_usage() {
    for (const char *line : kUsageLines) messageBufferAppend("%s", line);
    compile_exit(1);
}

void compile_parseArguments(int argc, char **argv) {
    ArgumentWalk walk{argc, argv, 1};
    const char *firstInput = nullptr;
    while (walk.next < walk.count) {
        const char *word = walk.words[walk.next++];
        if (word[0] == '-') {
            parseSwitch(walk, word);
            continue;
        }
        if (!beginsAName(word[0])) usageError("%s not recognized.\n", word);
        if (!firstInput && std::strcmp(word, "USER") == 0) continue;
        if (firstInput) {
            messageBufferAppend("%s\n1st file -> (%s)\nextraneous file -> (%s)\n",
                                "more than one input file not supported.", firstInput, word);
            compile_usage();
        }
        firstInput = word;
        compile_setInputFile(word);
    }
    if (!firstInput) usageError("%s", "An input file name must be specified.\n");
}

void compile_setInputFile(const char *name) {
    if (fname_setDefaultExtension(compileSettings.inputName, sizeof compileSettings.inputName, name, nullptr,
                                  ".r") != 0) {
        messageBufferAppend("%s: file name too long\n", name);
        compile_exit(1);
    }
    sourcer::sourcer_addInputFile(compileSettings.inputName);
}

void compile_run() {
    // The format in force now (-f or native) fixes the file's layout.
    int32_t format = dataFormat_currentFormat();
    rscTypes_createTable(format);
    if (compileSettings.writeOutput) {
        int32_t props[sizeof(DataProps) / sizeof(int32_t)] = {};
        static_assert(sizeof props == sizeof(DataProps));
        if (const DataProps *rowProps = dataFormat_propsOf(format))
            std::memcpy(props, rowProps, sizeof props);
        compile_openOutputFile(format, props);
    }
    pp_defineMacro("resource", nullptr, "(1)");
    lex_beginParse();
    // The statement loop, to the end of the input.
    rscCompile_compileFile();
    compile_finish();
}

void compile_finish() {
    if (compileSettings.writeOutput && compile_outputStream()) {
        rscTypes_writeDirectory();
        dumpstream_flush(compile_outputStream());
        DumpStream *output = compile_outputStream();
        compile_rewriteHeader(output ? output->file : nullptr);
        compile_closeOutput();
        if (!rscTypes_layoutIsFormat0()) rscTypes_flushAliases(compileSettings.outputName);
        if (diagState.errorsSeen) {
            compile_discardOutput();
        } else if (compileSettings.generateHeader) {
            std::string header = headerName();
            messageBufferAppend("   Generating header file (%s) ...", header.c_str());
            int generated = cmdHeader_generate(compileSettings.outputName, header.c_str());
            messageBufferAppend("%s", generated == 0 ? " done.\n" : " aborted.\n");
        }
    }
    compile_exit(diagState.errorsSeen ? 1 : 0);
}

void compile_cleanup() {
    compile_closeInput();
    compile_releaseBumpPool();
    compile_releaseElementPools();
    pp_cleanup();
    compile_releaseStringPool();
    rscTypes_freeTable();
    dumpstream_closeAll();
    compile_forgetOutput();
    sourcer::sourcer_resortMacros();
    lex_cleanup();
    parse_cleanup();
    // The argument vector's words are used up to here (names in the
    // settings point into it).
    args_freeList(args_allocationsOf(expandedArgs, expandedCount));
    expandedArgs = nullptr;
    expandedCount = 0;
    library_setReporters(nullptr, nullptr);
    diag_setPositionSource(nullptr, nullptr);
}

namespace {
// Every way into a compile (the export, the text entry of tests and fuzzers)
// ends through compile_exit, which runs this clean-up: installed at load.
[[maybe_unused]] const bool cleanupInstalled = (compile_setCleanup(compile_cleanup), true);
} // namespace

int compile_entry(SourcerDb **db, int argc, char **argv) {
    // 1. The return point: compile_exit comes back here with its status.
    return compile_returnPoint([&]() -> int {
        try {
            return compileSteps(db, argc, argv);
        } catch (const std::bad_alloc &) {
            compile_fatal("Insufficient memory");
        }
    });
}

} // namespace rescomp
