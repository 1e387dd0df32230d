#pragma once
// The objects of the window model, shared by the sources of the layer and
// by no caller: callers use the routines of ui_window.h.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/ui_window.h"

struct Ui_bitmap_resource {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  Ui_colour fill;
};

struct Ui_class_record {
  unsigned styles = 0;
  Ui_cursor cursor = UI_CURSOR_ARROW;
  Ui_brush brush = UI_BRUSH_WINDOW;
  int icon = 0;
};

// One thing drawn into a window's client area.
struct Ui_drawing {
  enum Kind { blit, text } kind = blit;
  Ui_rect box;      // what it covers, in client coordinates
  int x = 0;        // where it was drawn (the text's or the copy's corner)
  int y = 0;
  int bitmap = 0;   // blit: the bitmap and the corner taken from it
  int source_x = 0;
  int source_y = 0;
  int font = 0;     // text: font, colour, background mode and the text
  Ui_colour colour;
  bool transparent = false;
  std::string content;
};

struct Ui_window_record {
  int class_id = 0;
  std::string title;
  unsigned style = 0;
  unsigned ex_style = 0;
  Ui_rect rect;  // on the screen
  bool shown = false;
  bool closed = false;
  Ui_handlers handlers;
  bool update_pending = false;
  bool update_erase = false;
  Ui_rect update;  // client coordinates
  std::vector<Ui_drawing> surface;
  std::vector<Ui_rect> targets;
  bool pointer_inside = false;
  int pointer_x = 0;
  int pointer_y = 0;
};

struct Ui_bitmap_record {
  int resource = 0;
};

struct Ui_font_record {
  std::string face;
  int point_tenths = 0;
  int weight = 0;
  bool italic = false;
  int height = 0;   // pixels
  int advance = 0;  // pixels per character
};

struct Ui_dc_record {
  enum Kind { memory_dc, window_dc, paint_dc } kind = memory_dc;
  int window = 0;
  int bitmap = 0;
  int font = 0;
  Ui_colour text_colour;
  bool transparent = false;
  bool clipped = false;
  Ui_rect clip;  // client coordinates, for a paint context
};

struct Ui_message_record {
  int window = 0;
  Ui_icon icon = UI_ICON_ERROR;
  std::string text;
};

struct Ui_model {
  std::map<int, Ui_bitmap_resource> bitmap_resources;
  std::map<int, bool> icon_resources;
  std::map<int, Ui_class_record> classes;
  std::map<int, Ui_window_record> windows;
  std::map<int, Ui_bitmap_record> bitmaps;
  std::map<int, Ui_font_record> fonts;
  std::map<int, Ui_dc_record> dcs;
  std::vector<Ui_message_record> messages;
  int next_class = 1;
  int next_window = 1;
  int next_bitmap = 1;
  int next_font = 1;
  int next_dc = 1;
};

// The one model of the process.
Ui_model& ui_model();

// Shows a message box through the running front end (none: nothing is
// shown); set by the front ends for the length of their loop.
using Ui_message_shower = std::function<void(const Ui_message_record&)>;
void ui_set_message_shower(Ui_message_shower shower);
void ui_show_message(const Ui_message_record& message);

// Rectangle helpers.
Ui_rect ui_intersect(const Ui_rect& a, const Ui_rect& b);
bool ui_rect_empty(const Ui_rect& r);
bool ui_rect_inside(const Ui_rect& inner, const Ui_rect& outer);
Ui_rect ui_client_rect(const Ui_window_record& w);

// Number of characters of a UTF-8 text (bytes that begin a character).
int ui_character_count(const std::string& text);
