// The desktop window on Linux: GTK 3 and WebKitGTK 4.1.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <iostream>
#include <optional>

#include "core/app/core.h"
#include "core/files/file_service.h"
#include "host/app_description.h"
#include "host/commands.h"
#include "host/desktop.h"
#include "host/gtk_bridge.h"
#include "host/gtk_platform.h"
#include "host/gtk_scheme.h"
#include "host/gtk_self_test.h"
#include "host/gtk_window.h"

namespace velmora::host {

namespace {

// The parsed command line; selfTest is set only when --self-test named a result file.
struct DesktopOptions {
  std::string dataDir;
  std::optional<SelfTestOptions> selfTest;
};

// Every option takes a value, so an option in last place fails: `--data /tmp/x --screenshot`
// returns false. A screenshot path without --self-test also fails. argv is what gtk_init_check
// left after it removed GTK's own options.
bool parseOptions(int argc, char** argv, DesktopOptions& o) {
  SelfTestOptions test;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    if (a == "--data")
      o.dataDir = argv[++i];
    else if (a == "--self-test")
      test.resultPath = argv[++i];
    else if (a == "--screenshot")
      test.screenshotPath = argv[++i];
    else
      return false;
  }
  if (!test.resultPath.empty()) o.selfTest = test;
  return test.screenshotPath.empty() || o.selfTest;
}

// Shared by stop() and the window's destroy handler: the code runDesktop returns, and whether GTK
// has already destroyed the window.
int exitCode = 0;
bool windowClosed = false;

// Called when the window closes, when the web process dies and when the self-test ends; it quits
// only if a main loop is running.
void stop(int code) {
  exitCode = code;
  if (gtk_main_level() > 0) gtk_main_quit();
}

// Only the program's own pages load in the window; new windows are never
// opened. Outside links reach the browser through open_url alone.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // Responses keep WebKit's default handling; only navigations are filtered.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && (std::strncmp(uri, "velmora://app/", 14) == 0 || std::strcmp(uri, "about:blank") == 0)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
  // Ending on purpose (the window closing) is not a failure.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || gtk_main_level() == 0) return;
  // Any other termination while the loop runs ends the program with exit code 4.
  std::cerr << "velmora: the page's web process stopped ("
            << (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory" : "it crashed")
            << "), so the window cannot go on.\n";
  stop(4);
}

WebKitWebView* makeWebView(Core& core, Commands& commands, bool selfTest) {
  // Web storage and cache live under the farm's data folder, so each data folder keeps its own
  // localStorage.
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", (core.dataDir() + "/webview").c_str(),
                                      "base-cache-directory", (core.dataDir() + "/webview-cache").c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  registerAppScheme(context, core);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_object_unref(context);
  g_object_unref(content);
  // The bridge needs the view, so it is installed after the view exists, and before any page
  // loads.
  installBridge(content, view, commands);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // Page console output reaches stdout only during the self-test.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, selfTest);
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), nullptr);
  return view;
}

// The self-test writes a farm and files: it runs only where it cannot
// touch a person's own, in a data folder it makes itself and a Documents
// folder without Velmora's folders.
bool selfTestPlaceIsFresh(const DesktopOptions& o, Platform& platform) {
  // The data folder must be named and must not exist yet; if no Documents folder can be found, the
  // check also fails.
  if (o.dataDir.empty() || g_file_test(o.dataDir.c_str(), G_FILE_TEST_EXISTS)) return false;
  std::string why;
  const auto documents = platform.documentsFolder(why);
  if (!documents) return false;
  for (const char* folder : {files::kBackupsFolderName, files::kReportsFolderName, files::kExportsFolderName})
    if (g_file_test((*documents + "/" + folder).c_str(), G_FILE_TEST_EXISTS)) return false;
  return true;
}

}  // namespace

int runDesktop(int argc, char** argv) {
  std::string error;
  const auto description = buildAppDescription(error);
  if (!description) {
    std::cerr << "velmora: " << error << "\n";
    return 1;
  }
  g_set_prgname("velmora");
  g_set_application_name(description->identity.productName.c_str());
  // This runs before parseOptions because gtk_init_check removes GTK's own options from argc and
  // argv.
  if (!gtk_init_check(&argc, &argv)) {
    std::cerr
        << "velmora: there is no display to open the window on; `velmora serve` shows the same page in a browser.\n";
    return 3;
  }
  DesktopOptions options;
  if (!parseOptions(argc, argv, options)) {
    std::cerr << "usage: velmora [--data DIR]\n";
    return 2;
  }

  GtkPlatform platform;
  // This is checked before the core is made with this data folder.
  if (options.selfTest && !selfTestPlaceIsFresh(options, platform)) {
    std::cerr << "velmora: the self-test runs only with a new --data folder and no Velmora folders under Documents.\n";
    return 2;
  }
  CoreOptions coreOptions{options.dataDir};
  coreOptions.places = &platform;
  // The evening backup writes under the real Documents folder: never in the self-test.
  coreOptions.backupSchedule = !options.selfTest;
  Core core(coreOptions);
  files::FileService files(platform);
  Commands commands(description->identity, platform, files);

  GtkWidget* window = makeWindow(description->window);
  // openLink shows links on this window, so the window is set before any command can run.
  platform.setWindow(GTK_WINDOW(window));
  // Closing the window ends the program.
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) {
                     // This flag tells runDesktop that GTK already destroyed the window, so it is
                     // not destroyed a second time after the loop ends.
                     windowClosed = true;
                     stop(exitCode);
                   }),
                   nullptr);
  WebKitWebView* view = makeWebView(core, commands, options.selfTest.has_value());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
  // The test attaches its load handlers before load_uri, so it sees the first finished load.
  if (options.selfTest) startSelfTest(view, *options.selfTest, [](int code) { stop(code); });
  webkit_web_view_load_uri(view, (std::string(kAppOrigin) + "/" + description->window.startPage).c_str());
  placeAndShow(GTK_WINDOW(window));

  gtk_main();
  // The view goes before the core it sends requests to.
  if (!windowClosed) gtk_widget_destroy(window);
  return exitCode;
}

}  // namespace velmora::host
