#pragma once
// The Linux platform through GLib and GIO: XDG folders, mounted removable
// volumes and the desktop's handler for links.
#include <gtk/gtk.h>

#include "host/platform.h"

namespace velmora::host {

class GtkPlatform final : public Platform {
 public:
  std::optional<std::string> documentsFolder(std::string& why) override;
  // Safe from any thread: the volume monitor itself is only touched on the
  // thread that owns the main context.
  std::vector<files::Drive> removableDrives() override;
  std::optional<std::string> openLink(const std::string& url) override;
  void setWindow(GtkWindow* window) { window_ = window; }

 private:
  GtkWindow* window_ = nullptr;
};

}  // namespace velmora::host
