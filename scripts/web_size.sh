#!/usr/bin/env bash
# The size report: every file the first visit downloads (the service worker fetches the whole
# site), raw and as a static server would send it compressed (gzip -9; brotli too where the
# `brotli` tool is installed), and the sums. Fails when the gzip sum is over the budget.
#
#   scripts/web_size.sh SITE_DIR      WEB_BUDGET (bytes, 1000000 unless told) sets the limit
set -euo pipefail
site="$1"
budget="${WEB_BUDGET:-1000000}"
have_brotli=0
command -v brotli >/dev/null 2>&1 && have_brotli=1

kb() { awk -v b="$1" 'BEGIN { printf "%.1f KB", b / 1000 }'; }
printf '%-28s %12s %12s' "web: first visit downloads" "raw" "gzip -9"
[ "$have_brotli" -eq 1 ] && printf ' %12s' "brotli"
printf '\n'
raw_sum=0 gz_sum=0 br_sum=0
while IFS= read -r f; do
  raw=$(wc -c <"$site/$f")
  gz=$(gzip -9 -c -- "$site/$f" | wc -c)
  raw_sum=$((raw_sum + raw)) gz_sum=$((gz_sum + gz))
  printf '  %-26s %12s %12s' "$f" "$(kb "$raw")" "$(kb "$gz")"
  if [ "$have_brotli" -eq 1 ]; then
    br=$(brotli -q 11 -c -- "$site/$f" | wc -c)
    br_sum=$((br_sum + br))
    printf ' %12s' "$(kb "$br")"
  fi
  printf '\n'
done < <(cd "$site" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
printf '  %-26s %12s %12s' "sum" "$(kb "$raw_sum")" "$(kb "$gz_sum")"
[ "$have_brotli" -eq 1 ] && printf ' %12s' "$(kb "$br_sum")"
printf '\n'
if [ "$gz_sum" -gt "$budget" ]; then
  echo "web: FAIL: the first visit downloads $(kb "$gz_sum") with gzip, over the budget of $(kb "$budget")"
  exit 1
fi
echo "web: the first visit downloads $(kb "$gz_sum") with gzip: within the budget of $(kb "$budget") (aim: 600 KB)"
