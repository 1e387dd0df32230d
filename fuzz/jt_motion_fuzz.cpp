// Fuzz target of the JT layer's motion text: arbitrary bytes read as a
// motion file.  Whatever the bytes, jtk_read_motion refuses them with a
// reason or reads them; what it reads must hold up: every frame holds 16
// finite elements, names hold no line break, and the motion written again
// as text in the same form reads back to the same motion.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/jt/jtk_base.h"
#include "platform/jt/jtk_motion.h"

namespace {

[[noreturn]] void broken(const char* why) {
  std::fprintf(stderr, "jt motion property broken: %s\n", why);
  std::abort();
}

std::string text_of(const Jtk_motion& m) {
  std::string t = "jt_motion 1\nroot " + std::to_string(m.root_id) + " " + m.root_name + "\nanimation " + m.animation + "\n";
  for (const Jtk_motion_node& n : m.nodes) {
    t += "node " + std::to_string(n.id) + " " + std::to_string(n.frames.size()) + " " + n.name + "\n";
    for (const auto& f : n.frames) {
      t += "frame";
      for (float v : f) {
        char b[32];
        std::snprintf(b, sizeof b, " %.9g", static_cast<double>(v));
        t += b;
      }
      t += "\n";
    }
  }
  return t;
}

bool one_line(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Jtk_motion m;
  std::string reason;
  if (jtk_read_motion(text, m, &reason) != Jtk_OK) {
    if (reason.empty()) broken("a refusal without a reason");
    return 0;
  }
  if (!one_line(m.root_name) || !one_line(m.animation) || m.animation.empty()) broken("a name across lines");
  for (const Jtk_motion_node& n : m.nodes) {
    if (!one_line(n.name)) broken("a node name across lines");
    for (const auto& f : n.frames) {
      if (f.size() != 16) broken("a frame without 16 elements");
      for (float v : f)
        if (!std::isfinite(v)) broken("an element not finite");
    }
  }
  Jtk_motion again;
  if (jtk_read_motion(text_of(m), again, &reason) != Jtk_OK) broken("the motion written again is refused");
  if (text_of(again) != text_of(m)) broken("the motion written again reads back otherwise");
  return 0;
}
