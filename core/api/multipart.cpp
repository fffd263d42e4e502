/*
 * Reads and writes multipart/form-data bodies. parseFormData takes the boundary from the content
 * type, then walks the body one delimiter at a time. For each part it reads the
 * Content-Disposition header for the name and file name, and keeps the bytes up to the next
 * delimiter; any break in that shape refuses the whole body. encodeFormData writes parts back with
 * a boundary that no value contains.
 */
#include "core/api/multipart.h"

#include <algorithm>
#include <cctype>

namespace velmora::api {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The value of `key=` in a header's parameters (quoted or not).
std::optional<std::string> parameter(std::string_view header, std::string_view key) {
  const std::string low = lower(header);
  std::size_t at = 0;
  while ((at = low.find(key, at)) != std::string::npos) {
    // A match must start the header or follow ';' or a space, and be followed straight by '=', so
    // a search for name skips the tail of filename=. The search runs on a lowercased copy, but
    // values are read from the original header and keep their case.
    const bool starts = at == 0 || low[at - 1] == ';' || low[at - 1] == ' ';
    const std::size_t eq = at + key.size();
    if (!starts || eq >= low.size() || low[eq] != '=') {
      at = eq;
      continue;
    }
    std::size_t v = eq + 1;
    if (v < header.size() && header[v] == '"') {
      std::string out;
      for (++v; v < header.size() && header[v] != '"'; ++v) {
        // A backslash takes the next character as it is, so a backslash before a quote yields the
        // quote; a value whose closing quote is missing runs to the end of the header.
        if (header[v] == '\\' && v + 1 < header.size()) ++v;
        out += header[v];
      }
      return out;
    }
    const std::size_t end = header.find(';', v);
    std::string out(header.substr(v, end == std::string::npos ? std::string::npos : end - v));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<FormPart>> parseFormData(std::string_view contentType, std::string_view body) {
  // A prefix check that ignores case, so parameters may follow the type.
  if (lower(contentType).rfind("multipart/form-data", 0) != 0) return std::nullopt;
  auto boundary = parameter(contentType, "boundary");
  if (!boundary || boundary->empty()) return std::nullopt;
  const std::string delimiter = "--" + *boundary;
  std::size_t pos = body.find(delimiter);
  if (pos == std::string_view::npos) return std::nullopt;
  std::vector<FormPart> parts;
  for (;;) {
    // pos sits at a delimiter: two dashes after it close the body, a line break starts a part, and
    // anything else refuses the body.
    pos += delimiter.size();
    if (body.substr(pos, 2) == "--") return parts;  // the closing delimiter
    if (body.substr(pos, 2) != "\r\n") return std::nullopt;
    pos += 2;
    const std::size_t headersEnd = body.find("\r\n\r\n", pos);
    if (headersEnd == std::string_view::npos) return std::nullopt;
    FormPart part;
    bool named = false;
    for (std::size_t line = pos; line < headersEnd;) {
      std::size_t eol = body.find("\r\n", line);
      if (eol == std::string_view::npos || eol > headersEnd) eol = headersEnd;
      const std::string_view h = body.substr(line, eol - line);
      // The first 20 characters hold exactly the header name and its colon, compared without
      // regard to case.
      if (lower(h.substr(0, 20)) == "content-disposition:") {
        if (auto n = parameter(h, "name")) part.name = *n, named = true;
        part.fileName = parameter(h, "filename");
      }
      line = eol + 2;
    }
    const std::size_t start = headersEnd + 4;
    // Only a line break followed by the full delimiter ends a part, so a value line that merely
    // begins with dashes stays in the value; that line break is not part of the value.
    const std::size_t next = body.find("\r\n" + delimiter, start);
    if (next == std::string_view::npos) return std::nullopt;
    part.value = std::string(body.substr(start, next - start));
    // A part without a name is read past but not kept.
    if (named) parts.push_back(std::move(part));
    pos = next + 2;
  }
}

namespace {

// A name inside the quotes of a header: quotes and backslashes escaped,
// line breaks (which would end the header) left out.
std::string headerQuoted(std::string_view v) {
  std::string out = "\"";
  for (char c : v) {
    if (c == '\r' || c == '\n') continue;
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

EncodedForm encodeFormData(const std::vector<FormPart>& parts) {
  // A boundary that none of the values holds.
  std::string boundary = "velmora-form-0";
  // Tries velmora-form-0, then -1, -2 and so on; if some value holds velmora-form-0, the next try
  // is velmora-form-1.
  for (unsigned n = 1;; ++n) {
    bool clash = false;
    for (const auto& p : parts) clash = clash || p.value.find(boundary) != std::string::npos;
    if (!clash) break;
    boundary = "velmora-form-" + std::to_string(n);
  }
  EncodedForm out{"multipart/form-data; boundary=" + boundary, ""};
  for (const auto& p : parts) {
    out.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=" + headerQuoted(p.name);
    if (p.fileName) out.body += "; filename=" + headerQuoted(*p.fileName);
    out.body += "\r\n\r\n" + p.value + "\r\n";
  }
  out.body += "--" + boundary + "--\r\n";
  return out;
}

}  // namespace velmora::api
