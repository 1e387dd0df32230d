// The PMI samples of the NX readers' tests.
#include "tests/support/nxopen/nx_pmi_samples.h"

#include "platform/nxopen/uf_drafting.h"
#include "platform/nxopen/uf_drafting_labels.h"
#include "platform/nxopen/uf_drafting_notes.h"
#include "platform/nxopen/uf_geometry.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_session.h"

namespace {

const std::vector<std::string> ascii_rows = {"GENERAL NOTE", "ALL DIMENSIONS IN MM"};
const std::vector<std::string> code_rows = {"<O>25$t0.1", "<&70><+>A<+>B<&90>", "x<T+0.1!-0.1>y",
                                            "ab<H>cd<B2><C2>END $e$f"};
const std::vector<std::string> symbol_rows = {"FIRST <#B>", "SECOND"};

int note(std::vector<std::string> rows, double x, double y, const char* name) {
  std::vector<char*> lines;
  for (std::string& r : rows) lines.push_back(r.data());
  const double origin[3] = {x, y, 0};
  tag_t tag = NULL_TAG;
  if (int s = UF_DRF_create_note(static_cast<int>(lines.size()), lines.data(), origin, 0, &tag)) return s;
  return UF_OBJ_set_name(tag, name);
}

}  // namespace

const std::vector<std::string>& nx_pmi_note_rows() {
  static const std::vector<std::string> rows = [] {
    std::vector<std::string> all = ascii_rows;
    all.insert(all.end(), code_rows.begin(), code_rows.end());
    all.insert(all.end(), symbol_rows.begin(), symbol_rows.end());
    return all;
  }();
  return rows;
}

int nx_make_pmi_notes_sample(const std::string& folder) {
  const std::string file = folder + "/notes.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  const double at[3] = {5, 5, 0};
  tag_t point = NULL_TAG;
  if (int s = UF_CURVE_create_point(at, &point)) return s;
  if (int s = UF_OBJ_set_name(point, "ATTR_POINT")) return s;
  UF_ATTR_value_t value{};
  value.type = UF_ATTR_string;
  std::string material = nx_pmi_attribute_value;
  value.value.string = material.data();
  if (int s = UF_ATTR_assign(point, "MATERIAL", value)) return s;
  if (int s = note(ascii_rows, 10, 100, "NOTE_ASCII")) return s;
  if (int s = note(code_rows, 10, 80, "NOTE_CODES")) return s;
  if (int s = note({"MATERIAL: <W!" + std::to_string(point) + "@MATERIAL>"}, 10, 40, "NOTE_ATTR")) return s;
  // Two lines of kanji (JIS X 0208 row and cell): "漢字" and "漢".
  const int kanji[] = {2, 2033, 2790, 1, 2033, 0};
  const double kanji_at[3] = {10, 20, 0};
  tag_t tag = NULL_TAG;
  if (int s = uf5505(kanji, 0, 1, 0, kanji_at, 0, 3.5, 3.5, 0.1, &tag)) return s;
  if (int s = UF_OBJ_set_name(tag, "NOTE_KANJI")) return s;
  std::vector<std::string> rows = symbol_rows;
  std::vector<char*> lines;
  for (std::string& r : rows) lines.push_back(r.data());
  const double symbol_at[3] = {60, 100, 0}, model[3] = {0, 0, 0};
  UF_DRF_object_t record{};
  UF_DRF_init_object_structure(&record);
  if (int s = UF_DRF_create_gdt_symbol(static_cast<int>(lines.size()), lines.data(), symbol_at, UF_DRF_no_leader,
                                       UF_DRF_leader_attach_screen, &record, model, 0, &tag))
    return s;
  if (int s = UF_OBJ_set_name(tag, "SYMBOL_LINES")) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}
