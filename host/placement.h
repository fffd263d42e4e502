#pragma once
// Where the window goes when it is first shown: centred on its monitor,
// shrunk and maximized when it does not fit. A pure function of the
// monitor's area and the window's sizes, all in device pixels.
#include <optional>

namespace velmora::host {

struct Area {
  int x, y, width, height;
};

struct Size {
  int width, height;
};

struct Placement {
  bool move = false;  // false: show it where the window system put it
  int x = 0, y = 0;
  std::optional<Size> inner;  // a new size without frame, when it did not fit
  bool maximize = false;
};

// `monitor` is none when neither the window's monitor nor a primary one
// is known.
Placement placeWindow(std::optional<Area> monitor, Size outer, Size inner);

}  // namespace velmora::host
