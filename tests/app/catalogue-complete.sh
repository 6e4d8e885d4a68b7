#!/usr/bin/env bash
# catalogue-complete.sh LUPDATE SOURCE_DIR CATALOGUE...
# Runs lupdate over the sources into a copy of each catalogue and fails,
# naming them, on texts that are new (not yet in the catalogue), left
# unfinished, or no longer in the sources.
set -euo pipefail
lupdate=$1 source=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for catalogue in "$@"; do
    copy="$work/$(basename "$catalogue")"
    cp "$catalogue" "$copy"
    (cd "$source" && "$lupdate" -silent -I . -locations none app help imap inbox mailbox oauth platform setup \
        pop3 res settings viewer -ts "$copy")
    # Unfinished: new or not translated; vanished or obsolete: gone from the sources.
    if grep -q 'type="\(unfinished\|vanished\|obsolete\)"' "$copy"; then
        echo "$(basename "$catalogue"): texts without their translation, or gone from the sources:"
        grep -B2 'type="\(unfinished\|vanished\|obsolete\)"' "$copy" | grep '<source>' |
            sed 's/^ *<source>\(.*\)<\/source>/  \1/'
        status=1
    fi
done
exit $status
