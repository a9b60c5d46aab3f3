/*
 * Unpacks an in-memory archive entry by entry, in archive order, writing each one before looking
 * at the next. A name is first checked as text, then its parent is resolved against the disk,
 * because earlier entries may have put links there; only after that are directories made and
 * content written. Link targets are checked before the link is created and once more after the
 * last entry. Problems found on the way throw UnpackError, with owning pointers closing the
 * archive.
 */
#include "client/launcher/zip_unpacker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>

namespace zorv {

namespace {

using Components = std::vector<std::string>;

// Follows at most this many links while resolving one name, as the kernel does.
constexpr int kMaxLinkHops = 40;

// Drops empty and "." parts but keeps "..", which the callers must judge: "a//./b/" gives a and b,
// "a/../b" gives all three parts.
Components split(std::string_view path) {
  Components out;
  std::size_t start = 0;
  // The last part sets start to size + 1, which ends the loop; an empty path takes one round and
  // yields nothing.
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    auto part = path.substr(start, end - start);
    if (!part.empty() && part != ".") out.emplace_back(part);
    start = end + 1;
  }
  return out;
}

std::string join(const std::string& root, const Components& parts) {
  std::string out = root;
  for (const auto& p : parts) out += "/" + p;
  return out;
}

std::string systemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// The entry name as components below the destination; refuses names that could leave it.
Components checkedEntryName(const std::string& name) {
  if (name.empty()) throw UnpackError("Archive entry with an empty name");
  if (name.front() == '/') throw UnpackError("Archive entry with an absolute path: " + name);
  Components parts = split(name);
  for (const auto& p : parts) {
    // Refuses ".." anywhere, even in "a/../b", which would stay inside. Only a whole part counts,
    // so "a..b" is accepted.
    if (p == "..") throw UnpackError("Archive entry outside the destination: " + name);
  }
  return parts;
}

// Resolves `path` (components below `root`) the way the kernel would, following the links
// already written, and fails when the resolution leaves `root`. Components that do not exist
// yet are taken as they are.
Components resolveBelow(const std::string& root, const Components& path, const std::string& what) {
  Components resolved;
  // Works as a queue of parts still to walk, while resolved holds the link-free path so far. For
  // a/b where a links to "c/d", a is taken, found to be a link and removed again, the queue
  // becomes c, d, b, and the result is c/d/b.
  std::deque<std::string> pending(path.begin(), path.end());
  int hops = 0;
  while (!pending.empty()) {
    std::string part = std::move(pending.front());
    pending.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // With nothing resolved the walk stands at root itself, so one more step up would leave it.
      if (resolved.empty()) throw UnpackError("Archive entry outside the destination: " + what);
      resolved.pop_back();
      continue;
    }
    resolved.push_back(part);
    std::string candidate = join(root, resolved);
    struct stat st;
    if (lstat(candidate.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
    // Without this limit a link that names itself would loop forever; the 41st link met throws.
    if (++hops > kMaxLinkHops) throw UnpackError("Too many symbolic links in archive: " + what);
    std::vector<char> target(static_cast<std::size_t>(st.st_size) + 1);
    ssize_t n = readlink(candidate.c_str(), target.data(), target.size());
    if (n < 0) throw UnpackError(systemError("Cannot read link", candidate));
    // readlink adds no terminating zero, so the length has to come from n.
    std::string_view text(target.data(), static_cast<std::size_t>(n));
    if (!text.empty() && text.front() == '/') {
      throw UnpackError("Symbolic link points outside the destination: " + what);
    }
    // A relative target counts from the directory that holds the link, so the link's own name goes
    // before the target's parts are queued ahead of the rest.
    resolved.pop_back();
    Components linkParts = split(text);
    pending.insert(pending.begin(), linkParts.begin(), linkParts.end());
  }
  return resolved;
}

void makeDirectories(const std::string& root, const Components& parts) {
  std::string path = root;
  for (const auto& p : parts) {
    path += "/" + p;
    // EEXIST is normal for directories shared by several entries, but a plain file in the way
    // reports it as well; the stat below tells them apart.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
      throw UnpackError(systemError("Cannot create directory", path));
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      throw UnpackError("Cannot create directory " + path + ": a file is in the way");
    }
  }
}

struct ZipCloser {
  // Closes the archive without writing changes back, which suits input that is only read.
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string readEntry(zip_t* archive, zip_uint64_t index, const std::string& name) {
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
  if (!file) {
    throw UnpackError("Cannot read archive entry " + name + ": " + zip_strerror(archive));
  }
  std::string data;
  char buffer[64 * 1024];
  for (;;) {
    // A negative count is an error, zero the end of the entry; a partly read entry is never
    // returned.
    zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
    if (n < 0) {
      throw UnpackError("Cannot read archive entry " + name + ": " + zip_file_strerror(file.get()));
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

void writeFile(const std::string& path, const std::string& data, mode_t mode) {
  // O_NOFOLLOW makes the open fail when the last component is a link, so a file entry cannot write
  // through a link an earlier entry left under the same name. For a repeated file name O_TRUNC
  // lets the later content win.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) throw UnpackError(systemError("Cannot write", path));
  std::size_t written = 0;
  while (written < data.size()) {
    ssize_t n = write(fd, data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, which systemError reads for the message.
      int saved = errno;
      close(fd);
      errno = saved;
      throw UnpackError(systemError("Cannot write", path));
    }
    // write may take fewer bytes than asked, so the next round continues behind them.
    written += static_cast<std::size_t>(n);
  }
  // Some write errors are reported only on closing, so this result counts as well.
  if (close(fd) != 0) throw UnpackError(systemError("Cannot write", path));
}

// What the second check needs: the target is relative to parent, and name is the archive's own
// name for the messages.
struct Link {
  Components parent;  // resolved
  std::string target;
  std::string name;
};

void checkLinkTarget(const std::string& root, const Link& link) {
  if (link.target.empty()) throw UnpackError("Symbolic link without a target: " + link.name);
  if (link.target.front() == '/') {
    throw UnpackError("Symbolic link points outside the destination: " + link.name + " -> " +
                      link.target);
  }
  // In parent a, the target "../b" becomes a, "..", b and resolves to b; "../../b" steps above the
  // destination and is refused.
  Components path = link.parent;
  for (auto& p : split(link.target)) path.push_back(std::move(p));
  try {
    resolveBelow(root, path, link.name);
  } catch (const UnpackError&) {
    throw UnpackError("Symbolic link points outside the destination: " + link.name + " -> " +
                      link.target);
  }
}

}  // namespace

void unpackZip(const std::vector<std::uint8_t>& archiveBytes, const std::string& destination) {
  // libzip takes an empty source for a new, empty archive; as an input it is no archive at all.
  if (archiveBytes.empty()) throw UnpackError("Cannot read archive: the file is empty");
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer. It reads from archiveBytes directly, so the vector
  // must stay unchanged until the archive is closed.
  zip_source_t* source =
      zip_source_buffer_create(archiveBytes.data(), archiveBytes.size(), 0, &error);
  if (!source) {
    std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw UnpackError("Cannot read archive: " + message);
  }
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    // An opened archive takes over the source; after a failed open it still belongs to this
    // function.
    zip_source_free(source);
    std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw UnpackError("Cannot read archive: " + message);
  }
  zip_error_fini(&error);

  std::vector<Link> links;
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    auto index = static_cast<zip_uint64_t>(i);
    const char* rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
    if (!rawName)
      throw UnpackError(std::string("Cannot read archive: ") + zip_strerror(archive.get()));
    std::string name = rawName;
    Components parts = checkedEntryName(name);

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive.get(), index, 0, &opsys, &attributes);
    // Archives made on Unix keep st_mode in the upper 16 bits: 0x81ED0000 gives 0100755, a regular
    // file with mode 0755. For other systems the mode stays 0, so an entry is never a link and a
    // file gets the default permissions.
    mode_t unixMode = opsys == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
    bool isDirectory = name.back() == '/' || S_ISDIR(unixMode);
    bool isLink = !isDirectory && S_ISLNK(unixMode);

    if (isDirectory) {
      // "./" names the destination itself, which exists already.
      makeDirectories(destination, resolveBelow(destination, parts, name));
      continue;
    }
    if (parts.empty()) throw UnpackError("Archive entry with an empty name: " + name);
    // Only the parent is resolved. The last part is the thing to create, and following a link of
    // that name would put it elsewhere.
    std::string leaf = parts.back();
    parts.pop_back();
    Components parent = resolveBelow(destination, parts, name);
    makeDirectories(destination, parent);
    std::string path = join(destination, parent) + "/" + leaf;
    // For a link entry the content is the target path.
    std::string data = readEntry(archive.get(), index, name);
    if (isLink) {
      Link link{parent, data, name};
      checkLinkTarget(destination, link);
      // symlink does not replace anything, so a link whose name is already taken ends the
      // unpacking.
      if (symlink(data.c_str(), path.c_str()) != 0) {
        throw UnpackError(systemError("Cannot create symbolic link", path));
      }
      // A link to "a/b/../../x" passes while a/b is missing, but climbs too far once a later entry
      // makes a/b a link to ".".
      links.push_back(std::move(link));
    } else {
      mode_t permissions = unixMode & 0777;
      // The owner can always read and write the result: 0444 becomes 0644. The mask above drops
      // the set-id and sticky bits, and the umask still applies to a newly created file.
      writeFile(path, data, permissions ? (permissions | S_IRUSR | S_IWUSR) : 0644);
    }
  }
  // A link that looked harmless when written may escape through a link written after it.
  for (const auto& link : links) checkLinkTarget(destination, link);
}

}  // namespace zorv
