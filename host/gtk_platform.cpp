#include "host/gtk_platform.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

namespace velmora::host {

namespace {

// Mounted volumes whose drive can be removed (USB sticks, card readers),
// with a local root that is a real folder. Must run on the thread that owns
// the main context: the volume monitor is not thread-safe.
std::vector<files::Drive> queryRemovableDrives() {
  std::vector<files::Drive> out;
  GVolumeMonitor* monitor = g_volume_monitor_get();
  GList* mounts = g_volume_monitor_get_mounts(monitor);
  for (GList* l = mounts; l; l = l->next) {
    GMount* mount = G_MOUNT(l->data);
    if (g_mount_is_shadowed(mount)) continue;
    GDrive* drive = g_mount_get_drive(mount);
    const bool removable =
        (drive && (g_drive_is_removable(drive) || g_drive_is_media_removable(drive))) || g_mount_can_eject(mount);
    if (drive) g_object_unref(drive);
    if (!removable) continue;
    GFile* root = g_mount_get_root(mount);
    char* path = g_file_get_path(root);
    char* name = g_mount_get_name(mount);
    struct stat st {};
    if (path && ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode))
      out.push_back({path, std::string("Drive ") + (name && *name ? name : path)});
    g_free(name);
    g_free(path);
    g_object_unref(root);
  }
  g_list_free_full(mounts, g_object_unref);
  g_object_unref(monitor);
  std::sort(out.begin(), out.end(), [](const files::Drive& a, const files::Drive& b) { return a.path < b.path; });
  return out;
}

}  // namespace

std::optional<std::string> GtkPlatform::documentsFolder(std::string& why) {
  // XDG user dirs, as `xdg-user-dir DOCUMENTS` answers: the configured
  // folder, else the home folder.
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (documents && *documents) return std::string(documents);
  const char* home = g_get_home_dir();
  if (home && *home) return std::string(home);
  why = "the system names neither a Documents nor a home folder";
  return std::nullopt;
}

std::vector<files::Drive> GtkPlatform::removableDrives() {
  GMainContext* context = g_main_context_default();
  // On the main thread, or when no loop runs: ask directly.
  if (g_main_context_acquire(context)) {
    auto drives = queryRemovableDrives();
    g_main_context_release(context);
    return drives;
  }
  // From a worker: the main thread asks and hands the list back. The main
  // thread never waits on a worker, so this cannot deadlock; the bound only
  // matters if the loop has stopped.
  auto result = std::make_shared<std::promise<std::vector<files::Drive>>>();
  auto answer = result->get_future();
  auto* hold = new std::shared_ptr<std::promise<std::vector<files::Drive>>>(result);
  g_main_context_invoke_full(
      context, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::shared_ptr<std::promise<std::vector<files::Drive>>>*>(data))
            ->set_value(queryRemovableDrives());
        return G_SOURCE_REMOVE;
      },
      hold, [](gpointer data) { delete static_cast<std::shared_ptr<std::promise<std::vector<files::Drive>>>*>(data); });
  if (answer.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return {};
  return answer.get();
}

std::optional<std::string> GtkPlatform::openLink(const std::string& url) {
  GError* error = nullptr;
  if (gtk_show_uri_on_window(window_, url.c_str(), GDK_CURRENT_TIME, &error)) return std::nullopt;
  std::string why = error ? error->message : "unknown error";
  g_clear_error(&error);
  return why;
}

}  // namespace velmora::host
