#!/usr/bin/env python3
# An independent reader of resource files (.rsc), written from the file
# format alone with nothing but the struct module: it reads the header, the
# entry arrays, the type list and the alias string lists, checks every
# offset, size and order, and prints what it found one fact per line.
# Tests of the resource compiler and of the host's writers judge their files
# with it; it knows no code of either.
"""Usage: rsc_read.py [--check] [--alias-lists] [--data TYPE:ID] FILE

Prints the header, one line per type, entry and alias-list member, then
"problem: ..." lines for every fault found; exits 1 when there was one.
--check      print only the problems (and "ok" when there are none)
--alias-lists  also require an 'AlsL' list for every aliased type of a
             format-5 file (a file the host has finished)
--data T:I   print the bytes of resource (type T, four characters, id I) in
             hex instead, or decode it as a string list when T is StrL/AlsL
"""

import struct
import sys

HEADER_SIZE = 340
ENTRY_SIZE = 32
ROW_SIZE = 24
FILE_VERSION = 0x500
MAGIC_FORMAT0 = 0x7246696C
MAGIC_FORMATN = 0x72466C35
TEXT_END = 0x1A


def four(type_id):
    return struct.pack(">I", type_id).decode("latin-1")


def type_of(text):
    return struct.unpack(">I", text.encode("latin-1"))[0]


def fnv1a(data):
    value = 2166136261
    for byte in data:
        value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return value


class RscFile:
    """The parsed file and the problems met on the way."""

    def __init__(self, data, want_alias_lists=False):
        self.data = data
        self.problems = []
        self.lines = []
        self.types = []  # (row dict, [entry dicts])
        self.want_alias_lists = want_alias_lists
        self.parse()

    def problem(self, text):
        self.problems.append(text)

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def parse(self):
        data = self.data
        if len(data) < HEADER_SIZE:
            self.problem("file of %d bytes is shorter than the header" % len(data))
            return
        (text, file_version, version, magic, list_offset, type_count, fmt, has_props) = struct.unpack_from(
            "<64sIIIIIII", data, 0)
        props = struct.unpack_from("<9i", data, 92)
        reserved = data[128:HEADER_SIZE]
        self.format = fmt
        shown = text.split(b"\0")[0]
        self.lines.append("header text=%r version=0x%x magic=%s format=%d dataprops=%d types=%d typelist=%d"
                          % (shown.decode("latin-1"), version, struct.pack("<I", magic).decode("latin-1"),
                             fmt, has_props, type_count, list_offset))
        self.lines.append("props " + " ".join(str(p) for p in props))
        self.check_text(text)
        if file_version != FILE_VERSION:
            self.problem("file version 0x%x" % file_version)
        if magic != (MAGIC_FORMAT0 if fmt == 0 else MAGIC_FORMATN):
            self.problem("magic 0x%08x does not fit format %d" % (magic, fmt))
        if has_props != (0 if fmt == 0 else 1):
            self.problem("data-properties flag %d in format %d" % (has_props, fmt))
        if fmt == 0 and any(props):
            self.problem("format 0 with data properties")
        if any(reserved):
            self.problem("bytes 128..339 are not zero")
        if list_offset < HEADER_SIZE or list_offset + type_count * ROW_SIZE > len(data):
            self.problem("type list at %d (%d rows) outside the file of %d bytes" % (list_offset, type_count,
                                                                                   len(data)))
            return
        if list_offset + type_count * ROW_SIZE != len(data):
            self.problem("type list does not end the file (%d bytes after it)"
                         % (len(data) - list_offset - type_count * ROW_SIZE))
        self.regions = [(0, HEADER_SIZE, "header"), (list_offset, list_offset + type_count * ROW_SIZE,
                                                     "type list")]
        seen = set()
        for t in range(type_count):
            self.read_type(list_offset + t * ROW_SIZE, seen)
        self.check_regions()
        self.check_alias_lists()

    def check_text(self, text):
        end = text.find(b"\0")
        end = len(text) if end < 0 else end
        if any(text[end:]):
            self.problem("text field has bytes after its first zero")

    def read_type(self, at, seen):
        zero, type_id, count, entries_at, next_alias, marker = struct.unpack_from("<6I", self.data, at)
        row = {"id": type_id, "count": count, "at": entries_at, "next": next_alias, "marker": marker}
        name = four(type_id)
        self.lines.append("type %r entries=%d at=%d nextalias=%d marker=%d" % (name, count, entries_at,
                                                                               next_alias, marker))
        if zero:
            self.problem("type %r: first word %d" % (name, zero))
        if type_id in seen:
            self.problem("type %r listed twice" % name)
        seen.add(type_id)
        entries = []
        if entries_at + count * ENTRY_SIZE > len(self.data) or (count and entries_at < HEADER_SIZE):
            self.problem("type %r: entries at %d outside the file" % (name, entries_at))
            self.types.append((row, entries))
            return
        if count:
            self.regions.append((entries_at, entries_at + count * ENTRY_SIZE, "entries of %r" % name))
        for e in range(count):
            entries.append(self.read_entry(name, type_id, entries_at + e * ENTRY_SIZE))
        self.types.append((row, entries))
        self.check_order(name, entries)
        self.check_aliases(name, type_id, row, entries)

    def read_entry(self, name, type_id, at):
        zero, rid, offset, size = struct.unpack_from("<IiII", self.data, at)
        alias = self.data[at + 16:at + 32]
        entry = {"id": rid, "offset": offset, "size": size, "alias": alias}
        if self.format == 0:
            text = alias.split(b"\0")[0]
            shown = repr(text.decode("latin-1")) if text else "-"
            if any(alias[len(text):]):
                self.problem("type %r id %d: format-0 alias has bytes after its zero" % (name, rid))
        else:
            ahash, index, length, last = struct.unpack("<4I", alias)
            entry.update(hash=ahash, index=index, length=length)
            shown = "hash=0x%08x index=%d length=%d" % (ahash, index, length) if any(alias) else "-"
            if last:
                self.problem("type %r id %d: alias word 4 is %d" % (name, rid, last))
            if any(alias) and index == 0:
                self.problem("type %r id %d: alias part without an index" % (name, rid))
        self.lines.append("entry %r id=%d offset=%d size=%d alias=%s" % (name, rid, offset, size, shown))
        if zero:
            self.problem("type %r id %d: first word %d" % (name, rid, zero))
        if offset < HEADER_SIZE or offset + size > len(self.data):
            self.problem("type %r id %d: data %d+%d outside the file" % (name, rid, offset, size))
        elif size:
            self.regions.append((offset, offset + size, "data of %r %d" % (name, rid)))
        if type_id == type_of("dDef") and any(alias):
            self.problem("dDef id %d carries an alias part" % rid)
        return entry

    def check_order(self, name, entries):
        for a, b in zip(entries, entries[1:]):
            key_a = (a["id"], a.get("hash", 0) if self.format else 0)
            key_b = (b["id"], b.get("hash", 0) if self.format else 0)
            if key_a > key_b:
                self.problem("type %r: id %d before id %d out of order" % (name, a["id"], b["id"]))

    def check_aliases(self, name, type_id, row, entries):
        aliased = [e for e in entries if any(e["alias"])]
        if self.format == 0 or type_id == type_of("dDef"):
            if row["next"] != 1 or row["marker"] != 0:
                self.problem("type %r: alias index %d / marker %d in a file without alias records"
                             % (name, row["next"], row["marker"]))
            return
        indexes = sorted(e["index"] for e in aliased)
        if indexes != list(range(1, len(aliased) + 1)):
            self.problem("type %r: alias indexes %s are not 1..%d" % (name, indexes, len(aliased)))
        if row["next"] != len(aliased) + 1:
            self.problem("type %r: next alias index %d with %d aliases" % (name, row["next"], len(aliased)))
        if (row["marker"] != 0) != bool(aliased):
            self.problem("type %r: marker %d with %d aliases" % (name, row["marker"], len(aliased)))

    def check_regions(self):
        spans = sorted(self.regions)
        for (a_start, a_end, a_name), (b_start, b_end, b_name) in zip(spans, spans[1:]):
            if b_start < a_end:
                self.problem("%s (%d..%d) overlaps %s (%d..%d)" % (a_name, a_start, a_end, b_name, b_start, b_end))

    def resource(self, type_id, rid):
        for row, entries in self.types:
            if row["id"] == type_id:
                for e in entries:
                    if e["id"] == rid:
                        return self.data[e["offset"]:e["offset"] + e["size"]]
        return None

    def check_alias_lists(self):
        if self.format == 0:
            return
        lists = {}
        for row, entries in self.types:
            if row["id"] == type_of("AlsL"):
                for e in entries:
                    lists[e["id"] & 0xFFFFFFFF] = self.data[e["offset"]:e["offset"] + e["size"]]
        for row, entries in self.types:
            aliased = [e for e in entries if any(e["alias"])]
            name = four(row["id"])
            body = lists.get(row["id"])
            if body is None:
                if aliased and self.want_alias_lists:
                    self.problem("type %r has aliases but no alias list" % name)
                continue
            members = decode_string_list(body, self, "alias list of %r" % name)
            if members is None:
                continue
            last_index = 0
            by_ref = {(e["id"], e["index"]): e for e in aliased}
            for info, text in members:
                if len(info) != 3:
                    self.problem("alias list of %r: %d info fields" % (name, len(info)))
                    break
                rid, index, ahash = info[0], info[1] & 0xFFFFFFFF, info[2] & 0xFFFFFFFF
                self.lines.append("alias %r id=%d index=%d hash=0x%08x text=%r" % (name, rid, index, ahash,
                                                                                   text.decode("latin-1")))
                if index <= last_index:
                    self.problem("alias list of %r: index %d after %d" % (name, index, last_index))
                last_index = index
                entry = by_ref.get((rid, index))
                if entry is None:
                    self.problem("alias list of %r: no entry id %d index %d" % (name, rid, index))
                    continue
                if entry["hash"] != ahash or fnv1a(text) != ahash:
                    self.problem("alias list of %r: hash of %r does not match" % (name, text))
                if entry["length"] != len(text):
                    self.problem("alias list of %r: length of %r is not %d" % (name, text, entry["length"]))
            if len(members) != len(aliased):
                self.problem("alias list of %r: %d members for %d aliases" % (name, len(members), len(aliased)))


def decode_string_list(body, report, what):
    """[(info fields, text bytes)] of a string-list body, or None."""
    if len(body) < 8:
        report.problem("%s: body of %d bytes" % (what, len(body)))
        return None
    info_count, member_count = struct.unpack_from("<II", body, 0)
    if info_count == 0 or info_count > 64:
        report.problem("%s: %d info fields" % (what, info_count))
        return None
    at = 8
    members = []
    for _ in range(member_count):
        if at + 4 * info_count + 4 > len(body):
            report.problem("%s: member %d runs past the body" % (what, len(members)))
            return None
        info = list(struct.unpack_from("<%di" % info_count, body, at))
        at += 4 * info_count
        text_bytes = struct.unpack_from("<I", body, at)[0]
        at += 4
        if text_bytes == 0 or text_bytes > 512 or at + text_bytes > len(body):
            report.problem("%s: member %d has a text of %d bytes" % (what, len(members), text_bytes))
            return None
        text = body[at:at + text_bytes]
        if text[-1] != 0 or 0 in text[:-1]:
            report.problem("%s: member %d text is not one NUL-terminated text" % (what, len(members)))
        members.append((info, text[:-1]))
        at += (text_bytes + 3) & ~3
    if at != len(body):
        report.problem("%s: %d bytes after the last member" % (what, len(body) - at))
    return members


def main(argv):
    args = argv[1:]
    check = "--check" in args
    alias_lists = "--alias-lists" in args
    data_of = None
    if "--data" in args:
        spec = args[args.index("--data") + 1]
        args.remove(spec)
        kind, rid = spec.split(":", 1)
        data_of = (type_of(kind), int(rid, 0))
    files = [a for a in args if not a.startswith("--")]
    if len(files) != 1:
        sys.stderr.write(__doc__)
        return 2
    with open(files[0], "rb") as f:
        rsc = RscFile(f.read(), alias_lists)
    if data_of:
        body = rsc.resource(*data_of)
        if body is None:
            print("no resource %r %d" % (four(data_of[0]), data_of[1]))
            return 1
        if four(data_of[0]) in ("StrL", "AlsL"):
            members = decode_string_list(body, rsc, "list")
            for info, text in members or []:
                print("member %s %r" % (" ".join(str(i) for i in info), text.decode("latin-1")))
        else:
            print(body.hex())
    elif not check:
        for line in rsc.lines:
            print(line)
    for text in rsc.problems:
        print("problem: " + text)
    if check and not rsc.problems:
        print("ok")
    return 1 if rsc.problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
