/*
 * Builds the main window hidden, then places and shows it. placeAndShow reads the monitor's work
 * area and the window's frame and inner sizes from GDK, multiplies them by the monitor's scale
 * into device pixels, asks placeWindow where the window goes, and divides the answer back into
 * GDK's units before showing it. makeWindow must run first; placeAndShow realizes the window
 * itself so that a GdkWindow exists to ask.
 */
#include "host/gtk_window.h"

#include "host/placement.h"

namespace velmora::host {

GtkWidget* makeWindow(const WindowDefinition& d) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(widget);
  gtk_window_set_title(window, d.title.c_str());
  gtk_window_set_default_size(window, d.width, d.height);
  GdkGeometry limits{};
  limits.min_width = d.minWidth;
  limits.min_height = d.minHeight;
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_decorated(window, TRUE);
  gtk_window_set_skip_taskbar_hint(window, FALSE);
  gtk_window_set_focus_on_map(window, TRUE);
  return widget;
}

void placeAndShow(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
  // Realizing gives the widget its GdkWindow without mapping it, so the monitor and frame can be
  // read before anything appears on screen.
  gtk_widget_realize(widget);
  GdkWindow* gdkWindow = gtk_widget_get_window(widget);
  GdkDisplay* display = gdk_window_get_display(gdkWindow);
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gdkWindow);
  // With neither the window's monitor nor a primary one, `area` stays empty and placeWindow leaves
  // the window where the window system puts it.
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);

  std::optional<Area> area;
  int scale = 1;
  if (monitor) {
    GdkRectangle r;
    gdk_monitor_get_workarea(monitor, &r);
    scale = gdk_monitor_get_scale_factor(monitor);
    // GDK gives the work area in scaled units; at scale 2 a 1280 × 720 work area becomes 2560 ×
    // 1440 device pixels, the units placeWindow works in.
    area = Area{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
  }
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdkWindow, &frame);
  int innerWidth = 0, innerHeight = 0;
  gtk_window_get_size(window, &innerWidth, &innerHeight);
  // Before the window is mapped the window system has not added its frame;
  // the outer size is then the inner one.
  const Size outer{std::max(frame.width, innerWidth) * scale, std::max(frame.height, innerHeight) * scale};
  const Placement p = placeWindow(area, outer, Size{innerWidth * scale, innerHeight * scale});
  // placeWindow may answer a side of 0 when the frame is larger than the area, so at least 1 is
  // passed on. At scale 2 an inner width of 2200 device pixels becomes 1100.
  if (p.inner) gtk_window_resize(window, std::max(1, p.inner->width / scale), std::max(1, p.inner->height / scale));
  if (p.move) gtk_window_move(window, p.x / scale, p.y / scale);
  if (p.maximize) gtk_window_maximize(window);
  gtk_widget_show(widget);
  gtk_window_present(window);
}

}  // namespace velmora::host
