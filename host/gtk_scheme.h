#pragma once
// The window's own origin, velmora://app/: the page from the embedded
// asset table, and /api/… answered by the core without blocking the window.
#include <webkit2/webkit2.h>

#include "core/app/core.h"

namespace velmora::host {

inline constexpr const char* kAppScheme = "velmora";
inline constexpr const char* kAppOrigin = "velmora://app";

// Registers the scheme on `context` as secure, so the page is a secure
// context. `core` must outlive the context.
void registerAppScheme(WebKitWebContext* context, Core& core);

}  // namespace velmora::host
