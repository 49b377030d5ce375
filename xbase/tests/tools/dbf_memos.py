#!/usr/bin/python3
# Prints every memo of a table as read by python3-dbfread, one per line:
# record number, field name, memo bytes in hexadecimal (tab separated).
# The engine's tests compare these with the memos the engine reads.
import sys

import dbfread


def main():
    table = dbfread.DBF(sys.argv[1], load=False, encoding='latin1',
                        char_decode_errors='replace', ignore_missing_memofile=True)
    memo_fields = [f.name for f in table.fields if f.type in 'MGPB' and
                   not (f.type == 'B' and f.length == 8)]
    for number, record in enumerate(table.records if hasattr(table, 'records') else table, start=1):
        for name in memo_fields:
            value = record[name]
            if value is None:
                data = b''
            elif isinstance(value, bytes):
                data = value
            else:
                data = value.encode('latin1', errors='replace')
            print('%d\t%s\t%s' % (number, name, data.hex()))


if __name__ == '__main__':
    main()
