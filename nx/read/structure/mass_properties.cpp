/*
 * Measures solids through NX and keeps volume, area and centre of gravity as MPROPS attributes in
 * the block. An answer arrives in NX's order and units, and stored turns it into the five stored
 * values; apply_mass_props measures a group, checks it against its solids one by one and writes
 * the slot. The sum functions work from MPROPS already in the block, down through nested dittos,
 * so member attributes must be written before a detail is totalled. Units follow
 * nx_read_state.model_units, which must not change between these calls. The placing of promoted
 * dittos is separate and uses face distances.
 */
#include "nx/read/structure/mass_properties.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "nx/read/services/feature_lists.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/valprops.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace nx_read {

namespace {

constexpr int mprops_code = 80001;
// Below this every value of an answer counts as none.
constexpr double nothing = 1e-11;
// Nested dittos deeper than this are taken for a loop in the block.
constexpr int deepest = 64;

// The layout map_point reads: entries 0 to 8 are the images of the three axes, 9 to 11 the
// translation.
const double identity_transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};


int tag_int(tag_t t) { return static_cast<int>(t); }

// Decides both the unit code given to NX in ask (pound-inch or kilogram-metre) and the length
// factor in stored and answer_of; the three must agree or values are off by powers of 1000. A
// metric 1.0 lies far outside the 0.1 margin.
bool inch_units() { return std::fabs(nx_read_state.model_units - 25.4) <= 0.1; }

// The entity type of the slot, or -1.
int slot_type(const GCO_block_struct* block, int slot) {
  // The tests run left to right, so the slot is known to be in range before its header is read;
  // callers can therefore pass member ids unchecked.
  if (!block || !block->gco_data || slot < 0 || slot >= block->num_ents || !block->gco_data[slot].header) return -1;
  return gco_dispatch_type(block->gco_data[slot].header->entity_type);
}

// The type test must come before the cast, which checks nothing itself; a slot of another type
// gives null.
const DETAIL* detail_of(const GCO_block_struct* block, int slot) {
  if (slot_type(block, slot) != GCO_DETAIL) return nullptr;
  return static_cast<const DETAIL*>(block->gco_data[slot].entity);
}

DITTO* ditto_of(GCO_block_struct* block, int slot) {
  if (slot_type(block, slot) != GCO_DITTO) return nullptr;
  return static_cast<DITTO*>(block->gco_data[slot].entity);
}

// One NX answer: area, volume, mass, centre, as NX gives them.
struct Answer {
  // Area comes before volume here, while the five stored values begin with volume, hence the
  // crossed indices in stored and answer_of.
  double v[6] = {0, 0, 0, 0, 0, 0};
};

// Leaves out untouched when NX fails. The accuracy goes in as the first accuracy value: 1.0 for a
// normal call, 0.95 for the second try in apply_mass_props.
int ask(const tag_t* solids, int n, double accuracy, Answer* out) {
  double acc[11] = {accuracy, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double props[47] = {}, stats[13] = {};
  const int status = UF_MODL_ask_mass_props_3d(solids, n, 1, inch_units() ? 1 : 4, 0.0, 1, acc, props, stats);
  if (status != 0) return status;
  for (int k = 0; k < 6; ++k) out->v[k] = props[k];
  return 0;
}

// Volume, area, centre in the stored units.
void stored(const Answer& a, double out[5]) {
  // A metric answer is in metres, so lengths grow by 1000, areas by its square and volumes by its
  // cube: 0.000002 cubic metres are stored as 2000 cubic millimetres.
  const double c = inch_units() ? 1.0 : 1000.0;
  out[0] = a.v[1] * c * c * c;
  out[1] = a.v[0] * c * c;
  for (int k = 0; k < 3; ++k) out[2 + k] = a.v[3 + k] * c;
}

// The NX answer of stored values.
Answer answer_of(const double values[5]) {
  // The inverse of stored, so that values read back from an attribute can take the same path as a
  // fresh answer.
  const double c = inch_units() ? 1.0 : 1000.0;
  Answer a;
  a.v[0] = values[1] / (c * c);
  a.v[1] = values[0] / (c * c * c);
  // The stored form has no mass; the volume fills its place, and stored does not read it.
  a.v[2] = a.v[1];
  for (int k = 0; k < 3; ++k) a.v[3 + k] = values[2 + k] / c;
  return a;
}

bool all_below(const Answer& a) {
  for (int k = 0; k < 5; ++k)
    if (std::fabs(a.v[k]) >= nothing) return false;
  return true;
}

// Guards the second try: an answer that succeeds but is still empty must not be taken.
bool any_above(const Answer& a) {
  for (int k = 0; k < 5; ++k)
    if (std::fabs(a.v[k]) > nothing) return true;
  return false;
}

// The MPROPS values of the slot: 0, -1 without the attribute, -2 when they
// cannot be read.
int read_mprops(GCO_block_struct* block, int slot, double values[5]) {
  int row = 0;
  if (find_attribute_index(block->gco_data, slot, mprops_code, &row) != 0) return -1;
  // n goes in as the room in the array and comes back as the count read; values beyond the fifth
  // are dropped.
  double all[20] = {};
  int n = 20;
  if (get_attribute_reals(block->gco_data, slot, row, &n, all) != 0 || n < 5) return -2;
  for (int k = 0; k < 5; ++k) values[k] = all[k];
  return 0;
}

// c mapped by the transform's rotation and translation.
void map_point(const double t[12], const double c[3], double scale, double out[3]) {
  // The scale acts on the turned point, not on the translation: with identity axes, scale 2 and
  // translation (10, 0, 0), the point (3, 0, 0) goes to (16, 0, 0).
  for (int i = 0; i < 3; ++i) out[i] = scale * (c[0] * t[i] + c[1] * t[3 + i] + c[2] * t[6 + i]) + t[9 + i];
}

// Volume, area and volume-weighted centre sums.
struct Sums {
  double volume = 0, area = 0, moment[3] = {0, 0, 0};
  void add(const double v[5]) {
    volume += v[0];
    area += v[1];
    // Weighting by volume lets the caller divide by the total: volume 1 at x = 0 and volume 3 at x
    // = 4 give moment 12 and centre 3.
    for (int k = 0; k < 3; ++k) moment[k] += v[0] * v[2 + k];
  }
};

// Declared ahead because it and ditto_values call each other, one level deeper for each nested
// ditto.
void sum_members(GCO_block_struct* block, int detail, double accumulator[5], int mode, const double t[12],
                 int depth);

// Totals the referenced detail in that detail's own coordinates, then moves the centre with the
// ditto's transform and scale. The argument t does not enter the result; it only serves the placed
// centres in the debug lines. A slot that is not a ditto gives five zeros.
void ditto_values(GCO_block_struct* block, int ditto, double out[5], int mode, const double t[12], int depth) {
  for (int k = 0; k < 5; ++k) out[k] = 0;
  const DITTO* d = ditto_of(block, ditto);
  if (!d) return;
  // M: t applied after the ditto's own placement.
  double m[12];
  // Each axis of the ditto is itself turned by t: an axis (0, 1, 0) picks out t[3] to t[5].
  for (int col = 0; col < 3; ++col)
    for (int i = 0; i < 3; ++i)
      m[3 * col + i] = d->transform[3 * col] * t[i] + d->transform[3 * col + 1] * t[3 + i] +
                       d->transform[3 * col + 2] * t[6 + i];
  map_point(t, d->transform + 9, 1.0, m + 9);
  double totals[5] = {0, 0, 0, 0, 0};
  (void)mode;
  // At the depth limit the totals stay zero, which ends the recursion for a detail that contains
  // itself. Mode 2 is passed whatever mode came in, so nested dittos are counted.
  if (depth < deepest) sum_members(block, d->detail_id, totals, 2, m, depth + 1);
  out[0] = totals[0];
  out[1] = totals[1];
  // An empty detail leaves the centre at the ditto's translation; with volume 0 it adds no moment
  // to the parent's sums.
  map_point(d->transform, totals + 2, d->scale, out + 2);
}

// Gathers the members first and merges them into the accumulator at the end, so one accumulator
// can collect several details. Dittos count only in mode 2. A slot that is not a detail leaves the
// accumulator as it was.
void sum_members(GCO_block_struct* block, int detail, double accumulator[5], int mode, const double t[12],
                 int depth) {
  const DETAIL* rec = detail_of(block, detail);
  if (!rec) return;
  Sums sums;
  for (int k = 0; k < rec->num_ents && rec->member_ids; ++k) {
    const int member = rec->member_ids[k];
    const int type = slot_type(block, member);
    if (type == GCO_BREPSOL) {
      int row = 0;
      // A member without readable MPROPS is logged and left out, so the totals then cover the
      // remaining members only.
      if (find_attribute_index(block->gco_data, member, mprops_code, &row) != 0) {
        log_debug("Error in finding attribute for solid %d\n", member);
        continue;
      }
      double values[5];
      if (read_mprops(block, member, values) != 0) {
        log_error("Error in getting properties for solid %d\n", member);
        continue;
      }
      double placed[3];
      // The placed centre goes to the log alone. The sum takes the values unplaced, because
      // ditto_values moves the finished centre afterwards.
      map_point(t, values + 2, 1.0, placed);
      log_debug("          solid %d    %f, %f,  %f, %f, %f\n", member, values[0], values[1], values[2], values[3],
                values[4]);
      log_debug(" transformed solid %d, (%d)    %f, %f,  %f, %f, %f\n", member, block->gco_data[member].he_id,
                values[0], values[1], placed[0], placed[1], placed[2]);
      sums.add(values);
    } else if (type == GCO_DITTO && mode == 2) {
      double values[5];
      ditto_values(block, member, values, 1, t, depth);
      const DITTO* d = ditto_of(block, member);
      log_debug("     ditto %d   %f, %f,  %f, %f, %f\n", member, values[0], values[1], values[2], values[3], values[4]);
      log_debug("     transform %f  %f  %f\n", d->transform[0], d->transform[1], d->transform[2]);
      for (int row = 1; row < 4; ++row)
        log_debug("               %f  %f  %f\n", d->transform[3 * row], d->transform[3 * row + 1],
                  d->transform[3 * row + 2]);
      sums.add(values);
    }
  }
  // The volume already accumulated brings its centre in with its own weight: 2 at x = 0 merged
  // with 6 at x = 4 (moment 24) gives volume 8 and x = 3.
  const double v0 = accumulator[0];
  const double volume = v0 + sums.volume;
  accumulator[1] += sums.area;
  // Without volume there is nothing to divide by, and the old centre stays.
  if (volume > 0)
    for (int k = 0; k < 3; ++k) accumulator[2 + k] = (sums.moment[k] + v0 * accumulator[2 + k]) / volume;
  accumulator[0] = volume;
}

// A list of solids with room for 50; false when it cannot be made.
bool make_list(std::vector<tag_t>* list) {
  try {
    // A longer list can still grow and throw later, which is why the callers also catch bad_alloc
    // around the listing.
    list->reserve(50);
    return true;
  } catch (const std::bad_alloc&) {
    log_warning("Warning - Unable to process Val Props due to memory loss\n");
    return false;
  }
}

// The work coordinate system made absolute for the time of a call and set
// back afterwards.
class Absolute_wcs {
 public:
  // From the matrix on, a failed step ends the set-up with set_ still false, and the caller then
  // measures in the current system.
  Absolute_wcs() {
    report_uf_error("calling UF_CSYS_ask_wcs", UF_CSYS_ask_wcs(&previous_));
    if (previous_ != NULL_TAG && nx_read_debug()) {
      tag_t matrix = NULL_TAG;
      double origin[3] = {0, 0, 0}, m[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
      if (report_uf_error("calling UF_CSYS_ask_csys_info", UF_CSYS_ask_csys_info(previous_, &matrix, origin)) == 0 &&
          report_uf_error("calling UF_CSYS_ask_matrix_values", UF_CSYS_ask_matrix_values(matrix, m)) == 0) {
        log_debug("INFO : Current Csys Org = %f %f %f\n", origin[0], origin[1], origin[2]);
        log_debug("INFO : Current Csys Matrix = %f %f %f\n", m[0], m[1], m[2]);
        log_debug("INFO :                       %f %f %f\n", m[3], m[4], m[5]);
        log_debug("INFO :                       %f %f %f\n", m[6], m[7], m[8]);
      }
    }
    const double values[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double origin[3] = {0, 0, 0};
    if (report_uf_error("calling UF_CSYS_create_matrix", UF_CSYS_create_matrix(values, &matrix_)) != 0) return;
    if (report_uf_error("calling UF_CSYS_create_csys", UF_CSYS_create_csys(origin, matrix_, &csys_)) != 0) return;
    set_ = report_uf_error("calling UF_CSYS_set_wcs", UF_CSYS_set_wcs(csys_)) == 0;
  }
  // The previous system goes back first, since the temporary one is the work system until then;
  // the coordinate system is deleted before the matrix it was built from. Objects that were never
  // made are passed over.
  ~Absolute_wcs() {
    if (set_ && previous_ != NULL_TAG) report_uf_error("calling UF_CSYS_set_wcs", UF_CSYS_set_wcs(previous_));
    // The absolute system and its matrix leave the part as it was.
    if (csys_ != NULL_TAG) report_uf_error("calling UF_OBJ_delete_object", UF_OBJ_delete_object(csys_));
    if (matrix_ != NULL_TAG) report_uf_error("calling UF_OBJ_delete_object", UF_OBJ_delete_object(matrix_));
  }
  // A copy would restore and delete the same objects twice.
  Absolute_wcs(const Absolute_wcs&) = delete;
  Absolute_wcs& operator=(const Absolute_wcs&) = delete;

 private:
  tag_t previous_ = NULL_TAG, matrix_ = NULL_TAG, csys_ = NULL_TAG;
  bool set_ = false;
};

}  // namespace

// Switches the WCS only when an origin or matrix value is off the absolute one by more than 1e-7,
// and puts it back after measuring. Without a csys tag, matrix and origin, or when NX cannot
// describe the current WCS, it measures in the WCS as it stands. out may be null and is written
// only when the measurement succeeds.
int ask_solid_mass_props(tag_t solid, tag_t absolute_csys, const double absolute_matrix[9],
                         const double absolute_origin[3], double out[5]) {
  const bool debug = nx_read_debug();
  tag_t current = NULL_TAG;
  bool changed = false;
  if (tag_int(absolute_csys) >= 1 && absolute_matrix && absolute_origin) {
    tag_t matrix = NULL_TAG;
    double origin[3] = {0, 0, 0}, m[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (report_uf_error("calling UF_CSYS_ask_wcs", UF_CSYS_ask_wcs(&current)) == 0 &&
        report_uf_error("calling UF_CSYS_ask_csys_info", UF_CSYS_ask_csys_info(current, &matrix, origin)) == 0 &&
        report_uf_error("calling UF_CSYS_ask_matrix_values", UF_CSYS_ask_matrix_values(matrix, m)) == 0) {
      if (debug) {
        log_debug(" Current CSYS - Org %f %f %f\n", origin[0], origin[1], origin[2]);
        log_debug(" Current CSYS - Matrix values\n");
        for (int r = 0; r < 3; ++r) log_debug(" %f %f %f\n", m[3 * r], m[3 * r + 1], m[3 * r + 2]);
      }
      bool differs = false;
      for (int k = 0; k < 3; ++k) differs |= std::fabs(origin[k] - absolute_origin[k]) > 1e-7;
      for (int k = 0; k < 9; ++k) differs |= std::fabs(m[k] - absolute_matrix[k]) > 1e-7;
      if (differs && report_uf_error("calling UF_CSYS_set_wcs", UF_CSYS_set_wcs(absolute_csys)) == 0) {
        changed = true;
        if (debug) log_debug("<FEAT> - CSYS set to absolute\n");
      }
    }
  }
  Answer a;
  int status = report_uf_error("calling UF_MODL_ask_mass_props_3d", ask(&solid, 1, 1.0, &a));
  if (status == 0 && out) {
    stored(a, out);
    if (debug) {
      log_debug("<FEAT> - mprops for solid %d\n", tag_int(solid));
      // The layer measures at its finest accuracy: no error bounds to give.
      log_debug("<FEAT> - vol = %f(+-%f), area = %f(+-%f)\n", out[0], 0.0, out[1], 0.0);
      log_debug("<FEAT> - CofG = %f %f %f\n", out[2], out[3], out[4]);
    }
  }
  // Runs after a failed measurement too, so the session gets its own WCS back. A failed reset
  // takes over the returned status, although out may already be filled.
  if (changed) {
    const int reset = report_uf_error("calling UF_CSYS_set_wcs", UF_CSYS_set_wcs(current));
    if (reset != 0) status = reset;
    if (debug) log_debug("<FEAT> - CSYS reset to current\n");
  }
  return status;
}

// Attaches values that a feature record already holds, without asking NX again. A solid without a
// record, a null block or a range without a CSGSOL is no error: 0 comes back and nothing is
// written.
int add_csg_mprops(tag_t solid, int first, int end, GCO_block_struct* block, const Feature_process_list* records) {
  const bool debug = nx_read_debug();
  const Feature_process_list* record = nullptr;
  // Tags are compared by magnitude, so a record holding the negated tag matches too; the first
  // match is taken.
  for (const Feature_process_list* r = records; r && !record; r = r->next)
    if (std::abs(r->tag) == tag_int(solid)) record = r;
  if (!record || !block) return 0;
  if (debug) {
    log_debug("<FEAT> - mprops for solid %d\n", tag_int(solid));
    log_debug("<FEAT> - vol = %f, area = %f\n", record->mprops[0], record->mprops[1]);
    log_debug("<FEAT> - CofG = %f %f %f\n", record->mprops[2], record->mprops[3], record->mprops[4]);
  }
  int last = -1;
  // The end is exclusive and the last CSGSOL wins: with two in slots 12 and 17 of the range 10 to
  // 20, slot 17 gets the attribute.
  for (int slot = first < 0 ? 0 : first; slot < end && slot < block->num_ents; ++slot)
    if (slot_type(block, slot) == GCO_CSGSOL) last = slot;
  if (last < 0) {
    log_debug("<FEAT> - Error - No CSGSOL found in gco range (%d - %d)\n", first, end);
    log_debug("<FEAT> -   No mass property attributes added\n");
    return 0;
  }
  set_mprops_attribute(block->gco_data, last, record->mprops, 5);
  return 0;
}

// The group answer is the default; the sums of the solids measured singly replace it when their
// centre disagrees and no solid is missing from them. A failed group call returns before anything
// is written.
int apply_mass_props(GCO_block_struct* block, int slot, int n, const tag_t* solids) {
  log_info("Apply mass props\n");
  if (!block || !solids || n < 1 || slot < 0 || slot >= block->num_ents) return UF_ERR_BAD_VALUE;
  Answer group_answer;
  int status = report_uf_error("calling UF_MODL_ask_mass_props_3d", ask(solids, n, 1.0, &group_answer));
  if (status != 0) return status;
  double group[5];
  stored(group_answer, group);
  log_debug("For gco id %d, with %d solids, %f, %f,    %f, %f, %f\n", slot, n, group[0], group[1], group[2], group[3],
            group[4]);
  const bool detail = slot_type(block, slot) == GCO_DETAIL;
  bool blocked = false;
  Sums sums;
  for (int k = 0; k < n; ++k) {
    Answer a;
    status = ask(&solids[k], 1, 1.0, &a);
    if (status != 0) {
      log_debug("     solid %d, error %d\n", k, status);
      // The sums then lack this solid: they cannot stand for the group.
      blocked = true;
      continue;
    }
    // A call can succeed with an empty answer, so such a solid is asked again at 0.95 and, if that
    // brings nothing, looked up among the detail's BREPSOL members.
    if (all_below(a)) {
      Answer again;
      const int retry = ask(&solids[k], 1, 0.95, &again);
      status = retry;
      if (retry == 0 && any_above(again)) {
        for (int i = 0; i < 5; ++i) a.v[i] = again.v[i];
        log_debug("Reduced accuracy values\n");
      } else {
        log_debug("Reduced accuracy value calc failed");
        bool reset = false;
        const DETAIL* rec = detail ? detail_of(block, slot) : nullptr;
        for (int m = 0; rec && rec->member_ids && m < rec->num_ents; ++m) {
          const int member = rec->member_ids[m];
          // A member belongs to the solid when its he_id equals the NX tag. The search ends at the
          // first match, whether or not its attribute can be read.
          if (slot_type(block, member) != GCO_BREPSOL || block->gco_data[member].he_id != tag_int(solids[k])) continue;
          double values[5];
          if (read_mprops(block, member, values) == 0) {
            // Turned back into NX units because stored is applied to every answer below.
            a = answer_of(values);
            reset = true;
            log_continue(" : reset from solid properties");
          }
          break;
        }
        log_continue("\n");
        // The solid would count as nothing in the sums, so they must not replace the group.
        if (!reset) blocked = true;
      }
    }
    double values[5];
    stored(a, values);
    log_debug("     solid %d,  %10d     %f, %f,    %f, %f, %f\n", k, tag_int(solids[k]), values[0], values[1], values[2],
              values[3], values[4]);
    sums.add(values);
  }
  // A single solid is its own group, and without volume there is no centre to compare.
  if (sums.volume > 0 && n > 1) {
    double centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = sums.moment[k] / sums.volume;
    log_debug("     all solids individual     %f, %f,    %f, %f, %f\n", sums.volume, sums.area, centre[0], centre[1],
              centre[2]);
    log_debug("     all solids as group       %f, %f,    %f, %f, %f\n", group[0], group[1], group[2], group[3],
              group[4]);
    bool differs = false;
    double err = 0;
    for (int k = 0; k < 3; ++k) {
      const double d = centre[k] - group[2 + k];
      // The limit holds for each coordinate in stored units: 10 and 10.002 differ, 10 and 10.0005
      // do not. The distance err is only logged.
      differs |= std::fabs(d) > 0.001;
      err += d * d;
    }
    if (differs && !blocked) {
      log_info(" replace solids as group because err = %f\n", std::sqrt(err));
      group[0] = sums.volume;
      group[1] = sums.area;
      for (int k = 0; k < 3; ++k) group[2 + k] = centre[k];
    }
  }
  // A later call on the same slot replaces the values.
  if (set_mprops_attribute(block->gco_data, slot, group, 5) != 0)
    log_error("Error - unable to add the mass properties of gco id %d\n", slot);
  return status;
}

// Filters a whole-part list (count -1) in place; entities chosen by the caller are left as given.
// When the work view or its objects cannot be queried, nothing is removed.
int remove_invisible_solids(tag_t part, int* n, tag_t* solids, int count) {
  if (count != -1 || !n || !solids || *n < 1) return 0;
  tag_t view = NULL_TAG;
  if (report_uf_error("calling UF_VIEW_ask_work_view", UF_VIEW_ask_work_view(&view)) != 0) return 0;
  int n_visible = 0, n_clipped = 0;
  tag_t *visible = nullptr, *clipped = nullptr;
  if (report_uf_error("calling UF_VIEW_ask_visible_objects",
                      UF_VIEW_ask_visible_objects(view, &n_visible, &visible, &n_clipped, &clipped)) != 0)
    return 0;
  log_debug("Number visible %d  Number clipped %d\n", n_visible, n_clipped);
  int kept = 0;
  for (int k = 0; k < *n; ++k) {
    tag_t owner = NULL_TAG;
    bool shown = true;
    // Visibility is judged only for solids the part itself owns; one of another part, or whose
    // owner cannot be asked, stays in the list.
    if (UF_OBJ_ask_owning_part(solids[k], &owner) == 0 && owner == part) {
      shown = false;
      // A solid found only in the clipped list counts as not visible.
      for (int v = 0; v < n_visible && !shown; ++v) shown = visible[v] == solids[k];
    }
    if (shown) {
      // kept never passes k, so this cannot overwrite a solid not yet looked at.
      solids[kept++] = solids[k];
    } else {
      log_debug("Solid %d removed from mass props calc list : not visible in work view\n", tag_int(solids[k]));
    }
  }
  *n = kept;
  // Both arrays come from NX and are released here, the clipped one too, though only its count was
  // used.
  if (visible) UF_free(visible);
  if (clipped) UF_free(clipped);
  return 0;
}

// A count of -1 takes the solids of the whole part, a positive count the given entities; any other
// count measures nothing, but a detail is still totalled from its members.
int apply_detail_valprops(tag_t part, GCO_block_struct* block, int slot, int count, const tag_t* entities) {
  std::vector<tag_t> solids;
  if (!make_list(&solids)) return -1;
  if (!block || slot < 0 || slot >= block->num_ents) return UF_ERR_BAD_VALUE;
  int status = 0;
  {
    // Lives to the end of this block, so the WCS is put back on the early return as well.
    Absolute_wcs absolute;
    try {
      if (count == -1) {
        list_part_solids(part, solids);
      } else if (count > 0 && entities) {
        const std::vector<tag_t> given(entities, entities + count);
        list_part_solids(part, solids, &given);
      }
    } catch (const std::bad_alloc&) {
      log_warning("Warning - Unable to process Val Props due to severe memory loss \n");
      return -1;
    }
    int n = static_cast<int>(solids.size());
    // Lowers n but does not shrink the vector, so from here on n is the valid length.
    remove_invisible_solids(part, &n, solids.data(), count);
    if (n > 0) status = apply_mass_props(block, slot, n, solids.data());

    const int type = slot_type(block, slot);
    if (type == GCO_DESIGN) {
      log_debug("apply_detail_valprops design %d  check properties\n", slot);
    } else if (type == GCO_DETAIL) {
      log_debug("apply_detail_valprops detail %d  check properties\n", slot);
      double totals[5] = {0, 0, 0, 0, 0};
      // Adds up the MPROPS the members already carry; members not yet given theirs would be
      // missing from the totals.
      sum_detail_valprops(block, slot, totals, 2, identity_transform);
      log_debug("             %f, %f,  %f, %f, %f\n", totals[0], totals[1], totals[2], totals[3], totals[4]);
      log_debug("apply_detail_valprops detail %d  end\n", slot);
      const DETAIL* rec = detail_of(block, slot);
      bool dittos = false;
      for (int k = 0; rec && rec->member_ids && k < rec->num_ents && !dittos; ++k)
        dittos = slot_type(block, rec->member_ids[k]) == GCO_DITTO;
      // A detail with dittos takes the member totals in place of the group's NX answer; one
      // without keeps that answer.
      if (dittos) {
        double old[5];
        if (read_mprops(block, slot, old) == 0)
          for (int k = 0; k < 3; ++k) log_info("Reset props from %f to %f\n", old[2 + k], totals[2 + k]);
        if (set_mprops_attribute(block->gco_data, slot, totals, 5) != 0)
          log_error("Error - unable to add the mass properties of gco id %d\n", slot);
      }
    }
  }
  return status;
}

// Adds to the accumulator without clearing it, so the caller passes zeros or a running total. A
// null transform means identity.
void sum_detail_valprops(GCO_block_struct* block, int detail, double accumulator[5], int mode,
                         const double transform[12]) {
  if (!block || !accumulator) return;
  sum_members(block, detail, accumulator, mode, transform ? transform : identity_transform, 0);
}

// Overwrites out, unlike sum_detail_valprops, which accumulates. The mode does not alter the
// result.
void ditto_valprops(GCO_block_struct* block, int ditto, double out[5], int mode, const double transform[12]) {
  if (!block || !out) return;
  ditto_values(block, ditto, out, mode, transform ? transform : identity_transform, 0);
}

// The NX answer for the occurrence's solids goes on the ditto's slot. The sum over its detail is
// worked out afterwards for the log and changes nothing; an occurrence without solids gets no
// attribute.
int apply_ditto_valprops(tag_t occurrence, GCO_block_struct* block, int ditto) {
  std::vector<tag_t> solids;
  if (!make_list(&solids)) return -1;
  if (!block || ditto < 0 || ditto >= block->num_ents) return UF_ERR_BAD_VALUE;
  try {
    list_occurrence_solids(occurrence, solids);
  } catch (const std::bad_alloc&) {
    log_warning("Warning - Unable to process Val Props due to severe memory loss \n");
    return -1;
  }
  int status = 0;
  if (!solids.empty()) status = apply_mass_props(block, ditto, static_cast<int>(solids.size()), solids.data());
  log_debug("apply_ditto_valprops ditto %d  check properties\n", ditto);
  double placed[5] = {0, 0, 0, 0, 0};
  ditto_valprops(block, ditto, placed, 1, identity_transform);
  log_debug("             %f, %f,  %f, %f, %f\n", placed[0], placed[1], placed[2], placed[3], placed[4]);
  log_debug("apply_ditto_valprops ditto %d  end\n", ditto);
  return status;
}

// Among the detail's dittos not yet placed, picks the one whose promoted feature has a face point
// nearest to the new origin. The ditto is changed only after all checks have passed; an NX failure
// on any candidate returns its status at once.
int set_promoted_ditto_transform(GCO_block_struct* block, int detail, const double transform[12], double scale) {
  if (!block || !transform) return -1;
  const bool debug = nx_read_debug();
  if (debug) {
    log_debug("<FEAT> - new ditto origin = %f %f %f\n", transform[9], transform[10], transform[11]);
    log_debug("<FEAT> - detail '%d' :- \n", detail);
  }
  // A candidate ditto of a promoted body.
  struct Prom_ditto_struct {
    int ditto_id;
    tag_t promo_tag;
    double min_dist;
  };
  std::vector<Prom_ditto_struct> pditto;
  try {
    // A negative ditto_id marks an entry placed by an earlier call, which is passed over.
    for (const Feature_extract_body_list& e : extract_body_list())
      if (e.detail_id == detail && e.ditto_id >= 0) {
        if (debug) log_debug("<FEAT> -    ditto at %d\n", e.ditto_id);
        // The start value of 1e20 gives way to the first real distance; a feature without faces
        // keeps it and loses to one that has some.
        pditto.push_back({e.ditto_id, e.extract_tag, 1e20});
      }
  } catch (const std::bad_alloc&) {
    log_debug("<FEAT> - malloc failure for Prom_ditto_struct\n");
    return -1;
  }
  int slot = 0;
  if (!pditto.empty()) {
    if (debug)
      for (std::size_t k = 0; k < pditto.size(); ++k) {
        log_debug("<FEAT> - pditto[%d].ditto_id = %d\n", static_cast<int>(k), pditto[k].ditto_id);
        log_debug("<FEAT> - pditto[%d].promo_tag = %d\n", static_cast<int>(k), tag_int(pditto[k].promo_tag));
        log_debug("<FEAT> - pditto[%d].min_dist = %f\n", static_cast<int>(k), pditto[k].min_dist);
      }
    for (Prom_ditto_struct& p : pditto) {
      uf_list_p_t faces = nullptr;
      int status = report_uf_error("calling UF_MODL_ask_feat_faces", UF_MODL_ask_feat_faces(p.promo_tag, &faces));
      if (status != 0) return status;
      int n = 0;
      UF_MODL_ask_list_count(faces, &n);
      if (debug) log_debug("<FEAT> -   No of faces for feat %d = %d\n", tag_int(p.promo_tag), n);
      for (int k = 0; k < n; ++k) {
        tag_t face = NULL_TAG;
        UF_MODL_ask_list_item(faces, k, &face);
        int type = 0, sense = 0;
        double point[3], dir[3], box[6], radius = 0, rad_data = 0;
        status = report_uf_error("Calling UF_MODL_ask_face_data",
                                 UF_MODL_ask_face_data(face, &type, point, dir, box, &radius, &rad_data, &sense));
        if (status != 0) {
          // The face list has to be released on this exit as well as after the loop.
          UF_MODL_delete_list(&faces);
          return status;
        }
        double d2 = 0;
        for (int i = 0; i < 3; ++i) d2 += (point[i] - transform[9 + i]) * (point[i] - transform[9 + i]);
        const double dist = std::sqrt(d2);
        if (dist < p.min_dist) {
          p.min_dist = dist;
          if (debug) log_debug("<FEAT> -  min dist = %f\n", dist);
        }
        // The point coincides with the origin, so further faces cannot improve the choice.
        if (dist < nothing) break;
      }
      UF_MODL_delete_list(&faces);
    }
    const Prom_ditto_struct* best = &pditto[0];
    // On equal distances the earlier candidate stays.
    for (const Prom_ditto_struct& p : pditto)
      if (p.min_dist < best->min_dist) best = &p;
    slot = best->ditto_id;
  }
  if (debug) log_debug("<FEAT> - ditto gco id %d to be transformed\n", slot);
  // Without candidates the slot is still 0, and the type and detail tests decide whether that
  // entity may take the transform.
  DITTO* d = ditto_of(block, slot);
  if (!d) {
    log_debug("<FEAT> - Error - gco id %d is not a ditto\n", slot);
    return -1;
  }
  if (d->detail_id != detail) {
    log_debug("<FEAT> - Error - detail '%d' for ditto %d mismatch\n", d->detail_id, slot);
    return -1;
  }
  for (int k = 0; k < 12; ++k) d->transform[k] = transform[k];
  d->scale = scale;
  if (debug) {
    log_debug("<FEAT> - updated ditto %d\n", slot);
    log_debug("<FEAT> - tra = \n");
    for (int r = 0; r < 4; ++r) log_debug("%f %f %f\n", d->transform[3 * r], d->transform[3 * r + 1], d->transform[3 * r + 2]);
  }
  for (Feature_extract_body_list& e : extract_body_list())
    if (e.detail_id == detail && e.ditto_id == slot) {
      // Slot 7 becomes -7, which the search above skips, so the next call for this detail picks
      // another ditto.
      e.ditto_id = -slot;
      if (debug) log_debug("<FEAT> -    resetting extract->ditto_id %d\n", slot);
    }
  return 0;
}

}  // namespace nx_read
