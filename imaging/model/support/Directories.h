#pragma once
// Folder and file-size queries. Paths use the platform's separator "/".

#include <cstdint>
#include <string>

bool RKDirectoryExists(const std::string& Name);
// Creates the folder and its missing parents; failures to create are not reported. An
// empty name, and so any name without a "/", raises Exception "Cannot Create Directory".
void RKForceDirectories(std::string Name);
// The size of a file that can be opened for reading (low 32 bits); -1 otherwise.
std::int32_t _getfilesize(const std::string& FileName);
