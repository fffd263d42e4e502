#!/usr/bin/env bash
# Desktop smoke test: starts the real `velmora` under Xvfb with an empty
# data folder and home, lets its own page call the API and the host bridge,
# and checks the answers. The answers and a screenshot are kept under
# test-artifacts/desktop/. Fails loudly on a wrong answer; never hangs.
set -euo pipefail

bin=${1:?usage: tools/desktop-smoke.sh <path-to-velmora>}
bin=$(realpath "$bin")
root=$(cd "$(dirname "$0")/.." && pwd)
artifacts="$root/test-artifacts/desktop"
mkdir -p "$artifacts"
rm -f "$artifacts/result.json" "$artifacts/screenshot.png" "$artifacts/velmora.log"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"

fail() {
  echo "desktop smoke: FAIL: $*" >&2
  [ -s "$artifacts/velmora.log" ] && sed 's/^/  velmora: /' "$artifacts/velmora.log" >&2
  exit 1
}

status=0
env -i PATH="$PATH" HOME="$work/home" LANG=C.UTF-8 GDK_BACKEND=x11 \
  timeout --kill-after=10 120 \
  xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  "$bin" --data "$work/data" --self-test "$artifacts/result.json" --screenshot "$artifacts/screenshot.png" \
  >"$artifacts/velmora.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "velmora ended with status $status"
[ -s "$artifacts/result.json" ] || fail "velmora wrote no answers"
[ -s "$artifacts/screenshot.png" ] || fail "velmora saved no screenshot"

python3 - "$artifacts/result.json" "$work/home" <<'PY' || fail "wrong answers (see $artifacts/result.json)"
import json, sys
r = json.load(open(sys.argv[1]))
home = sys.argv[2]
backup = "velmora-backup-2025-12-13-0930.json.gz"
checks = [
    ("the page is a secure context", r["secure"] is True),
    ("the page comes from velmora://app", r["origin"] == "velmora://app"),
    ("the page drew itself", r["rendered"] is True),
    ("the bridge is there", r["bridge"] == "object"),
    ("/api/app/status answers 200", r["status"].get("code") == 200),
    ("a new data folder is in set-up", r["status"].get("body", {}).get("phase") == "setup"),
    ("status has the version", r["status"].get("body", {}).get("version") == "0.3.0"),
    ("local storage keeps a value", r["storage"] == "kept"),
    ("a POST body reaches the core", r["createFarm"].get("code") == 200),
    ("the new farm is ready", r["statusAfter"].get("body", {}).get("phase") == "ready"),
    ("app_info", r["appInfo"] == {"version": "0.3.0", "identifier": "app.velmora.desktop", "os": "linux", "arch": "x86_64"}),
    ("unknown commands are refused", r["unknownCommand"] == {"refused": 'There is no command named "no_such_command".'}),
    ("other links are refused", r["otherLink"] == {"refused": "Only WhatsApp share links can be opened."}),
    ("a backup is written under Documents (here the home folder)", r["backupWrite"] == f"{home}/Velmora backups/{backup}"),
    ("the backup is listed", r["backupList"] == [{"name": backup, "size": 5}]),
    ("the backup reads back", r["backupRead"] == [31, 139, 8, 0, 255]),
    ("no removable drives under Xvfb", r["drives"] == []),
    ("a copy only goes to a listed drive", r["copyToNoDrive"] == {"refused": "That drive is not one a backup can be copied to. Put the USB stick in and choose it again."}),
    ("a report keeps its own letters", r["reportWrite"] == f"{home}/Velmora reports/milk.CSV"),
    ("an export makes its folder", r["exportWrite"] == f"{home}/Velmora exports/farm data"),
    ("a path is never a backup name", str(r["badBackupName"].get("refused", "")).startswith('The backup name "../velmora.db" has a character')),
]
bad = [name for name, ok in checks if not ok]
for name, ok in checks:
    print(("ok   " if ok else "FAIL ") + name)
sys.exit(1 if bad else 0)
PY
echo "desktop smoke: passed; screenshot at ${artifacts#$root/}/screenshot.png"
