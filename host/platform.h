#pragma once
// Everything the desktop program asks of the operating system outside the
// window itself: the person's folders, removable drives and the browser.
// One implementation per platform (GLib/GIO on Linux).
#include <optional>
#include <string>

#include "core/files/places.h"

namespace velmora::host {

class Platform : public files::Places {
 public:
  // Opens a link that already passed isWhatsAppShareLink in the system's
  // browser. Answers the reason when it could not. Called on the main thread.
  virtual std::optional<std::string> openLink(const std::string& url) = 0;
};

}  // namespace velmora::host
