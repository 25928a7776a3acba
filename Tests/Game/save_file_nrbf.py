#!/usr/bin/env python3
"""Save files laid out and read with Python's struct, from the published binary remoting format
(MS-NRBF), independently of the game's own codec.

  save_file_nrbf.py make OUTDIR    writes current.dat (the member set the game writes) and later.dat
                                   (the member set a later class library writes), same entries
  save_file_nrbf.py read FILE      prints the entries of a file, one per line
  save_file_nrbf.py expect FILE    reads a file and checks it holds exactly the entries below
"""
import struct
import sys

# The entries of both files, in key order: (key kind, key, value kind, value).
ENTRIES = [
    ("String", "clkt", "Int32", 100),
    ("String", "rklm", "Boolean", True),
    ("String", "anlt_avrg_scr", "Single", 12.5),
    ("String", "avlsk", "String[]", ["Cube", "Star"]),
    ("String", "empty", "String[]", []),
    ("Int64", 1234567890123, "null", None),
]
# The table after six insertions: one change each, buckets grown 3 -> 7 -> 17.
CURRENT_VERSION, CURRENT_HASH_SIZE = 6, 17
LATER_VERSION, LATER_HASH_SIZE = 9, 23

# Record types (section 2.1.2.1) and primitive types (2.1.2.3), binary types (2.1.2.2).
HEADER, SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES, OBJECT_STRING = 0x00, 0x04, 0x06
MEMBER_PRIMITIVE_TYPED, MEMBER_REFERENCE, OBJECT_NULL, MESSAGE_END = 0x08, 0x09, 0x0A, 0x0B
NULL_MULTIPLE_256, NULL_MULTIPLE = 0x0D, 0x0E
ARRAY_SINGLE_PRIMITIVE, ARRAY_SINGLE_OBJECT, ARRAY_SINGLE_STRING = 0x0F, 0x10, 0x11
PRIMITIVE, SYSTEM_CLASS, OBJECT_ARRAY = 0, 3, 5
CODES = {"Boolean": 1, "Double": 6, "Int32": 8, "Int64": 9, "Single": 11}
FORMATS = {1: "<?", 6: "<d", 8: "<i", 9: "<q", 11: "<f"}
NAMES = {code: name for name, code in CODES.items()}


def lps(text):
    """LengthPrefixedString: 7-bit length groups, low first, then UTF-8 (2.1.1.6)."""
    data = text.encode("utf-8")
    n, prefix = len(data), bytearray()
    while True:
        if n < 0x80:
            prefix.append(n)
            break
        prefix.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(prefix) + data


def primitive_typed(kind, value):
    code = CODES[kind]
    return struct.pack("<BB", MEMBER_PRIMITIVE_TYPED, code) + struct.pack(FORMATS[code], value)


def layout(later):
    ids = iter(range(1, 1000))
    table_id, keys_id, values_id = next(ids), next(ids), next(ids)
    out = bytearray(struct.pack("<Biiii", HEADER, table_id, -1, 1, 0))
    if later:
        members = [("LoadFactor", PRIMITIVE, "Single"), ("Version", PRIMITIVE, "Int32"),
                   ("Comparer", SYSTEM_CLASS, "System.Collections.IComparer"),
                   ("HashCodeProvider", SYSTEM_CLASS, "System.Collections.IHashCodeProvider"),
                   ("HashSize", PRIMITIVE, "Int32"), ("Keys", OBJECT_ARRAY, None), ("Values", OBJECT_ARRAY, None)]
        values = {"LoadFactor": 0.72, "Version": LATER_VERSION, "HashSize": LATER_HASH_SIZE}
    else:
        members = [("LoadFactor", PRIMITIVE, "Single"), ("Version", PRIMITIVE, "Int32"),
                   ("Comparer", SYSTEM_CLASS, "System.Collections.IComparer"), ("HashSize", PRIMITIVE, "Int32"),
                   ("Keys", OBJECT_ARRAY, None), ("Values", OBJECT_ARRAY, None),
                   ("equalityComparer", SYSTEM_CLASS, "System.Collections.IEqualityComparer")]
        values = {"LoadFactor": 0.75, "Version": CURRENT_VERSION, "HashSize": CURRENT_HASH_SIZE}
    out += struct.pack("<Bi", SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES, table_id) + lps("System.Collections.Hashtable")
    out += struct.pack("<i", len(members)) + b"".join(lps(name) for name, _, _ in members)
    out += bytes(kind for _, kind, _ in members)
    for _, kind, info in members:
        if kind == PRIMITIVE:
            out.append(CODES[info])
        elif kind == SYSTEM_CLASS:
            out += lps(info)
    for name, kind, info in members:
        if kind == PRIMITIVE:
            out += struct.pack(FORMATS[CODES[info]], values[name])
        elif kind == SYSTEM_CLASS:
            out.append(OBJECT_NULL)
        else:
            out += struct.pack("<Bi", MEMBER_REFERENCE, keys_id if name == "Keys" else values_id)

    out += struct.pack("<Bii", ARRAY_SINGLE_OBJECT, keys_id, len(ENTRIES))
    for key_kind, key, _, _ in ENTRIES:
        out += struct.pack("<Bi", OBJECT_STRING, next(ids)) + lps(key) if key_kind == "String" else \
            primitive_typed(key_kind, key)
    out += struct.pack("<Bii", ARRAY_SINGLE_OBJECT, values_id, len(ENTRIES))
    string_arrays = []
    for _, _, kind, value in ENTRIES:
        if kind == "String[]":
            array_id = next(ids)
            string_arrays.append((array_id, value))
            out += struct.pack("<Bi", MEMBER_REFERENCE, array_id)
        elif kind == "null":
            out += struct.pack("<BB", NULL_MULTIPLE_256, 1) if later else bytes([OBJECT_NULL])
        else:
            out += primitive_typed(kind, value)
    for array_id, strings in string_arrays:
        out += struct.pack("<Bii", ARRAY_SINGLE_STRING, array_id, len(strings))
        for s in strings:
            out += struct.pack("<Bi", OBJECT_STRING, next(ids)) + lps(s)
    out.append(MESSAGE_END)
    return bytes(out)


class Reader:
    def __init__(self, data):
        self.data, self.pos, self.objects = data, 0, {}

    def take(self, fmt):
        values = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += struct.calcsize(fmt)
        return values if len(values) > 1 else values[0]

    def string(self):
        n, shift = 0, 0
        while True:
            b = self.take("<B")
            n |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                break
        text = self.data[self.pos:self.pos + n].decode("utf-8")
        self.pos += n
        return text

    def primitive(self, code):
        return self.take(FORMATS[code])

    def value(self, record):
        """One value record: ('ref', id), ('null', count) or a plain Python value."""
        if record == OBJECT_NULL:
            return ("null", 1)
        if record == NULL_MULTIPLE_256:
            return ("null", self.take("<B"))
        if record == NULL_MULTIPLE:
            return ("null", self.take("<i"))
        if record == MEMBER_REFERENCE:
            return ("ref", self.take("<i"))
        if record == OBJECT_STRING:
            object_id = self.take("<i")
            self.objects[object_id] = ("String", self.string())
            return ("ref", object_id)
        if record == MEMBER_PRIMITIVE_TYPED:
            code = self.take("<B")
            return (NAMES[code], self.primitive(code))
        raise ValueError("record %#x not expected at byte %d" % (record, self.pos - 1))

    def array(self, kind):
        object_id, length = self.take("<ii")
        items = []
        while len(items) < length:
            item = self.value(self.take("<B"))
            items += [None] * item[1] if item[0] == "null" else [item]
        self.objects[object_id] = (kind, items)

    def table(self):
        object_id = self.take("<i")
        name = self.string()
        assert name == "System.Collections.Hashtable", name
        count = self.take("<i")
        names = [self.string() for _ in range(count)]
        kinds = [self.take("<B") for _ in range(count)]
        infos = []
        for kind in kinds:
            infos.append(self.take("<B") if kind in (PRIMITIVE, 7) else self.string() if kind == SYSTEM_CLASS else None)
        members = {}
        for name, kind, info in zip(names, kinds, infos):
            members[name] = self.primitive(info) if kind == PRIMITIVE else self.value(self.take("<B"))
        self.objects[object_id] = ("Hashtable", members)

    def read(self):
        record, root, _, major, minor = self.take("<Biiii")
        assert record == HEADER and (major, minor) == (1, 0)
        while True:
            record = self.take("<B")
            if record == MESSAGE_END:
                break
            if record == SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES:
                self.table()
            elif record in (ARRAY_SINGLE_OBJECT, ARRAY_SINGLE_STRING):
                self.array("Object[]" if record == ARRAY_SINGLE_OBJECT else "String[]")
            elif record == OBJECT_STRING:
                self.value(record)
            else:
                raise ValueError("record %#x not expected at byte %d" % (record, self.pos - 1))
        assert self.pos == len(self.data), "bytes after the end"
        kind, members = self.objects[root]
        assert kind == "Hashtable"
        keys = self.objects[members["Keys"][1]][1]
        values = self.objects[members["Values"][1]][1]
        return [self.entry(k) + self.entry(v) for k, v in zip(keys, values)]

    def entry(self, item):
        if item is None:
            return ("null", None)
        if item[0] != "ref":
            return item
        kind, value = self.objects[item[1]]
        if kind == "String[]":
            value = [self.objects[s[1]][1] for s in value]
        return (kind, value)


def text(entries):
    return "\n".join("%s %r = %s %r" % e for e in entries)


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "make":
        for name, later in (("current.dat", False), ("later.dat", True)):
            with open("%s/%s" % (path, name), "wb") as f:
                f.write(layout(later))
        return 0
    with open(path, "rb") as f:
        entries = Reader(f.read()).read()
    if command == "read":
        print(text(entries))
        return 0
    expected = [(kk, k, vk, v) for kk, k, vk, v in ENTRIES]
    if entries != expected:
        print("entries differ:\n%s\nexpected:\n%s" % (text(entries), text(expected)))
        return 1
    print(text(entries))
    return 0


if __name__ == "__main__":
    sys.exit(main())
