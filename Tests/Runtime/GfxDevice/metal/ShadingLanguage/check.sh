#!/bin/sh
# Checks a Metal source's syntax and types with clang against the test-only library header beside this
# file; prints clang's errors (warnings are off) and fails when there are any.
exec clang++ -std=c++17 -fsyntax-only -w -x c++ -I "$(dirname "$0")" -ferror-limit=5 "$1"
