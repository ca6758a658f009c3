"""Writers and independent readers for the machine's picture files.

TGA: 32-bit true colour with straight alpha, type 2 (raw) or type 10
(run-length), rows stored bottom-up. BMP: 24-bit uncompressed, bottom-up,
rows padded to four bytes. PCX: version 5, run-length, 8 bits per plane,
three planes (red, green, blue lines per scan line).

The readers are written from the formats, not from the writers, so that the
self-check catches a writer that drifts.
"""
import struct

import numpy as np


# ---------------------------------------------------------------- TGA

def _rle_packets(px):
    """px: (n,) uint32 pixels in file order. Yields bytes of TGA packets."""
    n = len(px)
    out = bytearray()
    raw = px.view(np.uint8).reshape(-1, 4)
    # Run boundaries: index where a new value starts.
    starts = np.flatnonzero(np.concatenate(([True], px[1:] != px[:-1])))
    lengths = np.diff(np.concatenate((starts, [n])))
    pending = []  # start indices of single pixels waiting for a raw packet

    def flush_raw():
        i = 0
        while i < len(pending):
            chunk = pending[i:i + 128]
            # singles are contiguous in the stream, so one slice serves
            a = chunk[0]
            out.append(len(chunk) - 1)
            out.extend(raw[a:a + len(chunk)].tobytes())
            i += 128
        pending.clear()

    for s, length in zip(starts.tolist(), lengths.tolist()):
        if length == 1:
            if pending and pending[-1] != s - 1:
                flush_raw()
            pending.append(s)
            continue
        flush_raw()
        while length > 0:
            c = min(length, 128)
            if c == 1:
                pending.append(s)
            else:
                out.append(0x80 | (c - 1))
                out.extend(raw[s].tobytes())
            s += c
            length -= c
        flush_raw()
    flush_raw()
    return bytes(out)


def write_tga(path, rgba, rle):
    """rgba: (h, w, 4) uint8, top row first."""
    h, w, _ = rgba.shape
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 10 if rle else 2, 0, 0, 0, 0, 0, w, h, 32, 8)
    bgra = np.ascontiguousarray(rgba[::-1][:, :, [2, 1, 0, 3]])
    if rle:
        body = _rle_packets(bgra.reshape(-1).view(np.uint32))
    else:
        body = bgra.tobytes()
    with open(path, 'wb') as f:
        f.write(header)
        f.write(body)


def read_tga(path):
    """Returns (rgba top row first, image type). Raises ValueError."""
    data = open(path, 'rb').read()
    if len(data) < 18:
        raise ValueError('short TGA header')
    if data[0] != 0 or data[1] != 0 or data[3:12] != bytes(9):
        raise ValueError('TGA with id field, colour map or origin')
    kind = data[2]
    w, h = struct.unpack_from('<HH', data, 12)
    if data[16] != 32:
        raise ValueError('TGA not 32-bit')
    n = w * h
    if kind == 2:
        body = data[18:18 + 4 * n]
        if len(body) != 4 * n:
            raise ValueError('truncated TGA')
        px = np.frombuffer(body, np.uint8).reshape(n, 4)
    elif kind == 10:
        px = np.zeros((n, 4), np.uint8)
        i, o = 18, 0
        while o < n:
            if i >= len(data):
                raise ValueError('truncated TGA stream')
            c = data[i]
            i += 1
            if c >= 128:
                k = c - 127
                if o + k > n:
                    raise ValueError('TGA run past the picture')
                px[o:o + k] = np.frombuffer(data[i:i + 4], np.uint8)
                i += 4
            else:
                k = c + 1
                if o + k > n:
                    raise ValueError('TGA raw packet past the picture')
                px[o:o + k] = np.frombuffer(data[i:i + 4 * k], np.uint8).reshape(k, 4)
                i += 4 * k
            o += k
    else:
        raise ValueError('TGA type %d' % kind)
    img = px.reshape(h, w, 4)[::-1][:, :, [2, 1, 0, 3]]
    return np.ascontiguousarray(img), kind


# ---------------------------------------------------------------- BMP

def write_bmp(path, rgb):
    h, w, _ = rgb.shape
    stride = (w * 3 + 3) & ~3
    rows = np.zeros((h, stride), np.uint8)
    rows[:, :w * 3] = rgb[::-1][:, :, [2, 1, 0]].reshape(h, w * 3)
    size = stride * h
    hdr = struct.pack('<2sIHHI', b'BM', 54 + size, 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, size, 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(hdr)
        f.write(info)
        f.write(rows.tobytes())


def read_bmp(path):
    data = open(path, 'rb').read()
    if data[:2] != b'BM':
        raise ValueError('no BMP signature')
    off = struct.unpack_from('<I', data, 10)[0]
    w, h, planes, bpp, comp = struct.unpack_from('<iiHHI', data, 18)
    if bpp != 24 or comp != 0 or h <= 0:
        raise ValueError('BMP not 24-bit bottom-up uncompressed')
    stride = (w * 3 + 3) & ~3
    body = data[off:off + stride * h]
    if len(body) != stride * h:
        raise ValueError('truncated BMP')
    rows = np.frombuffer(body, np.uint8).reshape(h, stride)[:, :w * 3].reshape(h, w, 3)
    return np.ascontiguousarray(rows[::-1][:, :, [2, 1, 0]])


# ---------------------------------------------------------------- PCX

def _pcx_line(values):
    out = bytearray()
    v = values.tolist()
    i, n = 0, len(v)
    while i < n:
        j = i + 1
        while j < n and v[j] == v[i] and j - i < 63:
            j += 1
        c = j - i
        if c > 1 or v[i] >= 0xC0:
            out.append(0xC0 | c)
        out.append(v[i])
        i = j
    return out


def write_pcx(path, rgb):
    h, w, _ = rgb.shape
    if w % 2:
        raise ValueError('PCX lines must be an even number of bytes: width %d' % w)
    hdr = bytearray(128)
    struct.pack_into('<BBBBHHHHHH', hdr, 0, 10, 5, 1, 8, 0, 0, w - 1, h - 1, 72, 72)
    hdr[65] = 3
    struct.pack_into('<HHHH', hdr, 66, w, 1, w, h)
    body = bytearray()
    for y in range(h):
        for c in range(3):
            body += _pcx_line(rgb[y, :, c])
    with open(path, 'wb') as f:
        f.write(hdr)
        f.write(body)


def read_pcx(path):
    data = open(path, 'rb').read()
    if len(data) < 128 or data[:4] != bytes([10, 5, 1, 8]):
        raise ValueError('not a version-5 RLE 8-bit PCX')
    ymin, = struct.unpack_from('<H', data, 6)
    ymax, = struct.unpack_from('<H', data, 10)
    bpl, = struct.unpack_from('<H', data, 66)
    h = ymax - ymin + 1
    w = bpl
    out = np.zeros((h, 3, w), np.uint8)
    flat = out.reshape(-1)
    i, o, total = 128, 0, h * 3 * w
    while o < total:
        b = data[i]
        i += 1
        if b >= 0xC0:
            c = b & 0x3F
            flat[o:o + c] = data[i]
            i += 1
            o += c
        else:
            flat[o] = b
            o += 1
    return np.ascontiguousarray(out.transpose(0, 2, 1))
