// The block made ready for CATIA V5 before the write.
#include "catia5/write/leg/block_preparation.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/fixup/face_fixup.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/utilities/surface_conversions.h"
#include "catia5/write/leg/part_names.h"
#include "frame/reports/entity_listing.h"
#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "geometry/brep/topology/face_links.h"
#include "geometry/solidfix/solid_fix.h"
#include "psbody/reports/face_structure_dump.h"
#include "runtime/core/progress.h"

namespace {

enum : int {
  arg_debug = 0,
  arg_simplify = 1,
  arg_simplify_tol = 2,
  arg_convert_surfs = 4,
  arg_extend_nurbs = 6,
  arg_assy_product = 21,
  arg_output_product_type = 32,
  arg_trim_face_surf = 39,
  arg_makeface_curvelist = 40,
  arg_fix_3d_edges = 41,
  arg_double_edges = 42,
  arg_heal_solids = 48,
  arg_heal_tol = 49,
  arg_time = 69,
  arg_surface_to_face = 74,
  arg_fac_to_fac = 75,  // level, then the two faces
  arg_create_cgr = 83,
  arg_check_face_info = 101,
  arg_check_face_tol = 102,
  arg_check_face2_info = 103,
  arg_no_plane_create = 104,
  arg_failed_faces = 119,
  arg_edg_psrf_degen = 123,
  arg_old_nurbs = 125,
  arg_edge_tol = 130,
  arg_mfcl_checks = 134,
};

constexpr int debug_memory = 0x1;
constexpr int debug_dumps = 0x8;
constexpr int debug_no_fixup = 0x4000;
constexpr int debug_steps = 0x10000;

bool steps_on(const catia5_write_args& options) { return (options.get_write_arg(arg_debug) & debug_steps) != 0; }

// The message functions show a control character of a value as '?': the
// line's end is the format's own.
void step_line(const catia5_write_args& options, const char* line) {
  if (steps_on(options)) log_debug("%s\n", line);
}

// The info line, the screen line, then the block's listing.
void list_block(GCO_block_struct* block, const char* info, const char* screen) {
  log_info("%s\n", info);
  log_screen("%s\n", screen);
  int count = block->num_ents;
  list_gco_entities(*block, count);
}

bool live_type(const GCO_block_struct* block, int id, int type) {
  return gco_slot_type(block, id) == type && block->gco_data[id].he_id >= 0 && block->gco_data[id].entity;
}

bool live_solid(const GCO_block_struct* block, int id) {
  return live_type(block, id, GCO_BREPSOL) || live_type(block, id, GCO_OPENSOL);
}

// The surfaces of revolution and tabulated cylinders as parametric
// surfaces; the face curve lists are to be made again after it.
bool surface_fixup(catia5_write_args& options, GCO_block_struct* block, int* errors) {
  step_line(options, "Debug: Surface fixup");
  const bool done = convert_srev_tcyl_surfaces(block, errors) == 0;
  if (!done) log_error("Error: Failed to convert srev or tcyl surface\n");
  options.set_write_arg(arg_makeface_curvelist, 2);
  return done;
}

// The simplification of the block's NURBS surfaces at simplify_tol (model
// units: the option's millimetres over the units).
bool simplify_block(const catia5_write_args& options, GCO_block_struct* block, double units) {
  const double tol = options.get_write_arg_double(arg_simplify_tol) / (units > 0 ? units : 1.0);
  return simplify_face_surfaces_CATIA5(progress_stream(), options.get_write_arg(arg_debug), block, block->num_ents, tol,
                                       options.get_write_arg(arg_simplify)) == 0;
}

void dump_slots_if_asked(const catia5_write_args& options, GCO_block_struct* block) {
  if (!(options.get_write_arg(arg_debug) & debug_dumps)) return;
  for (int id = 0; id < block->num_ents; ++id) {
    log_info("\nInfo: GCO_ID %d\n", id);
    print_gco_data(&block->gco_data[id]);
  }
}

// The fix-up counts the faces and solids it finds bad into a count of its
// own: most are still written (failed faces are processed by default),
// and what the writers cannot write they name themselves, so the count is
// told as a warning and does not fail the write by itself.
//
// The fix-up runs when the preparation is asked for (heal_solids, simplify
// or convert_surfs): in a plain write it split a free sphere into halves
// the face writer refuses, and it gives degree-1 curves knots by chord
// length that their written form does not keep, so that a second round
// trip would differ from the first.
void fixup_block(const catia5_write_args& options, GCO_block_struct* block) {
  const int debug = options.get_write_arg(arg_debug);
  if (debug & debug_no_fixup) return;
  if (!options.get_write_arg(arg_heal_solids) && !options.get_write_arg(arg_simplify) &&
      !options.get_write_arg(arg_convert_surfs))
    return;
  int bad = 0;
  int* errors = &bad;
  step_line(options, "Debug: fix up gco block");
  initial_face_fixup(progress_stream(), debug, options.get_write_arg(arg_time), options.get_write_arg(arg_failed_faces),
                     options.get_write_arg(arg_makeface_curvelist), options.get_write_arg(arg_trim_face_surf),
                     options.get_write_arg(arg_fix_3d_edges), options.get_write_arg(arg_double_edges),
                     options.get_write_arg(arg_heal_solids), options.get_write_arg(arg_extend_nurbs),
                     options.get_write_arg(arg_old_nurbs), options.get_write_arg(arg_no_plane_create),
                     options.get_write_arg(arg_edg_psrf_degen), options.get_write_arg(arg_mfcl_checks),
                     options.get_write_arg_double(arg_heal_tol), options.get_write_arg_double(arg_edge_tol), block,
                     errors);
  if (bad > 0) log_warning("Warn: the face fix-up found %d bad faces or solids\n", bad);
}

// A DITTO of `detail` (scale 1, identity) in the next free slot, usage 'n',
// with the he_id, visibility and tag given; its id, or -1.
int add_identity_ditto(GCO_block_struct* block, int detail, int he_id, char visible, const CATUnicodeString* tag) {
  static const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  if (block->num_ents >= block->n_alloc) VXC_Update_Gco_block(1, block);
  if (block->num_ents >= block->n_alloc) return -1;
  const int id = block->num_ents;
  HEntity_definition& slot = block->gco_data[id];
  slot.header = create_entity_header(600, GCO_DITTO, 0, 'm', 'y', visible, 'n');
  slot.entity = create_ditto(2710, detail, 1.0, identity);
  if (!slot.header || !slot.entity) {
    free_gco_entity(block->gco_data, id);
    return -1;
  }
  slot.he_id = he_id;
  ++block->num_ents;
  if (tag) VXC_add_gco_data_tag(0, block->gco_data, id, *tag);
  return id;
}

}  // namespace

void check_face_info_CATIA5(const catia5_write_args& options, GCO_block_struct* block, bool first_pass) {
  if (!block || !block->gco_data) return;
  const double tol = options.get_write_arg_double(arg_check_face_tol);
  auto check = [&](int id) {
    log_info("\nDebug: Check face GCO_ID %d\n", id);
    dump_gco_face_structure(block, id, nullptr, 0, tol);
  };
  const int first = options.get_write_arg(arg_check_face_info);
  if (first_pass && first == 0) {
    for (int id = 1; id < block->num_ents; ++id)
      if (live_type(block, id, GCO_FACE)) check(id);
  } else if ((first_pass ? first > 0 : first >= 0) && first < block->num_ents && live_type(block, first, GCO_FACE)) {
    check(first);
  }
  const int second = options.get_write_arg(arg_check_face2_info);
  if (second >= 0 && second < block->num_ents && live_type(block, second, GCO_FACE)) check(second);
}

bool make_facetted_product_CATIA5(const catia5_write_args& options, GCO_block_struct* block, const char* output_name) {
  if (!block || !block->gco_data || options.get_write_arg(arg_create_cgr) == 0) return false;
  const char* type = options.get_write_arg_char(arg_output_product_type);
  if (!type || std::strcmp(type, "3dxml") != 0) return false;
  bool made = false;
  std::vector<int> solids;
  const int present = block->num_ents;
  for (int id = 1; id < present; ++id) {
    HEntity_definition& slot = block->gco_data[id];
    if (!slot.header || slot.he_id < 0 || slot.header->usage != 'n' || gco_slot_type(block, id) == GCO_DESIGN) continue;
    slot.header->usage = 'g';
    if (slot.header->entity_type != GCO_GROUP) {
      solids.push_back(id);
      continue;
    }
    slot.header->entity_type = GCO_DETAIL;
    if (slot.entity) static_cast<DETAIL*>(slot.entity)->record_type = GCO_DETAIL;
    CATUnicodeString tag;
    const bool tagged = VXC_get_gco_data_tag(block->gco_data, id, tag) == 0;
    const int ditto = add_identity_ditto(block, id, slot.he_id, slot.header->visible, tagged ? &tag : nullptr);
    if (ditto < 0) {
      log_error("Error: No instance could be made for group %d\n", id);
      continue;
    }
    made = true;
    log_info("Info: Ditto %d Detail %d Solid %d %s\n", ditto, -1, id, tagged ? tag.ConvertToChar() : "");
  }
  if (!solids.empty()) {
    if (block->num_ents >= block->n_alloc) VXC_Update_Gco_block(2, block);
    const int detail = block->num_ents;
    HEntity_definition& d = block->gco_data[detail];
    const HEntity_definition& first = block->gco_data[solids.front()];
    if (detail < block->n_alloc) {
      d.header = create_entity_header(600, GCO_DETAIL, 0, 'm', 'y', first.header->visible, 'g');
      d.entity = create_detail(2700, static_cast<int>(solids.size()), solids.data());
    }
    if (detail < block->n_alloc && d.header && d.entity) {
      d.he_id = first.he_id;
      ++block->num_ents;
      const CATUnicodeString name = CATUnicodeString::from_utf8(output_base_name(output_name));
      VXC_add_gco_data_tag(0, block->gco_data, detail, name);
      const int ditto = add_identity_ditto(block, detail, first.he_id, first.header->visible, &name);
      if (ditto >= 0) {
        made = true;
        log_info("Info: Ditto %d Detail %d Solid %d %s\n", ditto, detail, solids.front(), name.ConvertToChar());
      } else {
        log_error("Error: No instance could be made for the facetted solids\n");
      }
    } else {
      if (detail < block->n_alloc) free_gco_entity(block->gco_data, detail);
      log_error("Error: No detail could be made for the facetted solids\n");
    }
    if (!made)
      for (const int id : solids) block->gco_data[id].header->usage = 'n';
  }
  return made;
}

bool reserve_block_slots(const catia5_write_args& options, GCO_block_struct* block) {
  if (!block || !block->gco_data) return true;
  const long long n = block->num_ents, a = block->n_alloc;
  const long long f = n < 1000 ? 5 : 1, g = a < 1000000 ? 4 : 2;
  const long long c = options.get_write_arg(arg_surface_to_face) != 0 ? 2 : 1;
  if (a >= f * g * c * n) return true;
  const long long growth = f * c * 2 * n;
  const bool lines = (options.get_write_arg(arg_debug) & debug_memory) != 0;
  if (lines) log_debug("Debug: Increasing reserved memory from %lld to %lld bytes\n", a, a + growth);
  const long long bytes = (a + growth) * static_cast<long long>(sizeof(HEntity_definition));
  void* grown = a + growth <= 0x7fffffff ? gco_realloc(block->gco_data, static_cast<std::size_t>(bytes)) : nullptr;
  if (!grown) {
    log_warning("Warn: Failed to increasing reserved memory by %lld bytes\n", growth);
    return false;
  }
  block->gco_data = static_cast<HEntity_definition*>(grown);
  for (long long i = a; i < a + growth; ++i) block->gco_data[i] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
  if (lines) log_debug("Debug: Initialise new reserved memory\n");
  block->n_alloc = static_cast<int>(a + growth);
  return true;
}

void face_to_face_analysis_CATIA5(const catia5_write_args& options, GCO_block_struct* block) {
  const int level = options.get_write_arg(arg_fac_to_fac);
  if (level <= 0 || !block || !block->gco_data) return;
  step_line(options, "Debug: Face to Face analysis");
  const int f1 = options.get_write_arg(arg_fac_to_fac + 1), f2 = options.get_write_arg(arg_fac_to_fac + 2);
  if (!live_type(block, f1, GCO_FACE)) {
    std::printf("Faces 1 %d not a face\n", f1);
  } else if (!live_type(block, f2, GCO_FACE)) {
    std::printf("Faces 2 %d not a face\n", f2);
  } else {
    double distance = 0;
    face_to_face_distance(block, f1, f2, level, 0.0025, &distance);
    std::printf("Max distance between faces %d and %d is %g\n", f1, f2, distance);
  }
  std::fflush(stdout);
}

void store_original_face_counts(const catia5_write_args& options, GCO_block_struct* block) {
  if (!block || !block->gco_data) return;
  step_line(options, "Debug: Store original face count before any splitting");
  for (int id = 1; id < block->num_ents; ++id) {
    if (!live_solid(block, id)) continue;
    const BREPSOL* solid = static_cast<const BREPSOL*>(block->gco_data[id].entity);
    int faces = 0;
    for (int shell = 0; solid->nfaces && shell < solid->nshells; ++shell) faces += solid->nfaces[shell];
    VXC_add_integer_attribute(progress_stream(), options.get_write_arg(arg_debug), block->gco_data, id,
                              "ORIG_FACE_COUNT", faces);
  }
}

int heal_seam_edges(GCO_block_struct* block) {
  if (!block || !block->gco_data) return 0;
  int healed = 0;
  for (int id = 1; id < block->num_ents; ++id) {
    if (!live_type(block, id, GCO_EDGE)) continue;
    EDGE* edge = static_cast<EDGE*>(block->gco_data[id].entity);
    if (edge->nface != 1 || edge->faceid[0] <= 0 || edge->faceid[1] != -1) continue;
    if (!live_type(block, edge->faceid[0], GCO_FACE)) continue;
    const FACE* face = static_cast<const FACE*>(block->gco_data[edge->faceid[0]].entity);
    int uses = 0, entries = 0;
    for (int loop = 0; face->nedges && loop < face->ndom; ++loop) entries += face->nedges[loop];
    for (int k = 0; face->edgeptr && k < entries; ++k)
      if (face->edgeptr[k] == id) ++uses;
    if (uses != 2) continue;
    edge->nface = 2;
    edge->faceid[1] = edge->faceid[0];
    ++healed;
  }
  return healed;
}

void heal_solids_CATIA5(const catia5_write_args& options, GCO_block_struct* block) {
  if (!block || !block->gco_data) return;
  const double tol = options.get_write_arg_double(arg_heal_tol);
  int number = 0;
  for (int id = 1; id < block->num_ents; ++id) {
    if (!live_solid(block, id)) continue;
    ++number;
    const bool brep = gco_slot_type(block, id) == GCO_BREPSOL;
    std::printf("Healing %s Solid %5d gcoid %8d ", brep ? "Brep" : "Open", number, id);
    const bool failed = fix_solid(block, id, tol, tol / 10) == -1;
    std::printf("%s\n", failed ? "Failed" : "Success");
    std::fflush(stdout);
    log_info("Healing Solid %5d gcoid %8d %s\n", number, id, failed ? "Failed" : "Success");
  }
}

int prepare_block_CATIA5(catia5_write_args& options, GCO_block_struct* block, double units) {
  if (!block || !block->gco_data) return 0;
  int errors = 0;
  reserve_block_slots(options, block);
  errors += convert_surfaces_to_faces_CATIA5(options, block, units);
  face_to_face_analysis_CATIA5(options, block);
  store_original_face_counts(options, block);
  const bool heal = options.get_write_arg(arg_heal_solids) != 0;
  if (heal) {
    step_line(options, "Debug: Heal Solids");
    heal_seam_edges(block);
    heal_solids_CATIA5(options, block);
  }
  fixup_block(options, block);
  const int convert = options.get_write_arg(arg_convert_surfs);
  if (convert == 1 && surface_fixup(options, block, &errors))
    list_block(block, "Info: Following conversion:-", "  Following conversion:-");
  const int simplify = options.get_write_arg(arg_simplify);
  if (simplify != 0) {
    step_line(options, "Debug: Simplify Solids");
    if (!simplify_block(options, block, units))
      log_error("Error: simplifying solid\n");
    else
      list_block(block, "Info: Following simplification:-", "  Following simplification:-");
    dump_slots_if_asked(options, block);
  }
  if (convert == 2 && surface_fixup(options, block, &errors))
    list_block(block, "Info: Following conversion:-", "  Following conversion:-");
  if (convert != 0 || simplify != 0) {
    fixup_block(options, block);
    dump_slots_if_asked(options, block);
  }
  check_face_info_CATIA5(options, block, false);
  return errors;
}

int convert_surfaces_to_faces_CATIA5(catia5_write_args& options, GCO_block_struct* block, double units) {
  const int mode = options.get_write_arg(arg_surface_to_face);
  if (mode == 0 || !block) return 0;
  step_line(options, "Debug: convert_surfaces_to_faces");
  step_line(options, "Debug: Converting surfaces");
  int errors = 0;
  if (options.get_write_arg(arg_simplify) != 0 && !simplify_block(options, block, units))
    log_error("Error: simplifying solid\n");
  if (options.get_write_arg(arg_convert_surfs) != 0) surface_fixup(options, block, &errors);
  if (convert_surface_to_open_solid(mode, block) != 0) ++errors;
  return errors;
}

int count_sub_products(const catia5_write_args& options, const GCO_block_struct* block, int* solids) {
  if (solids) *solids = 0;
  if (!block || !block->gco_data) return 0;
  const int assy_product = options.get_write_arg(arg_assy_product);
  if (assy_product > 0 && gco_slot_type(block, assy_product) == GCO_DETAIL)
    return static_cast<const DETAIL*>(block->gco_data[assy_product].entity)->num_ents;
  int n = 0;
  // The common beginning of the details' item names (MPARTNAME), shown
  // under debug bit 4.
  std::string prefix;
  bool named = false;
  for (int id = 1; id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    const int type = gco_slot_type(block, id);
    if (type == GCO_DETAIL && (!named || !prefix.empty())) {
      if (char* name = get_text_attribute(block->gco_data, id, 21001)) {
        if (!named) prefix = name;
        named = true;
        while (!prefix.empty() && std::strncmp(name, prefix.c_str(), prefix.size()) != 0) prefix.pop_back();
        gco_free(name);
      }
    }
    if (type == GCO_DITTO && slot.header->usage == 'n') {
      const int detail = slot.entity ? static_cast<const DITTO*>(slot.entity)->detail_id : -1;
      const bool external = gco_slot_type(block, detail) == GCO_DETAIL && has_attribute_code(block, detail, 21002) &&
                            !has_attribute_code(block, detail, 21003) && block->read_leg != 32;
      if (!external) ++n;
    } else if ((type == GCO_BREPSOL || type == GCO_OPENSOL) && solids) {
      ++*solids;
    }
  }
  if (options.get_write_arg(arg_debug) & 4) std::printf("Info: Found common prefix for item name %s\n", prefix.c_str());
  return n;
}

int make_part_per_solid(GCO_block_struct* block, const char* output_name) {
  if (!block || !block->gco_data) return 0;
  const std::string base = output_base_name(output_name);
  const auto is_solid = [&](int id) {
    const int type = gco_slot_type(block, id);
    return type == GCO_BREPSOL || type == GCO_OPENSOL;
  };
  // The top-level solids, and the solid members of details holding more
  // than one (with their detail and place among its members).
  struct Member {
    int solid, detail, place;
  };
  std::vector<int> solids;
  std::vector<Member> members;
  for (int id = 1; id < block->num_ents; ++id) {
    if (is_solid(id) && block->gco_data[id].header->usage == 'n') solids.push_back(id);
    if (gco_slot_type(block, id, {.needs_entity = true}) != GCO_DETAIL) continue;
    const DETAIL* detail = static_cast<const DETAIL*>(block->gco_data[id].entity);
    std::vector<Member> own;
    for (int k = 0; k < detail->num_ents; ++k)
      if (is_solid(detail->member_ids[k])) own.push_back({detail->member_ids[k], id, k});
    if (own.size() > 1) members.insert(members.end(), own.begin(), own.end());
  }
  const int needed = 2 * static_cast<int>(solids.size() + members.size());
  if (block->n_alloc - block->num_ents < needed) VXC_Update_Gco_block(needed, block);
  if (block->n_alloc - block->num_ents < needed) {
    log_error("Error: No room for a part per solid\n");
    return 0;
  }
  static const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // A DETAIL of the solid alone and a DITTO of it (usage 'n' at the top
  // level, 'g' within a detail) named `name`: the ditto's id, or -1.
  const auto part_of = [&](int solid, char usage, const std::string& name) {
    HEntity_definition& own = block->gco_data[solid];
    const int detail = block->num_ents, ditto = detail + 1;
    HEntity_definition& d = block->gco_data[detail];
    d.header = create_entity_header(600, GCO_DETAIL, 0, 'm', 'y', own.header->visible, 'g');
    d.entity = create_detail(2700, 1, &solid);
    d.he_id = own.he_id;
    HEntity_definition& p = block->gco_data[ditto];
    p.header = create_entity_header(600, GCO_DITTO, 0, 'm', 'y', own.header->visible, usage);
    p.entity = create_ditto(2710, detail, 1.0, identity);
    p.he_id = own.he_id;
    if (!d.header || !d.entity || !p.header || !p.entity) {
      log_error("Error: No part could be made for solid %d\n", solid);
      return -1;
    }
    block->num_ents += 2;
    const CATUnicodeString text = CATUnicodeString::from_utf8(name);
    VXC_add_gco_data_tag(0, block->gco_data, detail, text);
    VXC_add_gco_data_tag(0, block->gco_data, ditto, text);
    own.header->usage = 'g';
    log_info("Info: Ditto %d Detail %d Solid %d %s\n", ditto, detail, solid, name.c_str());
    return ditto;
  };
  const auto name_of = [&](int tagged, int solid) {
    CATUnicodeString tag;
    return VXC_get_gco_data_tag(block->gco_data, tagged, tag) == 0
               ? std::string(tag.ConvertToChar())
               : base + "_" + std::to_string(block->gco_data[solid].he_id);
  };
  int made = 0;
  for (const int solid : solids) {
    if (part_of(solid, 'n', name_of(solid, solid)) < 0) break;
    ++made;
  }
  for (const Member& m : members) {
    const int ditto = part_of(m.solid, 'g', name_of(m.detail, m.solid));
    if (ditto < 0) break;
    DETAIL* detail = static_cast<DETAIL*>(block->gco_data[m.detail].entity);
    detail->member_ids[m.place] = ditto;
    block->gco_data[m.detail].header->usage = 'g';
  }
  log_info("Info: Following brep per body:-\n");
  log_screen("  Following brep per body:-\n");
  int count = block->num_ents;
  list_gco_entities(*block, count);
  return made;
}

bool has_attribute_code(const GCO_block_struct* block, int id, int code) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return false;
  const ATTRIBUTES* attributes = block->gco_data[id].attributes;
  for (int i = 0; attributes && i < attributes->count; ++i)
    if (attributes->items[i].code == code) return true;
  return false;
}
