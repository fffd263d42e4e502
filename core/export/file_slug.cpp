#include "core/export/file_slug.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/util/tz.h"

namespace velmora::exporting {

namespace {

bool keeps(UChar32 c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

icu::UnicodeString decomposed(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  // Broken UTF-8 reads as replacement characters, which the slug drops.
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
  if (U_FAILURE(status)) return text;
  icu::UnicodeString out = nfkd->normalize(text, status);
  return U_FAILURE(status) ? text : out;
}

}  // namespace

std::string fileSlug(const std::string& name) {
  const icu::UnicodeString text = decomposed(name);
  std::string slug;
  bool inRun = false;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    // The accents that the decomposition split off belong to the letter
    // before them: they go with it, not into a run of "-".
    if (u_getCombiningClass(c) != 0 || u_charType(c) == U_NON_SPACING_MARK) continue;
    if (keeps(c)) {
      slug += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      inRun = false;
    } else if (!inRun) {
      slug += '-';
      inRun = true;
    }
  }
  const auto first = slug.find_first_not_of('-');
  if (first == std::string::npos) return "farm";
  slug = slug.substr(first, slug.find_last_not_of('-') - first + 1);
  return slug.substr(0, kMaxSlugLength);
}

std::string downloadFileName(const std::string& farmName, const std::string& timezone, Millis at) {
  return "velmora-" + fileSlug(farmName) + "-" + farmDate(timezone, at) + ".zip";
}

}  // namespace velmora::exporting
