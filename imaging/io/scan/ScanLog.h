#pragma once
// The scanner log, shared by every scanning session of the process. With a file name set,
// each session step appends one line "<date> <time> : <message>"; the file is flushed and
// closed after every line, so that it is complete even when the process dies in a driver.
// Sessions may run on several threads at once: lines are written whole, one at a time.

#include <string>

// Closes the log of a previous name; a non-empty name creates (or empties) that file and
// makes it the log. An empty name switches the log off.
void RKTW_SetLogFile(const std::string& FileName);
std::string RKTW_GetLogFile();
// Appends one line; nothing without a log.
void RKTW_Log(const std::string& Message);
