#pragma once
// Opening a file that is to be read whole. Only a regular file qualifies: a directory reads
// as nothing, a FIFO or a device would block the open or the read for as long as its writer
// pleases, and the files of the kernel's own file systems (/proc, /sys) report sizes that
// are not their contents. The open itself never waits, so a load answers at once and a
// termination signal still finds the program able to end. Writing is not its business: a
// save may well go to a device or a FIFO.

#include <string>

struct TLoadableFile {
  int fd = -1;          // open for reading, blocking; -1 when refused
  int openError = 0;    // errno of a failed open; 0 when the open worked and the file was refused
  std::string problem;  // why there is no descriptor
};

TLoadableFile OpenLoadableFile(const std::string& path);
