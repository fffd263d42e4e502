#pragma once
// The main window: made hidden from its definition, then placed on its
// monitor and shown.
#include <gtk/gtk.h>

#include "host/app_description.h"

namespace velmora::host {

GtkWidget* makeWindow(const WindowDefinition& definition);
// Centres the window on its monitor (shrinking and maximizing it when it
// does not fit), then shows it and gives it the focus.
void placeAndShow(GtkWindow* window);

}  // namespace velmora::host
