#pragma once
// The autorun window of an installation medium (the setup program): a
// borderless picture with two text buttons, one that starts the medium's
// installation script ./INSTALL.sh and one that closes the window.  The
// script must be a regular file of the current directory; it is started
// from a one-entry argument vector, with the rights of the user who runs
// setup, and setup waits for it and ends with its status.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_window.h"

// The installation script, in the current directory.
inline constexpr const char* AUTORUN_SCRIPT = "INSTALL.sh";

// One text button: a first text, a second text (may be empty) and its
// rectangle in client coordinates.
struct CAutorunItem {
  std::string first_text;
  std::string second_text;
  Ui_rect rect;
};

// The window: the background bitmap in a memory context, its size, the
// items and the item under the pointer (-1 for none); the script once
// started.
struct CMainFrame {
  int window = 0;
  int bitmap = 0;
  int memory_dc = 0;
  int bitmap_width = 0;
  int bitmap_height = 0;
  std::vector<CAutorunItem> items;
  int hover = -1;
  int child = 0;  // process id of the started script, 0 before
  bool start_failed = false;  // a start of the script was tried and failed
};

// The two items: 0 starts the installation script, 1 closes the window.
std::vector<CAutorunItem> autorun_items();

// The item whose rectangle holds the point, first match in index order;
// -1 for none.
int autorun_item_at(const CMainFrame& frame, int x, int y);

// The setup program: declares its resources, makes and shows the window,
// hands it to the front end (which returns when the window has closed),
// and waits for a started script.  The exit status: the script's status
// (128 + n when signal n ended it), 0 when the window was closed without
// trying to start it, 1 when the script could not be started (the message
// on the error channel gives the reason), the window could not be made or
// the front end failed.
int run_autorun(const std::function<int(int window)>& front_end);
