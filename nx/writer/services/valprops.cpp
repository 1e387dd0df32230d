/*
 * Measures NX bodies and sets the result against the record the source stored on a GCO entity. The
 * two apply functions collect the solid bodies of a part or an occurrence and pass them to the
 * comparison, which measures, stores the computed record on a single solid, and logs the
 * deviations. The summing functions walk block, detail and ditto recursively to total the stored
 * records, for the debug output and for the area correction. Records use the order volume, area,
 * centroid throughout, and the slot array is the shared data that all of them read.
 */
#include "nx/writer/services/valprops.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/structure.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Gives -1 for an id outside the slots or an empty slot, so member ids can be passed in unchecked.
int type_of(HEntity_definition* slots, int count, int id) {
  if (id < 0 || id >= count || !slots[id].header) return -1;
  return gco_dispatch_type(slots[id].header->entity_type);
}

// The five reals of attribute `code` of the entity: 0, -1 without the
// attribute, -2 when its values cannot be read.
int read_props(HEntity_definition* slots, int id, int code, Valprops& r) {
  // The attribute is first located by its code, and the row found is then used to read its values.
  int row = 0;
  if (find_attribute_index(slots, id, code, &row) != 0) return -1;
  double values[20] = {};
  int n = 20;
  // n goes in as the room available and comes back as the number read. Fewer than five values is a
  // failure; of a longer list the first five are used. r is written only on success, so a caller's
  // zeros survive an error.
  if (get_attribute_reals(slots, id, row, &n, values) != 0 || n < 5) return -2;
  for (int k = 0; k < 5; ++k) r.v[k] = values[k];
  return 0;
}

// Adds b into a: volumes and areas add, the centroid is volume-weighted.
void add_props(Valprops& a, const Valprops& b) {
  // The weights need the old volume of a, so the centroid is worked out before a.v[0] is replaced.
  // Volumes 2 and 6 with x at 0 and 4 give (0*2 + 4*6) / 8 = 3. With a total of 0 the centroid
  // stays as it was, which avoids the division, and the areas still add.
  const double total = a.v[0] + b.v[0];
  if (total > 0)
    for (int k = 2; k < 5; ++k) a.v[k] = (a.v[k] * a.v[0] + b.v[k] * b.v[0]) / total;
  a.v[0] = total;
  a.v[1] += b.v[1];
}

// A units value within 0.1 of 25.4 counts as inches; every other value is measured and printed as
// millimetres.
bool inch_units() { return std::fabs(run_settings.units - 25.4) <= 0.1; }

// The mass properties of the bodies in the write units (a solid
// occurrence is measured where its component places it).
int measure_bodies(const std::vector<tag_t>& bodies, double accuracy, Valprops& out);
int measure(const std::vector<tag_t>& bodies, double accuracy, Valprops& out) {
  return measure_bodies(bodies, accuracy, out);
}

// Leaves out untouched when NX reports an error, and returns that status for the caller to log.
int measure_bodies(const std::vector<tag_t>& bodies, double accuracy, Valprops& out) {
  const bool inch = inch_units();
  double acc[11] = {accuracy, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double props[47] = {}, stats[13] = {};
  const int status =
      UF_MODL_ask_mass_props_3d(bodies.data(), static_cast<int>(bodies.size()), 1, inch ? 1 : 4, 0.0, 1, acc, props,
                                stats);
  if (status != 0) return status;
  // Outside inch mode NX answers in metres, so lengths are scaled by 1000, areas by its square and
  // volumes by its cube: 0.002 cubic metres become 2000000 cubic millimetres.
  const double f = inch ? 1.0 : 1000.0;
  // NX puts the area before the volume, the record has them the other way round, and the centroid
  // starts at index 3 of the NX array.
  out.v[0] = props[1] * f * f * f;
  out.v[1] = props[0] * f * f;
  for (int k = 0; k < 3; ++k) out.v[2 + k] = props[3 + k] * f;
  return 0;
}

void print_line(const char* label, const Valprops& r) {
  log_debug("%s%f, %f,  %f, %f, %f\n", label, r.v[0], r.v[1], r.v[2], r.v[3], r.v[4]);
}

// Measures each body on its own and logs the sum, which can be held against the values of the
// joint measurement in the first line.
void individual_solids(int id, const std::vector<tag_t>& bodies, const Valprops& whole, double accuracy) {
  log_info("For gco id %d, with %d solids     %f, %f,    %f, %f, %f\n", id, static_cast<int>(bodies.size()),
           whole.v[0], whole.v[1], whole.v[2], whole.v[3], whole.v[4]);
  Valprops sum;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Valprops one;
    const int status = measure({bodies[i]}, accuracy, one);
    // A body that cannot be measured is logged and left out of the sum.
    if (status != 0) {
      log_info("     solid %d, error %d\n", static_cast<int>(i), status);
      continue;
    }
    // Five values that are all practically zero are taken as no result, and the body is measured
    // once more at accuracy 0.95. The second result goes into its own record and replaces the
    // first only if it holds a value above the limit.
    bool all_small = true;
    for (double x : one.v) all_small = all_small && std::fabs(x) < 1e-13;
    if (all_small) {
      Valprops again;
      if (measure({bodies[i]}, 0.95, again) == 0) {
        bool any = false;
        for (double x : again.v) any = any || std::fabs(x) > 1e-13;
        if (any) {
          one = again;
          log_info("Reduced accuracy values\n");
          accuracy = 1;
        }
      }
    }
    log_info("     solid %d,  %10d     %f, %f,    %f, %f, %f\n", static_cast<int>(i), static_cast<int>(bodies[i]),
             one.v[0], one.v[1], one.v[2], one.v[3], one.v[4]);
    add_props(sum, one);
  }
  if (sum.v[0] > 0)
    log_info("     all solids                %f, %f,    %f, %f, %f\n", sum.v[0], sum.v[1], sum.v[2], sum.v[3], sum.v[4]);
}

}  // namespace

// Text without a number reads as 0 and so gives 0.99, as do negative values and 1.5. Exactly 1 is
// accepted.
double mass_prop_accuracy() {
  const char* text = os_getenv("VX_UG_MASS_PROP_ACC");
  if (!text) return 0.99;
  const double value = std::atof(text);
  return value > 0 && value <= 1 ? value : 0.99;
}

// Percentages are relative to the read value: 200 read and 201 computed give 0.5. A read value
// near 0 gives 100 even if the computed one is 0 too. The centroid is compared in absolute
// lengths, so differences of 3, 4 and 0 give a deviation of 5.
Valprops_deviation valprops_deviation(const Valprops& read, const Valprops& computed) {
  Valprops_deviation d;
  auto percent = [](double out, double in) { return std::fabs(in) < 1e-13 ? 100.0 : std::fabs((out - in) * 100 / in); };
  d.volume = percent(computed.v[0], read.v[0]);
  d.area = percent(computed.v[1], read.v[1]);
  d.dx = std::fabs(computed.v[2] - read.v[2]);
  d.dy = std::fabs(computed.v[3] - read.v[3]);
  d.dz = std::fabs(computed.v[4] - read.v[4]);
  d.centroid = std::sqrt(d.dx * d.dx + d.dy * d.dy + d.dz * d.dz);
  return d;
}

// Measures first, because both outcomes need the computed values. `deviation` is filled only when
// a stored record was found and compared; after an NX error or a plain print it keeps what the
// caller put there, although the plain print also returns 0.
int compare_mass_props(HEntity_definition* slots, int count, int id, const std::vector<tag_t>& bodies,
                       Valprops_deviation* deviation) {
  const double accuracy = mass_prop_accuracy();
  log_info("INFO : Using Accuracy of %f for Mass Props calculation\n", accuracy);
  Valprops computed;
  const int status = report_uf_error("calling UF_MODL_ask_mass_props_3d", measure(bodies, accuracy, computed));
  if (status != 0) return status;
  const int type = type_of(slots, count, id);
  // The computed record is stored only where one body stands for one B-rep solid, since a joint
  // result could not be assigned to a single entity. This happens before the source record is
  // looked up, so solids without one get it as well. The summing functions later find it under
  // MPROPS_COMPUTED.
  if (bodies.size() == 1 && type == GCO_BREPSOL) {
    GCO_block_struct block{slots, count, count, -1};
    add_real_attribute(&block, id, MPROPS_COMPUTED, "MPROPS", 5, computed.v);
  }
  const char* kind = type == GCO_DITTO ? "Instance" : (type == GCO_DETAIL || type == GCO_DESIGN) ? "Detail" : "Solid";
  const bool instance = type == GCO_DITTO;
  const char* unit = inch_units() ? "in" : "mm";
  Valprops read;
  // A missing record and an unreadable one are treated alike: the computed values are printed and
  // the comparison is skipped.
  if (read_props(slots, id, MPROPS_READ, read) != 0) {
    log_info("\n");
    log_info("INFO : MASS PROPERTIES PRINT\n");
    if (!instance) {
      log_info("INFO : Total volume      : %-12.8g %s**3\n", computed.v[0], unit);
      log_info("INFO : Wetted Area       : %-12.8g %s**2\n", computed.v[1], unit);
    }
    log_info("INFO : Centre of gravity : %-12.8f %-12.8f %-12.8f %s\n\n", computed.v[2], computed.v[3], computed.v[4],
             unit);
    return 0;
  }
  std::string name;
  // The tag text is copied into name before it is given back with gco_free. Without a tag the
  // entity is named by its id, such as "GCO 12".
  if (char* t = get_tag_attribute(slots, id)) {
    name = t;
    gco_free(t);
  } else {
    char text[32];
    std::snprintf(text, sizeof text, "GCO %d", id);
    name = text;
  }
  Valprops_deviation d = valprops_deviation(read, computed);
  // The measured bodies are solids only, while the source area may include open solids. That can
  // explain only a computed area that is too small, hence the second condition.
  if (d.area > 0.001 && read.v[1] > computed.v[1]) {
    double open_area = 0;
    if (type == GCO_DETAIL)
      sum_detail_open_solid_areas(slots, count, id, MPROPS_READ, open_area, 1);
    else if (type == GCO_DESIGN)
      sum_open_solid_areas(slots, count, MPROPS_READ, open_area);
    // An open area below the read area keeps the divisor above 0. With 100 read, 90 computed and 8
    // open, the deviation of 10 per cent becomes |90 - 100 + 8| * 100 / 92, about 2.17. It is
    // taken over only if it is smaller than the first one.
    if (open_area > 0 && open_area < read.v[1]) {
      const double m = std::fabs((computed.v[1] - read.v[1] + open_area) * 100 / (read.v[1] - open_area));
      if (m < d.area) {
        d.area = m;
        computed.v[1] -= open_area;
        log_debug("##Corrected area calcs\n");
      }
    }
  }
  log_info("\n");
  log_info("INFO : MASS PROPERTIES COMPARISON (%s: %s)\n", kind, name.c_str());
  if (!instance) {
    log_info("INFO : Total volume (input) : %-12.8g : (output) : %-12.8g %s**3 : Deviation %-7.4f %% \n", read.v[0],
             computed.v[0], unit, d.volume);
    log_info("INFO : Wetted Area  (input) : %-12.8g : (output) : %-12.8g %s**2 : Deviation %-7.4f %% \n", read.v[1],
             computed.v[1], unit, d.area);
  }
  const char axes[3] = {'X', 'Y', 'Z'};
  const double diffs[3] = {d.dx, d.dy, d.dz};
  for (int k = 0; k < 3; ++k)
    log_info("INFO : Centroid %c   (input) : %-12.8f : (output) : %-12.8f %s    : Deviation %-7.4f \n", axes[k],
             read.v[2 + k], computed.v[2 + k], unit, diffs[k]);
  log_info("INFO : Centroid Deviation   : %-7.4f %s \n\n", d.centroid, unit);
  // This listing measures every body again, so it runs only on request and only where there is
  // more than one body.
  if (bodies.size() > 1 && os_getenv("VX_DO_INDIVIDUAL_SOLIDS")) individual_solids(id, bodies, computed, accuracy);
  if (deviation) *deviation = d;
  return 0;
}

// Appends to bodies without clearing it. When given is set, its tags alone are examined and part
// is not used; both ways pass through the same filter, which drops sheet bodies and everything
// that is not a body.
void list_part_solids(tag_t part, std::vector<tag_t>& bodies, const std::vector<tag_t>* given) {
  auto take = [&](tag_t object) {
    int type = 0, subtype = -1, body_type = 0;
    if (UF_OBJ_ask_type_and_subtype(object, &type, &subtype) != 0 || type != UF_solid_type ||
        subtype != UF_solid_body_subtype)
      return;
    if (UF_MODL_ask_body_type(object, &body_type) == 0 && body_type == UF_MODL_SOLID_BODY) bodies.push_back(object);
  };
  if (given) {
    for (tag_t t : *given) take(t);
    return;
  }
  // NULL_TAG both starts the cycle and marks its end; NX moves object on with each call.
  tag_t object = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part, UF_solid_type, &object) == 0 && object != NULL_TAG) take(object);
}

// Collects the tags found under the occurrence itself, then goes down into each child, so a whole
// subassembly ends up in one flat list.
void list_occurrence_solids(tag_t occurrence, std::vector<tag_t>& bodies) {
  for (tag_t object = UF_ASSEM_cycle_ents_in_part_occ(occurrence, NULL_TAG); object != NULL_TAG;
       object = UF_ASSEM_cycle_ents_in_part_occ(occurrence, object)) {
    int type = 0, subtype = -1, body_type = 0;
    if (UF_OBJ_ask_type_and_subtype(object, &type, &subtype) == 0 && type == UF_solid_type &&
        subtype == UF_solid_body_subtype && UF_MODL_ask_body_type(object, &body_type) == 0 &&
        body_type == UF_MODL_SOLID_BODY)
      bodies.push_back(object);
  }
  tag_t* children = nullptr;
  // Each level frees its own child array, and only after the recursion has used its tags.
  const int n = UF_ASSEM_ask_part_occ_children(occurrence, &children);
  for (int k = 0; k < n; ++k) list_occurrence_solids(children[k], bodies);
  if (children) UF_free(children);
}

int apply_detail_valprops(tag_t part, HEntity_definition* slots, int id, int count) {
  std::vector<tag_t> bodies;
  bodies.reserve(50);
  list_part_solids(part, bodies);
  if (bodies.empty()) return 0;
  // The slot range is widened so that it includes id: a count of 5 with id 7 gives 8. The slots
  // must therefore really reach up to id.
  const int status = compare_mass_props(slots, count > id ? count : id + 1, id, bodies);
  // From here on there is only debug output; the status to return is already settled.
  if (!progress_switches.debug) return status;
  const int type = type_of(slots, count > id ? count : id + 1, id);
  if (type == GCO_DESIGN) {
    log_debug("apply_detail_valprops design %d  check properties\n", id);
    Valprops read, calced;
    sum_block_mprops(slots, count, MPROPS_READ, read);
    if (read.v[0] + read.v[1] > 0) print_line("  read       ", read);
    // This total contains only solids whose computed record was stored by an earlier comparison,
    // so the solids have to be compared before their design or detail for it to be complete.
    sum_block_mprops(slots, count, MPROPS_COMPUTED, calced);
    print_line("  calced     ", calced);
    log_debug("apply_detail_valprops design %d  end\n", id);
  } else if (type == GCO_DETAIL) {
    log_debug("apply_detail_valprops detail %d  check properties\n", id);
    Valprops read, calced;
    // Mode 1 keeps to the detail's own solids and leaves out the dittos among its members.
    sum_detail_mprops(slots, count, id, MPROPS_READ, read, 1);
    print_line("##read       ", read);
    sum_detail_mprops(slots, count, id, MPROPS_COMPUTED, calced, 1);
    print_line("##calced     ", calced);
    log_debug("apply_detail_valprops detail %d  end\n", id);
  }
  return status;
}

int apply_ditto_valprops(tag_t occurrence, HEntity_definition* slots, int count, int ditto) {
  std::vector<tag_t> bodies;
  bodies.reserve(50);
  list_occurrence_solids(occurrence, bodies);
  if (bodies.empty()) return 0;
  const int status = compare_mass_props(slots, count, ditto, bodies);
  // The comparison used the record on the ditto itself. These lines instead derive the values from
  // the solids of the placed detail, as a second view of the same figures.
  if (progress_switches.debug && type_of(slots, count, ditto) == GCO_DITTO) {
    log_debug("apply_ditto_valprops ditto %d  check properties\n", ditto);
    Valprops read, calced;
    ditto_mprops(slots, count, ditto, MPROPS_READ, read);
    print_line("##read       ", read);
    ditto_mprops(slots, count, ditto, MPROPS_COMPUTED, calced);
    print_line("##calced     ", calced);
    log_debug("apply_ditto_valprops ditto %d  end\n", ditto);
  }
  return status;
}

// Adds to record, so the caller starts with a zeroed one. Only slots with usage 'n' are visited
// directly; others can still contribute through a ditto that places their detail.
void sum_block_mprops(HEntity_definition* slots, int count, int code, Valprops& record) {
  for (int id = 0; id < count; ++id) {
    if (!slots[id].header || slots[id].header->usage != 'n') continue;
    const int type = type_of(slots, count, id);
    Valprops one;
    if (type == GCO_BREPSOL) {
      const int found = read_props(slots, id, code, one);
      if (found == -1) log_debug("Error in finding attribute for solid %d\n", id);
      if (found == -2) log_debug("Error in getting properties for solid %d\n", id);
      if (found != 0) continue;
      log_debug("          solid %d    %f, %f,  %f, %f, %f\n", id, one.v[0], one.v[1], one.v[2], one.v[3], one.v[4]);
    } else if (type == GCO_DITTO) {
      // A ditto that cannot be resolved leaves `one` at zero, and adding that changes nothing in
      // the sum.
      ditto_mprops(slots, count, id, code, one);
      log_debug("          ditto %d   %f, %f,  %f, %f, %f\n", id, one.v[0], one.v[1], one.v[2], one.v[3], one.v[4]);
    } else {
      continue;
    }
    add_props(record, one);
  }
}

// Mode 2 also follows dittos among the members, and together with ditto_mprops this forms the
// recursion through nested details. A solid without a readable record is logged and skipped, so
// the sum may be partial.
void sum_detail_mprops(HEntity_definition* slots, int count, int detail, int code, Valprops& record, int mode) {
  if (type_of(slots, count, detail) != GCO_DETAIL || !slots[detail].entity) return;
  const DETAIL* d = static_cast<const DETAIL*>(slots[detail].entity);
  for (int k = 0; k < d->num_ents; ++k) {
    const int id = d->member_ids[k];
    const int type = type_of(slots, count, id);
    Valprops one;
    if (type == GCO_BREPSOL) {
      const int found = read_props(slots, id, code, one);
      if (found == -1) log_debug("Error in finding attribute for solid %d\n", id);
      if (found == -2) log_debug("Error in getting properties for solid %d\n", id);
      if (found != 0) continue;
    } else if (type == GCO_DITTO && mode == 2) {
      ditto_mprops(slots, count, id, code, one);
    } else {
      continue;
    }
    add_props(record, one);
  }
}

// Overwrites record instead of adding to it, and leaves it untouched when the id is no ditto or
// the nesting is too deep.
void ditto_mprops(HEntity_definition* slots, int count, int ditto, int code, Valprops& record) {
  if (type_of(slots, count, ditto) != GCO_DITTO || !slots[ditto].entity) return;
  // A detail that places itself, directly or further down, is summed once.
  static int depth = 0;
  if (depth > 64) return;
  // The counter is shared by all nested calls. The guard's destructor lowers it on every way out,
  // so it is back at its starting value when the outermost call ends.
  struct Depth {
    Depth() { ++depth; }
    ~Depth() { --depth; }
  } nested;
  const DITTO* t = static_cast<const DITTO*>(slots[ditto].entity);
  Valprops inner;
  sum_detail_mprops(slots, count, t->detail_id, code, inner, 2);
  const double s = t->scale;
  const double* m = t->transform;
  const double x = inner.v[2], y = inner.v[3], z = inner.v[4];
  record.v[0] = inner.v[0];
  record.v[1] = inner.v[1];
  // The centroid is rotated, scaled and then shifted; the shift is not scaled. With s = 2, m =
  // {0,1,0, -1,0,0, 0,0,1, 10,0,0} and the point (2,3,0), x is 2 * (-3) + 10 = 4 and y is 2 * 2 =
  // 4.
  for (int k = 0; k < 3; ++k) record.v[2 + k] = s * (m[k] * x + m[3 + k] * y + m[6 + k] * z) + m[9 + k];
}

// Adds to total without resetting it. Open solids count directly, and a ditto counts with the open
// solids of its detail, nested dittos included.
void sum_open_solid_areas(HEntity_definition* slots, int count, int code, double& total) {
  for (int id = 0; id < count; ++id) {
    if (!slots[id].header || slots[id].header->usage != 'n') continue;
    const int type = type_of(slots, count, id);
    if (type == GCO_OPENSOL) {
      Valprops one;
      const int found = read_props(slots, id, code, one);
      if (found == -1) log_debug("Error in finding attribute for opensol %d\n", id);
      if (found == -2) log_debug("Error in getting properties for opensol %d\n", id);
      if (found != 0) continue;
      log_debug("        opensol %d  area %f\n", id, one.v[1]);
      total += one.v[1];
    } else if (type == GCO_DITTO && slots[id].entity) {
      double area = 0;
      sum_detail_open_solid_areas(slots, count, static_cast<const DITTO*>(slots[id].entity)->detail_id, code, area, 2);
      log_debug("          ditto %d area %f\n", id, area);
      total += area;
    }
  }
}

// Unlike the block sum, this one skips unreadable records without a message. With mode 1 dittos
// are ignored; with mode 2 the function calls itself for each placed detail, and the depth counter
// ends the descent if details place each other in a circle.
void sum_detail_open_solid_areas(HEntity_definition* slots, int count, int detail, int code, double& total, int mode) {
  if (type_of(slots, count, detail) != GCO_DETAIL || !slots[detail].entity) return;
  static int depth = 0;
  if (depth > 64) return;
  struct Depth {
    Depth() { ++depth; }
    ~Depth() { --depth; }
  } nested;
  const DETAIL* d = static_cast<const DETAIL*>(slots[detail].entity);
  for (int k = 0; k < d->num_ents; ++k) {
    const int id = d->member_ids[k];
    const int type = type_of(slots, count, id);
    if (type == GCO_OPENSOL) {
      Valprops one;
      if (read_props(slots, id, code, one) == 0) total += one.v[1];
    } else if (type == GCO_DITTO && mode == 2 && slots[id].entity) {
      sum_detail_open_solid_areas(slots, count, static_cast<const DITTO*>(slots[id].entity)->detail_id, code, total, 2);
    }
  }
}
