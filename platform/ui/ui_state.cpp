// The text form of the window model's state, version 1.  One object a
// line, in this order; numbers in decimal, styles in hexadecimal; texts in
// double quotes with \\, \", \n, \r, \t and \xHH (other bytes below 0x20,
// and 0x7f) escaped, other bytes as they are (UTF-8):
//
//   platform_ui 1
//   screen <width> <height>
//   bitmap_resource <id> <width> <height> <bits per pixel> fill <r> <g> <b>
//   icon_resource <id>
//   class <id> styles 0x<4 hex> cursor arrow brush window icon <id>
//   bitmap <id> resource <id>
//   font <id> "<face>" <tenths of a point> <weight> italic <0|1> height <px> advance <px>
//   dc <id> memory|window <window>|paint <window> bitmap <id> font <id>
//        colour <r> <g> <b> transparent <0|1> [clip <l> <t> <r> <b>]     (one line)
//   window <id> class <id> "<title>" style 0x<8 hex> ex_style 0x<8 hex>
//        rect <l> <t> <r> <b> shown <0|1> closed <0|1>                   (one line)
//     update none | update <l> <t> <r> <b> erase <0|1>
//     pointer none | pointer <x> <y>
//     target <l> <t> <r> <b>                       (one a place, in order)
//     blit <l> <t> <r> <b> bitmap <id> from <x> <y>
//     text <l> <t> <r> <b> at <x> <y> font <id> colour <r> <g> <b> transparent <0|1> "<text>"
//                                                  (the surface, in drawing order)
//   message <n> window <id> error "<text>"        (every message shown, in order)
//   end
//
// Rectangles are left, top, right, bottom (right and bottom outside); a
// window's rect is on the screen, everything under it in client
// coordinates; the surface lines give the box each drawing covers.
#include "platform/ui/ui_state.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "platform/os/os_state.h"
#include "platform/os/os_env.h"
#include "platform/ui/ui_faults.h"
#include "platform/ui/ui_model.h"

namespace {

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*x", digits, value);
  return text;
}

std::string rect_text(const Ui_rect& r) {
  std::ostringstream out;
  out << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom;
  return out.str();
}

std::string colour_text(const Ui_colour& c) {
  std::ostringstream out;
  out << c.red << ' ' << c.green << ' ' << c.blue;
  return out.str();
}

}  // namespace

std::string ui_state_text() {
  const Ui_model& m = ui_model();
  std::ostringstream out;
  out << "platform_ui 1\n";
  out << "screen " << UI_SCREEN_WIDTH << ' ' << UI_SCREEN_HEIGHT << '\n';
  for (const auto& [id, r] : m.bitmap_resources)
    out << "bitmap_resource " << id << ' ' << r.width << ' ' << r.height << ' '
        << r.bits_per_pixel << " fill " << colour_text(r.fill) << '\n';
  for (const auto& [id, present] : m.icon_resources)
    if (present) out << "icon_resource " << id << '\n';
  for (const auto& [id, c] : m.classes)
    out << "class " << id << " styles " << hex(c.styles, 4) << " cursor arrow brush window icon "
        << c.icon << '\n';
  for (const auto& [id, b] : m.bitmaps) out << "bitmap " << id << " resource " << b.resource << '\n';
  for (const auto& [id, f] : m.fonts)
    out << "font " << id << ' ' << os_state_quoted(f.face) << ' ' << f.point_tenths << ' ' << f.weight
        << " italic " << (f.italic ? 1 : 0) << " height " << f.height << " advance " << f.advance
        << '\n';
  for (const auto& [id, d] : m.dcs) {
    out << "dc " << id << ' ';
    if (d.kind == Ui_dc_record::memory_dc) out << "memory";
    else out << (d.kind == Ui_dc_record::window_dc ? "window " : "paint ") << d.window;
    out << " bitmap " << d.bitmap << " font " << d.font << " colour " << colour_text(d.text_colour)
        << " transparent " << (d.transparent ? 1 : 0);
    if (d.clipped) out << " clip " << rect_text(d.clip);
    out << '\n';
  }
  for (const auto& [id, w] : m.windows) {
    out << "window " << id << " class " << w.class_id << ' ' << os_state_quoted(w.title) << " style "
        << hex(w.style, 8) << " ex_style " << hex(w.ex_style, 8) << " rect " << rect_text(w.rect)
        << " shown " << (w.shown ? 1 : 0) << " closed " << (w.closed ? 1 : 0) << '\n';
    if (w.update_pending)
      out << "  update " << rect_text(w.update) << " erase " << (w.update_erase ? 1 : 0) << '\n';
    else
      out << "  update none\n";
    if (w.pointer_inside)
      out << "  pointer " << w.pointer_x << ' ' << w.pointer_y << '\n';
    else
      out << "  pointer none\n";
    for (const Ui_rect& t : w.targets) out << "  target " << rect_text(t) << '\n';
    for (const Ui_drawing& d : w.surface) {
      if (d.kind == Ui_drawing::blit) {
        out << "  blit " << rect_text(d.box) << " bitmap " << d.bitmap << " from " << d.source_x
            << ' ' << d.source_y << '\n';
      } else {
        out << "  text " << rect_text(d.box) << " at " << d.x << ' ' << d.y << " font " << d.font
            << " colour " << colour_text(d.colour) << " transparent " << (d.transparent ? 1 : 0)
            << ' ' << os_state_quoted(d.content) << '\n';
      }
    }
  }
  int n = 0;
  for (const Ui_message_record& msg : m.messages)
    out << "message " << ++n << " window " << msg.window << " error " << os_state_quoted(msg.text) << '\n';
  out << "end\n";
  return out.str();
}

int ui_save_state(const char* path) {
  if (int f = ui_fault_check("ui_save_state")) return f;
  if (!path) return UI_ERR_NULL_ARGUMENT;
  if (!*path) return UI_ERR_FAILED;
  const std::string text = ui_state_text();
  std::string temp = std::string(path) + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return UI_ERR_FAILED;
  const char* p = text.data();
  std::size_t left = text.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return UI_ERR_FAILED;
  }
  return UI_OK;
}

int ui_save_state_to_environment() {
  const char* path = os_getenv("GCV_UI_STATE");
  if (!path || !*path) return UI_OK;
  return ui_save_state(path);
}
