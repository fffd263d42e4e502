#pragma once
// The core's view of a request and its answer: plain data, no server.
#include <string>
#include <utility>
#include <vector>

namespace velmora::api {

struct Request {
  std::string method;  // any case; upper-cased when served
  std::string path;    // "/api/…", still percent-encoded
  std::string query;   // without "?"; empty when none
  bool hasQuery = false;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  std::string contentType;
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType = "application/json";
};

// Splits "/api/x?a=1" into path and query.
Request requestFromUrl(std::string method, const std::string& url, std::string body = "");

}  // namespace velmora::api
