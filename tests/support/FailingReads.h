#pragma once
// A disk that fails a read in the middle of a file: a test program that links
// FailingReads.cpp has its read in place of the C library's, which fails one chosen read of
// one file (or the reads at one chosen byte of it) with EIO, as a damaged sector does, and
// passes every other read on.

#include <string>

namespace failing_reads {

// From now on the Nth read (from 1) of the file at `path`, through any descriptor, fails
// with EIO; the file chosen before reads well again.
void FailRead(const std::string& path, int nth);
// From now on the file at `path` has a damaged spot at byte `at`: a read that begins before
// it returns the bytes up to it, and one that begins on it fails with EIO, as a disk does
// when it hands over what it could read before a bad sector. Reads that begin after it pass.
void FailAtByte(const std::string& path, long at);
// Every file reads well again.
void Stop();
// Whether the chosen read came and failed.
bool Failed();

}  // namespace failing_reads
