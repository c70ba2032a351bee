#pragma once
// The toolkit side of the thumbnail benchmark: loads files as thumbnails with the toolkit's
// image reader, which decodes a JPEG at a reduced scale when asked for a scaled size, on a
// pool of threads.

#include <string>
#include <vector>

// Loads every file scaled to fit Size x Size on Threads threads and returns the number
// that loaded.
int LoadScaledThumbnails(const std::vector<std::string>& Files, int Size, int Threads);
