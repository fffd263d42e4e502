#!/usr/bin/env bash
# Remakes the XLSX and XLS fixtures from the CSV files beside this script
# with LibreOffice (Debian's libreoffice-calc-nogui), as a farmer's
# spreadsheet program would save them. The results are committed; tests
# and CI never need LibreOffice.
#
# animals-1904.xlsx is animals.xlsx switched to the 1904 date system (as old
# Mac workbooks count), its date cells moved by the 1462 days between the
# two systems, so it must read the same dates.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in animals milk animals-one-bad-row; do
  cp "$f.csv" "$work/"
  for to in xlsx xls; do
    (cd "$work" && HOME="$work" soffice --headless --infilter=CSV:44,34,76,1 --convert-to "$to" "$f.csv" >/dev/null)
    cp "$work/$f.$to" .
  done
done
python3 - "$work" <<'PY'
import re, sys, zipfile
src, dst = 'animals.xlsx', 'animals-1904.xlsx'
with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as zout:
    styles = zin.read('xl/styles.xml').decode()
    xfs = re.search(r'<cellXfs[^>]*>(.*?)</cellXfs>', styles, re.S).group(1)
    fmt_of = [int(m) for m in re.findall(r'<xf numFmtId="(\d+)"', xfs)]
    date_fmts = {int(i) for i, code in re.findall(r'<numFmt numFmtId="(\d+)" formatCode="([^"]*)"', styles) if 'yy' in code}
    date_styles = {str(i) for i, f in enumerate(fmt_of) if f in date_fmts or 14 <= f <= 22}
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == 'xl/workbook.xml':
            text = data.decode()
            text = re.sub(r'<workbookPr(\s[^>]*)?/>', lambda m: '<workbookPr date1904="true"' + (m.group(1) or '').replace(' date1904="false"', '') + '/>', text)
            data = text.encode()
        elif item.filename == 'xl/worksheets/sheet1.xml':
            def shift(m):
                if m.group(2) in date_styles:
                    return m.group(1) + '<v>' + str(int(float(m.group(3))) - 1462) + '</v>'
                return m.group(0)
            data = re.sub(r'(<c r="[A-Z]+\d+" s="(\d+)"(?: t="n")?>)<v>([0-9.]+)</v>', shift, data.decode()).encode()
        zout.writestr(item, data)
PY
