#pragma once
// POST /api/milk/read-image: the photo form read and checked, and the call
// to the photo reading service with the tags it may find.
#include <string>
#include <vector>

#include "core/api/route.h"
#include "core/milk/photo_reader.h"

namespace velmora::milk {

inline constexpr std::size_t kMaxPhotoBytes = 5242880;

// The form's `image` file: missing, of another type or over 5 MB is
// refused before anything is sent.
Photo parsePhoto(const api::RequestParts& r);
json readPhoto(api::Context& c, const Photo& photo);

// The tags the service may find: active animals' tags in tag order, each
// 1 to 50 characters without control characters, at most 1000.
std::vector<std::string> readableTags(const json& activeAnimals);

}  // namespace velmora::milk
