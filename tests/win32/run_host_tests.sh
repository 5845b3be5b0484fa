#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the host's GoogleTest program under Wine in Xvfb + openbox:
# BUILD_DIR ZELVIK.exe TESTS.exe [ARGS...].
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2"
start_wine
shift 2
wine "$@"
