// Surface finish symbols of smart PMI objects (surface_finish.h).
#include "nx/read/pmi/annotations/surface_finish.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gco/model/gco_alloc.h"
#include "nx/read/pmi/records/pmi_exceptions.h"
#include "nx/read/pmi/text/text_records.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_pmi_builders.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {

namespace nxa = NXOpen::Annotations;

constexpr int surface_finish_lines = 7;

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The kind of the symbol word by the table's rows, top to bottom.
int kind_of_word(const std::string& word) {
  if (word == "basic") return 31;
  if (word == "all") return 21;
  if (word == "std") return 11;
  if (word == "mrr" || word == "mrr_with_ra") return 12;
  if (contains(word, "mrr")) {
    if (contains(word, "all")) return 22;
    if (contains(word, "basic")) return 32;
    return -1;  // an mrr word is not tried against the mrp rows
  }
  if (word == "mrp" || word == "mrp_with_ra") return 13;
  if (contains(word, "mrp")) {
    if (contains(word, "all")) return 23;
    if (contains(word, "basic")) return 33;
  }
  return -1;
}

// Where the string of a position goes: its line (0 to 6, -1 not used) and
// whether a "/" comes first.
struct Line_place {
  int line;
  bool slash;
};

constexpr int positions = 8;
constexpr Line_place jis_places[positions] = {{0, false}, {1, false}, {4, false}, {6, false},
                                              {2, false}, {5, false}, {5, true},  {5, false}};
constexpr Line_place ansi_places[positions] = {{1, false}, {3, false}, {4, false}, {6, false},
                                               {2, false}, {4, true},  {-1, false}, {-1, false}};
constexpr Line_place other_places[positions] = {{0, false}, {1, false}, {3, false}, {4, false},
                                                {6, false}, {2, false}, {4, true},  {5, false}};

int lay_out_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data, const Line_place* places,
                  const char* unrecognised) {
  if (!dim2 || !data) return -1;
  const double size = smart_pmi_text_size();
  std::string lines[surface_finish_lines];
  for (int d = 0; d < data->num_value_dats; ++d) {
    const UF_PD_value_dat_t& dat = data->value_dats[d];
    log_info("INFO :      Attr value dat %d title = '%s'\n", d, dat.title ? dat.title : "");
    for (int s = 0; s < dat.dat.num_strings; ++s) {
      const char* string = dat.dat.strings ? dat.dat.strings[s] : nullptr;
      if (!string || !string[0]) continue;
      const Line_place place = d < positions ? places[d] : Line_place{-1, false};
      if (place.line < 0) {
        log_debug(unrecognised, string, d);
        continue;
      }
      if (place.slash) lines[place.line] += '/';
      lines[place.line] += string;
    }
  }
  for (int k = 0; k < surface_finish_lines; ++k)
    if (!lines[k].empty()) log_info("INFO :      Pos %d, string = '%s'\n", k, lines[k].c_str());
  return append_pmi_lines_text(dim2, std::vector<std::string>(lines, lines + surface_finish_lines), size, false) ? 0
                                                                                                                  : -1;
}

}  // namespace

int parse_surface_finish_symbol(const char* symbol, int* standard) {
  if (!symbol) return -1;
  const std::string text = symbol;
  const std::size_t surfin = text.find("_surfin_");
  if (surfin == std::string::npos) return -1;
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos) {
    const std::size_t end = text.find('_', colon + 1);
    const std::string word = text.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
    log_debug("INFO : Surface Finish Standard '%s'\n", word.c_str());
    int found = -1;
    if (word == "iso") found = 0;
    else if (word == "jis") found = 1;
    else if (word == "ansi") found = 2;
    else if (word == "din") found = 4;
    if (found >= 0 && standard) *standard = found;
  }
  const std::string word = text.substr(surfin + std::strlen("_surfin_"));
  log_debug("     : parsing roughness string '%s'\n", word.c_str());
  return kind_of_word(word);
}

int get_pmi_surface_finish_standard(tag_t tag, int* standard) {
  nxa::SurfaceFinishBuilder* builder = nullptr;
  try {
    NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
    if (!part) return 0;
    auto* finish = dynamic_cast<nxa::SurfaceFinish*>(NXOpen::NXObjectManager::Get(tag));
    if (!finish) return 0;
    builder = part->PmiManager()->PmiAttributes()->CreateSurfaceFinishBuilder(finish);
    if (!builder) return 0;
    const int nx_standard = builder->Standard();
    builder->Destroy();
    builder = nullptr;
    int gco = -1;
    switch (nx_standard) {
      case 0: gco = 2; break;
      case 1:
      case 4: gco = 0; break;
      case 2: gco = 1; break;
      case 3:
      case 5: gco = 4; break;
      default: break;
    }
    if (standard) *standard = gco;
  } catch (const NXOpen::NXException& e) {
    if (builder) builder->Destroy();
    report_pmi_exception("get_pmi_surface_finish_standard", tag, e);
  } catch (...) {
    if (builder) builder->Destroy();
    std::printf("ERROR : Unknown Exception thown for Surface Finish Standard PMI Tag %d", static_cast<int>(tag));
  }
  return 0;
}

int add_jis_surface_finish_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data) {
  return lay_out_lines(dim2, data, jis_places, "INFO : Unrecognised surf finish string '%s' at pos %d\n");
}

int add_ansi_surface_finish_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data) {
  return lay_out_lines(dim2, data, ansi_places, "INFO : Unrecognised (ANSI) surf finish string '%s' at pos %d\n");
}

int add_surface_finish_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data) {
  return lay_out_lines(dim2, data, other_places, "INFO : Unrecognised surf finish string '%s' at pos %d\n");
}

double smart_pmi_text_size() {
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  if (report_uf_error("calling UF_DRF_ask_preferences", UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) != 0)
    return 3.5;
  return mpr[43];
}

Gco_char_block2* append_pmi_lines_text(DIMENSION2* dim2, const std::vector<std::string>& lines, double size,
                                       bool count_empty) {
  if (!dim2) return nullptr;
  const int before = dim2->ntext;
  Gco_char_block2* text = append_dim2_text(dim2);
  if (!text) return nullptr;
  auto drop = [&]() {
    free_dimension2_text(&dim2->text[before]);
    dim2->ntext = before;
    return nullptr;
  };
  text->text_type = 0;
  text->orient[0][0] = text->orient[1][1] = text->orient[2][2] = 1.0;
  if (lines.empty()) {
    // A text keeps its one sub-text; none of its lines is counted.
    text->stxt[0]->nline = 1;
    text->stxt[0]->params.height = text->stxt[0]->params.width = size;
    text->stxt[0]->params.line_spacing = text->stxt[0]->params.inter_char_spacing = 1.0;
    text->nlines = 0;
    return text;
  }
  for (std::size_t k = 1; k < lines.size(); ++k) {
    Gco_dim2_stxt* stxt = create_dimension2_stxt(0);
    if (!stxt || append_text_stxt(text, stxt) < 0) return drop();
  }
  int number = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    Gco_dim2_stxt* stxt = text->stxt[k];
    stxt->nline = 1;
    stxt->params.height = stxt->params.width = size;
    stxt->params.line_spacing = 1.0;
    stxt->params.inter_char_spacing = 1.0;
    if (!count_empty && lines[k].empty()) continue;
    std::vector<int> codes;
    for (const char c : lines[k]) codes.push_back(static_cast<unsigned char>(c));
    if (!set_stxt_codes(stxt, codes)) return drop();
    stxt->nline = ++number;
  }
  text->nlines = number;
  return text;
}
