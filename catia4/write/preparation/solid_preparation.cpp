// The solid passes of the CATIA V4 writer's preparation.
#include "catia4/write/preparation/solid_preparation.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "catia4/write/preparation/solid_sewing.h"
#include "catia4/write/preparation/surface_conversions.h"
#include "gco/records/brep_topology.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Walks the block's slots once per pass and changes solids, faces and surfaces in place, so that
// ids stay valid from one pass to the next. A pass picks its slots by live_type and hands the
// geometry work to the conversion and sewing functions. Passes share state through the block
// alone: a he_id of -1 hides a slot from later passes, and a header's usage marks a face.
// live_type does no range check, so ids read out of records must go through valid_id first. A
// failed conversion raises *errors, when given, and the walk goes on, so a return of 0 says
// nothing about failures.
int live_type(const GCO_block_struct* block, int id) {
  const HEntity_definition& s = block->gco_data[id];
  if (!s.header || s.he_id == -1 || !s.entity) return -1;
  return s.header->entity_type;
}

// The face ids of every shell of the solid, copied.
std::vector<int> solid_faces(const GCO_block_struct* block, int solid) {
  const auto* s = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  const int n = sum_counts(s->nfaces, s->nshells);
  // A solid with a zero count or no face list gives an empty vector, so callers can loop without a
  // test.
  return n > 0 && s->faceid ? std::vector<int>(s->faceid, s->faceid + n) : std::vector<int>{};
}

bool valid_id(const GCO_block_struct* block, int id) { return id >= 0 && id < block->num_ents; }

// Whether every face of the solid lies on a PLANE.
bool all_faces_planar(const GCO_block_struct* block, const std::vector<int>& faces) {
  // One dead, foreign or out-of-range id is enough for false, while an empty list gives true.
  for (const int f : faces) {
    if (!valid_id(block, f) || live_type(block, f) != GCO_FACE) return false;
    const int surface = static_cast<const FACE*>(block->gco_data[f].entity)->surfid;
    if (!valid_id(block, surface) || live_type(block, surface) != GCO_PLANE) return false;
  }
  return true;
}

void set_usage(GCO_block_struct* block, const std::vector<int>& faces, char usage) {
  for (const int f : faces)
    if (valid_id(block, f) && block->gco_data[f].header) block->gco_data[f].header->usage = usage;
}

// Whether a face has no domain or no use with an edge.
bool face_without_edges(const GCO_block_struct* block, int face) {
  // An id that is not a live face gives false, so fix_solide_catia leaves it in its shell.
  if (!valid_id(block, face) || live_type(block, face) != GCO_FACE) return false;
  const auto* f = static_cast<const FACE*>(block->gco_data[face].entity);
  if (f->ndom <= 0) return true;
  // edgeptr runs flat over all domains, so domains of 4 and 2 edges give six uses. An entry of 0
  // means no edge, and one other value makes the face count as having edges.
  const int uses = sum_counts(f->nedges, f->ndom);
  for (int u = 0; u < uses; ++u)
    if (f->edgeptr && f->edgeptr[u] != 0) return false;
  return true;
}

}  // namespace

bool first_set_variable_is_on(const char* const* names, int count) {
  // The first variable found decides, even when it says no: with VXC_SOLID_FACE=OFF and
  // VX_SOLID_FACE=ON the answer is false.
  for (int k = 0; k < count; ++k)
    if (const char* value = os_getenv(names[k])) return std::strcmp(value, "ON") == 0;
  return false;
}

double default_solid_facet_tolerance(double units) {
  // For example, 25.4 gives 0.01, 25.7 falls in the outer band and gives 0.25 / 25.7, about
  // 0.0097.
  if (std::fabs(units - 25.4) < 0.5) return std::fabs(units - 25.4) < 0.1 ? 0.01 : 0.25 / units;
  return std::fabs(units - 1.0) < 0.1 ? 0.25 : 0.25 / units;
}

double solid_facet_tolerance() {
  const double given = run_settings.facet.soltol;
  // Units of zero or less are taken as 1.0, which keeps the default's division defined and gives
  // 0.25.
  return given > 0 ? given : default_solid_facet_tolerance(run_settings.units > 0 ? run_settings.units : 1.0);
}

double maximum_facet_tolerance() {
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  return w.maxtol && w.maxtol_value > 0 ? w.maxtol_value : FACET_NO_MAXIMUM;
}

int facet_solids_catia(GCO_block_struct* block, int* errors) {
  static const char* const names[] = {"VXC_SOLID_FACE", "VXC_SOLID_FACES", "VX_SOLID_FACE", "VX_SOLID_FACES"};
  const bool keep_faces = first_set_variable_is_on(names, 4);
  const double tol = solid_facet_tolerance(), maxtol = maximum_facet_tolerance();
  for (int id = 0; id < block->num_ents; ++id) {
    if (live_type(block, id) != GCO_BREPSOL) continue;
    // Copied before the conversion, which puts a facetted record in the slot; the face list cannot
    // be read from it afterwards.
    const std::vector<int> faces = solid_faces(block, id);
    if (brep_to_facetted_solid(block, id, tol, maxtol) != 0) {
      if (errors) ++*errors;
      continue;
    }
    if (keep_faces) continue;
    for (const int f : faces)
      if (valid_id(block, f)) block->gco_data[f].he_id = -1;
  }
  return 0;
}

int fix_planar_solids_catia(GCO_block_struct* block, int* errors) {
  static const char* const names[] = {"VXC_PLANAR_SOLID_FIX", "VXC_FIX_PLANAR_SOLID", "VX_PLANAR_SOLID_FIX",
                                      "VX_FIX_PLANAR_SOLID"};
  if (!first_set_variable_is_on(names, 4)) return 0;
  const double tol = solid_facet_tolerance();
  for (int id = 0; id < block->num_ents; ++id) {
    if (live_type(block, id) != GCO_BREPSOL) continue;
    const std::vector<int> faces = solid_faces(block, id);
    if (!all_faces_planar(block, faces)) continue;
    if (brep_to_facetted_solid(block, id, tol, FACET_NO_MAXIMUM) != 0) {
      if (errors) ++*errors;
      continue;
    }
    // The faces stay live here, unlike in facet_solids_catia, and only their usage changes.
    set_usage(block, faces, 'g');
  }
  return 0;
}

void fix_solide_catia(GCO_block_struct* block) {
  const bool debug = debug_at(11);
  if (debug) log_debug("DEBUG in fix_solide_catia\n");
  for (int id = 0; id < block->num_ents; ++id) {
    if (live_type(block, id) != GCO_BREPSOL) continue;
    auto* s = static_cast<BREPSOL*>(block->gco_data[id].entity);
    if (debug) {
      log_debug("DEBUG in fix_solide_catia gco id %d BREP\n", id);
      print_brep(s);
    }
    // Done before the lists are cut, so faces about to leave their shell get the usage too.
    set_usage(block, solid_faces(block, id), 'g');
    // The list is packed in place: `at` reads and `kept` writes, and kept never passes at, so no
    // unread id is overwritten. With counts 3, 2 and faces 10 11 12 13 14, dropping 11 gives
    // counts 2, 2 and 10 12 13 14. A shell that loses all its faces remains with a count of 0.
    int at = 0, kept = 0;
    for (int shell = 0; shell < s->nshells; ++shell) {
      const int n = s->nfaces[shell];
      int left = 0;
      for (int k = 0; k < n; ++k, ++at) {
        const int face = s->faceid[at];
        if (face_without_edges(block, face)) {
          if (debug) log_debug("DEBUG in fix_solide_catia fixing gco face %d\n", face);
          continue;
        }
        s->faceid[kept++] = face;
        ++left;
      }
      s->nfaces[shell] = left;
    }
  }
}

int convert_surfaces_catia(GCO_block_struct* block, int* errors) {
  for (int id = 0; id < block->num_ents; ++id) {
    if (live_type(block, id) < 0) continue;
    // Every live slot can be passed in, because the tolerant mode returns 0 for types it does not
    // convert.
    if (surface_to_psurface_catia(block, id, SURFACE_CONVERT_TOLERANT) != 0) {
      block->gco_data[id].he_id = -1;
      if (errors) ++*errors;
    }
  }
  return 0;
}

int sew_check_catia(GCO_block_struct* block, double model_dimension) {
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  if (w.sew_check == 0) return 0;
  // A model dimension of 2000 gives a tolerance of 0.02.
  const double tol = w.sew_check == 2 && w.sew_check_tol > 0 ? w.sew_check_tol : model_dimension * 1e-5;
  // The bodies a repair appends are sewn already: the slots as they stand.
  const int count = block->num_ents;
  int checked = 0;
  for (int id = 0; id < count; ++id) {
    const int type = live_type(block, id);
    if (type != GCO_BREPSOL && type != GCO_OPENSOL) continue;
    sew_solid_catia(block, id, tol);
    ++checked;
  }
  return checked;
}
