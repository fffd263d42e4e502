/*
 * Wraps the date/tz zone database so that an empty, overlong or unknown zone name becomes nullptr
 * instead of an exception; the offset helper then answers none and the date helper falls back to
 * the UTC date.
 */
#include "core/util/tz.h"

#include <date/tz.h>

#include <cstdio>

namespace velmora {

static const date::time_zone* lookup(const std::string& name) {
  // No zone's name is longer; a longer text is never looked up.
  if (name.empty() || name.size() > 64) return nullptr;
  try {
    return date::locate_zone(name);
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool isKnownZone(const std::string& name) { return lookup(name) != nullptr; }

std::optional<int> utcOffsetMinutes(const std::string& zone, Millis at) {
  const auto* z = lookup(zone);
  if (!z) return std::nullopt;
  auto info = z->get_info(date::sys_time<std::chrono::milliseconds>{std::chrono::milliseconds{at}});
  // The zone offset is in seconds and is divided down to minutes, so +05:30 gives 330.
  return static_cast<int>(info.offset.count() / 60);
}

std::string formatUtcOffset(int minutes) {
  if (minutes == 0) return "UTC";
  char buf[16];
  int m = minutes < 0 ? -minutes : minutes;
  // Sign and size are split first, so -210 prints as UTC-03:30.
  std::snprintf(buf, sizeof buf, "UTC%c%02d:%02d", minutes < 0 ? '-' : '+', m / 60, m % 60);
  return buf;
}

std::string farmDate(const std::string& zone, Millis at) {
  const auto* z = lookup(zone);
  date::sys_time<std::chrono::milliseconds> tp{std::chrono::milliseconds{at}};
  if (!z) return utcDate(at);
  auto local = z->to_local(tp);
  return date::format("%F", date::floor<date::days>(local));
}

}  // namespace velmora
