#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the host's GoogleTest program under Wine in Xvfb + openbox: BUILD_DIR TESTS.exe [ARGS...].
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_wine
shift
wine "$@"
