#pragma once

#include <string>

namespace zorv {

// Writes `pid` as decimal text with no line end, replacing the file; throws on failure.
void writePidFile(const std::string& path, long pid);

}  // namespace zorv
