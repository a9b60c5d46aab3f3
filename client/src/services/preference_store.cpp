/*
 * Keeps the preferences as one MessagePack map in a file and holds no copy in memory. Reads go
 * through load(), which decodes the whole file. A change to one key loads the map, alters it and
 * hands it to save(), which writes a temporary file and renames it over the store. Failures of the
 * system calls in save() become exceptions that carry the system's error text.
 */
#include "client/src/services/preference_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "client/src/services/user_directories.h"
#include "client/src/transport/msgpack_codec.h"

namespace zorv {

namespace {

std::function<void()>& beforeReplaceHook() {
  static std::function<void()> hook;
  return hook;
}

// Reads errno, so it must run before another system call can change it.
std::string systemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Creates each level in turn: "/a/b" makes "/a" and then "/a/b". The root is skipped, a level that
// exists already is accepted, and new ones are open to the owner only.
void makeDirectories(const std::string& dir) {
  std::string partial;
  for (std::size_t i = 0; i <= dir.size(); ++i) {
    if (i == dir.size() || (dir[i] == '/' && i > 0)) {
      partial = dir.substr(0, i);
      if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error(systemError("Cannot create directory", partial));
      }
    }
  }
}

std::string typeName(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::nil:
      return "Null";
    case Value::Kind::map:
      return "Map";
    case Value::Kind::list:
      return "List";
    case Value::Kind::bytes:
      return "Uint8List";
    default:
      return std::string(value.kindName());
  }
}

}  // namespace

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {}

std::string PreferenceStore::defaultPath() {
  return UserDirectories::forCurrentUser().applicationSupport + "/shared_preferences.msgpack";
}

// An empty list is storable, a list with one item that is not text is refused, and so is null.
bool PreferenceStore::isStorable(const Value& value, std::string* why) {
  bool ok = value.isString() || value.isBool() || value.isInt() || value.isDouble();
  if (const ListPtr* list = value.ifList()) {
    ok = true;
    for (const Value& item : **list) ok = ok && item.isString();
  }
  if (!ok && why) {
    *why = "Unsupported SharedPreferences value type: " + typeName(value) +
           ". Supported: String, bool, int, double, List<String>.";
  }
  return ok;
}

ValueMap PreferenceStore::load() const {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file of no bytes counts as an empty store, not as a damaged one.
  if (bytes.empty()) return {};
  Value decoded;
  try {
    decoded = decodeMsgpack(Bytes(std::string_view(bytes)));
  } catch (const std::exception& e) {
    throw std::runtime_error("The preferences file " + path_ + " is damaged: " + e.what());
  }
  if (!decoded.isMap()) throw std::runtime_error("The preferences file " + path_ + " is damaged");
  return *decoded.asMap();
}

void PreferenceStore::save(const ValueMap& entries) {
  auto slash = path_.rfind('/');
  // A bare file name, or a file directly below the root, needs no directory made.
  if (slash != std::string::npos && slash > 0) makeDirectories(path_.substr(0, slash));
  std::vector<std::uint8_t> bytes = encodeMsgpack(Value(std::make_shared<ValueMap>(entries)));
  // The temporary file lies beside the store because a rename replaces a file atomically only
  // within one file system. mkstemp writes the chosen name over the X's, so temp holds the real
  // path afterwards.
  std::string temp = path_ + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) throw std::runtime_error(systemError("Cannot write", temp));
  std::size_t written = 0;
  // write may take fewer bytes than asked or be interrupted by a signal, so it is repeated from
  // the first byte not yet written.
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename makes it the store, or a power cut could
  // leave an empty file under the store's name.
  bool ok = written == bytes.size() && ::fsync(fd) == 0;
  // The text is built before close and unlink, which could overwrite errno.
  std::string failure = ok ? "" : systemError("Cannot write", temp);
  ::close(fd);
  if (!ok) {
    ::unlink(temp.c_str());
    throw std::runtime_error(failure);
  }
  if (auto& hook = beforeReplaceHook()) hook();
  if (::rename(temp.c_str(), path_.c_str()) != 0) {
    std::string error = systemError("Cannot replace", path_);
    ::unlink(temp.c_str());
    throw std::runtime_error(error);
  }
}

Value PreferenceStore::get(const std::string& key) const {
  ValueMap entries = load();
  const Value* value = entries.find(key);
  return value ? *value : Value();
}

bool PreferenceStore::contains(const std::string& key) const {
  return load().contains(key);
}

std::vector<std::string> PreferenceStore::keys(const std::string& prefix) const {
  std::vector<std::string> result;
  for (const std::string& key : load().keys()) {
    // Matches at the start of the key only; an empty prefix matches every key.
    if (key.rfind(prefix, 0) == 0) result.push_back(key);
  }
  return result;
}

void PreferenceStore::set(const std::string& key, const Value& value) {
  std::string why;
  // Checked before the file is read, so a refused value touches nothing.
  if (!isStorable(value, &why)) throw std::runtime_error(why);
  ValueMap entries = load();
  entries.set(key, value);
  save(entries);
}

bool PreferenceStore::remove(const std::string& key) {
  ValueMap entries = load();
  // A key that is not there needs no write; the result is true either way.
  if (!entries.remove(key)) return true;
  save(entries);
  return true;
}

void PreferenceStore::clear() {
  // Writes an empty map without loading first, so it also works when the present file cannot be
  // decoded.
  save(ValueMap());
}

void PreferenceStore::setBeforeReplaceHook(std::function<void()> hook) {
  beforeReplaceHook() = std::move(hook);
}

}  // namespace zorv
