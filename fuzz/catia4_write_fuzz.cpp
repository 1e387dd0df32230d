// Fuzz target of the CATIA V4 writer: arbitrary bytes as a .gco file (bytes
// without a magic get one, the first byte choosing the form), loaded and,
// when the load accepts them, written as a CATIA V4 model the way gcv_cvdat
// writes it, in the AIX form for inputs of even length and the MVS form for
// odd ones, with drafts (drawings as drafts, "draw_lines") for inputs whose
// length has its bit 1 set, and with "nurbs" (rational curves and surfaces
// as rational elements, read back with the NCU and NSU masks) for inputs
// whose length has its bit 2 set.  The write either makes a model or
// refuses with a message:
//   - a model written opens as a CATIA V4 model, its element walk ends and
//     its read gives back every element written, of its kind (but a ditto
//     or group of a workspace that holds no element, which the read makes
//     nothing of, and a solid or face whose face boundaries do not close,
//     which the read names as not read);
//   - without drafts, a curve or surface comes back rational exactly when
//     it was written as a rational element (with "nurbs", of the rational
//     form, its weights none negative and not all 1);
//   - a write that makes no model leaves no file and says why on the
//     progress file (an error, a warning, or the file's outcome: no data
//     written, or a failure to write the file's data).
// A broken property aborts, so libFuzzer and the replay both report it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "catia4/write/elements/nurbs_elements.h"
#include "catia4/write/records/start_model.h"
#include "catia4/write/leg/write_leg.h"
#include "fuzz/catia4_round_trip_check.h"
#include "geometry/eval/curve_eval.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

[[noreturn]] void broken(const char* property, int a) {
  std::fprintf(stderr, "catia4_write property broken: %s (%d)\n", property, a);
  std::abort();
}

std::string path_of(const char* what) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder && *folder ? folder : "/tmp") + "/gcv_fuzz_catia4_write_" + std::to_string(getpid()) +
         what;
}

std::string read_text(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
  }
  return text;
}

// The workspace a DITTO (its detail) or a GROUP (its own) slot places; -1
// for other slots.
int placed_workspace(const GCO_block_struct& block, int id) {
  const HEntity_definition& s = block.gco_data[id];
  if (s.header == nullptr || s.entity == nullptr) return -1;
  if (s.header->entity_type == GCO_GROUP) return id;
  if (s.header->entity_type != GCO_DITTO) return -1;
  const int detail = static_cast<const DITTO*>(s.entity)->detail_id;
  return detail >= 0 && detail < block.num_ents ? detail : -1;
}

// Whether the workspace of DETAIL or GROUP slot `id` holds an element the
// write made: a member of usage 'g' (the workspace's pass writes those
// alone) with an element, a ditto or group only when the workspace it
// places holds one in turn (each workspace looked at once).
bool workspace_holds_element(const GCO_block_struct& block, int id, std::vector<char>& seen) {
  if (id < 0 || id >= block.num_ents || seen[static_cast<std::size_t>(id)]) return false;
  seen[static_cast<std::size_t>(id)] = 1;
  const HEntity_definition& d = block.gco_data[id];
  if (d.header == nullptr || d.entity == nullptr ||
      (d.header->entity_type != GCO_DETAIL && d.header->entity_type != GCO_GROUP))
    return false;
  const auto* detail = static_cast<const DETAIL*>(d.entity);
  for (int k = 0; detail->member_ids != nullptr && k < detail->num_ents; ++k) {
    const int m = detail->member_ids[k];
    if (m < 0 || m >= block.num_ents || block.gco_data[m].tg_id <= 0 || block.gco_data[m].header == nullptr ||
        block.gco_data[m].header->usage != 'g')
      continue;
    const int placed = placed_workspace(block, m);
    if (placed < 0 || workspace_holds_element(block, placed, seen)) return true;
  }
  return false;
}

// Whether the ends of consecutive edge uses of a loop (start then end of
// each, along its sense) meet within `tolerance`, the last use's end with
// the first one's start.
bool loop_closes(const std::vector<double>& ends, double tolerance) {
  const std::size_t n = ends.size() / 6;
  for (std::size_t j = 0; j < n; ++j) {
    const double* end = &ends[6 * j + 3];
    const double* next = &ends[6 * ((j + 1) % n)];
    if (!(std::hypot(end[0] - next[0], end[1] - next[1], end[2] - next[2]) <= tolerance)) return false;
  }
  return true;
}

// Appends the start and the end of a use whose curve ends are `p`.
void add_use_ends(std::vector<double>& ends, const double p[6], bool back) {
  ends.insert(ends.end(), p + (back ? 3 : 0), p + (back ? 6 : 3));
  ends.insert(ends.end(), p + (back ? 0 : 3), p + (back ? 3 : 6));
}

// Whether face slot `f` has a loop whose edges do not meet end to start,
// by their 3D curves or by their curves in the surface's parameters (or
// cannot be evaluated): the write checks a face's boundary within its own
// tolerance, and the read, finding the gap, names the face (and reads a
// solid of it face by face, naming its body).
bool face_has_gaps(GCO_block_struct& block, int f) {
  if (f < 0 || f >= block.num_ents || block.gco_data[f].header == nullptr ||
      block.gco_data[f].header->entity_type != GCO_FACE || block.gco_data[f].entity == nullptr)
    return false;
  const auto* face = static_cast<const FACE*>(block.gco_data[f].entity);
  if (face->nedges == nullptr || face->edgeptr == nullptr || face->direction == nullptr) return false;
  int first = 0;
  for (int loop = 0; loop < face->ndom; first += std::max(face->nedges[loop], 0), ++loop) {
    std::vector<double> ends, uv_ends;
    for (int u = first; u < first + face->nedges[loop]; ++u) {
      const int e = face->edgeptr[u];
      if (e <= 0 || e >= block.num_ents || block.gco_data[e].header == nullptr ||
          block.gco_data[e].header->entity_type != GCO_EDGE || block.gco_data[e].entity == nullptr)
        continue;
      const bool back = face->direction[u] < 0;
      double p[6];
      if (eval_gco_curve_ends(&block, static_cast<const EDGE*>(block.gco_data[e].entity)->curvid, p) != 0)
        return true;
      add_use_ends(ends, p, back);
      if (face->edgecurve == nullptr || face->edgecurve[u] == nullptr) return true;
      if (get_pcurve_end_points(face->edgecurve[u], p) != 0) return true;
      p[2] = p[5] = 0.0;
      add_use_ends(uv_ends, p, back);
    }
    if (!loop_closes(ends, 1e-3) || !loop_closes(uv_ends, 1e-6)) return true;
  }
  return false;
}

// Whether a face of solid slot `id` has such a loop.
bool solid_has_gaps(GCO_block_struct& block, int id) {
  const auto* solid = static_cast<const BREPSOL*>(block.gco_data[id].entity);
  if (solid == nullptr || solid->nfaces == nullptr || solid->faceid == nullptr) return false;
  int faces = 0;
  for (int k = 0; k < solid->nshells; ++k) faces += std::max(solid->nfaces[k], 0);
  for (int k = 0; k < faces; ++k)
    if (face_has_gaps(block, solid->faceid[k])) return true;
  return false;
}

// A drawing's element is its draft's own view; a string's element is its
// last section's, a curve for a polyline of more than two points.  A group
// is written as a ditto of its own workspace and comes back as one; a
// detail's target id is not the workspace number its DETAIL comes back
// with (its dittos bring it back), so it is not looked for (-1).  Nor is a
// ditto or group whose workspace holds no element (the read makes no
// detail of an empty workspace, nor dittos of it), nor a solid whose faces
// do not close when the read named its body as not read (`read_names`:
// "body"), nor such a face that the read named ("face").
int read_type(GCO_block_struct& block, const HEntity_definition& slot,
              bool (*read_names)(const char* what, int element)) {
  const int written = slot.header->entity_type;
  const int id = static_cast<int>(&slot - block.gco_data);
  if (written == GCO_DETAIL) return -1;
  if (written == GCO_GROUP || written == GCO_DITTO) {
    std::vector<char> seen(static_cast<std::size_t>(block.num_ents), 0);
    const int placed = placed_workspace(block, id);
    return placed >= 0 && workspace_holds_element(block, placed, seen) ? GCO_DITTO : -1;
  }
  if ((written == GCO_BREPSOL || written == GCO_OPENSOL) && read_names("body", slot.tg_id) &&
      solid_has_gaps(block, id))
    return -1;
  if (written == GCO_FACE && read_names("face", slot.tg_id) && face_has_gaps(block, id)) return -1;
  if (written == GCO_DRAWING) return GCO_VIEW;
  if (written == GCO_STRING && slot.entity != nullptr) {
    const auto* s = static_cast<const STRING*>(slot.entity);
    if (s->nsections > 0 && s->sections[s->nsections - 1].npoints > 2) return GCO_PCURVE;
  }
  return written == GCO_TEXT ? GCO_DIMENSION2 : written;
}

// Whether the writer writes a curve or surface slot as a rational element.
bool written_rational(const HEntity_definition& slot, bool nurbs) {
  std::vector<double> weights;
  if (!nurbs || slot.entity == nullptr) return false;
  if (slot.header->entity_type == GCO_PCURVE) {
    const auto* c = static_cast<const PCURVE*>(slot.entity);
    if (c->form != 'n' || c->rational != 1) return false;
    for (int i = 0; c->poles != nullptr && i < c->npoints; ++i) weights.push_back(c->poles[i][3]);
  } else {
    const auto* p = static_cast<const PSURFACE*>(slot.entity);
    if (p->form != 'n' || p->rational != 1 || p->rows == nullptr) return false;
    for (int r = 0; r < p->nrows; ++r)
      for (int c = 0; c < p->ncols; ++c) weights.push_back(p->rows[r][c][3]);
  }
  return nurbs_weight_choice(weights.data(), static_cast<int>(weights.size())) == NURBS_WRITTEN;
}

// The first curve or surface slot written that came back rational when it
// was not written as a rational element, or the other way round; -1 none.
int first_rational_kind_changed(const GCO_block_struct& written, const GCO_block_struct& read, bool nurbs) {
  for (int i = 0; i < written.num_ents; ++i) {
    const HEntity_definition& s = written.gco_data[i];
    if (s.tg_id <= 0 || s.header == nullptr) continue;
    const int type = s.header->entity_type;
    if (type != GCO_PCURVE && type != GCO_PSURFACE) continue;
    for (int k = 0; k < read.num_ents; ++k) {
      const HEntity_definition& r = read.gco_data[k];
      if (r.he_id != s.tg_id || r.header == nullptr || r.header->entity_type != type || r.entity == nullptr) continue;
      const int rational = type == GCO_PCURVE ? static_cast<const PCURVE*>(r.entity)->rational
                                              : static_cast<const PSURFACE*>(r.entity)->rational;
      if ((rational == 1) != written_rational(s, nurbs)) return i;
    }
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string gco = path_of(".gco"), model = path_of(".model"), progress = path_of(".log");
  std::vector<unsigned char> bytes(data, data + size);
  const bool magic = size >= 8 && (std::memcmp(data, "VXC GCO ", 8) == 0 || std::memcmp(data, "vxc gco ", 8) == 0);
  if (!magic) {
    const char* prefix = size > 0 && data[0] % 2 == 0 ? "vxc gco " : "VXC GCO ";
    bytes.insert(bytes.begin(), prefix, prefix + 8);
  }
  if (std::FILE* f = std::fopen(gco.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  reset_run_state();
  std::remove(model.c_str());
  std::remove(progress.c_str());
  std::snprintf(progress_file_path, sizeof progress_file_path, "%s", progress.c_str());
  progress_switches.screen_print = 0;
  open_progress_file();
  // A trapped signal would hide a fault from the sanitizers.
  run_settings.catia4_writer.no_sigtrp = 1;
  run_settings.catia4_writer.mvs = size % 2;
  const bool drafts = (size / 2) % 2 == 1;
  if (drafts) {
    run_settings.draft_selection = 2;
    run_settings.catia4_writer.draw_lines = 1;
  }
  const bool nurbs = (size / 4) % 2 == 1;
  run_settings.catia4_writer.nurbs = nurbs ? 1 : 0;
  GCO_block_struct block{nullptr, 0, 0, 10};
  if (load_gco_file(gco.c_str(), &block) >= 0 && block.num_ents > 0) {
    // The elements of this write alone are looked for.
    for (int i = 0; i < block.num_ents; ++i) block.gco_data[i].tg_id = -1;
    Catia4_write write;
    const int result = write.write(model, "FUZZ", block);
    std::FILE* made = std::fopen(model.c_str(), "rb");
    if (made) std::fclose(made);
    if (result == 0) {
      if (!made) broken("a model reported written is missing", result);
      reset_entity_masks(Translator_program::catia4_to_gco);
      reset_catia4_masks();
      entity_masks.noshow = 1;
      run_settings.catia4_reader.model = 1;
      if (drafts) catia4_masks.draft_setting = 2;
      if (nurbs) {
        entity_masks.classes[MASK_CURVE] |= MASK_BIT_NURBS;
        entity_masks.classes[MASK_SURFACE] |= MASK_BIT_NURBS;
      }
      char title[81] = {};
      if (open_catia_model(title, model.c_str(), nullptr, 0) != 0) broken("the model does not open", 0);
      GCO_block_struct read{nullptr, 0, 0, 1};
      if (get_cat_gco(read) != 0) broken("the model is not read", 0);
      // What the read has said so far: the bodies and faces it could not
      // read.
      std::fflush(progress_stream());
      static std::string read_log;
      read_log = read_text(progress);
      auto read_names = [](const char* what, int element) {
        const std::string line = std::strcmp(what, "body") == 0
                                     ? "Error: processing body " + std::to_string(element) + "\n"
                                     : "Error: in reading face data - catia id " + std::to_string(element) + "\n";
        return read_log.find(line) != std::string::npos;
      };
      const int i = first_slot_not_read_back(
          block, read, [&](const HEntity_definition& slot) { return read_type(block, slot, read_names); });
      if (i >= 0) {
        const HEntity_definition& s = block.gco_data[i];
        std::fprintf(stderr, "slot %d type %d element %d\n", i, s.header->entity_type, s.tg_id);
        broken("an element written is not read back of its kind", i);
      }
      // (Curves of drawings go into their drafts as 2D curves.)
      const int changed = drafts ? -1 : first_rational_kind_changed(block, read, nurbs);
      if (changed >= 0) broken("a curve or surface read back rational or not as it was not written", changed);
      free_gco_block(&read);
      finish_model_read(model.c_str());
      set_model_form_mvs(0);
    } else {
      if (made) broken("a refused write left a model", result);
      close_progress_file();
      const std::string log = read_text(progress);
      // The file's outcome: nothing written, or the write failed.
      if (log.find("Error") == std::string::npos && log.find("Warning") == std::string::npos &&
          log.find("No data written") == std::string::npos &&
          log.find("Failure to write file data") == std::string::npos)
        broken("a refused write says nothing", result);
    }
  }
  free_gco_block(&block);
  close_progress_file();
  close_start_part();
  std::remove(gco.c_str());
  std::remove(model.c_str());
  std::remove(progress.c_str());
  return 0;
}
