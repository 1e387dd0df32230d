#include "tests/pmi/stroke_test.h"

#include <cstdlib>
#include <fstream>

#include "pmi/stroke/tess/stroke_fonts.h"

void Stroke_test::SetUp() {
  Gcv_test::SetUp();
  open_progress();
  reset_stroke_font_state();
  set_env("VX_INST", GCV_BUILD_TREE);
  set_env("VX_MAP_FONT_STROKED_FILE", nullptr);
}

void Stroke_test::TearDown() {
  reset_stroke_font_state();
  for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  for (const std::string& name : unset_) unsetenv(name.c_str());
  Gcv_test::TearDown();
}

void Stroke_test::set_env(const char* name, const char* value) {
  if (const char* old = std::getenv(name))
    saved_.emplace_back(name, old);
  else
    unset_.emplace_back(name);
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

std::string Stroke_test::write_file(const std::string& name, const std::string& text) {
  const std::string path = temp_path(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

Stroked stroke_note(const std::string& text, int font_id, const PMIAttrGeneric* generic, int justification) {
  std::string copy = text;
  PMIAttrNote note{};
  note.height = 1.0f;
  note.width_factor = 1.0f;
  note.line_spacing = 1.4f;
  note.justification = justification;
  note.text = copy.data();
  PMITessNoteFrame_GCO frame(note, generic);
  frame.font_id_ = font_id;
  Generic_Short_Buffer ends;
  Generic_Float_Buffer points;
  frame.createPolylines(ends, points);
  Stroked out;
  for (int i = 0; i < ends.getCount(); ++i) out.ends.push_back(ends.getValue(i));
  for (int i = 0; i < points.getCount(); ++i) out.points.push_back(points.getValue(i));
  return out;
}
