#!/usr/bin/env bash
# Long lines as a user meets them, in one program that prints the ratios: a keystroke in the
# middle of a 50 MiB line and the first Ctrl+End on it (each with its repaint), and a file of
# one 10 MiB word loaded with word wrap on up to its first paint, with the memory it added.
# The memo, QScintilla and QPlainTextEdit each run in a process of their own, shown
# offscreen, best of three.
#
# Usage: bench/editor_long_lines_vs_qscintilla_qplaintextedit.sh [CONTENDER...]
# (memo, QScintilla, QPlainTextEdit; all by default. The peers re-lay the whole line on
# every keystroke: on a busy machine their rounds take many minutes.)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_driver editor_long_lines >/dev/null
driver=$build_dir/bench/editor/editor_long_lines
make_scratch long_lines
QT_QPA_PLATFORM=offscreen "$driver" "$out" "$@"
