#pragma once
// Where the person's folders and removable drives are: the only questions
// the file services ask the platform.
#include <optional>
#include <string>
#include <vector>

namespace velmora::files {

// A drive a backup can be copied to: `path` is its root folder, `label`
// what the person is shown.
struct Drive {
  std::string path;
  std::string label;
};

class Places {
 public:
  virtual ~Places() = default;
  // The person's Documents folder, else the home folder; none (with the
  // reason in `why`) when the system knows neither.
  virtual std::optional<std::string> documentsFolder(std::string& why) = 0;
  // Mounted removable drives whose root is a folder (not a link), in a
  // stable order.
  virtual std::vector<Drive> removableDrives() = 0;
};

}  // namespace velmora::files
