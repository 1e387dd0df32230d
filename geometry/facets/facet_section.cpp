// The facet units of a block and their fine and coarse facet surfaces.
#include "geometry/facets/facet_section.h"

#include <cmath>
#include <cstdlib>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "geometry/facets/face_facet_drivers.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/facets/free_surface_facets.h"
#include "geometry/facets/pipe_brep.h"
#include "geometry/facets/solid_facets.h"
#include "runtime/core/progress.h"

namespace {

// Tolerance doublings tried for a record past the section's reach.
constexpr int MAX_REFACETS = 40;

bool in_use(const HEntity_definition& s) { return s.he_id >= 0 && s.header; }

int face_count(const BREPSOL* b) {
  // Negative shell counts add nothing, so shells of 6, -1 and 4 faces give 10. Without a face id
  // list the result is 0. Numbering and filling both use this count, which keeps their units in
  // step.
  int n = 0;
  if (b && b->nfaces)
    for (int k = 0; k < b->nshells; ++k) n += b->nfaces[k] > 0 ? b->nfaces[k] : 0;
  return b && b->faceid ? n : 0;
}

bool is_pipe(const HEntity_definition& s) {
  const PRIMSOL* p = static_cast<const PRIMSOL*>(s.entity);
  return p && p->prim_type == PSOL_PIPE;
}

void number_slot(GCO_block_struct* block, int id, int* u, bool nested);

void number_ditto(GCO_block_struct* block, int id, int* u, bool nested) {
  const DITTO* d = static_cast<const DITTO*>(block->gco_data[id].entity);
  if (!d) return;
  // A scale off by more than 1e-7 is only reported; the members are numbered all the same.
  if (std::fabs(d->scale - 1.0) > 1e-7) {
    if (nested) log_error("Error - non unit scale %f\n", d->scale);
    log_screen("Error - non unit scale %f\n", d->scale);
  }
  const int detail = d->detail_id;
  if (detail < 0 || detail >= block->num_ents) return;
  HEntity_definition& ds = block->gco_data[detail];
  // Only a detail still at -1 is entered, so several dittos of one detail share a single run of
  // units.
  if (ds.tg_id != -1 || !ds.header || gco_dispatch_type(ds.header->entity_type) != GCO_DETAIL) return;
  // Marked before the members are walked, so a detail that reaches itself again through a nested
  // ditto ends the recursion. Being negative, -2 also makes fill_ogl_fsurfs pass over the detail.
  ds.tg_id = -2;
  const DETAIL* members = static_cast<const DETAIL*>(ds.entity);
  if (!members || !members->member_ids) return;
  for (int k = 0; k < members->num_ents; ++k) {
    const int m = members->member_ids[k];
    if (m < 0 || m >= block->num_ents) continue;
    const HEntity_definition& ms = block->gco_data[m];
    // Unlike at top level, usage is not tested here: a member counts because a ditto refers to its
    // detail.
    if (!in_use(ms) || ms.header->realm != 'm') continue;
    number_slot(block, m, u, true);
  }
}

// One slot by the numbering rules.  A slot numbered already (a detail
// member that also stands at top level) keeps its first run of units.
void number_slot(GCO_block_struct* block, int id, int* u, bool nested) {
  HEntity_definition& s = block->gco_data[id];
  const int type = gco_dispatch_type(s.header->entity_type);
  switch (type) {
    case GCO_PSURFACE:
    case GCO_TCYLINDER:
    case GCO_SREVOLUTION:
    case GCO_RSURFACE:
    case GCO_FCETSOL:
      if (s.tg_id >= 0) return;
      s.tg_id = (*u)++;
      return;
    case GCO_PRIMSOL:
      if (s.tg_id >= 0 || !is_pipe(s)) return;
      s.tg_id = (*u)++;
      return;
    case GCO_BREPSOL:
    case GCO_OPENSOL: {
      if (s.tg_id >= 0) return;
      const int n = face_count(static_cast<const BREPSOL*>(s.entity));
      // A solid takes one unit per face and keeps the first: with *u at 3 and 6 faces it owns
      // units 3 to 8, and the next entity gets 9. A solid without faces shares its number with the
      // next entity, which does no harm because its fill loop runs zero times.
      s.tg_id = *u;
      *u += n;
      return;
    }
    case GCO_DITTO:
      number_ditto(block, id, u, nested);
      return;
    default:
      return;
  }
}

// Facets the unit into `record` through `make` (which clears it first)
// and, while the record is past the section's reach, again at twice the
// tolerance.  `what` and `id` name the unit in the warning.
template <typename Make>
int facet_within_reach(ogl_fsurf* record, const char* what, int message_id, Make make) {
  int r = make();
  double tol = facet_tolerance();
  // The tolerance grows from the one in force at the call: 0.1 is followed by 0.2, 0.4 and so on.
  // The record is emptied before each new try, so points of the coarser pass never join the old
  // ones.
  for (int k = 0; k < MAX_REFACETS && record->npoints > OGL_MAX_SECTION_POINTS; ++k) {
    free_solid_ogl_data(record);
    tol *= 2;
    log_warning("Warning - facet data of %s %s %d over %d points - facetted again at tolerance %g\n",
                what, facet_id_label(), message_id, OGL_MAX_SECTION_POINTS, tol);
    Facet_tolerance_scope scope(tol);
    r = make();
  }
  // A record still too large after the last try is handed on empty, while r keeps the result of
  // the last make.
  if (record->npoints > OGL_MAX_SECTION_POINTS) free_solid_ogl_data(record);
  return r;
}

void fill_surface(GCO_block_struct* block, int id, ogl_fsurf* f, ogl_fsurf* c) {
  const int mid = facet_message_id(block, id);
  const int r = facet_within_reach(f, "surface", mid, [&] { return surface_to_ogl_facets(block, id, f); });
  if (r != 0) log_error("Error in getting facet data for surface id %d\n", id);
  // Declared after the fine level is done, so only the coarse one sees ten times the tolerance:
  // 0.05 for the fine level means 0.5 here.
  Facet_tolerance_scope coarse(facet_tolerance() * 10);
  facet_within_reach(c, "surface", mid, [&] { return surface_to_ogl_facets(block, id, c); });
}

void fill_pipe(GCO_block_struct* block, int id, ogl_fsurf* f, ogl_fsurf* c) {
  const int mid = facet_message_id(block, id);
  const int r = facet_within_reach(f, "pipe", mid, [&] {
    // This does the clearing that facet_within_reach expects of make, ahead of the first try as
    // well as the repeats.
    free_solid_ogl_data(f);
    return pipe_primitive_to_ogl(block, id, f);
  });
  if (r != 0) log_error("Error in getting facet data for pipe id %d\n", id);
  Facet_tolerance_scope coarse(facet_tolerance() * 10);
  facet_within_reach(c, "pipe", mid, [&] {
    free_solid_ogl_data(c);
    return pipe_primitive_to_ogl(block, id, c);
  });
}

// The facetted solid is triangulated on a copy: the block keeps its facets.
void fill_fsol(GCO_block_struct* block, int id, ogl_fsurf* f) {
  FCETSOL* source = static_cast<FCETSOL*>(block->gco_data[id].entity);
  // A slot without an entity gives no copy and ends in the error branch below.
  FCETSOL* copy = source ? copy_fsol(&source) : nullptr;
  if (!copy || fsol_to_ogl_fsurf(copy, f) != 0) {
    free_solid_ogl_data(f);
    log_error("Error in getting facet data for fsol id %d\n", id);
  } else if (f->npoints > OGL_MAX_SECTION_POINTS) {
    // The facets are given, not computed from a tolerance, so there is nothing to coarsen and an
    // oversized solid is dropped at once.
    log_error("Error - facetted solid %s %d of %d points written without facets - the facet section holds %d\n",
              facet_id_label(), facet_message_id(block, id), f->npoints, OGL_MAX_SECTION_POINTS);
    free_solid_ogl_data(f);
  }
  if (copy) free_fsol(&copy);
}

// Both levels of one face; while either is past the section's reach, both
// again at twice the tolerance.
void fill_face_levels(GCO_block_struct* block, int solid, int face, ogl_fsurf* f, ogl_fsurf* c) {
  int r = create_ogl_face_facet_levels(block, face, f, c);
  double tol = facet_tolerance();
  // A failed call ends the retries, since a looser tolerance is meant only for size. One oversized
  // level is enough to redo both, which keeps the pair at related tolerances.
  for (int k = 0; k < MAX_REFACETS && r == 0 &&
                  (f->npoints > OGL_MAX_SECTION_POINTS || c->npoints > OGL_MAX_SECTION_POINTS);
       ++k) {
    free_solid_ogl_data(f);
    free_solid_ogl_data(c);
    tol *= 2;
    log_warning("Warning - facet data of face %s %d over %d points - facetted again at tolerance %g\n",
                facet_id_label(), facet_message_id(block, face), OGL_MAX_SECTION_POINTS, tol);
    Facet_tolerance_scope scope(tol);
    r = create_ogl_face_facet_levels(block, face, f, c);
  }
  // Here each level is judged by itself: an oversized one is emptied while the other may keep its
  // facets.
  for (ogl_fsurf* level : {f, c})
    if (level->npoints > OGL_MAX_SECTION_POINTS) free_solid_ogl_data(level);
  if (r != 0) {
    log_error("Error in processing face %d of solid %d\n", face, solid);
    return;
  }
  // Done last, because every new try replaces the facets and the owners stored in them.
  set_ogl_facet_owner(f, face);
  set_ogl_facet_owner(c, face);
}

void fill_solid_faces(GCO_block_struct* block, int id, ogl_fsurf** records, int count) {
  const BREPSOL* b = static_cast<const BREPSOL*>(block->gco_data[id].entity);
  const int n = face_count(b);
  const int first = block->gco_data[id].tg_id;
  for (int j = 0; j < n; ++j) {
    // Unit first + j has its fine record at twice its number and the coarse one right after: first
    // = 3 and j = 2 give records 10 and 11.
    const int at = 2 * (first + j);
    if (at < 0 || at + 1 >= count) break;
    fill_face_levels(block, id, b->faceid[j], records[at], records[at + 1]);
  }
}

}  // namespace

// Expects every tg_id at -1, as build_ogl_fsurfs leaves them: a number from an earlier run would
// make number_slot skip the entity without counting it. The result counts units, each of which
// takes two records.
int count_ogl_fsurfs(GCO_block_struct* block) {
  if (!block || !block->gco_data) return 0;
  int u = 0;
  for (int id = 0; id < block->num_ents; ++id) {
    const HEntity_definition& s = block->gco_data[id];
    // Other usages are not numbered from here; such entities get units only as members of a detail
    // that a ditto refers to.
    if (!in_use(s) || s.header->realm != 'm' || s.header->usage != 'n') continue;
    number_slot(block, id, &u, false);
  }
  return u;
}

int fill_ogl_fsurfs(GCO_block_struct* block, ogl_fsurf** records, int count) {
  if (!block || !block->gco_data || !records) return 0;
  for (int id = 0; id < block->num_ents; ++id) {
    const HEntity_definition& s = block->gco_data[id];
    if (!s.header) continue;
    // Slots left at -1 or -2 give a negative index and are skipped by the test below.
    const long at = 2L * s.tg_id;
    if (at < 0 || at > count - 1) continue;
    ogl_fsurf* f = records[at];
    ogl_fsurf* c = at + 1 < count ? records[at + 1] : nullptr;
    switch (gco_dispatch_type(s.header->entity_type)) {
      case GCO_PSURFACE:
      case GCO_TCYLINDER:
      case GCO_SREVOLUTION:
      case GCO_RSURFACE:
        if (c) fill_surface(block, id, f, c);
        break;
      case GCO_BREPSOL:
      case GCO_OPENSOL:
        fill_solid_faces(block, id, records, count);
        break;
      case GCO_FCETSOL:
        // Only the fine record is filled; the coarse one of this unit stays as init_ogl_facets
        // left it.
        fill_fsol(block, id, f);
        break;
      case GCO_PRIMSOL:
        if (c && is_pipe(s)) fill_pipe(block, id, f, c);
        break;
      default:
        break;
    }
  }
  return 0;
}

int build_ogl_fsurfs(GCO_block_struct* block, ogl_fsurf*** out, int* count) {
  *out = nullptr;
  *count = 0;
  if (!block) return -1;
  for (int id = 0; id < block->num_ents; ++id) block->gco_data[id].tg_id = -1;
  const int n = 2 * count_ogl_fsurfs(block);
  auto** records = static_cast<ogl_fsurf**>(gco_calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(ogl_fsurf*)));
  if (!records) {
    log_error(own_text, "Error - cannot allocate ogl_fsurfs array\n");
    return -1;
  }
  // All records live in this one block and the pointer array only points into it, so a single free
  // of records[0] releases them.
  auto* pool = static_cast<ogl_fsurf*>(gco_calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(ogl_fsurf)));
  if (!pool) {
    gco_free(records);
    log_error(own_text, "Error - cannot allocate ogl_fsurfs block\n");
    return -1;
  }
  // records[0] holds the pool even when there are no records.
  records[0] = pool;
  for (int k = 0; k < n; ++k) {
    records[k] = pool + k;
    init_ogl_facets(records[k]);
  }
  // The result is 0 in every case: a unit that fails is logged and the others are still filled, so
  // the build itself succeeds.
  fill_ogl_fsurfs(block, records, n);
  *out = records;
  *count = n;
  return 0;
}

void free_ogl_fsurfs(ogl_fsurf** records, int count) {
  if (!records) return;
  // The order matters: first the arrays each record owns, then the block of records through
  // records[0], and last the pointer array that records[0] is read from.
  for (int k = 0; k < count; ++k) free_ogl_facets(records[k]);
  gco_free(records[0]);
  gco_free(records);
}
