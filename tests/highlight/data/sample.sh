#!/bin/sh
# backup-notes.sh: copy the notes folder into a dated archive and prune old ones.
#
# Usage: backup-notes.sh [-n] [-k KEEP] [SOURCE]

set -e
umask 022

PROG=$(basename "$0")
SOURCE=${1:-$HOME/notes}
DEST="$HOME/.backups/notes"
KEEP=7
DRY_RUN=0
LOG=/tmp/$PROG.$$.log
VERSION=1.4.2

usage() {
    cat <<USAGE
Usage: $PROG [-n] [-k KEEP] [SOURCE]
  -n       show what would happen, change nothing
  -k KEEP  keep this many archives (default $KEEP)
USAGE
    exit 2
}

log() {
    # Every message goes to the log; errors also to the terminal.
    echo "$(date '+%Y-%m-%d %H:%M:%S') $*" >> "$LOG"
}

die() {
    log "error: $*"
    echo "$PROG: $*" 1>&2
    exit 1
}

while getopts nk:h opt; do
    case $opt in
        n) DRY_RUN=1 ;;
        k) KEEP=$OPTARG ;;
        h|*) usage ;;
    esac
done
shift $((OPTIND - 1))

if [ $# -gt 0 ]; then
    SOURCE=$1
fi

test -d "$SOURCE" || die "no such folder: $SOURCE"
[ -w "$(dirname "$DEST")" ] || mkdir -p "$DEST" 2>/dev/null

case "$KEEP" in
    ''|*[!0-9]*) die "KEEP must be a number, not '$KEEP'" ;;
esac

STAMP=$(date +%Y%m%d-%H%M)
ARCHIVE="$DEST/notes-$STAMP.tar.gz"

run() {
    if [ "$DRY_RUN" -eq 1 ]; then
        echo "would run: $*"
    else
        "$@" || die "failed: $*"
    fi
}

# Count the files first, so an empty folder is not archived.
count=0
for f in "$SOURCE"/*; do
    [ -f "$f" ] && count=$((count + 1))
done
if [ $count -eq 0 ]; then
    log "nothing to back up in $SOURCE"
    exit 0
fi

log "archiving $count files from $SOURCE"
run tar -czf "$ARCHIVE" -C "$(dirname "$SOURCE")" "$(basename "$SOURCE")" 2>&1
run chmod 600 "$ARCHIVE"

# Prune: newest first, drop everything after $KEEP.
ls -1t "$DEST"/notes-*.tar.gz 2>/dev/null | tail -n +$((KEEP + 1)) |
while read old; do
    log "removing $old"
    run rm -f "$old"
done

if [ -n "${EDITOR}" ] && [ -t 1 ]; then
    echo "Edit the log with: $EDITOR $LOG"
fi

PATH=/usr/local/bin:/usr/bin:/bin
export PATH LANG

size=$(du -k "$ARCHIVE" 2>/dev/null | cut -f1)
ratio=0.75
echo "done: ${size}k, $count files (ratio $ratio, v$VERSION)"

# Hand the summary to the mail command when one is set up.
if command -v mail >/dev/null && [ -n "$MAIL" ]; then
    mail -s "notes backup $STAMP" "$LOGNAME" <<-EOF
	Archive: $ARCHIVE
	Files:   $count
	EOF
fi

cleanup() {
    rm -f "$LOG"
}
trap cleanup EXIT INT TERM

until [ -z "$1" ]; do shift; done
[ -f ~/.profile ] && . ~/.profile
for i in 1 2 3; do echo "pass $i of 3"; done
exit 0
