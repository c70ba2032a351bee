#!/usr/bin/env bash
# A 100 MB C-like text as a user meets it, in one program that prints the ratios: a keystroke
# 25 MiB into the text and Ctrl+End, each with its repaint, the memo highlighting comments and
# strings, against QPlainTextEdit; each shown offscreen, in a process of its own, medians of
# three runs.
#
# Usage: bench/editor_big_text_vs_qplaintextedit.sh [MEGABYTES [CONTENDER...]]
# (memo, QPlainTextEdit; all by default)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_driver editor_big_text >/dev/null
driver=$build_dir/bench/editor/editor_big_text
make_scratch big_text
QT_QPA_PLATFORM=offscreen "$driver" "${1:-100}" "$out" "${@:2}"
