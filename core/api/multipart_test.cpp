/*
 * Checks parseFormData against hand-built bodies: the names, file names, bytes and content types
 * of parts, and the inputs it refuses.
 */
#include "core/api/multipart.h"

#include <gtest/gtest.h>

namespace velmora::api {
namespace {

// The line --Xy inside the file starts like the boundary but is not a full delimiter, so it stays
// in the value; the lowercase header name and the escaped quotes in the file name are read too.
TEST(FormData, PartsWithFileNames) {
  const std::string body =
      "--XyZ\r\nContent-Disposition: form-data; name=\"default_date\"\r\n\r\n2025-12-01\r\n"
      "--XyZ\r\ncontent-disposition: form-data; name=\"file\"; filename=\"herd \\\"A\\\".csv\"\r\n"
      "Content-Type: text/csv\r\n\r\na,b\r\n--Xy\r\n1,2\r\n--XyZ--\r\n";
  auto parts = parseFormData("multipart/form-data; boundary=XyZ", body);
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 2u);
  EXPECT_EQ((*parts)[0].name, "default_date");
  EXPECT_FALSE((*parts)[0].fileName);
  EXPECT_EQ((*parts)[0].value, "2025-12-01");
  EXPECT_EQ((*parts)[1].name, "file");
  EXPECT_EQ((*parts)[1].fileName, "herd \"A\".csv");
  EXPECT_EQ((*parts)[1].value, "a,b\r\n--Xy\r\n1,2");
  // Neither the case of the content type nor quotes around the boundary change the result.
  auto quoted = parseFormData("Multipart/Form-Data; boundary=\"XyZ\"", body);
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted->size(), 2u);
}

TEST(FormData, PartsKeepTheirContentType) {
  const std::string body =
      "--b\r\nContent-Disposition: form-data; name=\"image\"; filename=\"r.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n"
      "\xff\xd8\r\n--b\r\nContent-Disposition: form-data; name=\"day\"\r\n\r\n2025-12-01\r\n--b--\r\n";
  auto parts = parseFormData("multipart/form-data; boundary=b", body);
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 2u);
  EXPECT_EQ((*parts)[0].contentType, "image/jpeg");
  EXPECT_EQ((*parts)[0].value, "\xff\xd8");
  EXPECT_EQ((*parts)[1].contentType, "");
  EXPECT_EQ((*parts)[1].value, "2025-12-01");
}

// Refused in turn: another content type, no boundary, a body without the delimiter, a part never
// closed, and headers with no blank line after them.
TEST(FormData, WhatIsNotFormData) {
  EXPECT_FALSE(parseFormData("application/json", "{}"));
  EXPECT_FALSE(parseFormData("multipart/form-data", "--x\r\n"));
  EXPECT_FALSE(parseFormData("multipart/form-data; boundary=x", "no boundary here"));
  EXPECT_FALSE(parseFormData("multipart/form-data; boundary=x", "--x\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\ncut"));
  EXPECT_FALSE(parseFormData("multipart/form-data; boundary=x", "--x\r\nno blank line"));
}

}  // namespace
}  // namespace velmora::api
