#!/usr/bin/env bash
# Runs $PROGRAM with the calendar clock frozen at $WHEN (UTC); the monotonic
# clock keeps running, so timing inside the program is unaffected.
exec env TZ=UTC faketime --exclude-monotonic -f "$WHEN" "$PROGRAM" "$@"
