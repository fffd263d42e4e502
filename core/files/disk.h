#pragma once
// The few operations on files that the file services need. The services
// hold the rules; a Disk only does what it is told, so a test can stand in
// a medium that fails and another platform can bring its own calls.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::files {

// what() is the system's description of the failure.
class DiskError : public std::runtime_error {
 public:
  enum class Kind { NotFound, TooLarge, CreateFailed, WriteFailed, Failed };
  DiskError(Kind kind, const std::string& reason) : std::runtime_error(reason), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

struct FolderEntry {
  enum class Kind { File, Folder, Other };  // a link is Other, whatever it points at
  std::string name;
  Kind kind;
  std::uint64_t size;
};

class Disk {
 public:
  virtual ~Disk() = default;
  // Makes the folder and any missing parents. Throws Failed.
  virtual void makeFolders(const std::string& path) = 0;
  // Makes one folder only when nothing has that name: false when it exists.
  // Throws Failed.
  virtual bool makeFolderIfAbsent(const std::string& path) = 0;
  // Creates the file only when nothing has that name (false when it
  // exists), writes all bytes and, with `flush`, makes them durable before
  // answering. A file it created but could not fill is removed again.
  // Throws CreateFailed or WriteFailed.
  virtual bool writeNew(const std::string& path, std::string_view bytes, bool flush) = 0;
  // The file's bytes. Throws NotFound, TooLarge (above `maxBytes`) or Failed.
  virtual std::string read(const std::string& path, std::size_t maxBytes) = 0;
  // Throws NotFound or Failed.
  virtual void remove(const std::string& path) = 0;
  // Removes a folder with everything in it; failures are ignored.
  virtual void removeTree(const std::string& path) noexcept = 0;
  // None when the folder does not exist. Throws Failed.
  virtual std::optional<std::vector<FolderEntry>> list(const std::string& folder) = 0;
};

// The operating system's files.
Disk& systemDisk();

}  // namespace velmora::files
