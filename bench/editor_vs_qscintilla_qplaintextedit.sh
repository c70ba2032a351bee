#!/usr/bin/env bash
# The memo as a user meets it, in one program that prints the ratios: a 100 MB text loaded from
# its file up to the first paint (with the memory it added), a keystroke in its middle,
# PageDown and Ctrl+End; on a 50 MiB line, the first and later keystrokes in its middle, Ctrl+End,
# undo and redo of a typed word, Enter and Backspace joining the line again, and replace-all of a
# three-letter string (about 1700 occurrences); the same with word wrap on (each editor's own),
# at four places along the line, the slowest counting; a file of one 10 MiB word loaded with
# word wrap on (with its memory). Each action is repainted at once. The memo, QScintilla and
# QPlainTextEdit each run every case in a process of their own, shown offscreen and driven by
# key events with their text; medians of the repetitions in each. A case not done in 90 s
# shows "> limit" (the peers on the long line and the long word); the whole run takes about
# half an hour.
#
# Usage: bench/editor_vs_qscintilla_qplaintextedit.sh [CONTENDER...]
# (memo, QScintilla, QPlainTextEdit; all by default). All run on the last processor allowed,
# so that whatever else runs there slows all three alike: `taskset -c 6 bench/...`.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_driver editor_vs_peers >/dev/null
make_scratch editor
# The toolkit wants a private runtime folder, and says so once a process when there is none.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$out}
QT_QPA_PLATFORM=offscreen pinned "$build_dir/bench/editor/editor_vs_peers" "$out" "$@"
