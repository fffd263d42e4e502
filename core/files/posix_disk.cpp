#include "core/files/posix_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/files/owner_folders.h"

namespace velmora::files {

namespace {

using Kind = DiskError::Kind;

std::string reason(int err) { return std::strerror(err); }

// Closes the descriptor on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

// Folders this program makes for the farm's files (backups, reports,
// exports), and the missing ones above them, are its owner's alone; a
// folder that exists is used as it is.
void PosixDisk::makeFolders(const std::string& path) {
  try {
    makeOwnerFolders(path);
  } catch (const std::system_error& e) {
    throw DiskError(Kind::Failed, reason(e.code().value()));
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) throw DiskError(Kind::Failed, std::strerror(ENOTDIR));
}

bool PosixDisk::makeFolderIfAbsent(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  if (errno == EEXIST) return false;
  throw DiskError(Kind::Failed, reason(errno));
}

namespace {

// Creates `path` only when absent, fills it, and with `flush` makes the
// bytes durable; a file it created but could not fill is removed again.
bool writeDirect(const std::string& path, std::string_view bytes, bool flush) {
  Fd f{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)};
  if (f.fd < 0) {
    if (errno == EEXIST) return false;
    throw DiskError(Kind::CreateFailed, reason(errno));
  }
  int err = 0;
  if (!writeAll(f.fd, bytes))
    err = errno ? errno : EIO;
  else if (flush && ::fsync(f.fd) != 0)
    err = errno;
  // Durable pages are dropped from the cache, so that reading the file
  // back (the copy's check) asks the medium instead of memory.
  if (err == 0 && flush) ::posix_fadvise(f.fd, 0, 0, POSIX_FADV_DONTNEED);
  if (err == 0) {
    int fd = f.fd;
    f.fd = -1;
    // A failed close can be the first report of a failed write.
    if (::close(fd) != 0 && errno != EINTR) err = errno;
  }
  if (err != 0) {
    ::unlink(path.c_str());
    throw DiskError(Kind::WriteFailed, reason(err));
  }
  return true;
}

void syncFolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  Fd d{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd >= 0) ::fsync(d.fd);
}

}  // namespace

// A durable file first exists whole under a hidden temporary name and is
// then linked to its final name, which link() creates only when absent: a
// program killed mid-write leaves no file under the final name, or a
// complete one. The temporary name starts with a dot, so no listing ever
// takes it for a backup.
bool PosixDisk::writeNew(const std::string& path, std::string_view bytes, bool flush) {
  if (!flush) return writeDirect(path, bytes, false);
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path p(path);
  const std::string temp = (p.parent_path() / ("." + p.filename().string() + "." + std::to_string(::getpid()) + "-" +
                                               std::to_string(counter++) + ".part"))
                               .string();
  writeDirect(temp, bytes, true);
  struct Unlink {
    const std::string& t;
    ~Unlink() { ::unlink(t.c_str()); }
  } dropTemp{temp};
  if (::link(temp.c_str(), path.c_str()) == 0) {
    syncFolderOf(path);
    return true;
  }
  if (errno == EEXIST) return false;
  // Some removable media (FAT) have no links: there the file is written in
  // place, as create-only as before.
  if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) return writeDirect(path, bytes, true);
  throw DiskError(Kind::CreateFailed, reason(errno));
}

std::string PosixDisk::read(const std::string& path, std::size_t maxBytes) {
  // A link is not a backup: it is refused like anything else unreadable.
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
  if (f.fd < 0) throw DiskError(errno == ENOENT ? Kind::NotFound : Kind::Failed, reason(errno));
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) throw DiskError(Kind::Failed, reason(errno));
  if (!S_ISREG(st.st_mode)) throw DiskError(Kind::Failed, S_ISDIR(st.st_mode) ? reason(EISDIR) : "not a plain file");
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) throw DiskError(Kind::TooLarge, reason(EFBIG));
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw DiskError(Kind::Failed, reason(errno));
    if (n == 0) break;
    // The file may grow while it is read; the limit holds for what is read.
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) throw DiskError(Kind::TooLarge, reason(EFBIG));
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

void PosixDisk::remove(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return;
  throw DiskError(errno == ENOENT ? Kind::NotFound : Kind::Failed, reason(errno));
}

void PosixDisk::removeTree(const std::string& path) noexcept {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::optional<std::vector<FolderEntry>> PosixDisk::list(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    if (errno == ENOENT) return std::nullopt;
    throw DiskError(Kind::Failed, reason(errno));
  }
  std::vector<FolderEntry> out;
  int dfd = ::dirfd(dir);
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // lstat: a link is reported as a link, never as what it points at.
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    FolderEntry::Kind kind = S_ISREG(st.st_mode)   ? FolderEntry::Kind::File
                             : S_ISDIR(st.st_mode) ? FolderEntry::Kind::Folder
                                                   : FolderEntry::Kind::Other;
    out.push_back({std::move(name), kind, static_cast<std::uint64_t>(st.st_size)});
    errno = 0;
  }
  int err = errno;
  ::closedir(dir);
  if (err != 0) throw DiskError(Kind::Failed, reason(err));
  return out;
}

Disk& systemDisk() {
  static PosixDisk disk;
  return disk;
}

}  // namespace velmora::files
