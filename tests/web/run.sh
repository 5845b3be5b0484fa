#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one browser test file of tests/web against a built site: installs playwright-core from the
# lock file (no browser download; Debian's chromium is driven), then node's test runner.
#   run.sh SITE_DIR TEST_FILE
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
site=$(realpath "$1")
[[ -f "$site/index.html" ]] || { echo "FAIL: no $site/index.html (run scripts/build-web.sh)" >&2; exit 1; }
cd "$here"
if [[ ! -f node_modules/playwright-core/package.json ]]; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null
fi
ZELVIK_SITE="$site" exec node --test --test-reporter=tap "$here/$2"
