/*
 * Checks the uploaded photo form and hands the photo to the configured reader with the farm's
 * active animal tags. parsePhoto refuses a bad form before any call is made. readPhoto gathers the
 * tags through readableTags and calls the reader, or answers needs_internet when no reader is set.
 */
#include "core/milk/photo_input.h"

#include "core/api/api_error.h"
#include "core/herd/animal_service.h"
#include "core/api/multipart.h"
#include "core/util/text.h"

namespace velmora::milk {

namespace {

// Flags C0 controls and DEL byte by byte, then C1 controls by their two-byte UTF-8 form.
bool hasControl(const std::string& s) {
  for (unsigned char ch : s)
    if (ch < 0x20 || ch == 0x7f) return true;
  // C1 controls (U+0080 to U+009F) are two bytes in UTF-8: C2 80 to C2 9F.
  for (std::size_t i = 0; i + 1 < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) == 0xc2 && static_cast<unsigned char>(s[i + 1]) <= 0x9f &&
        static_cast<unsigned char>(s[i + 1]) >= 0x80)
      return true;
  return false;
}

}  // namespace

std::vector<std::string> readableTags(const json& activeAnimals) {
  std::vector<std::string> tags;
  for (const json& a : activeAnimals) {
    // Stops at 1000 tags; animals after that are not sent.
    if (tags.size() == 1000) break;
    if (!a["tag_id"].is_string()) continue;
    const std::string tag = a["tag_id"];
    // Length is counted in UTF-16 units, so a tag of 50 units passes and one of 51 is dropped.
    const std::size_t n = utf16Length(tag);
    if (n >= 1 && n <= 50 && !hasControl(tag)) tags.push_back(tag);
  }
  return tags;
}

Photo parsePhoto(const api::RequestParts& r) {
  const auto form = r.request ? api::parseFormData(r.request->contentType, r.request->body) : std::nullopt;
  const api::FormPart* image = nullptr;
  if (form)
    for (const auto& p : *form)
      if (p.name == "image" && p.fileName) image = &p;
  if (!image) throw api::invalidRequest("Choose a photo first.");
  const std::string& type = image->contentType;
  if (type != "image/jpeg" && type != "image/png" && type != "image/webp" && type != "image/gif")
    throw api::invalidRequest("Use a JPG, PNG or WebP photo.");
  // The limit is 5242880 bytes, that is 5 × 1024 × 1024; a photo of exactly that size passes.
  if (image->value.size() > kMaxPhotoBytes) throw api::invalidRequest("The photo is too large (over 5 MB).");
  // An empty file name is sent as "register".
  return Photo{std::string(image->value), type, image->fileName->empty() ? "register" : *image->fileName};
}

json readPhoto(api::Context& c, const Photo& photo) {
  // The active animals are listed before the reader is checked.
  const json active = herd::AnimalService(c.repos.sql, c.repos.clock, c.repos.ids).list(c.actor.farmId, "active");
  if (!c.repos.milkPhoto) throw needsInternet();
  return c.repos.milkPhoto->read(photo, readableTags(active));
}

}  // namespace velmora::milk
