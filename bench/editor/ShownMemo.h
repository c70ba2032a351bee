#pragma once
// The memo as a user meets it, in a shown form, read from the file with its own stream.

#include "bench/editor/ShownEditor.h"

std::unique_ptr<ShownEditor> OpenMemo(const std::string& path, bool wrap);
