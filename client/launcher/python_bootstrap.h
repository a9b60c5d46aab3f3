#pragma once

// The Python source that the embedded interpreter runs as `__main__`: it wires the program's
// output and exit code back to us, then runs the application's main module.

#include <string>
#include <string_view>
#include <vector>

namespace zorv {

// The body of a double-quoted Python string literal that evaluates to `text`.
std::string pythonStringBody(std::string_view text);

// The program's argument list as a Python list literal; no arguments give [""].
std::string pythonArgvText(const std::vector<std::string>& args);

// The bootstrap with its three placeholders filled in one pass, so that text substituted for
// one placeholder is never scanned for another.
std::string buildBootstrapScript(const std::string& outLogFilename, const std::string& moduleName,
                                 const std::vector<std::string>& args);

// The unsubstituted bootstrap.
std::string_view bootstrapTemplate();

}  // namespace zorv
