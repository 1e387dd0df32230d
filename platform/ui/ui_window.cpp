// The window model: resources, classes, windows, contexts, fonts, drawing
// and painting.  Every routine checks its handles and values and asks the
// fault table first.
#include "platform/ui/ui_window.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/ui/ui_faults.h"
#include "platform/ui/ui_model.h"

namespace {

// Keeps the windowing system as plain records in one process-wide model, which the routines look
// up by handle and change in place. Resources come first, since classes and bitmaps refer to them;
// a class must exist before its window, and a font or bitmap must be selected into a context
// before it is used. Invalidating only grows a pending box, and ui_update_window later turns that
// box into handler calls with short-lived paint contexts. Drawing calls clip their box and append
// it to the window's surface instead of touching pixels.
Ui_model model;
Ui_message_shower message_shower;

bool valid_colour(const Ui_colour& c) {
  return c.red >= 0 && c.red <= 255 && c.green >= 0 && c.green <= 255 && c.blue >= 0 &&
         c.blue <= 255;
}

// The pointer leads into a map node, so adding other windows leaves it valid; erasing the window
// or calling ui_reset does not.
Ui_window_record* find_window(int window) {
  auto it = model.windows.find(window);
  return it == model.windows.end() ? nullptr : &it->second;
}

Ui_dc_record* find_dc(int dc) {
  auto it = model.dcs.find(dc);
  return it == model.dcs.end() ? nullptr : &it->second;
}

// The window a drawing context draws into, or null for a memory context or
// a closed window.
Ui_window_record* drawing_window(const Ui_dc_record& dc) {
  // Memory contexts serve only as bitmap sources here, so drawing into one ends in
  // UI_ERR_WRONG_STATE at the callers. A context left over from a closed window gets the same
  // answer.
  if (dc.kind == Ui_dc_record::memory_dc) return nullptr;
  Ui_window_record* w = find_window(dc.window);
  return w && !w->closed ? w : nullptr;
}

// The area a context may draw into, in client coordinates.
Ui_rect drawable_area(const Ui_dc_record& dc, const Ui_window_record& w) {
  Ui_rect area = ui_client_rect(w);
  // Only paint contexts carry a clip. The client area is applied as well because a pending box may
  // be older than a resize that made the window smaller.
  if (dc.clipped) area = ui_intersect(area, dc.clip);
  return area;
}

Ui_rect bounding_box(const Ui_rect& a, const Ui_rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

Ui_model& ui_model() { return model; }

// An empty function takes the current shower away again.
void ui_set_message_shower(Ui_message_shower shower) { message_shower = std::move(shower); }

void ui_show_message(const Ui_message_record& message) {
  if (message_shower) message_shower(message);
}

Ui_rect ui_intersect(const Ui_rect& a, const Ui_rect& b) {
  Ui_rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool ui_rect_empty(const Ui_rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Shared edges count as inside, so a rectangle lies inside itself. ui_bit_blt relies on this to
// replace a drawing that has the same box.
bool ui_rect_inside(const Ui_rect& inner, const Ui_rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The client area is as large as the whole window rectangle, with nothing taken off for a border,
// even with UI_WS_EX_CLIENTEDGE.
Ui_rect ui_client_rect(const Ui_window_record& w) {
  return {0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

int ui_character_count(const std::string& text) {
  int count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: the bytes C3 A9 count as one
  // character. A combining mark has a lead byte of its own and counts separately.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

void ui_reset() {
  // The handle counters go back to 1 too, so a handle kept from before the reset may later name a
  // different object.
  model = Ui_model{};
  message_shower = nullptr;
}

int ui_add_bitmap_resource(int id, int width, int height, int bits_per_pixel, Ui_colour fill) {
  // A fault code ends the routine before its arguments are looked at, so the model and the
  // caller's outputs stay untouched.
  if (int f = ui_fault_check("ui_add_bitmap_resource")) return f;
  const int depths[] = {1, 4, 8, 16, 24, 32};
  if (id <= 0 || width <= 0 || height <= 0 || !valid_colour(fill) ||
      std::find(std::begin(depths), std::end(depths), bits_per_pixel) == std::end(depths))
    return UI_ERR_BAD_ARGUMENT;
  // Adding an id again replaces the resource. Bitmaps already loaded from it hold only the number,
  // so they take on the new size and colour.
  model.bitmap_resources[id] = {width, height, bits_per_pixel, fill};
  return UI_OK;
}

int ui_add_icon_resource(int id) {
  if (int f = ui_fault_check("ui_add_icon_resource")) return f;
  if (id <= 0) return UI_ERR_BAD_ARGUMENT;
  model.icon_resources[id] = true;
  return UI_OK;
}

int ui_register_class(unsigned styles, Ui_cursor cursor, Ui_brush brush, int icon, int* class_id) {
  if (int f = ui_fault_check("ui_register_class")) return f;
  if (!class_id) return UI_ERR_NULL_ARGUMENT;
  if ((styles & ~(UI_CS_VREDRAW | UI_CS_HREDRAW | UI_CS_DBLCLKS)) != 0 ||
      cursor != UI_CURSOR_ARROW || brush != UI_BRUSH_WINDOW)
    return UI_ERR_BAD_ARGUMENT;
  if (!model.icon_resources.count(icon)) return UI_ERR_NO_RESOURCE;
  // Numbers are handed out upwards and not reused before ui_reset. They start at 1, which leaves 0
  // free to mean "none selected" in a context.
  const int id = model.next_class++;
  model.classes[id] = {styles, cursor, brush, icon};
  *class_id = id;
  return UI_OK;
}

int ui_create_window(int class_id, const char* title, unsigned style, unsigned ex_style,
                     const Ui_handlers& handlers, int* window) {
  if (int f = ui_fault_check("ui_create_window")) return f;
  if (!title || !window) return UI_ERR_NULL_ARGUMENT;
  if (!model.classes.count(class_id)) return UI_ERR_BAD_HANDLE;
  if ((style & ~UI_WS_POPUP) != 0 || (ex_style & ~UI_WS_EX_CLIENTEDGE) != 0)
    return UI_ERR_BAD_ARGUMENT;
  const int id = model.next_window++;
  Ui_window_record& w = model.windows[id];
  w.class_id = class_id;
  w.title = title;
  w.style = style;
  w.ex_style = ex_style;
  w.handlers = handlers;
  // The record is complete and stored before the handler runs, so the handler can already size,
  // show or draw into the window by its id. The caller's *window is not yet written at that point.
  if (w.handlers.on_create && w.handlers.on_create(id) == -1) {
    // The handler may have made contexts on the window: they go with it.
    for (auto it = model.dcs.begin(); it != model.dcs.end();)
      it = it->second.kind != Ui_dc_record::memory_dc && it->second.window == id ? model.dcs.erase(it)
                                                                               : std::next(it);
    // From here w refers to a record that is gone and must not be used.
    model.windows.erase(id);
    return UI_ERR_REFUSED;
  }
  *window = id;
  return UI_OK;
}

int ui_window_rect(int window, Ui_rect* rect) {
  if (!rect) return UI_ERR_NULL_ARGUMENT;
  const Ui_window_record* w = find_window(window);
  if (!w) return UI_ERR_BAD_HANDLE;
  *rect = w->rect;
  return UI_OK;
}

int ui_set_window_size(int window, int width, int height) {
  if (int f = ui_fault_check("ui_set_window_size")) return f;
  Ui_window_record* w = find_window(window);
  if (!w) return UI_ERR_BAD_HANDLE;
  if (w->closed) return UI_ERR_WRONG_STATE;
  // Zero is allowed and gives an empty client area; the upper limits are 5120 by 4096.
  if (width < 0 || height < 0 || width > UI_SCREEN_WIDTH * 4 || height > UI_SCREEN_HEIGHT * 4)
    return UI_ERR_BAD_ARGUMENT;
  w->rect.right = w->rect.left + width;
  w->rect.bottom = w->rect.top + height;
  if (w->shown) ui_invalidate_rect(window, nullptr, true);
  return UI_OK;
}

int ui_center_window(int window) {
  if (int f = ui_fault_check("ui_center_window")) return f;
  Ui_window_record* w = find_window(window);
  if (!w) return UI_ERR_BAD_HANDLE;
  if (w->closed) return UI_ERR_WRONG_STATE;
  const int width = w->rect.right - w->rect.left;
  const int height = w->rect.bottom - w->rect.top;
  // A window 400 wide gets left (1280 - 400) / 2 = 440. One wider than the screen starts at a
  // negative position: 1480 gives -100.
  w->rect.left = (UI_SCREEN_WIDTH - width) / 2;
  w->rect.top = (UI_SCREEN_HEIGHT - height) / 2;
  w->rect.right = w->rect.left + width;
  w->rect.bottom = w->rect.top + height;
  return UI_OK;
}

int ui_show_window(int window) {
  if (int f = ui_fault_check("ui_show_window")) return f;
  Ui_window_record* w = find_window(window);
  if (!w) return UI_ERR_BAD_HANDLE;
  if (w->closed) return UI_ERR_WRONG_STATE;
  // Showing a window that is already shown does not ask for another paint.
  if (!w->shown) {
    w->shown = true;
    ui_invalidate_rect(window, nullptr, true);
  }
  return UI_OK;
}

int ui_invalidate_rect(int window, const Ui_rect* rect, bool erase) {
  Ui_window_record* w = find_window(window);
  if (!w) return UI_ERR_BAD_HANDLE;
  if (w->closed) return UI_ERR_WRONG_STATE;
  const Ui_rect area = ui_intersect(rect ? *rect : ui_client_rect(*w), ui_client_rect(*w));
  // A window without a size has nothing to paint, so showing it leaves no update pending. Sizing
  // it while it is shown makes the request.
  if (ui_rect_empty(area)) return UI_OK;
  // One box stands for all requests: (0,0)-(10,10) and (50,50)-(60,60) become (0,0)-(60,60),
  // including the space between them.
  w->update = w->update_pending ? bounding_box(w->update, area) : area;
  w->update_pending = true;
  // Once asked for, erasing stays due until the next update, even if later requests pass false.
  w->update_erase = w->update_erase || erase;
  return UI_OK;
}

int ui_update_window(int window) {
  if (int f = ui_fault_check("ui_update_window")) return f;
  Ui_window_record* w = find_window(window);
  if (!w) return UI_ERR_BAD_HANDLE;
  if (w->closed) return UI_ERR_WRONG_STATE;
  // A hidden window keeps its pending area, which is painted by an update after it is shown.
  if (!w->update_pending || !w->shown) return UI_OK;
  const Ui_rect area = w->update;
  const bool erase = w->update_erase;
  // The request is cleared before the handlers run, so an area they invalidate stays pending for
  // the next update instead of being wiped out afterwards.
  w->update_pending = false;
  w->update_erase = false;
  const Ui_handlers handlers = w->handlers;  // a handler may close the window
  // Each handler gets a fresh context, so a font or colour selected while erasing does not carry
  // over into painting.
  auto paint_dc = [&]() {
    const int id = model.next_dc++;
    Ui_dc_record& dc = model.dcs[id];
    dc.kind = Ui_dc_record::paint_dc;
    dc.window = window;
    dc.clipped = true;
    dc.clip = area;
    return id;
  };
  if (erase && handlers.on_erase_background) {
    const int dc = paint_dc();
    handlers.on_erase_background(window, dc);
    model.dcs.erase(dc);
  }
  // The erase handler may have closed the window, so this is asked again. Its return value does
  // not decide whether painting follows.
  if (handlers.on_paint && ui_window_open(window)) {
    const int dc = paint_dc();
    handlers.on_paint(window, dc);
    model.dcs.erase(dc);
  }
  return UI_OK;
}

int ui_close_window(int window) {
  Ui_window_record* w = find_window(window);
  if (!w) return UI_ERR_BAD_HANDLE;
  if (w->closed) return UI_ERR_WRONG_STATE;
  // The record stays in the model: later calls can tell a closed window from an unknown handle,
  // and its last surface still appears in the state text.
  w->closed = true;
  w->shown = false;
  w->update_pending = false;
  w->update_erase = false;
  return UI_OK;
}

int ui_window_open(int window) {
  const Ui_window_record* w = find_window(window);
  return w && !w->closed ? 1 : 0;
}

int ui_set_pointer_targets(int window, const Ui_rect* rects, int count) {
  Ui_window_record* w = find_window(window);
  if (!w) return UI_ERR_BAD_HANDLE;
  if (count < 0 || (count > 0 && !rects)) return count < 0 ? UI_ERR_BAD_ARGUMENT : UI_ERR_NULL_ARGUMENT;
  for (int i = 0; i < count; ++i)
    if (ui_rect_empty(rects[i])) return UI_ERR_BAD_ARGUMENT;
  // All rectangles were checked first, so a bad one leaves the old list whole. A count of 0
  // empties the list, and rects may then be null.
  w->targets.assign(rects, rects + count);
  return UI_OK;
}

int ui_load_bitmap(int resource, int* bitmap) {
  if (int f = ui_fault_check("ui_load_bitmap")) return f;
  if (!bitmap) return UI_ERR_NULL_ARGUMENT;
  if (!model.bitmap_resources.count(resource)) return UI_ERR_NO_RESOURCE;
  const int id = model.next_bitmap++;
  model.bitmaps[id] = {resource};
  *bitmap = id;
  return UI_OK;
}

int ui_bitmap_size(int bitmap, int* width, int* height) {
  if (!width || !height) return UI_ERR_NULL_ARGUMENT;
  auto it = model.bitmaps.find(bitmap);
  if (it == model.bitmaps.end()) return UI_ERR_BAD_HANDLE;
  const Ui_bitmap_resource& r = model.bitmap_resources.at(it->second.resource);
  *width = r.width;
  *height = r.height;
  return UI_OK;
}

int ui_create_compatible_dc(int* dc) {
  if (int f = ui_fault_check("ui_create_compatible_dc")) return f;
  if (!dc) return UI_ERR_NULL_ARGUMENT;
  const int id = model.next_dc++;
  model.dcs[id].kind = Ui_dc_record::memory_dc;
  *dc = id;
  return UI_OK;
}

int ui_select_bitmap(int dc, int bitmap) {
  if (int f = ui_fault_check("ui_select_bitmap")) return f;
  Ui_dc_record* d = find_dc(dc);
  if (!d || !model.bitmaps.count(bitmap)) return UI_ERR_BAD_HANDLE;
  if (d->kind != Ui_dc_record::memory_dc) return UI_ERR_WRONG_STATE;
  d->bitmap = bitmap;
  return UI_OK;
}

int ui_get_dc(int window, int* dc) {
  if (int f = ui_fault_check("ui_get_dc")) return f;
  if (!dc) return UI_ERR_NULL_ARGUMENT;
  const Ui_window_record* w = find_window(window);
  if (!w) return UI_ERR_BAD_HANDLE;
  if (w->closed) return UI_ERR_WRONG_STATE;
  const int id = model.next_dc++;
  Ui_dc_record& d = model.dcs[id];
  d.kind = Ui_dc_record::window_dc;
  d.window = window;
  *dc = id;
  return UI_OK;
}

int ui_release_dc(int dc) {
  Ui_dc_record* d = find_dc(dc);
  if (!d) return UI_ERR_BAD_HANDLE;
  // Paint contexts are erased by ui_update_window itself, and memory contexts are not given back
  // through this routine.
  if (d->kind != Ui_dc_record::window_dc) return UI_ERR_WRONG_STATE;
  model.dcs.erase(dc);
  return UI_OK;
}

int ui_bit_blt(int dc, int x, int y, int w, int h, int source_dc, int sx, int sy) {
  if (int f = ui_fault_check("ui_bit_blt")) return f;
  Ui_dc_record* d = find_dc(dc);
  Ui_dc_record* s = find_dc(source_dc);
  if (!d || !s) return UI_ERR_BAD_HANDLE;
  if (w < 0 || h < 0 || sx < 0 || sy < 0) return UI_ERR_BAD_ARGUMENT;
  if (s->kind != Ui_dc_record::memory_dc || s->bitmap == 0) return UI_ERR_WRONG_STATE;
  Ui_window_record* win = drawing_window(*d);
  if (!win) return UI_ERR_WRONG_STATE;
  const Ui_bitmap_resource& r =
      model.bitmap_resources.at(model.bitmaps.at(s->bitmap).resource);
  // What the source holds of the piece, placed at (x, y).
  const Ui_rect piece{x, y, x + std::min(w, std::max(0, r.width - sx)),
                      y + std::min(h, std::max(0, r.height - sy))};
  // With a bitmap 100 wide, sx 80 and w 40, only 20 columns exist; placed at x = -5 they span
  // -5..15, and the client area cuts that to 0..15.
  const Ui_rect box = ui_intersect(piece, drawable_area(*d, *win));
  if (ui_rect_empty(box)) return UI_OK;
  // Drawings only partly covered must stay, since the rest of them still shows. Dropping the
  // hidden ones keeps repeated repaints from growing the list with copies of the same bitmap.
  std::erase_if(win->surface,
                [&](const Ui_drawing& earlier) { return ui_rect_inside(earlier.box, box); });
  Ui_drawing drawing;
  drawing.kind = Ui_drawing::blit;
  drawing.box = box;
  // The corner is stored unclipped, so source column = source_x + (column - x) still holds when
  // the box was cut.
  drawing.x = x;
  drawing.y = y;
  drawing.bitmap = s->bitmap;
  drawing.source_x = sx;
  drawing.source_y = sy;
  win->surface.push_back(drawing);
  return UI_OK;
}

int ui_create_point_font(const char* face, int point_tenths, int weight, bool italic, int* font) {
  if (int f = ui_fault_check("ui_create_point_font")) return f;
  if (!face || !font) return UI_ERR_NULL_ARGUMENT;
  // The face limit is in bytes, not characters.
  if (!*face || std::strlen(face) > 31 || point_tenths <= 0 || point_tenths > 10000 ||
      weight < 0 || weight > 1000)
    return UI_ERR_BAD_ARGUMENT;
  Ui_font_record r;
  r.face = face;
  r.point_tenths = point_tenths;
  r.weight = weight;
  r.italic = italic;
  // Adding 360, half the divisor, rounds to nearest: 80 tenths give 8040 / 720 = 11, 120 give 16.
  // Sizes of 1 to 3 tenths round to height 0, and text in them draws nothing.
  r.height = (point_tenths * 96 + 360) / 720;
  // Rounded the same way, with 6 as half of 12: height 16 gives 118 / 12 = 9.
  r.advance = (r.height * 7 + 6) / 12;
  const int id = model.next_font++;
  model.fonts[id] = r;
  *font = id;
  return UI_OK;
}

int ui_select_font(int dc, int font) {
  Ui_dc_record* d = find_dc(dc);
  if (!d || !model.fonts.count(font)) return UI_ERR_BAD_HANDLE;
  d->font = font;
  return UI_OK;
}

int ui_set_text_colour(int dc, Ui_colour colour) {
  Ui_dc_record* d = find_dc(dc);
  if (!d) return UI_ERR_BAD_HANDLE;
  if (!valid_colour(colour)) return UI_ERR_BAD_ARGUMENT;
  d->text_colour = colour;
  return UI_OK;
}

int ui_set_transparent(int dc, bool transparent) {
  Ui_dc_record* d = find_dc(dc);
  if (!d) return UI_ERR_BAD_HANDLE;
  d->transparent = transparent;
  return UI_OK;
}

int ui_text_extent(int dc, const char* text, int* width, int* height) {
  if (int f = ui_fault_check("ui_text_extent")) return f;
  if (!text || !width || !height) return UI_ERR_NULL_ARGUMENT;
  const Ui_dc_record* d = find_dc(dc);
  if (!d) return UI_ERR_BAD_HANDLE;
  if (d->font == 0) return UI_ERR_WRONG_STATE;
  // The lookup cannot miss, because ui_select_font accepts only existing fonts and no routine here
  // removes a single one.
  const Ui_font_record& f = model.fonts.at(d->font);
  *width = ui_character_count(text) * f.advance;
  *height = f.height;
  return UI_OK;
}

int ui_draw_text(int dc, const char* text, const Ui_rect* rect) {
  if (int f = ui_fault_check("ui_draw_text")) return f;
  if (!text || !rect) return UI_ERR_NULL_ARGUMENT;
  Ui_dc_record* d = find_dc(dc);
  if (!d) return UI_ERR_BAD_HANDLE;
  if (d->font == 0) return UI_ERR_WRONG_STATE;
  Ui_window_record* win = drawing_window(*d);
  if (!win) return UI_ERR_WRONG_STATE;
  const Ui_font_record& f = model.fonts.at(d->font);
  // Five characters at advance 9 from left 10 reach to 55; a rectangle ending at 40 cuts the box
  // there. Empty text gives an empty box, so nothing is recorded and the call still succeeds.
  const Ui_rect extent{rect->left, rect->top, rect->left + ui_character_count(text) * f.advance,
                       rect->top + f.height};
  const Ui_rect box = ui_intersect(ui_intersect(extent, *rect), drawable_area(*d, *win));
  if (ui_rect_empty(box)) return UI_OK;
  Ui_drawing drawing;
  drawing.kind = Ui_drawing::text;
  drawing.box = box;
  drawing.x = rect->left;
  drawing.y = rect->top;
  drawing.font = d->font;
  // The drawing takes its own copy of the context's settings, so changing them later does not
  // recolour earlier text. The content is kept whole even when the box is clipped.
  drawing.colour = d->text_colour;
  drawing.transparent = d->transparent;
  drawing.content = text;
  win->surface.push_back(drawing);
  return UI_OK;
}

int ui_message_box(int window, const char* text, Ui_icon icon, int* answer) {
  if (int f = ui_fault_check("ui_message_box")) return f;
  if (!text || !answer) return UI_ERR_NULL_ARGUMENT;
  // Window 0 means a message without an owner; a closed window is accepted as well.
  if (window != 0 && !find_window(window)) return UI_ERR_BAD_HANDLE;
  if (icon != UI_ICON_ERROR) return UI_ERR_BAD_ARGUMENT;
  // The message is recorded before it is shown, so it is in the list while the shower runs, and
  // also when no shower is set and the call returns at once.
  model.messages.push_back({window, icon, text});
  ui_show_message(model.messages.back());
  *answer = UI_ID_OK;
  return UI_OK;
}
