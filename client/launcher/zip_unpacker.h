#pragma once

// Unpacks a ZIP archive held in memory into a directory, keeping directories, files, their
// permission bits and symbolic links. Nothing in the archive may reach outside the
// destination: absolute names, names that climb with "..", absolute link targets and links
// that resolve (also through other links of the archive) above the destination are refused.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorv {

class UnpackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UnpackError; what was written before the failure stays for the caller to remove.
void unpackZip(const std::vector<std::uint8_t>& archive, const std::string& destination);

}  // namespace zorv
