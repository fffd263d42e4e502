/*
 * Drives the desktop self-test. Once the first page load finishes, it runs kChecks in the page,
 * writes the JSON text the script returns to the result file and, if asked, saves a PNG of the
 * visible view. Every outcome goes through end(), which calls `done` once with an exit code: 0 for
 * success, 5 when the load or the checks fail, 6 when the screenshot fails, 7 on timeout. A timer
 * bounds the whole run.
 */
#include "host/gtk_self_test.h"

#include <cairo.h>

#include <fstream>
#include <iostream>

namespace velmora::host {

namespace {

// Waits for the page to draw, then asks what a page can ask. Every answer,
// right or wrong, is recorded; the smoke test decides.
constexpr const char* kChecks = R"JS(
const root = () => document.getElementById('root');
const until = Date.now() + 20000;
while (!(root() && root().childElementCount > 0) && Date.now() < until) await new Promise((r) => setTimeout(r, 100));
const bridge = window.__HOST_BRIDGE__;
const out = { secure: window.isSecureContext, origin: location.origin, title: document.title,
              rendered: !!(root() && root().childElementCount > 0), bridge: typeof bridge };
const attempt = async (key, f) => { try { out[key] = await f(); } catch (e) { out[key] = { refused: String(e) }; } };
await attempt('status', async () => { const r = await fetch('/api/app/status'); return { code: r.status, body: await r.json() }; });
await attempt('storage', () => { localStorage.setItem('velmora.selfTest', 'kept'); return localStorage.getItem('velmora.selfTest'); });
await attempt('createFarm', async () => {
  const r = await fetch('/api/app/farm', { method: 'POST', headers: { 'Content-Type': 'application/json' },
                                           body: JSON.stringify({ name: 'Smoke Test Farm' }) });
  return { code: r.status, body: await r.json() };
});
await attempt('statusAfter', async () => { const r = await fetch('/api/app/status?fresh=1'); return { code: r.status, body: await r.json() }; });
await attempt('appInfo', () => bridge.invoke('app_info', {}));
await attempt('unknownCommand', () => bridge.invoke('no_such_command', {}));
await attempt('otherLink', () => bridge.invoke('open_url', { url: 'https://example.com/' }));
const name = 'velmora-backup-2025-12-13-0930.json.gz';
await attempt('backupWrite', () => bridge.invoke('backup_write', { name, bytes: [31, 139, 8, 0, 255] }));
await attempt('backupList', () => bridge.invoke('backup_list', {}));
await attempt('backupRead', () => bridge.invoke('backup_read', { name }));
await attempt('drives', () => bridge.invoke('backup_drives', {}));
await attempt('copyToNoDrive', () => bridge.invoke('backup_copy', { name, drive: '/' }));
await attempt('reportWrite', () => bridge.invoke('report_write', { name: 'milk.CSV', bytes: [104, 105] }));
await attempt('exportWrite', () => bridge.invoke('export_write', { folderName: 'farm data', files: [{ name: 'README.txt', content: 'Velmora' }] }));
await attempt('badBackupName', () => bridge.invoke('backup_read', { name: '../velmora.db' }));
await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
return JSON.stringify(out);
)JS";

// State shared by the signal handlers, the JavaScript callback and the timer. `started` limits the
// checks to the first finished load, and `finished` limits `done` to one call.
struct Run {
  WebKitWebView* view;
  SelfTestOptions options;
  std::function<void(int)> done;
  bool started = false;
  bool finished = false;
  guint timer = 0;
};

// Later calls do nothing, for example a load failure that arrives after the timeout has already
// ended the run. The pending timer is removed so it cannot fire after the end.
void end(Run* run, int code) {
  if (run->finished) return;
  run->finished = true;
  if (run->timer) g_source_remove(run->timer);
  run->done(code);
}

void onSnapshot(GObject* source, GAsyncResult* result, gpointer data) {
  auto* run = static_cast<Run*>(data);
  GError* error = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
  int code = 0;
  // A missing snapshot or a failed PNG write gives exit code 6.
  if (!surface || cairo_surface_write_to_png(surface, run->options.screenshotPath.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::cerr << "velmora self-test: the screenshot could not be saved"
              << (error ? std::string(": ") + error->message : "") << "\n";
    code = 6;
  }
  if (surface) cairo_surface_destroy(surface);
  g_clear_error(&error);
  end(run, code);
}

void onChecks(GObject* source, GAsyncResult* result, gpointer data) {
  auto* run = static_cast<Run*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  std::string text;
  if (value && jsc_value_is_string(value)) {
    char* s = jsc_value_to_string(value);
    text = s;
    g_free(s);
  }
  if (value) g_object_unref(value);
  // A null or non-string result leaves the text empty, which counts as checks that did not run
  // (code 5).
  if (text.empty()) {
    std::cerr << "velmora self-test: the checks did not run" << (error ? std::string(": ") + error->message : "")
              << "\n";
    g_clear_error(&error);
    end(run, 5);
    return;
  }
  // The results are written before the screenshot is taken, so a failed screenshot still leaves
  // them on disk.
  std::ofstream(run->options.resultPath) << text << "\n";
  if (run->options.screenshotPath.empty()) {
    end(run, 0);
    return;
  }
  webkit_web_view_get_snapshot(run->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               onSnapshot, run);
}

void onLoad(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* run = static_cast<Run*>(data);
  // load-changed fires several times per load; only the first WEBKIT_LOAD_FINISHED starts the
  // checks.
  if (event != WEBKIT_LOAD_FINISHED || run->started) return;
  run->started = true;
  // The script runs as the body of an async function, so its top-level await and return work; -1
  // means the text is NUL-terminated.
  webkit_web_view_call_async_javascript_function(view, kChecks, -1, nullptr, nullptr, nullptr, nullptr, onChecks, run);
}

}  // namespace

void startSelfTest(WebKitWebView* view, SelfTestOptions options, std::function<void(int)> done) {
  auto* run = new Run{view, std::move(options), std::move(done)};  // lives until the program ends
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoad), run);
  g_signal_connect(
      view, "load-failed",
      G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer data) -> gboolean {
        // Returning FALSE lets WebKit's default load-failed handling still run.
        std::cerr << "velmora self-test: " << uri << " did not load: " << error->message << "\n";
        end(static_cast<Run*>(data), 5);
        return FALSE;
      }),
      run);
  // The bound is counted in whole seconds from the start of the test, not from the page load.
  run->timer = g_timeout_add_seconds(
      static_cast<guint>(run->options.timeoutSeconds),
      [](gpointer data) -> gboolean {
        auto* run = static_cast<Run*>(data);
        // The timer is cleared before end(), because this source is removed by returning
        // G_SOURCE_REMOVE and must not also go to g_source_remove.
        run->timer = 0;
        std::cerr << "velmora self-test: no answer within " << run->options.timeoutSeconds << " seconds\n";
        end(run, 7);
        return G_SOURCE_REMOVE;
      },
      run);
}

}  // namespace velmora::host
