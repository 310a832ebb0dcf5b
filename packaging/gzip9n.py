#!/usr/bin/env python3
"""Compresses a file as `gzip -9n` does: the best compression, with no name
and no time stamp in the header, so the same input gives the same bytes.

    gzip9n.py INPUT OUTPUT.gz
"""

import gzip
import sys

if len(sys.argv) != 3:
    sys.stderr.write("usage: gzip9n.py INPUT OUTPUT.gz\n")
    sys.exit(2)
with open(sys.argv[1], "rb") as f:
    data = f.read()
with open(sys.argv[2], "wb") as f:
    f.write(gzip.compress(data, compresslevel=9, mtime=0))
