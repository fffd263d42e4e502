#include "host/gtk_scheme.h"

#include "core/app/body_limit.h"
#include "host/assets.h"

namespace velmora::host {

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The body is moved to the heap, and GBytes frees it once the stream lets go of it, so the bytes
// are not copied.
void finish(WebKitURISchemeRequest* request, int status, const std::string& contentType, const Headers& headers,
            std::string body) {
  auto* held = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      held->data(), held->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, held);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  // The bare type: WebKit refuses a style sheet whose type carries
  // parameters. The full header, charset included, goes with the others.
  const std::string mimeType = contentType.substr(0, contentType.find(';'));
  webkit_uri_scheme_response_set_content_type(response, mimeType.c_str());
  SoupMessageHeaders* out = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(out, "Content-Type", contentType.c_str());
  soup_message_headers_append(out, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(out, "Cache-Control", "no-store");
  // A content-type in `headers` is skipped, so the header set above is sent only once.
  for (const auto& [name, value] : headers)
    if (g_ascii_strcasecmp(name.c_str(), "content-type") != 0)
      soup_message_headers_append(out, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, out);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void fail(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// The body is at most `limit` bytes; one byte more says it was larger.
bool readBody(WebKitURISchemeRequest* request, std::string& body, std::size_t limit) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  // A request without a body stream leaves the body empty and succeeds.
  if (!stream) return true;
  char buffer[64 * 1024];
  bool ok = true;
  for (;;) {
    gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    // A read error gives false, end of stream (n == 0) gives true, and with limit 10 an 11-byte
    // body stops the loop with false.
    if (n < 0) ok = false;
    if (n <= 0) break;
    body.append(buffer, static_cast<std::size_t>(n));
    if (body.size() > limit) {
      ok = false;
      break;
    }
  }
  g_object_unref(stream);
  return ok;
}

void serveApi(WebKitURISchemeRequest* request, Core& core, const char* path, const char* query) {
  api::Request r;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A request without a method is treated as GET.
  r.method = method ? method : "GET";
  r.path = path;
  if (query) {
    r.query = query;
    // hasQuery tells "/api/x?" (empty query) apart from "/api/x" (no query).
    r.hasQuery = true;
  }
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter it;
    const char* name;
    const char* value;
    soup_message_headers_iter_init(&it, headers);
    while (soup_message_headers_iter_next(&it, &name, &value)) {
      std::string lower = name;
      for (char& c : lower) c = g_ascii_tolower(c);
      // Names are lower-cased, so "Content-Type" becomes "content-type"; it sets contentType and
      // is also kept in headers.
      if (lower == "content-type") r.contentType = value;
      r.headers.emplace_back(std::move(lower), value);
    }
  }
  // The limit depends on the path; an oversized body gets 413 and never reaches the core.
  if (!readBody(request, r.body, maxBodyBytes(r.path))) {
    finish(request, 413, "application/json", {}, R"({"error":"The request is too large."})");
    return;
  }
  // The answer comes on a worker; the request is finished on the main
  // thread, which never waits for it.
  g_object_ref(request);
  core.submit(std::move(r), [request](api::Response response) {
    struct Done {
      WebKitURISchemeRequest* request;
      api::Response response;
    };
    // The idle callback runs once on the default main context, where WebKit requests are finished.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* d = static_cast<Done*>(data);
          finish(d->request, d->response.status, d->response.contentType, d->response.headers,
                 std::move(d->response.body));
          return G_SOURCE_REMOVE;
        },
        new Done{request, std::move(response)},
        [](gpointer data) {
          auto* d = static_cast<Done*>(data);
          g_object_unref(d->request);
          delete d;
        });
  });
}

void onRequest(WebKitURISchemeRequest* request, gpointer data) {
  Core& core = *static_cast<Core*>(data);
  // G_URI_FLAGS_ENCODED leaves percent-escapes in place, so the core and findAsset receive the
  // path still encoded.
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri || g_strcmp0(g_uri_get_host(uri), "app") != 0) {
    if (uri) g_uri_unref(uri);
    fail(request, "There is nothing at this address.");
    return;
  }
  const char* path = g_uri_get_path(uri);
  if (g_str_has_prefix(path, "/api/")) {
    serveApi(request, core, path, g_uri_get_query(uri));
  } else if (auto asset = findAsset(path)) {
    finish(request, 200, asset->contentType, {}, std::move(asset->bytes));
  } else {
    fail(request, "The page is missing from this build.");
  }
  g_uri_unref(uri);
}

}  // namespace

void registerAppScheme(WebKitWebContext* context, Core& core) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, onRequest, &core, nullptr);
  // As a secure scheme, the page gets a secure context.
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), kAppScheme);
}

}  // namespace velmora::host
