#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A short soak for every build: 75 seconds of random real input with a fixed seed (soak.sh runs
# it as long as wanted).
SOAK_WARMUP=${SOAK_WARMUP:-30} SOAK_RSS_MB=${SOAK_RSS_MB:-8} \
    exec bash "$(dirname "${BASH_SOURCE[0]}")/soak.sh" "${1:?usage: $0 BUILD_DIR}" 75 1
