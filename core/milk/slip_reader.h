#pragma once
// The client of the outside service that reads a buyer's payment slip from
// a photo or a pasted message. Its address is a setting of this PC, none
// by default; with none, or when the service cannot be reached in time,
// reading answers 503 needs_internet and the person types the slip in.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "core/api/api_error.h"
#include "core/milk/photo_reader.h"
#include "core/util/json.h"

namespace velmora::milk {

inline constexpr const char* kSlipReaderSetting = "velmora.milk.slip_reader_address";
inline constexpr std::chrono::seconds kSlipReadLimit{270};

struct SlipToRead {
  std::optional<Photo> image;          // named as uploaded, else "slip"
  std::string text;                    // trimmed, at most 6000 characters
  std::optional<std::string> company;  // the buyer's name when known
};

class SlipReader {
 public:
  virtual ~SlipReader() = default;
  // The service's `draft` object as it came, or raises the ApiError to
  // answer (503 needs_internet, 502 read_failed, or the service's refusal).
  virtual json read(const SlipToRead& slip) = 0;
};

class HttpSlipReader final : public SlipReader {
 public:
  explicit HttpSlipReader(std::function<std::optional<std::string>()> address,
                          std::chrono::milliseconds limit = kSlipReadLimit)
      : address_(std::move(address)), limit_(limit) {}
  json read(const SlipToRead& slip) override;

 private:
  std::function<std::optional<std::string>()> address_;
  std::chrono::milliseconds limit_;
};

// 503 needs_internet: the slip is read on an outside service.
api::ApiError slipNeedsInternet();

}  // namespace velmora::milk
