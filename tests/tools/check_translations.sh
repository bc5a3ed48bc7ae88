#!/usr/bin/env bash
# Every window text has its translation: lupdate run over copies of the .ts files (the committed
# ones stay as they are) finds no unfinished or missing entry in any language.
#   check_translations.sh LUPDATE SOURCE_DIR
set -u
lupdate=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source"/translations/orvex_*.ts "$work/"
(cd "$source" && "$lupdate" -silent -locations none -no-obsolete src qml -ts "$work"/orvex_*.ts) || exit 2
status=0
for ts in "$work"/orvex_*.ts; do
    missing=$(python3 - "$ts" <<'PY'
import sys
import xml.etree.ElementTree as tree
for message in tree.parse(sys.argv[1]).getroot().iter("message"):
    translation = message.find("translation")
    if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete") or not (translation.text or "").strip():
        print("  " + message.findtext("source"))
PY
)
    if [ -n "$missing" ]; then
        echo "$(basename "$ts") lacks translations of:"
        echo "$missing"
        status=1
    else
        echo "$(basename "$ts"): every entry finished"
    fi
done
exit $status
