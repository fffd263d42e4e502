#include "host/placement.h"

#include <algorithm>

namespace velmora::host {

Placement placeWindow(std::optional<Area> monitor, Size outer, Size inner) {
  Placement p;
  // A screen this small is left to the window system.
  if (!monitor || monitor->width < 800 || monitor->height < 500) return p;
  const Area& a = *monitor;
  const bool fits = a.width >= outer.width && a.height >= outer.height;
  const int usedWidth = std::min(a.width, outer.width);
  const int usedHeight = std::min(a.height, outer.height);
  if (!fits) {
    const int frameWidth = outer.width - inner.width;
    const int frameHeight = outer.height - inner.height;
    p.inner = Size{std::max(0, usedWidth - frameWidth), std::max(0, usedHeight - frameHeight)};
    // Restoring gives back the shrunken, centred window.
    p.maximize = true;
  }
  p.move = true;
  // Both differences are never negative, so integer division rounds down.
  p.x = a.x + (a.width - usedWidth) / 2;
  p.y = a.y + (a.height - usedHeight) / 2;
  return p;
}

}  // namespace velmora::host
