#pragma once
// The client of the outside service that reads milk figures from a photo of
// the paper register. The service's address is a setting of this PC; with
// none, or when the service cannot be reached in time, reading answers 503
// needs_internet and the person types the milk in.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/api/api_error.h"
#include "core/util/json.h"

namespace velmora::milk {

// The PC setting that holds the service's address (`http://host:port` or
// `https://host`, optionally with a base path). None by default.
inline constexpr const char* kPhotoReaderSetting = "velmora.milk.photo_reader_address";
inline constexpr std::chrono::seconds kPhotoReadLimit{270};

struct Photo {
  std::string bytes;
  std::string type;  // image/jpeg, image/png, image/webp or image/gif
  std::string name;  // the uploaded file's name, else "register"
};

class PhotoReader {
 public:
  virtual ~PhotoReader() = default;
  // Answers {lines, truncated} with every line cleaned, or raises the
  // ApiError to answer (503 needs_internet, 502 read_failed, or the
  // service's own 4xx/5xx refusal).
  virtual json read(const Photo& photo, const std::vector<std::string>& tags) = 0;
};

class HttpPhotoReader final : public PhotoReader {
 public:
  // `address` is asked at every call, so a changed setting needs no restart.
  explicit HttpPhotoReader(std::function<std::optional<std::string>()> address,
                           std::chrono::milliseconds limit = kPhotoReadLimit)
      : address_(std::move(address)), limit_(limit) {}
  json read(const Photo& photo, const std::vector<std::string>& tags) override;

 private:
  std::function<std::optional<std::string>()> address_;
  std::chrono::milliseconds limit_;
};

// 503 needs_internet: the photo is read on an outside service.
api::ApiError needsInternet();

// The service's answer made safe to show: lines without a tag dropped, each
// field kept only in its expected form. None when the answer is not
// {lines: [...], truncated: bool}.
std::optional<json> cleanReadAnswer(const json& answer);

}  // namespace velmora::milk
