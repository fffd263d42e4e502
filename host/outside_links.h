#pragma once
// The one kind of outside link the page may ask the system to open.
#include <string>

namespace velmora::host {

// True only for an https link on WhatsApp's share-link hosts, written in
// plain printable ASCII (anything else must come percent-encoded). The
// host part is compared whole, so user names, ports and look-alike hosts
// never pass.
bool isWhatsAppShareLink(const std::string& url);

}  // namespace velmora::host
