/*
 * Holds the complete table of commands the page may call, with the thread each runs on and the
 * text put before an unexpected failure. run looks a name up, checks that the arguments are an
 * object, and hands over to dispatch, which reads the arguments and calls the platform or the file
 * service. Exceptions become the answer's error: file errors and Refusal keep their text
 * unchanged, while BadArgument and any other std::exception get the entry's failurePrefix.
 */
#include "host/commands.h"

#include <algorithm>
#include <stdexcept>

#include "core/files/file_error.h"
#include "host/outside_links.h"

namespace velmora::host {

namespace {

// An argument of the wrong shape: not one of the refusals the person is
// meant to see, so it is reported as the command's own failure.
struct BadArgument : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A refusal whose text is the whole message for the person.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Entry {
  const char* name;
  RunsOn runsOn;
  const char* failurePrefix;  // before the reason, when the work itself fails
};

// Each name needs a branch in dispatch; a name without one reaches the logic_error and is reported
// with its prefix.
const Entry kTable[] = {
    {"app_info", RunsOn::MainThread, "The command failed: "},
    {"open_url", RunsOn::MainThread, "The link could not be opened: "},
    {"backup_write", RunsOn::Worker, "The backup task failed: "},
    {"backup_list", RunsOn::Worker, "The backup task failed: "},
    {"backup_read", RunsOn::Worker, "The backup task failed: "},
    {"backup_delete", RunsOn::Worker, "The backup task failed: "},
    {"backup_drives", RunsOn::Worker, "The backup task failed: "},
    {"backup_copy", RunsOn::Worker, "The backup task failed: "},
    {"report_write", RunsOn::Worker, "The report could not be saved: "},
    {"export_write", RunsOn::Worker, "The export failed: "},
};

const Entry* find(const std::string& name) {
  for (const Entry& e : kTable)
    if (name == e.name) return &e;
  return nullptr;
}

// A missing key or a non-text value throws BadArgument, e.g. {"name": 7} gives "name must be
// text".
std::string text(const json& args, const char* key) {
  if (!args.contains(key) || !args[key].is_string()) throw BadArgument(std::string(key) + " must be text");
  return args[key].get<std::string>();
}

// Raw bytes from the bridge win over args["bytes"]; the JSON form must be an array of integers 0
// to 255, e.g. [31, 139] becomes two bytes, while 256 or a string refuses the whole call.
std::string bytesArgument(const CommandCall& call) {
  if (call.bytes) return *call.bytes;
  if (!call.args.contains("bytes") || !call.args["bytes"].is_array())
    throw BadArgument("bytes must be a list of numbers 0 to 255");
  const json& list = call.args["bytes"];
  std::string out;
  out.reserve(list.size());
  for (const json& b : list) {
    if (!b.is_number_integer() || b.get<long long>() < 0 || b.get<long long>() > 255)
      throw BadArgument("bytes must be a list of numbers 0 to 255");
    // The range is already checked, so the narrowing keeps the byte value.
    out.push_back(static_cast<char>(b.get<int>()));
  }
  return out;
}

// Every element must be an object with text name and content; one bad element refuses the whole
// list.
std::vector<files::ExportFile> exportFiles(const json& args) {
  if (!args.contains("files") || !args["files"].is_array()) throw BadArgument("files must be a list");
  std::vector<files::ExportFile> out;
  for (const json& f : args["files"]) {
    if (!f.is_object()) throw BadArgument("each file must have a name and a content");
    out.push_back({text(f, "name"), text(f, "content")});
  }
  return out;
}

}  // namespace

std::vector<std::string> commandNames() {
  std::vector<std::string> out;
  for (const Entry& e : kTable) out.push_back(e.name);
  return out;
}

std::optional<RunsOn> commandRunsOn(const std::string& name) {
  if (const Entry* e = find(name)) return e->runsOn;
  return std::nullopt;
}

CommandAnswer Commands::run(const CommandCall& call) {
  CommandAnswer answer;
  const Entry* entry = find(call.name);
  if (!entry) {
    answer.error = "There is no command named \"" + call.name + "\".";
    return answer;
  }
  try {
    // Checked before dispatch so every branch's args[...] lookups work on an object.
    if (!call.args.is_object()) throw BadArgument("the arguments must be an object");
    // dispatch also gets the answer so backup_read can set bytes alongside a null value.
    answer.value = dispatch(call, answer);
  } catch (const files::FileError& e) {
    answer.error = e.what();
  } catch (const Refusal& e) {
    answer.error = e.what();
  } catch (const std::exception& e) {
    // Refusal derives from std::exception, so its handler has to come before this one to keep its
    // text without the prefix.
    answer.error = entry->failurePrefix + std::string(e.what());
  }
  return answer;
}

json Commands::dispatch(const CommandCall& call, CommandAnswer& answer) {
  const std::string& name = call.name;
  const json& args = call.args;
  if (name == "app_info")
    return json{{"version", identity_.version},
                {"identifier", identity_.identifier},
                {"os", identity_.os},
                {"arch", identity_.arch}};
  if (name == "open_url") {
    // The page never chooses what program runs: only the system's own
    // handler for https links is used.
    if (args.contains("with") && !args["with"].is_null())
      throw Refusal("Links can only be opened in the system's browser.");
    const std::string url = text(args, "url");
    if (!isWhatsAppShareLink(url)) throw Refusal("Only WhatsApp share links can be opened.");
    // openLink returns a reason only when it fails; none means the link was opened.
    if (auto why = platform_.openLink(url)) throw Refusal("The browser could not be opened: " + *why);
    return nullptr;
  }
  if (name == "backup_write") return files_.backupWrite(text(args, "name"), bytesArgument(call));
  if (name == "backup_list") {
    json out = json::array();
    for (const auto& b : files_.backupList()) out.push_back({{"name", b.name}, {"size", b.size}});
    return out;
  }
  if (name == "backup_read") {
    answer.bytes = files_.backupRead(text(args, "name"));
    return nullptr;
  }
  if (name == "backup_delete") {
    files_.backupDelete(text(args, "name"));
    return nullptr;
  }
  if (name == "backup_drives") {
    json out = json::array();
    for (const auto& d : files_.backupDrives()) out.push_back({{"path", d.path}, {"label", d.label}});
    return out;
  }
  if (name == "backup_copy") return files_.backupCopy(text(args, "name"), text(args, "drive"));
  if (name == "report_write") return files_.reportWrite(text(args, "name"), bytesArgument(call));
  if (name == "export_write") return files_.exportWrite(text(args, "folderName"), exportFiles(args));
  throw std::logic_error("the command has no body");
}

}  // namespace velmora::host
