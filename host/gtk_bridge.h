#pragma once
// window.__HOST_BRIDGE__.invoke(name, args) for the page in the main
// window: a script installed before the page's own, and a message handler
// that answers through the promise.
#include <webkit2/webkit2.h>

#include "host/commands.h"

namespace velmora::host {

// Installs the bridge into `manager`, which belongs to the main window's
// web view `view`. `commands` must outlive the view.
void installBridge(WebKitUserContentManager* manager, WebKitWebView* view, Commands& commands);

}  // namespace velmora::host
