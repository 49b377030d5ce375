#!/usr/bin/env python3
# Tests of tools/rsc_read.py on resource files built here byte by byte with
# the struct module: a sound file of each layout passes, and each kind of
# damage (an offset, a size, an order, an alias record, a list) is found.
# Run by ctest (rsc_read_selftest) and by hand.

import os
import struct
import sys
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)

import rsc_read  # noqa: E402


def header(fmt, list_offset, type_count, text=b"Tessarion Resource File - Version 5.0\x1a"):
    magic = rsc_read.MAGIC_FORMAT0 if fmt == 0 else rsc_read.MAGIC_FORMATN
    props = (0,) * 9 if fmt == 0 else (1, 2, 4, 4, 4, 8, 0, 0, 0)
    head = struct.pack("<64sIIIIIII9i", text, 0x500, 0, magic, list_offset, type_count, fmt,
                       0 if fmt == 0 else 1, *props)
    return head + bytes(rsc_read.HEADER_SIZE - len(head))


def build(fmt, types, text=None):
    """types: [(four-character id, [(id, data bytes, alias part bytes)], next alias, marker)]."""
    body = bytearray()
    placed = []
    for name, entries, next_alias, marker in types:
        rows = []
        for rid, data, alias in entries:
            rows.append((rid, rsc_read.HEADER_SIZE + len(body), len(data), alias))
            body += data
        placed.append((name, rows, next_alias, marker))
    directory = bytearray()
    type_rows = []
    start = rsc_read.HEADER_SIZE + len(body)
    for name, rows, next_alias, marker in placed:
        at = start + len(directory)
        for rid, offset, size, alias in rows:
            directory += struct.pack("<IiII16s", 0, rid, offset, size, alias)
        type_rows.append(struct.pack("<6I", 0, rsc_read.type_of(name), len(rows), at, next_alias, marker))
    list_offset = start + len(directory)
    head = header(fmt, list_offset, len(type_rows)) if text is None else header(fmt, list_offset,
                                                                                 len(type_rows), text)
    return head + bytes(body) + bytes(directory) + b"".join(type_rows)


def signed(value):
    """A 32-bit word as a list's info field holds it."""
    return value - (1 << 32) if value >= 1 << 31 else value


def alias_ref(text, index):
    return struct.pack("<4I", rsc_read.fnv1a(text), index, len(text), 0)


def string_list(info_count, members):
    out = bytearray(struct.pack("<II", info_count, len(members)))
    for info, text in members:
        out += struct.pack("<%di" % info_count, *info)
        out += struct.pack("<I", len(text) + 1) + text + b"\0"
        while len(out) % 4:
            out += b"\0"
    return bytes(out)


def problems(data, alias_lists=False):
    return rsc_read.RscFile(data, alias_lists).problems


class ReaderTest(unittest.TestCase):
    def test_sound_files_of_both_layouts_pass(self):
        plain = build(0, [("Test", [(-1, b"ab", bytes(16)), (1, b"c", b"alias" + bytes(11))], 1, 0)])
        self.assertEqual(problems(plain), [])
        test_id = rsc_read.type_of("Test")
        aliases = string_list(3, [([2, 1, signed(rsc_read.fnv1a(b"two"))], b"two")])
        five = build(5, [("Test", [(1, b"x", bytes(16)), (2, b"y", alias_ref(b"two", 1))], 2, 1),
                         ("AlsL", [(signed(test_id), aliases, bytes(16))], 1, 0)])
        self.assertEqual(problems(five, alias_lists=True), [])
        rsc = rsc_read.RscFile(five)
        self.assertIn("alias 'Test' id=2 index=1 hash=0x%08x text='two'" % rsc_read.fnv1a(b"two"), rsc.lines)

    def test_any_header_text_passes(self):
        data = build(0, [("Test", [(1, b"x", bytes(16))], 1, 0)], text=b"own text\x1a")
        self.assertEqual(problems(data), [])

    def test_damage_is_found(self):
        good = build(5, [("Test", [(1, b"abcd", bytes(16)), (2, b"ef", alias_ref(b"a", 1))], 2, 1)])
        list_offset = struct.unpack_from("<I", good, 76)[0]
        entries_at = struct.unpack_from("<I", good, list_offset + 12)[0]

        def patched(offset, fmt, value):
            data = bytearray(good)
            struct.pack_into(fmt, data, offset, value)
            return bytes(data)

        cases = [
            ("magic", patched(72, "<I", rsc_read.MAGIC_FORMAT0), "magic"),
            ("type list offset", patched(76, "<I", len(good)), "type list"),
            ("entry offset", patched(entries_at + 8, "<I", 10), "outside the file"),
            ("entry size", patched(entries_at + 12, "<I", 1000), "outside the file"),
            ("order", patched(entries_at + 4, "<i", 3), "out of order"),
            ("overlap", patched(entries_at + 32 + 8, "<I", rsc_read.HEADER_SIZE + 2), "overlaps"),
            ("marker", patched(list_offset + 20, "<I", 0), "marker"),
            ("next alias", patched(list_offset + 16, "<I", 1), "next alias"),
            ("reserved", patched(200, "<I", 1), "339"),
            ("trailing", good + b"\0\0\0\0", "does not end"),
        ]
        for what, data, expected in cases:
            found = problems(data)
            self.assertTrue(any(expected in p for p in found), "%s: %s" % (what, found))
        self.assertTrue(any("no alias list" in p for p in problems(good, alias_lists=True)))

    def test_a_wrong_alias_list_is_found(self):
        list_id = signed(rsc_read.type_of("Test"))
        wrong = string_list(3, [([2, 1, 12345], b"a")])
        data = build(5, [("Test", [(2, b"y", alias_ref(b"a", 1))], 2, 1),
                         ("AlsL", [(list_id, wrong, bytes(16))], 1, 0)])
        self.assertTrue(any("hash" in p for p in problems(data)))
        short = string_list(3, [([2, 1, 0], b"a")])[:-4]
        data = build(5, [("Test", [(2, b"y", alias_ref(b"a", 1))], 2, 1),
                         ("AlsL", [(list_id, short, bytes(16))], 1, 0)])
        self.assertNotEqual(problems(data), [])


if __name__ == "__main__":
    unittest.main()
