#!/usr/bin/env bash
# Renders the conversion report of a demo run in a real browser: headless Chromium takes a screenshot of the
# report on screen and prints it to PDF on A4, and pdftoppm turns the printed pages into pictures. Installs
# chromium and poppler-utils when missing; they are needed here only, not for a build.
#   docs/render-report.sh            (./pxl report-pictures does the same after installing and building)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

missing=()
for p in chromium poppler-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "render-report: installing ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake --build build --target pxlconv >/dev/null
# A fixed folder, so that the report shows the same location every time.
work=/tmp/paxelon-rapport
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
./build/pxlconv demo "$work" --employers 3 --employees-per-employer 6 >/dev/null
./build/pxlconv convert --old "$work/2023" --new "$work/2024" --dry-run >/dev/null
report=$(ls "$work"/2024/pxlconv-rapport-*.html | head -n 1)

browser() {
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run --disable-extensions \
    --user-data-dir="$work/chromium" "$@" 2> >(grep -v -e dbus -e ALSA -e Fontconfig -e "unexpected operator" >&2 || true)
}
browser --window-size=1280,1500 --screenshot="$root/docs/report-screen.png" "file://$report"
browser --no-pdf-header-footer --print-to-pdf="$work/rapport.pdf" "file://$report"
# The first page of the printed report that holds a line: the employers take as many pages as their tables need.
page_with() {
  local pages page
  pages=$(pdfinfo "$work/rapport.pdf" | awk '/^Pages:/ { print $2 }')
  for ((page = 1; page <= pages; page++)); do
    if pdftotext -f "$page" -l "$page" "$work/rapport.pdf" - | grep -qx "$1"; then
      echo "$page"
      return
    fi
  done
  echo "render-report: no page holds \"$1\"" >&2
  exit 1
}

# The first page, the first employer's page, the page of its holiday balances and the page of the rows per table.
pdftoppm -png -r 70 -f 1 -l 2 "$work/rapport.pdf" "$work/page"
cp "$work"/page-*1.png "$root/docs/report-print-1.png"
cp "$work"/page-*2.png "$root/docs/report-print-2.png"
holidays=$(page_with "Vakantiedagen en -uren")
pdftoppm -png -r 70 -singlefile -f "$holidays" -l "$holidays" "$work/rapport.pdf" "$work/holidays"
cp "$work/holidays.png" "$root/docs/report-print-holidays.png"
rows=$(page_with "Rijen per tabel")
pdftoppm -png -r 70 -singlefile -f "$rows" -l "$rows" "$work/rapport.pdf" "$work/rows"
cp "$work/rows.png" "$root/docs/report-print-rows.png"
echo "render-report: docs/report-screen.png and docs/report-print-*.png" >&2
