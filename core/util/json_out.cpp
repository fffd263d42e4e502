/*
 * Streams JSON text through a rapidjson writer held behind a private Impl, so that only
 * well-formed UTF-8 is written. leadOf and fitting classify one byte sequence at a time. validUtf8
 * replaces each broken prefix with one replacement character. text() runs the cheaper isValidUtf8
 * check first, so valid text is written without a copy. Values already built with nlohmann are
 * dumped with the same replacement and spliced in raw. take() hands out the buffer and resets the
 * writer for reuse.
 */
#include "core/util/json_out.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

namespace velmora {

namespace {

// What a lead byte asks for: the sequence's length (0 when the byte cannot
// start one) and the range its second byte must fall in.
struct Lead {
  std::size_t length = 0;
  unsigned char lo = 0x80, hi = 0xBF;
};

Lead leadOf(unsigned char c) {
  // An ASCII byte is a whole sequence by itself.
  if (c < 0x80) return {1};
  // 0xC0 and 0xC1 can only begin overlong forms, so they fall through to no sequence, as do 0x80
  // to 0xBF and 0xF5 and above.
  if (c >= 0xC2 && c <= 0xDF) return {2};
  // Each narrowed second-byte range rules out a bad form: at least 0xA0 after 0xE0 and 0x90 after
  // 0xF0 blocks overlong forms, and at most 0x8F after 0xF4 keeps code points at or below
  // U+10FFFF.
  if (c == 0xE0) return {3, 0xA0, 0xBF};
  if (c == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (c >= 0xE1 && c <= 0xEF) return {3};
  if (c == 0xF0) return {4, 0x90, 0xBF};
  if (c == 0xF4) return {4, 0x80, 0x8F};
  if (c >= 0xF1 && c <= 0xF3) return {4};
  return {};
}

// How many bytes at the start of `s` still fit the sequence their lead byte
// began: all of it when well formed, else the broken prefix (at least one)
// that one replacement character stands for.
std::size_t fitting(std::string_view s, bool* whole) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const Lead lead = leadOf(b(0));
  *whole = lead.length == 1;
  // A byte that starts nothing is a broken prefix of one byte.
  if (lead.length <= 1) return 1;
  std::size_t i = 1;
  // Later continuation bytes can join only if the second byte is inside the lead's own range;
  // otherwise the lead alone is broken. For the test's surrogate bytes ED A0 80 the second byte
  // fails, and A0 and 80 start nothing, so the three bytes give three replacements.
  if (i < s.size() && b(i) >= lead.lo && b(i) <= lead.hi) {
    ++i;
    while (i < lead.length && i < s.size() && b(i) >= 0x80 && b(i) <= 0xBF) ++i;
  }
  *whole = i == lead.length;
  // A sequence cut off by a letter or by the end of the text stops short and is reported as not
  // whole.
  return i;
}

}  // namespace

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    bool whole = false;
    const std::size_t n = fitting(text, &whole);
    // A broken prefix of any length, from one to three bytes, is written as a single replacement
    // character.
    if (whole) out.append(text.substr(0, n));
    else out.append("\xEF\xBF\xBD");
    text.remove_prefix(n);
  }
  return out;
}

namespace {

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    // ASCII takes a fast path that skips the lead lookup.
    if (static_cast<unsigned char>(text[0]) < 0x80) {
      text.remove_prefix(1);
      continue;
    }
    bool whole = false;
    text.remove_prefix(fitting(text, &whole));
    if (!whole) return false;
  }
  return true;
}

}  // namespace

namespace {

rapidjson::Type kindOf(const json& value) {
  if (value.is_object()) return rapidjson::kObjectType;
  if (value.is_array()) return rapidjson::kArrayType;
  if (value.is_string()) return rapidjson::kStringType;
  // RawValue needs the kind of the value it splices. A boolean's truth is carried in its kind.
  if (value.is_boolean()) return value.get<bool>() ? rapidjson::kTrueType : rapidjson::kFalseType;
  if (value.is_null()) return rapidjson::kNullType;
  // Every remaining kind is reported as a number.
  return rapidjson::kNumberType;
}

}  // namespace

struct JsonOut::Impl {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
};

JsonOut::JsonOut() : impl_(std::make_unique<Impl>()) {}
JsonOut::~JsonOut() = default;

void JsonOut::startObject() { impl_->writer.StartObject(); }
void JsonOut::endObject() { impl_->writer.EndObject(); }
void JsonOut::startArray() { impl_->writer.StartArray(); }
void JsonOut::endArray() { impl_->writer.EndArray(); }

void JsonOut::key(std::string_view name) {
  // Keys are written as given, without the UTF-8 mending that text() applies.
  impl_->writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
}

void JsonOut::text(std::string_view value) {
  if (isValidUtf8(value)) {
    impl_->writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    return;
  }
  const std::string mended = validUtf8(value);
  impl_->writer.String(mended.data(), static_cast<rapidjson::SizeType>(mended.size()));
}

void JsonOut::integer(std::int64_t value) { impl_->writer.Int64(value); }

void JsonOut::number(double value) {
  // JSON has no NaN or infinity, so those are written as null.
  if (std::isfinite(value)) impl_->writer.Double(value);
  else impl_->writer.Null();
}

void JsonOut::boolean(bool value) { impl_->writer.Bool(value); }
void JsonOut::null() { impl_->writer.Null(); }

void JsonOut::value(const json& value) {
  // A compact dump with invalid UTF-8 replaced, so a spliced value follows the same rule as
  // text().
  const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  impl_->writer.RawValue(text.data(), text.size(), kindOf(value));
}

std::string JsonOut::take() {
  // The text is copied out, then the buffer is cleared and the writer reset, so the same JsonOut
  // can begin a new root value.
  std::string out(impl_->buffer.GetString(), impl_->buffer.GetSize());
  impl_->buffer.Clear();
  impl_->writer.Reset(impl_->buffer);
  return out;
}

}  // namespace velmora
