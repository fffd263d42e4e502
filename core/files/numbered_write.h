#pragma once
// Writes a new file under the first free name among the name itself and
// its numbered variants 2 to 99. Two writers of one name at the same moment
// never share a file: each variant is created only when absent.
#include <string>
#include <string_view>

#include "core/files/disk.h"

namespace velmora::files {

// An export ZIP is numbered as a report is.
enum class NumberedKind { Backup, Report, Export };

// Answers the full path written; refuses with a FileError.
std::string writeNumbered(Disk& disk, const std::string& folder, const std::string& name, std::string_view bytes,
                          NumberedKind kind);

}  // namespace velmora::files
