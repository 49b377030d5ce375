#!/usr/bin/env python3
# Tests of tools/check_tree.py on small fixture trees built in a temporary folder.
# Run by ctest (check_tree_selftest) and by hand; they never read the real tree.

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)

import check_tree  # noqa: E402

HEAD = "// A fixture file of the tree check's tests, with its job said.\n"


class TreeTest(unittest.TestCase):
    """Builds a fixture tree per test and runs the check over it."""

    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.root = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def write(self, rel, body, head=HEAD):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(head + textwrap.dedent(body))

    def findings(self, rule=None):
        found = check_tree.check_tree(self.root)
        return [(path, line) for path, line, r, _ in found if rule is None or r == rule]

    def messages(self, rule):
        return [m for _, _, r, m in check_tree.check_tree(self.root) if r == rule]


class LayerTest(TreeTest):
    def test_lower_layers_and_own_folder_are_allowed(self):
        self.write("dbserver/entry/exports.cpp", """\
            #include "entry/dispatch.h"
            #include "requests/open.h"
            #include "sql/run/run.h"
            #include "linkage/query.h"
            #include "base/errors.h"
            """)
        self.write("dbserver/table/open.cpp", '#include "catalog/lookup.h"\n#include "access/keys.h"\n')
        self.write("dbserver/base/errors.cpp", '#include "base/errors.h"\n#include "errors.h"\n')
        self.assertEqual(self.findings("layers"), [])

    def test_higher_layer_is_a_finding(self):
        self.write("dbserver/table/open.cpp", '#include "catalog/lookup.h"\n#include "sql/run/run.h"\n')
        self.assertEqual(self.findings("layers"), [("dbserver/table/open.cpp", 3)])
        self.assertIn("table may not include sql", self.messages("layers")[0])

    def test_siblings_include_neither_each_other(self):
        self.write("dbserver/sql/run/query.cpp", '#include "linkage/link_query.h"\n')
        self.write("dbserver/linkage/link_query.cpp", '#include "sql/eval/eval.h"\n')
        self.assertEqual(self.findings("layers"),
                         [("dbserver/linkage/link_query.cpp", 2), ("dbserver/sql/run/query.cpp", 2)])
        self.assertTrue(all("sibling" in m for m in self.messages("layers")))

    def test_sql_sub_folders_are_ordered(self):
        self.write("dbserver/sql/run/run.cpp", """\
            #include "sql/run/cursor.h"
            #include "sql/index/walk.h"
            #include "sql/lex/lexer.h"
            """)
        self.write("dbserver/sql/lex/lexer.cpp", '#include "sql/parse/parser.h"\n#include "sql/lex/input.h"\n')
        self.write("dbserver/sql/check/types.cpp", '#include "sql/eval/value.h"\n')
        self.assertEqual(self.findings("layers"),
                         [("dbserver/sql/check/types.cpp", 2), ("dbserver/sql/lex/lexer.cpp", 2)])

    def test_unknown_folders_are_findings(self):
        self.write("dbserver/table/open.cpp", '#include "front/front_end.h"\n#include "sql/misc/x.h"\n')
        self.write("dbserver/front/front_end.cpp", '#include "base/errors.h"\n')
        self.assertEqual(self.findings("layers"), [("dbserver/front/front_end.cpp", 1),
                                                   ("dbserver/table/open.cpp", 2),
                                                   ("dbserver/table/open.cpp", 3)])

    def test_relative_includes_are_resolved(self):
        self.write("dbserver/catalog/lookup.cpp", '#include "../table/open.h"\n#include "./lookup.h"\n')
        self.assertEqual(self.findings("layers"), [("dbserver/catalog/lookup.cpp", 2)])

    def test_other_roots_system_headers_comments_and_tests_are_not_layer_includes(self):
        self.write("dbserver/base/values.cpp", """\
            #include <vector>
            #include "apxapi.h"
            #include "apx_dbrequest.h"
            #include "xbase/xbase.h"
            #include "sql_grammar.tab.h"
            // #include "entry/exports.h"
            /* #include "entry/exports.h" */
            """)
        self.write("dbserver/tests/sql/any_test.cpp", '#include "entry/exports.h"\n#include "front/x.h"\n')
        self.assertEqual(self.findings("layers"), [])

    def test_the_table_drives_the_rule(self):
        self.write("dbserver/top/a.cpp", '#include "bottom/b.h"\n')
        self.write("dbserver/bottom/b.cpp", '#include "top/a.h"\n')
        sources = check_tree.read_sources(self.root, ["dbserver"])
        found = check_tree.check_layers(sources, self.root, [("top", 1, []), ("bottom", 2, [])])
        self.assertEqual([(p, l) for p, l, _, _ in found], [("dbserver/bottom/b.cpp", 2)])


class DeclarationTest(TreeTest):
    def test_a_prototype_of_another_files_function_is_a_finding(self):
        self.write("dbserver/entry/front_end.cpp", """\
            #include "base/errors.h"

            void cursorTable_clearFirstSlot();

            void reset() { cursorTable_clearFirstSlot(); }
            """)
        self.assertEqual(self.findings("declaration"), [("dbserver/entry/front_end.cpp", 4)])
        self.assertIn("cursorTable_clearFirstSlot", self.messages("declaration")[0])

    def test_prototypes_in_namespaces_templates_and_extern_c_are_findings(self):
        self.write("host/lib/a.cpp", """\
            namespace host {
            namespace {
            const char *engineErrorText(int32_t code);  // the engine's text
            }
            template <typename T> T *findSlot(std::vector<T> &slots, int n);
            [[nodiscard]] static int lockTable(const char *name,
                                               int retries) noexcept;
            }
            extern "C" {
            int apxModule_other(void);
            }
            extern "C" int apxModule_third(char *);
            """)
        self.assertEqual(self.findings("declaration"),
                         [("host/lib/a.cpp", 4), ("host/lib/a.cpp", 6), ("host/lib/a.cpp", 7),
                          ("host/lib/a.cpp", 11), ("host/lib/a.cpp", 13)])

    def test_what_is_not_a_prototype_of_another_file(self):
        self.write("facetnorm/smooth.cpp", """\
            #include "smooth.h"

            static int helper(int a);           // defined below
            extern "C" {
            int initialize(char *, char *, void *);
            }
            struct Table {
                int rows(int n);
                friend bool operator==(const Table &, const Table &);
            };
            typedef int (*InitializeFunction)(char *, char *, void *);
            using Handler = int32_t (*)(Request *);
            int (*hook)(int) = nullptr;
            void (*callbacks[4])(void);
            Widget widget(size, name);
            std::string label("text");
            int counts(4);
            static_assert(sizeof(Table) == 1);
            INSTANTIATE_TEST_SUITE_P(Modules, SomeTest, ::testing::Values("a"));
            BENCHMARK(BM_Run)->Arg(1);
            void deleted(int) = delete;
            int Table::rows(int n) { return n; }
            void run() {
                void localOnly();
                int x = helper(2);
            }
            static int helper(int a) { return a; }
            extern "C" int initialize(char *, char *, void *) { return 0; }
            #define DECLARE(x) void x();
            """)
        self.write("facetnorm/smooth.h", "void declaredInHeader();\n")
        self.write("tools/misc.cpp", "void notInARoot();\n")
        self.assertEqual(self.findings("declaration"), [])

    def test_overloaded_or_multi_line_definitions_count_as_defined(self):
        self.write("xbase/core/a.cpp", """\
            bool leftSideFits(const SqlExpr *expr,
                              XbaseTable *table);
            int32_t leftText(std::string &text, const SqlExpr *expr);

            bool leftSideFits(const SqlExpr *expr,
                              XbaseTable *table) {
                return expr && table;
            }
            int32_t leftText(std::string &text, const SqlExpr *expr) noexcept
            {
                return 0;
            }
            """)
        self.assertEqual(self.findings("declaration"), [])


class OffsetTest(TreeTest):
    def test_literal_offsets_given_to_record_accessors(self):
        self.write("dbserver/reply/build.cpp", """\
            int a = requestInt(request, 24);
            void f() { setRequestInt(r, 28, x); }
            void *p = requestPointer(r, 28);
            char *t = requestText(r, OFFSET_DATA + 8);
            void g() { copyRequestText(out, sizeof out, request, 56, kNameField); }
            int named = requestInt(request, OFFSET_USED_LENGTH);
            void h() { setRequestInt(r, OFFSET_USED_LENGTH, 0); }
            void i() { copyRequestText(out, sizeof out, request, kNameAt, sizeof(Name)); }
            int s = requestInt(request, kTypesAt + 2 * index);
            """)
        self.assertEqual(self.findings("offset"),
                         [("dbserver/reply/build.cpp", n) for n in (2, 3, 4, 5, 6)])

    def test_pointer_arithmetic_on_record_bytes(self):
        self.write("host/program/session.cpp", """\
            void a() { std::memcpy(data + 4, &buffer, 4); }
            void b() { std::memcpy(block + 516, &x, 2); }
            void c() { read(bytes + 24); }
            void d() { std::memcpy(request.data + 4, &buffer, sizeof buffer); }
            void e() { std::memcpy(buffer.bytes.data() + 44, &point, 12); }
            void f() { x = reinterpret_cast<uint8_t *>(&request) + 764; }
            void g() { x = reinterpret_cast<const uint8_t *>(request)[28]; }
            void h() { x = requestBytes(&request)[540]; }
            void i() { x = ((uint8_t *)request)[28]; }
            void j() { x = reinterpret_cast<uint8_t *>(linkage) + 8 + 6 * k; }
            """)
        self.assertEqual(self.findings("offset"),
                         [("host/program/session.cpp", n) for n in range(2, 12)])

    def test_arithmetic_that_is_not_a_record_offset(self):
        self.write("bench/sql/run.cpp", """\
            void a() { p = data + 1; q = dataSize + 4; r = headerLength + 2; s = entryCount + 8; }
            void b() { EXPECT_STREQ(lexTokenValue().bytes + 4, "efgh"); }
            void c() { p = buffer.bytes.data() + 2 * element->header.attributeWords; }
            void d() { p = data + offsetof(Record, field); q = block + sizeof(Header); }
            void e() { char buffer[64]; x = buffer[4]; data[2] = 0; }
            void f() { p = other + 24; q = reinterpret_cast<uint8_t *>(&table) + 8; }
            void g() { p = data++ ; }
            void h() { p = data + 4; }  // tree-check: not-a-boundary-offset
            // a comment about data + 4 and requestInt(r, 24)
            const char *text = "block + 516";
            void i() { p = data + kBufferAt; }
            """)
        self.assertEqual(self.findings("offset"), [])

    def test_variables_of_record_types_and_offsets_after_a_name(self):
        self.write("dbserver/tests/sql_exec/fixture.h", """\
            void a(ServerRequest &r) { std::memcpy(r.data + 4, &buffer, 4); }
            void b() { ServerRequest fetch = make(); std::memcpy(reinterpret_cast<uint8_t *>(&fetch) + 32, &s, 4); }
            void c() { auto *e = reinterpret_cast<Element *>(raw); x = reinterpret_cast<uint8_t *>(e) + 40; }
            void d() { writeWord(bytes + at + 2, id); y = readWord(bytesOf(element) + offset + 2); }
            void e() { std::memcpy(&n, body + 4, 4); }
            void f(Options &o) { p = o.data + 4; q = reinterpret_cast<uint8_t *>(&o) + 8; }
            void g() { z = body + at + 4ull * fields; }
            """)
        self.assertEqual(self.findings("offset"),
                         [("dbserver/tests/sql_exec/fixture.h", n) for n in (2, 3, 4, 5, 6)])

    def test_fuzzer_input_bytes_are_not_a_record(self):
        self.write("fuzz/sql/parser_fuzzer.cpp", """\
            extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
                std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
                std::memcpy(request.data + 4, &block, 4);
                return 0;
            }
            """)
        self.assertEqual(self.findings("offset"), [("fuzz/sql/parser_fuzzer.cpp", 4)])

    def test_local_accessors_with_an_offset_parameter(self):
        self.write("dbserver/tests/front/fixture.h", """\
            struct Fixture {
                static int32_t intAt(const ServerRequest &r, size_t offset) { return 0; }
            };
            """)
        self.write("dbserver/tests/front/dispatch_test.cpp", """\
            #include "fixture.h"
            void a() { EXPECT_EQ(intAt(request, 24), 0); }
            uint16_t word(const ServerRequest &request, size_t offset) { return 0; }
            void b() { EXPECT_EQ(word(request, 88), 4); EXPECT_EQ(word(request, kTypeAt), 4); }
            size_t alignUp(size_t offset, size_t alignment) { return offset; }
            void c() { n = alignUp(12, 4); }
            """)
        self.write("host/other.cpp", "void d() { n = intAt(request, 24); }\n")
        self.assertEqual(self.findings("offset"), [("dbserver/tests/front/dispatch_test.cpp", 3),
                                                   ("dbserver/tests/front/dispatch_test.cpp", 5)])

    def test_hostapi_and_stand_ins_are_not_scanned(self):
        self.write("hostapi/apx_dbrequest.h", "inline int f(char *data) { return data[28] + *(data + 28); }\n")
        self.write("xbase/table/header.cpp", "void f() { std::memcpy(header + 4, &date, 3); }\n")
        self.assertEqual(self.findings("offset"), [])


class OpeningCommentTest(TreeTest):
    def test_files_must_open_with_a_comment_of_some_length(self):
        self.write("host/a.cpp", "int x;\n", head="")
        self.write("host/b.h", "// Short.\n#ifndef B_H\n", head="")
        self.write("host/c.cpp", "\n\n// Reads the settings file\n// and hands out its values.\n", head="")
        self.write("host/d.c", "/*\n * The grammar's helpers, for the generated parser.\n */\n", head="")
        self.write("dbserver/sql/grammar.y", "%{\n#include \"x.h\"\n%}\n", head="")
        self.write("tools/e.hpp", "/* tiny */\n", head="")
        self.assertEqual(self.findings("comment"),
                         [("dbserver/sql/grammar.y", 1), ("host/a.cpp", 1), ("host/b.h", 1), ("tools/e.hpp", 1)])

    def test_build_trees_seeds_and_other_folders_are_skipped(self):
        self.write("build/host/gen.cpp", "int x;\n", head="")
        self.write("build-asan/x.h", "int x;\n", head="")
        self.write("host/out/CMakeCache.txt", "", head="")
        self.write("host/out/gen.cpp", "int x;\n", head="")
        self.write("fuzz/sql/seeds/case.c", "select 1\n", head="")
        self.write("fuzz/sql/dicts/words.h", "x\n", head="")
        self.write(".git/hooks/x.c", "int x;\n", head="")
        self.write("docs/example.cpp", "int x;\n", head="")
        self.write("host/notes.txt", "no comment\n", head="")
        self.assertEqual(self.findings("comment"), [])


class ReadingTest(unittest.TestCase):
    def test_comments_and_strings_are_blanked_in_place(self):
        text = 'a = "x\\"//y"; // c\nb = R"(q " // )"; n = 1\'000; c = \'"\';/* d\n e */f();\n'
        code, bare = check_tree.strip_comments_and_strings(text)
        self.assertEqual(len(code), len(text))
        self.assertEqual(code.split("\n")[0].rstrip(), 'a = "x\\"//y";')
        self.assertEqual(bare.split("\n")[0].rstrip(), 'a = "      ";')
        self.assertEqual(bare.split("\n")[1].rstrip(), 'b = R"         "; n = 1\'000; c = \' \';')
        self.assertEqual(bare.split("\n")[2], "     f();")


class CommandLineTest(TreeTest):
    def run_check(self):
        return subprocess.run([sys.executable, os.path.join(TOOLS, "check_tree.py"), "--root", self.root],
                              capture_output=True, text=True)

    def test_a_clean_tree_prints_nothing_and_exits_0(self):
        self.write("dbserver/base/errors.cpp", "int lastError = 0;\n")
        done = self.run_check()
        self.assertEqual((done.returncode, done.stdout), (0, ""))

    def test_findings_are_sorted_lines_and_exit_1(self):
        self.write("host/z.cpp", "int x;\n", head="")
        self.write("dbserver/table/a.cpp", '#include "entry/exports.h"\nvoid other();\n')
        self.write("dbserver/table/b.cpp", "int a = requestInt(request, 24);\n")
        done = self.run_check()
        self.assertEqual(done.returncode, 1)
        lines = done.stdout.splitlines()
        self.assertEqual([line.split(" ")[0] for line in lines],
                         ["dbserver/table/a.cpp:2:", "dbserver/table/a.cpp:3:",
                          "dbserver/table/b.cpp:2:", "host/z.cpp:1:"])
        self.assertEqual([line.split(" ")[1] for line in lines],
                         ["[layers]", "[declaration]", "[offset]", "[comment]"])


if __name__ == "__main__":
    unittest.main()
