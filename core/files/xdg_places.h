#pragma once
// Places without a desktop toolkit, for `velmora serve` and the command
// line: the XDG Documents folder (else the home folder), and the folders
// that desktops mount removable media under.
#include "core/files/places.h"

namespace velmora::files {

class XdgPlaces final : public Places {
 public:
  std::optional<std::string> documentsFolder(std::string& why) override;
  std::vector<Drive> removableDrives() override;
};

// The Documents folder named by XDG_DOCUMENTS_DIR, else by
// XDG_DOCUMENTS_DIR in ~/.config/user-dirs.dirs, else $HOME/Documents when
// it exists, else $HOME; none without $HOME.
std::optional<std::string> xdgDocumentsFolder();

}  // namespace velmora::files
