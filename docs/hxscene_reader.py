#!/usr/bin/env python3
"""Reads a scene file (docs/scene-format.md) with Python's standard library.

    python3 hxscene_reader.py FILE    prints the scene as one JSON document

A binary file (version 4 on) is its description with every block reference
replaced by the block's values: a list of numbers for blocks of one component,
a list of lists otherwise. A file of version 1 to 3 is JSON text already.
This reader checks no more than it needs to decode; the program's own reader
checks everything.
"""

import json
import struct
import sys

MAGIC = b"\x89hxscene"
HEADER = struct.Struct("<8sI")  # magic, description length
TYPES = {"uint8": "B", "int32": "i", "float32": "f"}  # little-endian, as struct names them
BLOCK_KEYS = {"type", "components", "count", "offset"}


def _values(ref, data):
    components, count, offset = ref["components"], ref["count"], ref["offset"]
    code = TYPES[ref["type"]]
    size = struct.calcsize(code) * components * count
    if offset < 0 or offset + size > len(data):
        raise ValueError("a block runs past the end of the file")
    flat = struct.unpack_from("<%d%s" % (components * count, code), data, offset)
    if components == 1:
        return list(flat)
    return [list(flat[i:i + components]) for i in range(0, len(flat), components)]


def _expand(value, data):
    if isinstance(value, list):
        return [_expand(v, data) for v in value]
    if isinstance(value, dict):
        if set(value) == BLOCK_KEYS:
            return _values(value, data)
        return {k: _expand(v, data) for k, v in value.items()}
    return value


def read_scene(path):
    """The scene file at `path` as Python values, blocks expanded."""
    with open(path, "rb") as f:
        raw = f.read()
    if not raw.startswith(MAGIC):
        return json.loads(raw.decode("utf-8"))
    if len(raw) < HEADER.size:
        raise ValueError("the file ends within its header")
    _, length = HEADER.unpack_from(raw)
    start = HEADER.size
    if start + length > len(raw):
        raise ValueError("the description runs past the end of the file")
    description = json.loads(raw[start:start + length].decode("utf-8"))
    return _expand(description, memoryview(raw)[start + length:])


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: hxscene_reader.py FILE")
    json.dump(read_scene(sys.argv[1]), sys.stdout)
    sys.stdout.write("\n")
