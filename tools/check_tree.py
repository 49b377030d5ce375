#!/usr/bin/env python3
# Source-tree check run by CI: the include layers of the database server and
# the resource compiler, file-local
# declarations of other files' functions, boundary-record offsets typed outside
# hostapi/, and the opening comment of every source file.
# CI and developers run it from the repository root; it reads files only and
# knows the tree through the tables below, which are edited when folders move.
"""Usage: python3 tools/check_tree.py [--root DIR] [--summary]

Prints one line per finding, `path:line: [rule] message`, sorted, and exits 1;
prints nothing and exits 0 when the tree is clean (--summary adds a count line
on stderr either way).
"""

import argparse
import bisect
import os
import re
import sys

# ---------------------------------------------------------------------------
# The tables.  Edit these when the tree changes shape.
# ---------------------------------------------------------------------------

# Top-level folders by kind.
MODULE_ROOTS = ["dbserver", "facetnorm", "rescomp", "plot", "scriptbridge"]
STANDIN_ROOTS = ["xbase", "winpath", "basic", "win32"]
HOST_ROOTS = ["host", "hostapi"]
HARNESS_ROOTS = ["fuzz", "bench", "tools"]

# Rule "layers": the database server's folders, rank 1 at the top.  A file
# includes only its own folder and folders of a higher rank number; folders of
# the same rank are siblings and include neither each other.  `subfolders`
# orders a folder's sub-folders top to bottom the same way; "" stands for the
# files directly in the folder (here: above all its sub-folders).
LAYER_ROOT = "dbserver"
LAYERS = [
    # folder      rank  sub-folders, top to bottom
    ("entry",     1,    []),  # module exports, dispatch
    ("requests",  2,    []),
    ("reply",     3,    []),
    ("sql",       4,    ["", "run", "index", "eval", "check", "parse", "lex"]),
    ("linkage",   4,    []),  # sibling of sql
    ("table",     5,    []),  # opening and creating tables
    ("catalog",   6,    []),
    ("access",    7,    []),  # field access, key walks, lock retries
    ("base",      8,    []),  # error codes, pending error, channel, values, texts
]
# The resource compiler's folders, the same way.
RESCOMP_LAYER_ROOT = "rescomp"
RESCOMP_LAYERS = [
    ("module",  1,  []),  # exports
    ("driver",  2,  []),  # command line, the steps of a compile, the text entry
    ("header",  3,  []),  # the command-number header, from the finished file
    ("stmt",    4,  []),  # resource statements, initializers, the value writer
    ("datadef", 5,  []),  # data definitions ('dDef' resources, their text form)
    ("rsc",     6,  []),  # the .rsc writer
    ("pragma",  7,  []),
    ("data",    8,  []),  # platform table, data properties
    ("parse",   9,  []),  # types, declarations, expressions
    ("lex",     10, []),  # tokens, preprocessor, macros
    ("mbcs",    11, []),
    ("sourcer", 11, []),  # sibling of mbcs
    ("base",    12, []),  # exit path, settings, pools, diagnostics, output, input
    ("support", 13, []),  # the library every layer uses
]
# Folders under a layer root that may include any layer.
LAYER_EXEMPT = ["tests"]
# First path components of quoted includes that belong to other roots (the
# platform stand-ins' public headers, test and benchmark libraries).
FOREIGN_INCLUDE_DIRS = ["xbase", "winpath", "gtest", "gmock", "benchmark"]

# Rule "declaration": where a .cpp/.cc may not declare a function it does not
# define (the declaration belongs in the defining file's header).
DECLARATION_ROOTS = MODULE_ROOTS + STANDIN_ROOTS + HOST_ROOTS

# Rule "offset": where boundary-record offsets may not be typed as numbers.
OFFSET_ROOTS = MODULE_ROOTS + ["host", "fuzz", "bench"]
OFFSET_EXEMPT = ["hostapi", "tools/tests"]
OFFSET_OPT_OUT = "tree-check: not-a-boundary-offset"
# Accessors over a boundary record: name -> argument positions (from 0) that
# hold an offset or a field size and must not be numeric literals.
RECORD_ACCESSORS = {
    "requestInt": (1,),
    "setRequestInt": (1,),
    "requestShort": (1,),
    "setRequestShort": (1,),
    "requestPointer": (1,),
    "setRequestPointer": (1,),
    "requestText": (1,),
    "setRequestText": (1,),
    "copyRequestText": (3, 4),
    "replyInt": (1,),
    "setReplyInt": (1,),
    "replyText": (1,),
    "blockInt": (1,),
    "setBlockInt": (1,),
    "blockText": (1,),
    "linkageInt": (1,),
    "setLinkageInt": (1,),
}
# Names that denote a boundary record's bytes: `name + 4`, `name(...) + 4`,
# `name(...)[4]` and casts of such a name with `+ 4` or `[4]` are findings.
RECORD_BUFFER_NAME = r"(?:request|block|reply|data|bytes|buffer|linkage|header|rsc|entry|body)\w*"
# Boundary record types: a variable declared with one of them (`ServerRequest &r`,
# `auto *e = reinterpret_cast<Element *>(...)`) is a record whatever its name.
RECORD_TYPES = ["ServerRequest", "ClientCallBlock", "Element", "ElementDescriptor", "ElementHeader",
                "ShapeElementHead", "ComplexElementHead", "LinkageHeader", "FileHeader", "DirEntry",
                "TypeListRow"]
# ... unless the name ends in one of these (then it is a number, not bytes).
NUMBER_NAME_SUFFIXES = ("size", "length", "len", "count", "used", "offset", "index",
                        "number", "pos", "width", "total", "limit", "capacity", "at")
# A field of that name (`x.data + 4`) is a record only if its owner's name is
# one too (`request.data + 4`, not `token().bytes + 4`); `x.data() + 4`, the
# bytes of a container, always is.
PLUS_LITERAL_MIN = 2      # `name + 1` is a step, not an offset
SUBSCRIPT_LITERAL_MIN = 0
# Local accessors: a function defined in the file (or a header it includes)
# with a parameter of one of these names after its first one reads a record at
# an offset; numeric literals in that position are findings as above.
OFFSET_PARAMETER_NAMES = ("offset",)
# Declarations binding names that are not records in that file, whatever they
# are called (a fuzzer's input bytes).
NOT_RECORD_BINDINGS = [r"LLVMFuzzerTestOneInput\s*\(\s*const\s+uint8_t\s*\*\s*(\w+)"]

# Rule "comment": every source file opens with a comment this long at least.
COMMENT_ROOTS = MODULE_ROOTS + STANDIN_ROOTS + HOST_ROOTS + HARNESS_ROOTS
COMMENT_MIN_CHARS = 20

SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".c", ".y")
CODE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".c")
DEFINITION_FILE_EXTENSIONS = (".cpp", ".cc")
# Folders never scanned, by name at any depth.
SKIP_DIR_NAMES = {".git", "seeds", "dicts", "corpus", "__pycache__"}
# Folders never scanned, by name pattern (build trees).
SKIP_DIR_PATTERN = re.compile(r"^(build|cmake-build)")


# ---------------------------------------------------------------------------
# Reading sources
# ---------------------------------------------------------------------------

class Source:
    """One file: its text, its text without comments, and with strings blanked."""

    def __init__(self, rel, text):
        self.rel = rel
        self.text = text
        self.lines = text.split("\n")
        self.code, self.bare = strip_comments_and_strings(text)
        self._line_starts = [0] + [m.end() for m in re.finditer("\n", text)]

    def line_of(self, offset):
        return bisect.bisect_right(self._line_starts, offset)


def strip_comments_and_strings(text):
    """Returns (code, bare): comments blanked; and also string contents blanked.

    Blanking keeps every newline and every offset, so positions in either
    result are positions in the file.
    """
    code = list(text)
    bare = list(text)
    n = len(text)
    i = 0

    def blank(out, start, end):
        for k in range(start, end):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        candidate = _LEXICAL_START.search(text, i)
        if not candidate:
            break
        i = candidate.start()
        ch = text[i]
        nxt = text[i + 1] if i + 1 < n else ""
        if ch == "/" and nxt == "/":
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(code, i, end)
            blank(bare, i, end)
            i = end
        elif ch == "/" and nxt == "*":
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(code, i, end)
            blank(bare, i, end)
            i = end
        elif ch == '"' or (ch == "'" and not _is_digit_separator(text, i)):
            raw = ch == '"' and i > 0 and text[i - 1] == "R"
            if raw:
                open_paren = text.find("(", i)
                delim = text[i + 1:open_paren] if open_paren > 0 else ""
                end = text.find(")" + delim + '"', open_paren)
                end = n if end < 0 or open_paren < 0 else end + len(delim) + 1
            else:
                end = i + 1
                while end < n and text[end] != ch and text[end] != "\n":
                    end += 2 if text[end] == "\\" else 1
                end = min(end, n - 1)
            blank(bare, i + 1, end)
            i = end + 1
        else:
            i += 1
    return "".join(code), "".join(bare)


_LEXICAL_START = re.compile(r"//|/\*|[\"']")


def _is_digit_separator(text, i):
    """A ' inside a number (1'000) rather than the start of a character."""
    j = i - 1
    while j >= 0 and (text[j].isalnum() or text[j] == "_"):
        j -= 1
    word = text[j + 1:i]
    return bool(word) and word[0].isdigit()


def read_sources(root, top_folders):
    """Sources under the given top-level folders, sorted by path."""
    found = []
    for top in sorted(set(top_folders)):
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if not _skipped_dir(dirpath, d))
            for name in sorted(filenames):
                if name.endswith(SOURCE_EXTENSIONS):
                    path = os.path.join(dirpath, name)
                    rel = os.path.relpath(path, root).replace(os.sep, "/")
                    with open(path, encoding="utf-8", errors="replace") as f:
                        found.append(Source(rel, f.read()))
    return found


def _skipped_dir(parent, name):
    if name in SKIP_DIR_NAMES or SKIP_DIR_PATTERN.match(name):
        return True
    return os.path.exists(os.path.join(parent, name, "CMakeCache.txt"))


def under(rel, folders):
    return any(rel == f or rel.startswith(f.rstrip("/") + "/") for f in folders)


# ---------------------------------------------------------------------------
# Rule "layers"
# ---------------------------------------------------------------------------

INCLUDE_RE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


class LayerTable:
    def __init__(self, layers):
        self.rank = {}
        self.subfolders = {}
        for folder, rank, subs in layers:
            self.rank[folder] = rank
            self.subfolders[folder] = list(subs)

    def place(self, dbserver_path):
        """(layer, sub-folder or None, problem) of a path relative to dbserver/."""
        parts = dbserver_path.split("/")
        if len(parts) < 2:
            return None, None, "is in no layer folder"
        layer = parts[0]
        if layer not in self.rank:
            return layer, None, "folder '%s' is not in the layer table" % layer
        subs = self.subfolders[layer]
        if not subs:
            return layer, None, None
        sub = parts[1] if len(parts) > 2 else ""
        if sub not in subs:
            if sub == "":
                return layer, sub, "files directly in '%s' are not in its sub-folder table" % layer
            return layer, sub, "folder '%s/%s' is not in the layer table" % (layer, sub)
        return layer, sub, None


def check_layers(sources, root, layers=LAYERS, layer_root=LAYER_ROOT):
    table = LayerTable(layers)
    findings = []
    prefix = layer_root + "/"
    for src in sources:
        if not src.rel.startswith(prefix) or under(src.rel[len(prefix):], LAYER_EXEMPT):
            continue
        own_path = src.rel[len(prefix):]
        own_layer, own_sub, problem = table.place(own_path)
        if problem:
            findings.append((src.rel, 1, "layers", "this file: " + problem))
            continue
        own_dir = os.path.dirname(own_path)
        for match in INCLUDE_RE.finditer(src.code):
            target = _include_target(match.group(1), own_dir, root, layer_root)
            if target is None:
                continue
            line = src.line_of(match.start(1))
            message = _layer_problem(table, own_layer, own_sub, target, match.group(1))
            if message:
                findings.append((src.rel, line, "layers", message))
    return findings


def _include_target(name, own_dir, root, layer_root=LAYER_ROOT):
    """The include as a path relative to the layer root, or None if not a layer include."""
    if name.startswith("./") or name.startswith("../"):
        joined = os.path.normpath(os.path.join(layer_root, own_dir, name)).replace(os.sep, "/")
        if not joined.startswith(layer_root + "/"):
            return None
        return joined[len(layer_root) + 1:]
    if "/" not in name:
        return None  # the file's own folder, or another root's header (apxapi.h)
    if name.split("/")[0] in FOREIGN_INCLUDE_DIRS:
        return None
    return name


def _layer_problem(table, own_layer, own_sub, target, spelled):
    layer, sub, problem = table.place(target)
    if problem:
        return 'include "%s": %s' % (spelled, problem)
    if layer == own_layer:
        if not table.subfolders[layer] or sub == own_sub:
            return None
        order = table.subfolders[layer]
        if order.index(sub) > order.index(own_sub):
            return None
        return 'include "%s": %s may not include %s (same or higher in the layer order)' % (
            spelled, _name(own_layer, own_sub), _name(layer, sub))
    if table.rank[layer] > table.rank[own_layer]:
        return None
    how = "a sibling" if table.rank[layer] == table.rank[own_layer] else "a higher layer"
    return 'include "%s": %s may not include %s (%s)' % (
        spelled, _name(own_layer, own_sub), _name(layer, sub), how)


def _name(layer, sub):
    return layer + "/" + sub if sub else layer


# ---------------------------------------------------------------------------
# Rule "declaration"
# ---------------------------------------------------------------------------

IDENT = r"[A-Za-z_]\w*"
NOT_DECLARATION_STARTS = {
    "typedef", "using", "friend", "static_assert", "namespace", "return", "class",
    "struct", "union", "enum", "template class", "extern template", "goto", "case",
}
NOT_FUNCTION_NAMES = {
    "if", "while", "for", "switch", "return", "sizeof", "decltype", "alignof",
    "static_assert", "alignas", "noexcept", "throw", "catch", "new", "delete",
}
TYPE_WORDS = {
    "void", "bool", "char", "short", "int", "long", "float", "double", "unsigned",
    "signed", "auto", "size_t", "wchar_t", "char8_t", "char16_t", "char32_t",
    "const", "volatile", "struct", "class", "enum", "union", "typename",
}
ATTRIBUTE_RE = re.compile(r"\[\[.*?\]\]|\b(?:__attribute__|__declspec|alignas)\s*(?=\()")
TRAILING_RE = re.compile(
    r"^(?:\s*(?:const|volatile|noexcept|override|final|&&?|throw\s*\(\s*\)|"
    r"noexcept\s*\([^()]*\)|->\s*[\w:<>,\s*&]+))*\s*$")


def _drop_attributes(text):
    """Blanks [[...]] and __attribute__((...)) so they do not look like parameters."""
    out = text
    while True:
        m = ATTRIBUTE_RE.search(out)
        if not m:
            return out
        end = m.end()
        if m.group(0).startswith("[["):
            out = out[:m.start()] + " " * (end - m.start()) + out[end:]
            continue
        close = _matching_paren(out, end)
        if close < 0:
            return out
        out = out[:m.start()] + " " * (close + 1 - m.start()) + out[close + 1:]


def _matching_paren(text, open_index):
    depth = 0
    for i in range(open_index, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def _split_top_level(text, sep=","):
    parts, depth, start = [], 0, 0
    for i, ch in enumerate(text):
        if ch in "([{<":
            depth += 1
        elif ch in ")]}>":
            depth -= 1
        elif ch == sep and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


def function_head(statement):
    """(name, name offset in statement, params, rest) if it reads as a function head."""
    text = _drop_attributes(statement)
    stripped = text.strip()
    m = re.match(r"template\s*<", stripped)
    if m:
        depth, i = 0, m.end() - 1
        while i < len(stripped):
            depth += {"<": 1, ">": -1}.get(stripped[i], 0)
            if depth == 0:
                break
            i += 1
        stripped = stripped[i + 1:]
    first_word = stripped.split(None, 1)[0] if stripped.split() else ""
    two_words = " ".join(stripped.split()[:2])
    if first_word in NOT_DECLARATION_STARTS or two_words in NOT_DECLARATION_STARTS:
        return None
    op = re.search(r"\boperator\b\s*(\(\s*\)|[^\s(]+)\s*\(", text)
    if op:
        open_index = op.end() - 1
        name, name_at = "operator" + op.group(1).replace(" ", ""), op.start()
        prefix = text[:op.start()]
    else:
        open_index = _first_paren_outside_angles(text)
        if open_index < 0:
            return None
        prefix = text[:open_index]
        m = re.search(r"(" + IDENT + r"(?:\s*::\s*~?" + IDENT + r")*)\s*$", prefix)
        if not m:
            return None
        name, name_at = re.sub(r"\s+", "", m.group(1)), m.start(1)
        prefix = prefix[:m.start(1)]
    if "=" in prefix or ";" in prefix or "(" in prefix:
        return None
    if name.split("::")[-1] in NOT_FUNCTION_NAMES:
        return None
    close = _matching_paren(text, open_index)
    if close < 0:
        return None
    return name, name_at, text[open_index + 1:close], text[close + 1:], prefix


def _first_paren_outside_angles(text):
    depth = 0
    for i, ch in enumerate(text):
        if ch == "<":
            depth += 1
        elif ch == ">" and depth > 0:
            depth -= 1
        elif ch == "(" and depth == 0:
            return i
    return -1


def _looks_like_parameters(params):
    text = params.strip()
    if text in ("", "void", "..."):
        return True
    for param in _split_top_level(text):
        p = param.split("=", 1)[0].strip()
        if not p or p == "...":
            continue
        if re.match(r"^[\d'\"&!~\-+]", p) or "." in p or "->" in p or re.search(r"\)\s*$", p) and "(*" not in p and "(&" not in p:
            return False
        words = re.findall(IDENT, p)
        if len(words) >= 2 or "*" in p or "&" in p or "<" in p:
            continue
        word = words[0] if words else ""
        if word in TYPE_WORDS or word.endswith("_t") or word[:1].isupper() or "::" in p:
            continue
        return False
    return True


def _is_declaration(statement):
    head = function_head(statement)
    if not head:
        return None
    name, name_at, params, rest, prefix = head
    if "::" in name or not re.search(r"\w", prefix):
        return None  # qualified names and macro calls (TEST(...);) are not declarations
    if re.search(r"=\s*(delete|default)\s*$", rest) or not TRAILING_RE.match(rest):
        return None
    if not _looks_like_parameters(params):
        return None
    return name, name_at


def _defined_name(statement):
    head = function_head(statement)
    if not head:
        return None
    name, _, _, rest, _ = head
    if not re.match(r"^(?:\s*(?:const|volatile|noexcept|override|final|&&?|->[^{:]*))*\s*(:.*)?$",
                    rest, re.S):
        return None
    return name.split("::")[-1]


def scan_namespace_scope(bare):
    """Statements at namespace scope: (text, start, ends_with) with ends_with '{' or ';'.

    Braces of namespaces and extern "C" blocks keep namespace scope; any other
    brace (class, function body, initializer) hides what it holds.
    """
    out = []
    text = _blank_preprocessor(bare)
    stack = []  # True: a brace that keeps namespace scope
    start = 0
    depth_hidden = 0
    for i, ch in enumerate(text):
        if depth_hidden:
            if ch == "{":
                depth_hidden += 1
            elif ch == "}":
                depth_hidden -= 1
                if depth_hidden == 0:
                    start = i + 1
            continue
        if ch == "{":
            statement = text[start:i]
            out.append((statement, start, "{"))
            if re.match(r"^\s*(inline\s+)?namespace\b[^=]*$", statement) or \
                    re.match(r'^\s*extern\s*"[^"]*"\s*$', statement):
                stack.append(True)
            else:
                depth_hidden = 1
            start = i + 1
        elif ch == "}":
            if stack:
                stack.pop()
            start = i + 1
        elif ch == ";":
            out.append((text[start:i], start, ";"))
            start = i + 1
    return out


def _blank_preprocessor(text):
    lines = text.split("\n")
    continued = False
    for k, line in enumerate(lines):
        if continued or line.lstrip().startswith("#"):
            continued = line.rstrip().endswith("\\")
            lines[k] = " " * len(line)
    return "\n".join(lines)


def check_declarations(sources):
    findings = []
    for src in sources:
        if not src.rel.endswith(DEFINITION_FILE_EXTENSIONS) or not under(src.rel, DECLARATION_ROOTS):
            continue
        statements = scan_namespace_scope(src.bare)
        defined = set()
        for statement, _, end in statements:
            if end == "{":
                name = _defined_name(statement)
                if name:
                    defined.add(name)
        for statement, start, end in statements:
            if end != ";":
                continue
            declared = _is_declaration(statement)
            if not declared:
                continue
            name, name_at = declared
            if name in defined:
                continue
            # the name's offset in the statement survives attribute blanking
            line = src.line_of(start + name_at)
            findings.append((src.rel, line, "declaration",
                             "'%s' is declared here but defined in another file; "
                             "include the header that declares it" % name))
    return findings


# ---------------------------------------------------------------------------
# Rule "offset"
# ---------------------------------------------------------------------------

LITERAL = r"(?:0[xX][0-9a-fA-F']+|\d[\d']*)[uUlL]*"
LITERAL_RE = re.compile(r"(?<![\w.])" + LITERAL + r"(?![\w.])")
CAST_RE = re.compile(r"\b(?:reinterpret_cast|static_cast)\s*<[^<>;]*>\s*\(")
C_CAST_RE = re.compile(r"\(\s*\(\s*[\w\s:]+\*\s*\)\s*")
SIZE_CALL_RE = re.compile(r"\b(?:sizeof|offsetof|alignof)\s*\(")


def _literal_value(text):
    digits = text.replace("'", "").rstrip("uUlL")
    return int(digits, 16) if digits[:2] in ("0x", "0X") else int(digits, 10 if not digits.startswith("0") or digits == "0" else 8)


def _without_size_calls(text):
    out = text
    while True:
        m = SIZE_CALL_RE.search(out)
        if not m:
            return out
        close = _matching_paren(out, m.end() - 1)
        close = len(out) - 1 if close < 0 else close
        out = out[:m.start()] + " " * (close + 1 - m.start()) + out[close + 1:]


def _is_number_name(name):
    low = name.lower()
    return any(low.endswith(s) and low != s for s in NUMBER_NAME_SUFFIXES if s != "at") or \
        (name.endswith("At") and len(name) > 2)


def _offset_after(text, at):
    """The literal offset of `+ N` or `[N` right after position `at`, or None.

    A literal that scales something (`+ 2 * words`) is a stride, not an offset.
    """
    m = _OFFSET_AFTER_RE.match(text, at)
    if not m or m.group(3) or text[m.start(1):m.start(1) + 2] == "++":
        return None
    value = _literal_value(m.group(2))
    minimum = PLUS_LITERAL_MIN if m.group(1) == "+" else SUBSCRIPT_LITERAL_MIN
    return (m.group(1), m.end(2)) if value >= minimum else None


_OFFSET_AFTER_RE = re.compile(r"(?:\s*\+\s*" + IDENT + r"(?:\s*\([^()]*\))?(?![\w(]))*"
                              r"\s*(\+|\[)\s*(" + LITERAL + r")(?![\w.])(\s*\*)?")
_IDENT_RE = re.compile(r"(?<![\w])(" + IDENT + r")\b")
_RECORD_NAME_RE = re.compile(RECORD_BUFFER_NAME)


def _offset_literal_in(argument):
    """Whether an offset argument holds a literal that is not a stride (`2 * i`)."""
    for m in LITERAL_RE.finditer(argument):
        if not re.match(r"\s*\*", argument[m.end():]) and not re.search(r"\*\s*$", argument[:m.start()]):
            return True
    return False


def _spelled(text, start, end):
    """The expression text from start to the literal's end, `[` closed, on one line."""
    spelled = " ".join(text[start:end].split())
    return spelled + "]" if text.rfind("[", start, end) > text.rfind("+", start, end) else spelled


ACCESSOR_DEFINITION_RE = re.compile(r"\b(" + IDENT + r")\s*\(([^()]*)\)\s*(?:const\s*)?(?:noexcept\s*)?\{")


def local_accessors(bare):
    """name -> offset argument positions of the record accessors a file defines."""
    found = {}
    for m in ACCESSOR_DEFINITION_RE.finditer(bare):
        positions = []
        for k, param in enumerate(_split_top_level(m.group(2))):
            words = re.findall(IDENT, param.split("=", 1)[0])
            if k >= 1 and len(words) >= 2 and words[-1] in OFFSET_PARAMETER_NAMES:
                positions.append(k)
        if positions:
            found[m.group(1)] = tuple(positions)
    return found


def _accessors_for(src, bare, header_accessors):
    accessors = dict(RECORD_ACCESSORS)
    for m in INCLUDE_RE.finditer(src.code):
        name = "/" + m.group(1).lstrip("./")
        for path, defined in header_accessors.get(name.rsplit("/", 1)[-1], ()):
            if ("/" + path).endswith(name):
                accessors.update(defined)
    accessors.update(local_accessors(bare))
    return accessors


def _owner_name(bare, member_at):
    """The last name of the owner in `owner.member` / `owner->member`, if any."""
    left = bare[max(0, member_at - 400):member_at].rstrip()
    if left.endswith("."):
        left = left[:-1]
    elif left.endswith("->"):
        left = left[:-2]
    else:
        return None
    left = left.rstrip()
    while left.endswith(")") or left.endswith("]"):
        opener = "(" if left.endswith(")") else "["
        depth, i = 0, len(left) - 1
        while i >= 0:
            depth += {")": 1, "]": 1, "(": -1, "[": -1}.get(left[i], 0)
            if depth == 0:
                break
            i -= 1
        left = left[:i].rstrip() if left[i:i + 1] == opener else ""
    m = re.search(r"(" + IDENT + r")$", left)
    return m.group(1) if m else ""


_TYPE_NAMES = "(?:" + "|".join(RECORD_TYPES) + ")"
_DECLARED_RECORD_RE = re.compile(r"\b" + _TYPE_NAMES + r"\b\s*(?:const\s*)?[*&]*\s*(" + IDENT +
                                 r")\s*(?=[,;=)\[{])")
_CAST_TO_RECORD_RE = re.compile(r"(?:reinterpret_cast|static_cast)\s*<\s*(?:const\s+)?" + _TYPE_NAMES + r"\b")
_ASSIGNED_NAME_RE = re.compile(r"(" + IDENT + r")\s*=\s*$")


def record_bindings(bare):
    """Names declared in a file as boundary records by their type."""
    names = {m.group(1) for m in _DECLARED_RECORD_RE.finditer(bare)}
    for m in _CAST_TO_RECORD_RE.finditer(bare):
        assigned = _ASSIGNED_NAME_RE.search(bare, max(0, m.start() - 80), m.start())
        if assigned:
            names.add(assigned.group(1))
    return names


class RecordNames:
    """Which names of one file denote a boundary record's bytes."""

    def __init__(self, bare):
        self.bound = record_bindings(bare)
        self.not_records = set()
        for pattern in NOT_RECORD_BINDINGS:
            self.not_records.update(m.group(1) for m in re.finditer(pattern, bare))

    def __call__(self, name, plain=True):
        """plain: the name stands alone (not a member), so file bindings apply."""
        if plain and name in self.not_records:
            return False
        if plain and name in self.bound:
            return True
        return bool(_RECORD_NAME_RE.fullmatch(name)) and not _is_number_name(name)


def check_offsets(sources):
    findings = []
    scanned = [s for s in sources if s.rel.endswith(CODE_EXTENSIONS) and under(s.rel, OFFSET_ROOTS)
               and not under(s.rel, OFFSET_EXEMPT)]
    prepared = {s.rel: _without_size_calls(_blank_preprocessor_includes(s.bare)) for s in scanned}
    header_accessors = {}  # file name -> [(path, accessors)]
    for s in scanned:
        if s.rel.endswith((".h", ".hpp")):
            defined = local_accessors(prepared[s.rel])
            if defined:
                header_accessors.setdefault(s.rel.rsplit("/", 1)[-1], []).append((s.rel, defined))
    for src in scanned:
        bare = prepared[src.rel]
        accessors = _accessors_for(src, bare, header_accessors)
        is_record = RecordNames(bare)
        hits = []
        calls = re.compile(r"(?<![\w.>:])(" + "|".join(sorted(accessors, key=len, reverse=True)) +
                           r")\s*\(")
        for m in calls.finditer(bare):
            close = _matching_paren(bare, m.end() - 1)
            if close < 0 or ACCESSOR_DEFINITION_RE.match(bare, m.start()):
                continue
            args = _split_top_level(bare[m.end():close])
            for position in accessors[m.group(1)]:
                if position < len(args) and _offset_literal_in(args[position]):
                    hits.append((m.start(), "%s() is given the numeric offset '%s'; use the "
                                 "record's named offset from hostapi/" %
                                 (m.group(1), " ".join(args[position].split()))))
        for m in _IDENT_RE.finditer(bare):
            name = m.group(1)
            if name not in is_record.bound and not _RECORD_NAME_RE.fullmatch(name):
                continue
            owner = _owner_name(bare, m.start())
            if not is_record(name, plain=owner is None):
                continue
            at = m.end()
            call = re.match(r"\s*\(", bare[at:])
            if call:
                close = _matching_paren(bare, at + call.end() - 1)
                if close < 0:
                    continue
                at = close + 1
            if owner is not None and not call and not is_record(owner):
                continue  # a field of something that is not a record
            found = _offset_after(bare, at)
            if found and (found[0] == "+" or call):
                hits.append((m.start(), "'%s' types a record offset; use the record's named "
                             "offset from hostapi/" % _spelled(bare, m.start(), found[1])))
        for m in list(CAST_RE.finditer(bare)) + list(C_CAST_RE.finditer(bare)):
            if bare[m.end() - 1] == "(":
                close = _matching_paren(bare, m.end() - 1)
                inner = bare[m.end():close] if close > 0 else ""
            else:
                inner_m = re.match(r"([&*\s]*[\w.>\-]+)\s*\)", bare[m.end():])
                if not inner_m:
                    continue
                inner = inner_m.group(1)
                close = m.end() + inner_m.end() - 1
            word = re.search(IDENT, inner)
            if not word or not is_record(word.group(0)):
                continue
            found = _offset_after(bare, close + 1)
            if found:
                hits.append((m.start(), "'%s' types a record offset; use the record's named "
                             "offset from hostapi/" % _spelled(bare, m.start(), found[1])))
        seen = set()
        for offset, message in sorted(hits):
            line = src.line_of(offset)
            if OFFSET_OPT_OUT in src.lines[line - 1] or line in seen:
                continue
            seen.add(line)
            findings.append((src.rel, line, "offset", message))
    return findings


def _blank_preprocessor_includes(text):
    return re.sub(r"^[ \t]*#[ \t]*include[^\n]*", lambda m: " " * len(m.group(0)), text, flags=re.M)


# ---------------------------------------------------------------------------
# Rule "comment"
# ---------------------------------------------------------------------------

def check_opening_comments(sources):
    findings = []
    for src in sources:
        if not under(src.rel, COMMENT_ROOTS):
            continue
        text = src.text.lstrip("\ufeff")
        body = text.lstrip()
        line = text[:len(text) - len(body)].count("\n") + 1
        comment = None
        if body.startswith("//"):
            kept = []
            for raw in body.split("\n"):
                if not raw.strip().startswith("//"):
                    break
                kept.append(raw.strip()[2:].strip("/ \t"))
            comment = " ".join(kept)
        elif body.startswith("/*"):
            end = body.find("*/")
            comment = body[2:end if end >= 0 else len(body)]
        if comment is None:
            findings.append((src.rel, line, "comment",
                             "the file does not open with a comment saying its job"))
        elif len(" ".join(comment.replace("*", " ").split())) < COMMENT_MIN_CHARS:
            findings.append((src.rel, line, "comment",
                             "the opening comment is shorter than %d characters" % COMMENT_MIN_CHARS))
    return findings


# ---------------------------------------------------------------------------

RULES = ("layers", "declaration", "offset", "comment")


def check_tree(root):
    """All findings under root as sorted (path, line, rule, message) tuples."""
    tops = set(COMMENT_ROOTS + DECLARATION_ROOTS + OFFSET_ROOTS + [LAYER_ROOT, RESCOMP_LAYER_ROOT])
    sources = read_sources(root, tops)
    findings = []
    findings += check_layers(sources, root)
    findings += check_layers(sources, root, RESCOMP_LAYERS, RESCOMP_LAYER_ROOT)
    findings += check_declarations(sources)
    findings += check_offsets(sources)
    findings += check_opening_comments(sources)
    return sorted(set(findings))


def main(argv=None):
    default_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=default_root, help="repository root (default: %(default)s)")
    parser.add_argument("--summary", action="store_true", help="print a count line per rule on stderr")
    args = parser.parse_args(argv)
    findings = check_tree(args.root)
    for path, line, rule, message in findings:
        print("%s:%d: [%s] %s" % (path, line, rule, message))
    if args.summary:
        counts = ", ".join("%s %d" % (r, sum(1 for f in findings if f[2] == r)) for r in RULES)
        print("check_tree: %d findings (%s)" % (len(findings), counts), file=sys.stderr)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
