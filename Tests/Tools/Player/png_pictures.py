"""PNG reading and writing for the player checks, with nothing but the standard library: the system's libpng
(through ctypes) decodes when it is there, at C speed, and the same decoder written in Python stands in for it."""
import ctypes
import ctypes.util
import struct
import zlib


class _PngImage(ctypes.Structure):
    """libpng's simplified-API image record (png_image)."""
    _fields_ = [("opaque", ctypes.c_void_p), ("version", ctypes.c_uint32), ("width", ctypes.c_uint32),
                ("height", ctypes.c_uint32), ("format", ctypes.c_uint32), ("flags", ctypes.c_uint32),
                ("colormap_entries", ctypes.c_uint32), ("warning_or_error", ctypes.c_uint32),
                ("message", ctypes.c_char * 64)]


def _load_libpng():
    try:
        lib = ctypes.CDLL(ctypes.util.find_library("png16") or "libpng16.so.16")
        image = ctypes.POINTER(_PngImage)
        lib.png_image_begin_read_from_memory.argtypes = [image, ctypes.c_void_p, ctypes.c_size_t]
        lib.png_image_finish_read.argtypes = [image, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int32, ctypes.c_void_p]
        lib.png_image_free.argtypes = [image]
        return lib
    except (OSError, AttributeError, TypeError):
        return None


_LIBPNG = _load_libpng()
_FORMAT_RGB, _FORMAT_RGBA = 2, 3  # PNG_FORMAT_RGB, PNG_FORMAT_RGBA


# Chunks that would have libpng change the pixels (gamma, colour space, a transparent colour): the Python decoder
# reads such a file, as it leaves its bytes alone.
_CONVERTING = {b"gAMA", b"cHRM", b"iCCP", b"tRNS"}


def _decode_with_libpng(data, channels):
    """The pixels as libpng reads them in the file's own channels, or None when it refuses the file."""
    image = _PngImage(version=1)
    if not _LIBPNG.png_image_begin_read_from_memory(ctypes.byref(image), data, len(data)):
        return None
    image.format = _FORMAT_RGBA if channels == 4 else _FORMAT_RGB
    stride = image.width * channels
    pixels = ctypes.create_string_buffer(stride * image.height)
    if not _LIBPNG.png_image_finish_read(ctypes.byref(image), None, pixels, stride, None):
        _LIBPNG.png_image_free(ctypes.byref(image))
        return None
    raw = pixels.raw
    return [list(zip(line[0::channels], line[1::channels], line[2::channels]))
            for line in (raw[y * stride:(y + 1) * stride] for y in range(image.height))]


def read_png(path):
    """The picture's pixels as rows (top first) of (r, g, b) tuples; 8-bit RGB or RGBA only."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is no PNG file")
    pos, idat, width, height, colour, kinds = 8, b"", 0, 0, 0, set()
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        kinds.add(kind)
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise ValueError(path + ": only 8-bit RGB(A) pictures are read")
        elif kind == b"IDAT":
            idat += body
    channels = 4 if colour == 6 else 3
    if _LIBPNG is not None and not kinds & _CONVERTING:
        rows = _decode_with_libpng(data, channels)
        if rows is not None:
            return rows
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def write_png(path, rows):
    """Rows (top first) of (r, g, b) tuples as an 8-bit RGB picture."""
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
