// The autorun window: resources, window creation, painting, the pointer
// over the items and the start of the installation script.
#include "install/setup/autorun.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/os_file.h"
#include "platform/os/os_process.h"
#include "platform/os/os_spawn.h"

namespace {

constexpr int icon_resource = 128;
constexpr int bitmap_resource = 137;
constexpr int bitmap_width = 650;
constexpr int bitmap_height = 400;
// The background is one fill without artwork.
constexpr Ui_colour background{255, 255, 255};

constexpr Ui_colour text_colour{158, 155, 184};
constexpr Ui_colour shadow_colour{162, 158, 195};
constexpr Ui_colour first_highlight{0, 0, 102};
constexpr Ui_colour second_highlight{0, 0, 250};
constexpr int shadow_dx = 8;
constexpr int shadow_dy = 6;

// The two fonts the items share, made with the first item: the first text
// in the first, the second text in the second (italic).
struct Item_fonts {
  int first = 0;
  int second = 0;
};

int make_item_fonts(Item_fonts* fonts) {
  if (int r = ui_create_point_font("Verdana", 180, 700, false, &fonts->first); r != UI_OK) return r;
  return ui_create_point_font("Verdana", 180, 700, true, &fonts->second);
}

Ui_rect offset(const Ui_rect& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// One text of an item, with its shadow first when highlighted.
void draw_text(int dc, const std::string& text, const Ui_rect& rect, int font, bool highlighted,
               const Ui_colour& highlight) {
  ui_select_font(dc, font);
  if (highlighted) {
    const Ui_rect shadow = offset(rect, shadow_dx, shadow_dy);
    ui_set_text_colour(dc, shadow_colour);
    ui_draw_text(dc, text.c_str(), &shadow);
    ui_set_text_colour(dc, highlight);
  } else {
    ui_set_text_colour(dc, text_colour);
  }
  ui_draw_text(dc, text.c_str(), &rect);
}

void draw_item(int dc, const CAutorunItem& item, const Item_fonts& fonts, bool highlighted) {
  ui_set_transparent(dc, true);
  draw_text(dc, item.first_text, item.rect, fonts.first, highlighted, first_highlight);
  if (item.second_text.empty()) return;
  int width = 0;
  int height = 0;
  ui_select_font(dc, fonts.first);
  if (ui_text_extent(dc, item.first_text.c_str(), &width, &height) != UI_OK) return;
  Ui_rect rest = item.rect;
  rest.left += width;
  draw_text(dc, item.second_text, rest, fonts.second, highlighted, second_highlight);
}

std::string current_directory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) return buffer.data();
    if (errno != ERANGE || buffer.size() > (1u << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
}

// Why the script cannot be started; null when it can be tried.
const char* script_refusal() {
  if (os_file_exists(AUTORUN_SCRIPT) != 1) return "no such file";
  if (os_file_is_regular(AUTORUN_SCRIPT) != 1) return "not a regular file";
  if (::access(AUTORUN_SCRIPT, X_OK) != 0) return "no right to execute it";
  return nullptr;
}

// Why a start failed, from its launch failure code.
const char* start_failure(int code) {
  switch (code) {
    case OS_SPAWN_NOT_FOUND: return "no such file";
    case OS_SPAWN_NOT_EXECUTABLE: return "not a program of a known format";
    case OS_SPAWN_TOO_LONG: return "argument list too long";
    default: return "the system could not start it";
  }
}

// Starts ./INSTALL.sh: a start closes the window; otherwise the message
// says which file could not be run (and the error channel why), and the
// window stays.
void run_install_script(CMainFrame& frame) {
  int child = 0;
  const char* reason = script_refusal();
  if (!reason) {
    const int started = os_spawn_start({std::string("./") + AUTORUN_SCRIPT}, &child);
    if (started == 0) {
      frame.child = child;
      frame.start_failed = false;
      ui_close_window(frame.window);
      return;
    }
    reason = start_failure(started);
  }
  frame.start_failed = true;
  const std::string text = "Unable to execute " + current_directory() + "/" + AUTORUN_SCRIPT;
  std::fprintf(stderr, "%s: %s\n", text.c_str(), reason);
  std::fflush(stderr);
  int answer = 0;
  ui_message_box(frame.window, text.c_str(), UI_ICON_ERROR, &answer);
}

}  // namespace

std::vector<CAutorunItem> autorun_items() {
  return {{"Install ", "GCV translator suite", {150, 150, 650, 200}},
          {"Exit", "", {150, 200, 650, 250}}};
}

int autorun_item_at(const CMainFrame& frame, int x, int y) {
  for (std::size_t i = 0; i < frame.items.size(); ++i) {
    const Ui_rect& r = frame.items[i].rect;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

int run_autorun(const std::function<int(int window)>& front_end) {
  if (ui_add_icon_resource(icon_resource) != UI_OK ||
      ui_add_bitmap_resource(bitmap_resource, bitmap_width, bitmap_height, 8, background) != UI_OK)
    return 1;

  CMainFrame frame;
  frame.items = autorun_items();
  Item_fonts fonts;
  if (make_item_fonts(&fonts) != UI_OK) return 1;

  int window_class = 0;
  if (ui_register_class(UI_CS_DBLCLKS | UI_CS_HREDRAW | UI_CS_VREDRAW, UI_CURSOR_ARROW,
                        UI_BRUSH_WINDOW, icon_resource, &window_class) != UI_OK)
    return 1;

  Ui_handlers handlers;
  handlers.on_create = [&](int window) {
    frame.window = window;
    if (ui_load_bitmap(bitmap_resource, &frame.bitmap) != UI_OK ||
        ui_bitmap_size(frame.bitmap, &frame.bitmap_width, &frame.bitmap_height) != UI_OK ||
        ui_set_window_size(window, frame.bitmap_width, frame.bitmap_height) != UI_OK ||
        ui_create_compatible_dc(&frame.memory_dc) != UI_OK ||
        ui_select_bitmap(frame.memory_dc, frame.bitmap) != UI_OK)
      return -1;
    return 0;
  };
  handlers.on_erase_background = [&](int, int dc) {
    ui_bit_blt(dc, 0, 0, frame.bitmap_width, frame.bitmap_height, frame.memory_dc, 0, 0);
    return true;
  };
  handlers.on_paint = [&](int, int dc) {
    for (std::size_t i = 0; i < frame.items.size(); ++i)
      draw_item(dc, frame.items[i], fonts, static_cast<int>(i) == frame.hover);
  };
  handlers.on_mouse_move = [&](int window, int x, int y) {
    const int now = autorun_item_at(frame, x, y);
    if (now == frame.hover) return;
    const int before = frame.hover;
    frame.hover = now;
    if (before >= 0) {
      ui_invalidate_rect(window, &frame.items[before].rect, true);
      ui_update_window(window);
    }
    if (now >= 0) {
      int dc = 0;
      if (ui_get_dc(window, &dc) != UI_OK) return;
      draw_item(dc, frame.items[now], fonts, true);
      ui_release_dc(dc);
    }
  };
  handlers.on_left_button_up = [&](int window, int, int) {
    if (frame.hover == 0) run_install_script(frame);
    else if (frame.hover == 1) ui_close_window(window);
  };
  handlers.on_key_up = [&](int window, int key) {
    if (key == UI_KEY_ESCAPE) ui_close_window(window);
  };

  // The frame takes no client edge: the picture is the whole window.
  int window = 0;
  if (ui_create_window(window_class, "Autorun", UI_WS_POPUP,
                       UI_FRAME_EX_STYLE & ~UI_WS_EX_CLIENTEDGE, handlers, &window) != UI_OK)
    return 1;
  std::vector<Ui_rect> targets;
  for (const CAutorunItem& item : frame.items) targets.push_back(item.rect);
  if (ui_center_window(window) != UI_OK || ui_show_window(window) != UI_OK ||
      ui_update_window(window) != UI_OK ||
      ui_set_pointer_targets(window, targets.data(), static_cast<int>(targets.size())) != UI_OK) {
    ui_close_window(window);
    return 1;
  }

  const int ran = front_end(window);
  // The handlers hold this frame: the window goes with it.
  if (ui_window_open(window)) ui_close_window(window);
  if (frame.child > 0) return os_exit_status(os_wait_child(frame.child));
  return ran == UI_OK && !frame.start_failed ? 0 : 1;
}
