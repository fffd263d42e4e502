/*
 * Connects the main window's page to the host commands. A script injected at document start
 * defines window.__HOST_BRIDGE__.invoke, which posts the name, the args as JSON text and the bytes
 * as base64 to the velmoraHost handler. onMessage checks the view's origin and the command name
 * and builds a CommandCall. It runs the call on the main thread or on GLib's worker pool, as
 * commandRunsOn says. The answer goes back through the WebKit reply as "b" plus base64, "j" plus
 * JSON, or an error message that rejects the page's promise.
 */
#include "host/gtk_bridge.h"

#include "host/gtk_scheme.h"

namespace velmora::host {

namespace {

// This name must match window.webkit.messageHandlers.velmoraHost in the script and the detail of
// the signal connected in installBridge.
constexpr const char* kHandler = "velmoraHost";

// Runs in every page of the main window before its scripts. It captures
// the message handler at once, so page code that later replaces
// window.webkit cannot redirect calls. Byte arrays travel as base64 text
// rather than as JSON numbers (typed arrays do not survive the trip to the
// host); an answer is "b" + base64 for bytes, else "j" + JSON.
constexpr const char* kBridgeScript = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.velmoraHost;
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  const isByte = (b) => Number.isInteger(b) && b >= 0 && b <= 255;
  const toBase64 = (u8) => {
    if (typeof u8.toBase64 === 'function') return u8.toBase64();
    let s = '';
    for (let i = 0; i < u8.length; i += 0x8000) s += String.fromCharCode.apply(null, u8.subarray(i, i + 0x8000));
    return btoa(s);
  };
  const fromBase64 = (text) => {
    if (typeof Uint8Array.fromBase64 === 'function') return Array.from(Uint8Array.fromBase64(text));
    const s = atob(text);
    const out = new Array(s.length);
    for (let i = 0; i < s.length; i++) out[i] = s.charCodeAt(i);
    return out;
  };
  function invoke(name, args) {
    let rest = args == null ? {} : args;
    let bytes = null;
    if (rest && typeof rest === 'object' && 'bytes' in rest) {
      const b = rest.bytes;
      if (b instanceof Uint8Array) bytes = toBase64(b);
      else if (Array.isArray(b) && b.every(isByte)) bytes = toBase64(Uint8Array.from(b));
      if (bytes !== null) { rest = Object.assign({}, rest); delete rest.bytes; }
    }
    let text;
    try { text = JSON.stringify(rest); } catch (e) { return Promise.reject('The command could not be sent.'); }
    return post({ name: String(name), args: text, bytes }).then(
      (answer) => (answer.startsWith('b') ? fromBase64(answer.slice(1)) : JSON.parse(answer.slice(1))),
      (error) => { throw (error && typeof error.message === 'string') ? error.message : String(error); });
  }
  Object.defineProperty(window, '__HOST_BRIDGE__', {
    value: Object.freeze({ invoke }), writable: false, configurable: false, enumerable: false,
  });
})();)JS";

// Handed to onMessage as user data; it is freed by the destroy notify of the signal connection.
struct Bridge {
  WebKitWebView* view;
  Commands* commands;
};

// Holds one command that runs on a worker. It keeps its own references to the reply and the JS
// context, so the answer can be sent after onMessage has returned; the task's free function
// releases them.
struct Pending {
  Commands* commands;
  CommandCall call;
  CommandAnswer answer;
  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

void sendAnswer(const CommandAnswer& answer, WebKitScriptMessageReply* reply, JSCContext* context) {
  // An error takes precedence over bytes and value.
  if (answer.error) {
    webkit_script_message_reply_return_error_message(reply, answer.error->c_str());
    return;
  }
  std::string text;
  if (answer.bytes) {
    // Bytes {1, 2, 3} encode as "AQID", so the page receives "bAQID" and fromBase64 turns it back
    // into an array.
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(answer.bytes->data()), answer.bytes->size());
    text = std::string("b") + encoded;
    g_free(encoded);
  } else {
    // File paths may hold bytes that are not UTF-8; they are replaced
    // rather than refused.
    text = "j" + answer.value.dump(-1, ' ', false, json::error_handler_t::replace);
  }
  JSCValue* value = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

void refuse(WebKitScriptMessageReply* reply, const std::string& message) {
  webkit_script_message_reply_return_error_message(reply, message.c_str());
}

// A missing or non-string property gives an empty string.
std::string stringProperty(JSCValue* message, const char* key) {
  JSCValue* v = jsc_value_object_get_property(message, key);
  std::string out;
  if (v && jsc_value_is_string(v)) {
    char* s = jsc_value_to_string(v);
    out = s;
    g_free(s);
  }
  if (v) g_object_unref(v);
  return out;
}

// A missing or non-string bytes property gives nullopt; a string is base64-decoded into raw bytes.
std::optional<std::string> bytesProperty(JSCValue* message) {
  JSCValue* v = jsc_value_object_get_property(message, "bytes");
  std::optional<std::string> out;
  if (v && jsc_value_is_string(v)) {
    char* text = jsc_value_to_string(v);
    gsize length = 0;
    guchar* data = g_base64_decode(text, &length);
    out = std::string(reinterpret_cast<const char*>(data), length);
    g_free(data);
    g_free(text);
  }
  if (v) g_object_unref(v);
  return out;
}

gboolean onMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto* bridge = static_cast<Bridge*>(data);
  // Only the main window's page, on the program's own origin, may call:
  // the handler lives in that view's content manager alone, and navigation
  // anywhere else is refused by the window.
  const char* uri = webkit_web_view_get_uri(bridge->view);
  if (!uri || !g_str_has_prefix(uri, (std::string(kAppOrigin) + "/").c_str())) {
    refuse(reply, "Only the main window may call the host.");
    return TRUE;
  }
  if (!jsc_value_is_object(message)) {
    refuse(reply, "The command could not be read.");
    return TRUE;
  }
  CommandCall call;
  call.name = stringProperty(message, "name");
  const auto runsOn = commandRunsOn(call.name);
  if (!runsOn) {
    refuse(reply, "There is no command named \"" + call.name + "\".");
    return TRUE;
  }
  // With exceptions turned off, args that are not valid JSON parse to a discarded value instead of
  // throwing; the command receives that value unchanged.
  call.args = json::parse(stringProperty(message, "args"), nullptr, false);
  call.bytes = bytesProperty(message);
  // Main-thread commands are answered before the handler returns.
  if (*runsOn == RunsOn::MainThread) {
    sendAnswer(bridge->commands->run(call), reply, jsc_value_get_context(message));
    return TRUE;
  }
  // The reply and context are referenced here because the worker path uses them after this handler
  // returns.
  auto* pending = new Pending{bridge->commands,
                              std::move(call),
                              {},
                              webkit_script_message_reply_ref(reply),
                              JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)))};
  // GLib's worker pool does the file work; the answer is sent from the
  // main thread when it ends.
  GTask* task = g_task_new(
      nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer) {
        // This runs on the main context that was current when the task was made, so the reply is
        // answered there rather than on the worker.
        auto* p = static_cast<Pending*>(g_task_get_task_data(G_TASK(result)));
        sendAnswer(p->answer, p->reply, p->context);
      },
      nullptr);
  g_task_set_task_data(task, pending, [](gpointer data) {
    auto* p = static_cast<Pending*>(data);
    webkit_script_message_reply_unref(p->reply);
    g_object_unref(p->context);
    delete p;
  });
  g_task_run_in_thread(task, [](GTask* t, gpointer, gpointer data, GCancellable*) {
    auto* p = static_cast<Pending*>(data);
    // The worker stores the answer in Pending, and the ready callback reads it there.
    p->answer = p->commands->run(p->call);
    g_task_return_boolean(t, TRUE);
  });
  // A running task holds its own reference, so this one can be dropped at once.
  g_object_unref(task);
  return TRUE;
}

}  // namespace

void installBridge(WebKitUserContentManager* manager, WebKitWebView* view, Commands& commands) {
  // The script goes into the top frame only, at document start, so it runs before the page's
  // scripts.
  WebKitUserScript* script = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  auto* bridge = new Bridge{view, &commands};
  // The detailed signal name limits this connection to messages sent to kHandler.
  g_signal_connect_data(
      manager, (std::string("script-message-with-reply-received::") + kHandler).c_str(), G_CALLBACK(onMessage), bridge,
      [](gpointer data, GClosure*) { delete static_cast<Bridge*>(data); }, GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandler, nullptr);
}

}  // namespace velmora::host
