#!/usr/bin/env bash
# Builds the browser version (scripts/web-build.sh) and runs the browser test in the machine's Chromium
# (tests/web; playwright-core from the lockfile, the browser from Debian's chromium package).
# $VX_WEB_ASSETS names another asset pack to build with.
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(bash scripts/web-build.sh)
cd tests/web
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
VX_WEB_SITE=$site node --test --test-concurrency=1 web_test.mjs progress_test.mjs back_test.mjs screen_test.mjs
