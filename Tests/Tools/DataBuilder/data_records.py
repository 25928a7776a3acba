"""Reading velto-data's data files for the data builder checks: the object table and script behaviour records."""
import struct

BEHAVIOUR = 114  # the class of script behaviours


def read_objects(path):
    return [(class_id, body) for _path_id, class_id, body in read_object_records(path)]


def read_object_records(path):
    """(path id, class, body) of every object of the file, in table order."""
    data = open(path, "rb").read()
    _metadata_size, file_size, _version, data_offset = struct.unpack_from(">IIII", data, 0)
    assert data[16] == 0, "little-endian data expected"
    assert file_size == len(data), (file_size, len(data))
    pos = data.index(b"\0", 20) + 1
    _platform, _types, _wide_ids, count = struct.unpack_from("<IIII", data, pos)
    pos += 16
    objects = []
    for _ in range(count):
        path_id, start, size, class_id, _class16, _destroyed = struct.unpack_from("<IIIIHH", data, pos)
        pos += 20
        objects.append((path_id, class_id, data[data_offset + start:data_offset + start + size]))
    return objects


def behaviour_fields(body):
    """The bytes after the behaviour part, or None when the record is too short for one."""
    pos = 8 + 4 + 8  # game object, enabled flag (aligned), script
    if len(body) < pos + 4:
        return None
    (name_length,) = struct.unpack_from("<i", body, pos)
    if name_length < 0 or pos + 4 + name_length > len(body):
        return None
    pos += 4 + name_length + (-name_length % 4)
    return body[pos:]
