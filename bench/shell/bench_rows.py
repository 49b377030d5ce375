#!/usr/bin/env python3
# The rows of the shell comparison (compare_shells.sh), the same for both
# shells: row i holds ID i, GRP (i * 37) % 100, NAME 'part ...' and PRICE,
# as bench/sql makes them. Writes them as INSERT lines for either shell, as
# CSV for the sqlite3 shell's .import, or appends them to an xBase table
# file the server created (its header read for the record layout).
#   bench_rows.py inserts FIRST LAST [--semicolon]   INSERT lines on stdout
#   bench_rows.py csv FIRST LAST                     CSV lines on stdout
#   bench_rows.py append TABLE.dbf FIRST LAST        records appended
import struct
import sys


def row(i):
    return i, (i * 37) % 100, "part %d" % ((i * 7919) % 100000), "%.2f" % (((i * 104729) % 100000) / 100.0)


def inserts(first, last, end):
    out = sys.stdout
    for i in range(first, last + 1):
        r = row(i)
        out.write("INSERT INTO BENCH VALUES (%d, %d, '%s', %s)%s\n" % (r[0], r[1], r[2], r[3], end))


def csv(first, last):
    out = sys.stdout
    for i in range(first, last + 1):
        out.write("%d,%d,%s,%s\n" % row(i))


# The record of one row in the table's own layout: a blank deletion flag,
# numbers right-aligned and texts left-aligned in their widths.
def record(fields, values):
    parts = [b" "]
    for (kind, width), value in zip(fields, values):
        text = str(value).encode("ascii")[:width]
        parts.append(text.rjust(width) if kind == "N" else text.ljust(width))
    return b"".join(parts)


def append(path, first, last):
    with open(path, "r+b") as table:
        header = table.read(32)
        count, header_size, record_size = struct.unpack_from("<IHH", header, 4)
        table.seek(32)
        fields = []
        while True:
            descriptor = table.read(32)
            if not descriptor or descriptor[0] == 0x0D:
                break
            fields.append((chr(descriptor[11]), descriptor[16]))
        if sum(width for _, width in fields) + 1 != record_size:
            sys.exit("%s: the record layout is not what this script reads" % path)
        table.seek(header_size + count * record_size)
        batch = []
        for i in range(first, last + 1):
            batch.append(record(fields, row(i)))
            if len(batch) == 10000:
                table.write(b"".join(batch))
                batch = []
        table.write(b"".join(batch) + b"\x1a")
        table.truncate()
        table.seek(4)
        table.write(struct.pack("<I", count + last - first + 1))


def main(args):
    if len(args) >= 3 and args[0] == "inserts":
        inserts(int(args[1]), int(args[2]), ";" if "--semicolon" in args[3:] else "")
    elif len(args) == 3 and args[0] == "csv":
        csv(int(args[1]), int(args[2]))
    elif len(args) == 4 and args[0] == "append":
        append(args[1], int(args[2]), int(args[3]))
    else:
        sys.exit(__doc__ or "usage: bench_rows.py inserts|csv|append ...")


if __name__ == "__main__":
    main(sys.argv[1:])
