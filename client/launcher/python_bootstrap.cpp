/*
 * Holds a Python script as a template and produces the source text for one run of a program. Raw
 * strings are first escaped into Python literal text, then buildBootstrapScript splices them in
 * where the template has its marks, copying everything else unchanged. At run time the script
 * sends the program's printed output to a log file and uses the callback socket for nothing but
 * the exit code. No state is kept between calls.
 */
#include "client/launcher/python_bootstrap.h"

#include <array>
#include <cstdio>
#include <utility>

namespace zorv {

namespace {

// Order matters in this script: library lookup is patched before certifi and the program are
// imported, and sys.exit is replaced before the program runs. A callback address with a colon is
// split into host and port, any other is a Unix socket path. Since the replaced sys.exit returns,
// a program calling sys.exit(3) sends "3", closes log and socket and carries on; the call on the
// last line then does nothing. An uncaught exception leaves its traceback in the log and sends
// 100, the value of kPythonFailedExitCode, so the two must stay equal.
constexpr std::string_view kBootstrap = R"PY(import os
import socket
import sys
import traceback

os.environ["CRYPTOGRAPHY_OPENSSL_NO_LEGACY"] = "1"

# Numeric libraries would otherwise start a worker thread per core inside the UI process.
os.environ["OPENBLAS_NUM_THREADS"] = "1"


def initialize_native_library_lookup():
    # Packaged applications keep their native libraries next to the interpreter (iOS) or in
    # the directory the installer unpacked them to (Android), where the standard lookup does
    # not search.
    import ctypes
    import ctypes.util

    def find_packaged_library(name):
        if not isinstance(name, str) or not name:
            return None
        if os.path.exists(name):
            return name
        if sys.platform == "ios":
            frameworks = os.path.join(os.path.dirname(sys.executable), "Frameworks")
            for lib in (name, "lib" + name):
                candidate = os.path.join(frameworks, f"{lib}.framework", lib)
                if os.path.exists(candidate):
                    return candidate
        native_dir = os.environ.get("ANDROID_NATIVE_LIBRARY_DIR")
        is_android = sys.platform == "android" or hasattr(sys, "getandroidapilevel")
        if is_android and native_dir:
            for candidate in (f"lib{name}.so", f"{name}.so", name):
                path = os.path.join(native_dir, candidate)
                if os.path.exists(path):
                    return path
        return None

    standard_find_library = ctypes.util.find_library

    def find_library(name):
        return find_packaged_library(name) or standard_find_library(name)

    ctypes.util.find_library = find_library

    standard_cdll_init = ctypes.CDLL.__init__

    def cdll_init(self, name, *args, **kwargs):
        standard_cdll_init(self, find_packaged_library(name) or name, *args, **kwargs)

    ctypes.CDLL.__init__ = cdll_init


initialize_native_library_lookup()

out_file = open("{outLogFilename}", "w+", buffering=1, encoding="utf-8", errors="backslashreplace")

callback_addr = os.environ["ZORV_PYTHON_CALLBACK_SOCKET_ADDR"]
if ":" in callback_addr:
    callback_host, callback_port = callback_addr.rsplit(":", 1)
    callback_socket = socket.create_connection((callback_host, int(callback_port)))
else:
    callback_socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    callback_socket.connect(callback_addr)

sys.stdout = sys.stderr = out_file


def zorv_exit(code=0):
    # The shell ends on the first code it receives; later calls have nowhere to go.
    if zorv_exit.sent:
        return
    zorv_exit.sent = True
    if code is None:
        code = 0
    elif not isinstance(code, int):
        # Like the interpreter's own exit: a message means failure.
        print(code, file=sys.stderr)
        code = 1
    try:
        callback_socket.sendall(str(int(code)).encode("ascii"))
    finally:
        out_file.close()
        callback_socket.close()


zorv_exit.sent = False
sys.exit = zorv_exit


def run_main_module(name):
    # As runpy.run_module(name, run_name="__main__", alter_sys=True) would, except that
    # sys.argv stays as the shell set it: runpy puts the module's path over its first entry.
    import importlib.util

    spec = importlib.util.find_spec(name)
    code = spec.loader.get_code(name) if spec is not None and spec.loader is not None else None
    if code is None:
        raise ImportError(f"No module named {name}", name=name)
    module = importlib.util.module_from_spec(spec)
    module.__name__ = "__main__"
    bootstrap = sys.modules.get("__main__")
    sys.modules["__main__"] = module
    try:
        exec(code, module.__dict__)
    finally:
        sys.modules["__main__"] = bootstrap

exit_code = 0
try:
    import certifi

    os.environ["REQUESTS_CA_BUNDLE"] = certifi.where()
    os.environ["SSL_CERT_FILE"] = certifi.where()
    if os.environ.get("ZORV_PLATFORM") == "android":
        import ssl

        def create_default_https_context():
            return ssl.create_default_context(cafile=certifi.where())

        ssl._create_default_https_context = create_default_https_context

    sys.argv = {argv}
    run_main_module("{module_name}")
except SystemExit as e:
    # Raised directly or by exit()/quit(): the program chose its code.
    exit_code = e.code
except BaseException:
    traceback.print_exc()
    exit_code = 100

sys.exit(exit_code)
)PY";

}  // namespace

std::string_view bootstrapTemplate() {
  return kBootstrap;
}

// Works in one pass over the bytes, so a backslash added for one character is never escaped again.
// The surrounding quotes are not added: the template has them around the file and module names,
// and pythonArgvText adds its own. A tab between a and b comes out as a\tb, four characters.
std::string pythonStringBody(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Plain char may be signed; a UTF-8 byte such as 0xC3 would then be negative and pass the
    // control character test below.
    auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20 || u == 0x7f) {
          // Backslash, x, two digits and the terminator need five bytes. Python reads exactly two
          // digits after \x, so byte 1 followed by the character 2 becomes \x012 and still reads
          // as two characters.
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", u);
          out += buf;
        } else {
          out += c;  // UTF-8 bytes pass through: the script is UTF-8 source
        }
    }
  }
  return out;
}

std::string pythonArgvText(const std::vector<std::string>& args) {
  // Python code commonly reads sys.argv[0], which an empty list would not have.
  if (args.empty()) return "[\"\"]";
  std::string out = "[";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ",";
    // The arguments a and b"c give ["a","b\"c"], so a quote inside an argument cannot end its
    // literal.
    out += "\"" + pythonStringBody(args[i]) + "\"";
  }
  return out + "]";
}

std::string buildBootstrapScript(const std::string& outLogFilename, const std::string& moduleName,
                                 const std::vector<std::string>& args) {
  // The marks must match the template letter for letter. The argument list is a complete
  // expression and stands unquoted there, while the other two values land between quotes. Other
  // braces in the script, such as those of its f-strings, match none of the marks and are copied
  // as they are.
  const std::array<std::pair<std::string_view, std::string>, 3> substitutions{{
      {"{outLogFilename}", pythonStringBody(outLogFilename)},
      {"{module_name}", pythonStringBody(moduleName)},
      {"{argv}", pythonArgvText(args)},
  }};
  std::string out;
  std::string_view rest = kBootstrap;
  // Each round handles the mark that comes first in what is left, so the order of the table does
  // not matter. With "x={argv};" left, best is 2: "x=" is copied, the list follows, and 2 + 6
  // characters are dropped, which leaves ";".
  while (!rest.empty()) {
    std::size_t best = std::string_view::npos;
    const std::pair<std::string_view, std::string>* which = nullptr;
    for (const auto& s : substitutions) {
      auto at = rest.find(s.first);
      // A mark that is not found gives npos, the largest value, which is never below best; when
      // none is left, which stays null and the remainder is copied whole.
      if (at < best) {
        best = at;
        which = &s;
      }
    }
    if (!which) {
      out += rest;
      break;
    }
    out += rest.substr(0, best);
    out += which->second;
    rest.remove_prefix(best + which->first.size());
  }
  return out;
}

}  // namespace zorv
