#include "core/api/multipart.h"

#include <gtest/gtest.h>

namespace velmora::api {
namespace {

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
  auto quoted = parseFormData("Multipart/Form-Data; boundary=\"XyZ\"", body);
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted->size(), 2u);
}

TEST(FormData, WrittenAgainReadsTheSame) {
  const std::vector<FormPart> parts{{"default_date", std::nullopt, "2025-12-01"},
                                    {"file", "a \"b\"\r\n.csv", "x\r\n--velmora-form-0\r\ny"}};
  const EncodedForm form = encodeFormData(parts);
  auto back = parseFormData(form.contentType, form.body);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[0].value, "2025-12-01");
  EXPECT_EQ((*back)[1].fileName, "a \"b\".csv");
  EXPECT_EQ((*back)[1].value, parts[1].value);
}

TEST(FormData, WhatIsNotFormData) {
  EXPECT_FALSE(parseFormData("application/json", "{}"));
  EXPECT_FALSE(parseFormData("multipart/form-data", "--x\r\n"));
  EXPECT_FALSE(parseFormData("multipart/form-data; boundary=x", "no boundary here"));
  EXPECT_FALSE(parseFormData("multipart/form-data; boundary=x", "--x\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\ncut"));
  EXPECT_FALSE(parseFormData("multipart/form-data; boundary=x", "--x\r\nno blank line"));
}

}  // namespace
}  // namespace velmora::api
