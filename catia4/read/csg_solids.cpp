/*
 * Reads solids into the GCO block, either as their construction history or as evaluated B-rep
 * bodies, and estimates how many entities solids and dittos will become. The history pass takes
 * solids whose item count is above zero or cannot be read. The SOLIDE pass first lists every body
 * of the accepted solids and only then evaluates them, marking each listed solid in gco_ids so
 * that later tests for unread elements refuse it. The counting functions call each other through
 * nested dittos, and a stack of open workspaces stops them from going round. Masks, the drafting
 * setting and the current element are global state that is changed on the way and put back.
 */
#include "catia4/read/csg_solids.h"
#include "catia4/file/visibility.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "catia4/decode/brep/volume_read.h"
#include "catia4/decode/colours_axes.h"
#include "catia4/decode/element_walk.h"
#include "catia4/decode/masks.h"
#include "catia4/decode/solids/contour_support.h"
#include "catia4/decode/solids/csg_history.h"
#include "catia4/decode/solids/isolated_solids.h"
#include "catia4/decode/solids/mass_properties.h"
#include "catia4/decode/solids/primitive_nodes.h"
#include "catia4/decode/user_attributes.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/references.h"
#include "catia4/read/model_read.h"
#include "catia4/read/model_text.h"
#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/records/topology.h"
#include "geometry/brep/topology/degenerate_vertices.h"
#include "geometry/primitives/face_feature_report.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

// The walk's bound: a model with more elements is read up to here only.
constexpr int kWalkLimit = 50000;

}  // namespace

// Visits at most count elements, and never more than the walk limit. The result is -1 only for a
// walk error other than 14; a solid that yields nothing does not change it.
int read_csg_gco(int model, int count, int macro_context, int macro_ditto, std::vector<int>& gco_ids,
                 GCO_block_struct& block) {
  if (debug_at(4)) log_debug("Debug: in read_csg_gco()\n");
  // This return comes before the drafting setting is touched, so there is nothing to restore.
  // Smart mode or a csg_entity of -1 runs the pass even with the CSG mask off.
  if (entity_masks.classes[MASK_CSG] == 0 && run_settings.smart == 0 && run_settings.catia4_reader.csg_entity != -1)
    return 0;
  const int drafts = catia4_masks.draft_setting;
  catia4_masks.draft_setting = -1;
  const int bound = static_cast<int>(gco_ids.size());
  int cursor = 0;
  int result = 0;
  int visited = 0;
  for (; visited < count && visited < kWalkLimit; ++visited) {
    int type = 0, stype = 0, size = 0, layer = 0, show = 0, colour = 0, adjusted = 0;
    const int ier = next_entity(model, cursor, type, stype, size, layer, show, colour, adjusted);
    // Error 14 is tolerated here and its element skipped below, after the end of the walk has been
    // tested.
    if (ier != 0 && ier != 14) {
      log_error("Error: CSG solids processsing - locating next entity - %d\n", ier);
      result = -1;
      break;
    }
    if (cursor < 0) break;
    const int jent = cursor;
    if (ier != 0) continue;
    const bool unread = jent > 0 && jent < bound && gco_ids[static_cast<size_t>(jent)] < 0;
    // An unread 317 is handled as a 117 from here on, for the mask test as well. One whose slot is
    // already 0 or more keeps its type and is dropped by the next test.
    if (type == 317 && unread) type = 117;
    if ((type != 17 && type != 117) || jent <= 0) {
      if (debug_at(4)) log_debug("Debug: in read_csg_gco() type %d not reqd\n", type);
      continue;
    }
    // Switched on for this one solid and off again at the foot of the round. No path between the
    // two leaves the round, so the switch cannot stay on.
    set_csg_reading(1);
    const int solid_mask = entity_masks.classes[MASK_SOLID];
    // The solid class is forced on just for the mask test, so that a run with solids masked out
    // can still take their history. It is restored before anything is read.
    entity_masks.classes[MASK_SOLID] = 1;
    int check_layer = layer;
    const bool accepted =
        gcheck_mask_cat(type, stype, check_layer, show) > 0 && set_test(model, jent) > 0 && tag_test(model, jent) > 0;
    entity_masks.classes[MASK_SOLID] = solid_mask;
    // A solid without history is an isolated solid: the element walk reads
    // it with its display state and texts.
    int steps = 0, steps_error = 0;
    if (accepted && unread) read_element_item_count(jent, steps, steps_error);
    // A history whose length could not be read is still tried; only a clean count of zero steps
    // leaves the solid to the other walk.
    if (accepted && unread && (steps > 0 || steps_error != 0)) {
      if (debug_at(4)) log_debug("Debug: in read_csg_gco() ichk==1\n");
      // The solid itself is expected in the first slot appended, and its operands in the slots
      // after it.
      const int first = block.num_ents;
      int ngco = first;
      // Only 0 and -1 choose a reader. With another value ngco stays at first, and nothing below
      // applies.
      if (run_settings.catia4_reader.csg_entity == 0)
        read_csg_history(model, jent, layer, macro_context, macro_ditto, gco_ids, block, ngco);
      else if (run_settings.catia4_reader.csg_entity == -1)
        read_csg_history_as_dittos(model, jent, gco_ids, block, ngco);
      block.num_ents = ngco;
      // The type is checked too, so tag, colour and mass properties go only to a real history
      // solid.
      if (ngco > first && block.gco_data[first].header != nullptr &&
          block.gco_data[first].header->entity_type == GCO_CSGSOL) {
        const std::string id = trimmed_element_text(model, jent);
        if (run_settings.mprops != 0) {
          double mp[11];
          int error = 0;
          read_mass_properties(model, jent, mp, error);
          if (error != 0) {
            log_warning("Warning: No mass props available for solid %s catia id %d\n", id.c_str(), jent);
            run_read_warning_flag = 1;
          } else {
            ATTRIBUTES* a = create_attributes(1900, 1, 80001, 'u', "MPROPS", 'd', 5, mp[0], mp[10], mp[1], mp[2], mp[3]);
            add_and_free_attributes(block.gco_data, first, a);
            log_info("Mass props for solid %s catia id %d\n", id.c_str(), jent);
            log_info("    Volume       %g\n", mp[0]);
            log_info("    Surface Area %g\n", mp[10]);
            log_info("    X c.o.g.     %g\n", mp[1]);
            log_info("    Y c.o.g.     %g\n", mp[2]);
            log_info("    Z c.o.g.     %g\n", mp[3]);
          }
        }
        if (!id.empty()) add_tag_attribute(block.gco_data, first, id.c_str());
        // The mapping overwrites its argument, so it works on a copy of the walk's colour.
        int packed = colour;
        get_cat_colour(model, packed);
        add_colour_attribute(block.gco_data, first, 100, packed);
      }
    }
    set_csg_reading(0);
  }
  if (visited >= kWalkLimit && result == 0)
    log_warning("Warning: CSG solids processing stopped after %d elements\n", kWalkLimit);
  // Reached after a break as well as after a full walk, so the setting is restored in both cases.
  catia4_masks.draft_setting = drafts;
  return result;
}

namespace {

// One body of a SOLIDE to read, with what it takes from its solid.
struct Solide_body {
  // Whether the solid passed the tag test. When false its bodies are still evaluated, then
  // withdrawn.
  bool tag_ok;
  // The element that is evaluated; the solid below supplies its name, text and attributes.
  int body;
  int solid;
  // Still the CATIA colour index; it is mapped when the body is painted.
  int colour;
  // 100 for a solid whose flag reads 1, otherwise 255; only 100 has an effect on the faces.
  int opacity;
  // At 0 each face takes the solid's colour; otherwise the faces keep what the body reader gave
  // them.
  int face_colours;
  int layer;
};

// The FACE slots of a B-rep solid's shells.
std::vector<int> faces_of_solid(const GCO_block_struct& block, int slot) {
  // The face ids of all shells lie in one flat list, so shells of 6 and 2 faces mean its first 8
  // entries. An empty slot or an entity of another type gives an empty list.
  std::vector<int> faces;
  const HEntity_definition& d = block.gco_data[slot];
  if (d.header == nullptr || d.entity == nullptr) return faces;
  if (d.header->entity_type != GCO_BREPSOL && d.header->entity_type != GCO_OPENSOL) return faces;
  const BREPSOL* s = static_cast<const BREPSOL*>(d.entity);
  int total = 0;
  for (int k = 0; k < s->nshells; ++k) total += s->nfaces[k];
  for (int k = 0; k < total; ++k) faces.push_back(s->faceid[k]);
  return faces;
}

// Slot 0, negative or out-of-range slots and slots without a header are ignored, so callers may
// pass face ids unchecked.
void colour_slot(GCO_block_struct& block, int slot, int colour) {
  if (slot <= 0 || slot >= block.num_ents || block.gco_data[slot].header == nullptr) return;
  int position = 0;
  // A result of 0 means the attribute was found; it is then set in place, so the slot does not end
  // up with two.
  if (find_attribute_index(block.gco_data, slot, 1002, &position) == 0)
    set_colour_attribute(block.gco_data, slot, 100, colour);
  else
    add_colour_attribute(block.gco_data, slot, 100, colour);
}

}  // namespace

// Works in two stages: the first loop lists the bodies without evaluating any, the second reads
// them row by row. The result is -1 only when a solid's bodies cannot be counted, and that happens
// before any body is read. A body that fails later sets the error flag and the pass goes on.
int read_solide_gco(int model, std::vector<int>& gco_ids, GCO_block_struct& block, const std::vector<int>& drawings) {
  if (debug_at(4)) log_debug("Debug: in read_solide_gco\n");
  const int* c = entity_masks.classes;
  if (c[MASK_SOLID] == 0 && c[MASK_BREP] == 0 && c[MASK_CSG] == 0) return 0;
  if (debug_at(4)) log_debug("Debug: in read_solide_gco MASK_SOLID or MASK_CSG set to 1\n");
  const int bound = static_cast<int>(gco_ids.size());
  std::vector<Solide_body> rows;
  const int types[1] = {317};
  int element = 0, previous = -1;
  int visited = 0;
  for (; visited < kWalkLimit; ++visited) {
    int found = 0, end = 0, error = 0;
    gisetl(model, 1, types, element, found, end, error);
    if (error != 0 || end != 0 || found <= 0) break;
    element = found;
    // The same element given twice running must not add its bodies twice. The walk limit ends a
    // search that stays on one element.
    if (found == previous) continue;
    previous = found;
    Catia4_entity_info info{};
    // An element whose entry cannot be read is not lost: it is taken as a shown 317 on layer 1 and
    // goes through the same tests.
    if (entity_info(model, found, info) != 0) {
      if (debug_at(4)) log_debug("Debug: in read_solide_gco entity_info error\n");
      info.type = 317;
      info.layer = 1;
      info.show = 1;
    }
    // A type 17 of subtype 2 is the same kind of solid, and is renamed so that one type test
    // serves both.
    if (info.type == 17 && info.stype == 2) info.type = 317;
    if (info.type != 317) continue;
    const bool unread = found < bound && gco_ids[static_cast<size_t>(found)] < 0;
    int layer = info.layer;
    // With csg_brep set, a solid already read is evaluated as well. The range test holds in either
    // case, because the slot is written further down.
    const bool ichk = gcheck_mask_cat(info.type, info.stype, layer, info.show) > 0 && set_test(model, found) > 0 &&
                      found < bound && (unread || run_settings.csg_brep != 0);
    if (debug_at(4)) log_debug("Debug: in read_solide_gco ichk %d\n", ichk ? 1 : 0);
    if (!ichk) {
      if (c[MASK_CSG] != 0) set_nosolide_gco(model, found, gco_ids.data(), bound);
      continue;
    }
    // A failed tag test does not drop the solid here; the answer travels with its rows to the end
    // of the second stage.
    const bool tag_ok = tag_test(model, found) > 0;
    const std::string id = trimmed_element_text(model, found);
    log_read("Solide %s brep evaluation.\n", id.c_str());
    int flag = 0, flag_error = 0;
    read_solid_flag(found, flag, flag_error);
    // A flag that cannot be read counts as opaque.
    const int opacity = flag_error == 0 && flag == 1 ? 100 : 255;
    int bodies = 0;
    count_open_faces(found, bodies);
    if (bodies < 0) {
      log_error("Error: counting number of bodies in solid\n");
      set_read_error_flag();
      return -1;
    }
    if (bodies > 0) {
      log_read("Solide contains %d bodies\n", bodies);
      std::vector<int> ids(static_cast<size_t>(bodies));
      list_open_faces(found, bodies, ids.data(), bodies);
      const int face_colours = run_settings.catia4_reader.face_colours;
      for (int b : ids) rows.push_back(Solide_body{tag_ok, b, found, info.colour, opacity, face_colours, info.layer});
    }
    // Any value of 0 or more means dealt with. The solid is marked even when it has no bodies, so
    // read_csg_gco will not take it up as unread.
    gco_ids[static_cast<size_t>(found)] = 0;
  }
  if (visited >= kWalkLimit)
    log_warning("Warning: SOLIDE solids processing stopped after %d elements\n", kWalkLimit);

  bool multi_warned = false;
  int same_solid = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    const Solide_body& row = rows[r];
    // The bodies of one solid are adjacent rows, so this numbers them from 0: rows of solids 40,
    // 40 and 52 give 0, 1 and 0. It is worked out before the read, so a failed first body does not
    // shift the number of the second.
    same_solid = r > 0 && rows[r - 1].solid == row.solid ? same_solid + 1 : 0;
    int in_solid = 0;
    // All bodies listed for this solid, failed ones included; mass properties are attached only
    // when this is 1.
    for (const Solide_body& o : rows) in_solid += o.solid == row.solid ? 1 : 0;
    log_read("Processing body number %d\n", static_cast<int>(r) + 1);
    if (debug_at(4)) log_debug("Debug: in read_solide_gco processing SOL/VOL %d\n", row.body);
    const int first = block.num_ents;
    int ngco = first;
    const int rc = RD_volume_CATIA(model, row.body, gco_ids, row.colour, block, ngco);
    if (rc < 0) {
      log_error("Error: processing body %d\n", row.body);
      set_read_error_flag();
      // The separate faces are read only if the tag test passed, since this path leaves the round
      // before the withdrawal that would take them out again.
      if (row.tag_ok) {
        log_info("Re read body %d as separate faces\n", row.body);
        ngco = block.num_ents;
        RD_volume_faces_CATIA(model, row.body, gco_ids, block, ngco);
      }
      continue;
    }
    if (rc > 0) {
      log_error("Error: processing body %d transfering as open solid\n", row.body);
      set_read_error_flag();
    }
    if (block.num_ents <= first || block.gco_data[first].header == nullptr) continue;
    const std::string id = trimmed_element_text(model, row.solid);
    if (debug_at(4)) log_debug("Debug: in read_solide_cat get_ident ier %d\n", 0);
    // The entity carries the solid's id and layer instead of those of the volume it was read from.
    block.gco_data[first].he_id = row.solid;
    block.gco_data[first].header->layer_number = row.layer;
    read_visibility_record(model, block.gco_data, block.num_ents, first, row.solid, 317,
                           static_cast<int>(drawings.size()), drawings.data());
    {
      // The reader advances this copy past the entities it adds, and the block's count follows it.
      // With no free slot the text is left out.
      int next = block.num_ents;
      if (block.n_alloc - next > 0)
        read_model_text(model, row.solid, row.layer, row.colour, next, block.gco_data, block.n_alloc, 317,
                        static_cast<int>(drawings.size()), drawings.data());
      block.num_ents = next;
    }
    add_model_attribute_values(row.solid, block.gco_data, first);
    log_read("Catia solid %s catia id %d gco entid %d layer %d\n", id.c_str(), row.solid, first, row.layer);
    if (run_settings.mprops != 0) {
      // The properties are recorded for the whole solid and cannot be shared out among several
      // bodies. The message appears once in a pass, while the warning flag is set each time.
      if (in_solid > 1) {
        if (!multi_warned)
          log_warning("Warning: Unable to read mass props for solid %s\ncatia id %d as consists of more than 1 volume\n",
                      id.c_str(), row.solid);
        multi_warned = true;
        run_read_warning_flag = 1;
      } else {
        double mp[11];
        int error = 0;
        read_mass_properties(model, row.solid, mp, error);
        if (error != 0) {
          log_warning("Warning: No mass props available for solid %s\ncatia id %d\n", id.c_str(), row.solid);
          run_read_warning_flag = 1;
        } else {
          const double props[5] = {mp[0], mp[10], mp[1], mp[2], mp[3]};
          add_real_attribute(&block, first, 80001, "MPROPS", 5, props);
          log_read("Validation props for solid %s catia id %d\n", id.c_str(), row.solid);
          log_read("    Volume       %g\n", props[0]);
          log_read("    Surface Area %g\n", props[1]);
          log_read("    X c.o.g.     %g\n", props[2]);
          log_read("    Y c.o.g.     %g\n", props[3]);
          log_read("    Z c.o.g.     %g\n", props[4]);
        }
      }
    }
    // Names stay distinct: three bodies of a solid P1 become P1, P1#1 and P1#2.
    const std::string name = same_solid == 0 ? id : id + "#" + std::to_string(same_solid);
    if (!name.empty()) set_tag_attribute(block.gco_data, first, name.c_str());
    int packed = row.colour;
    get_cat_colour(model, packed);
    colour_slot(block, first, packed);
    const std::vector<int> faces = faces_of_solid(block, first);
    if (row.face_colours == 0) {
      for (int f : faces) colour_slot(block, f, packed);
    }
    if (row.opacity == 100)
      for (int f : faces) set_colour_attributes(block.gco_data, f, 100, 100, 6);
    if (run_settings.catia4_reader.heal_degen_surf != 0) {
      // Every solid the body made has its vertices at surface poles healed.
      const double tol = run_settings.catia4_reader.heal_degen_tol / catia_model_units();
      // The range begins at the body's own slot, so solids made by earlier rows are not healed a
      // second time.
      for (int s = first; s < block.num_ents; ++s) {
        const ENTITY_HEADER* h = block.gco_data[s].header;
        if (h == nullptr || block.gco_data[s].entity == nullptr) continue;
        if (h->entity_type != GCO_BREPSOL && h->entity_type != GCO_OPENSOL) continue;
        int count = block.num_ents;
        process_degenerate_surfaces(&block, s, &count, tol);
      }
    }
    // Done last, after text and attributes, so that everything appended for the row goes. The
    // slots are withdrawn while the count still marks their end, and only then is the count set
    // back.
    if (!row.tag_ok) {
      withdraw_slots(block, first, block.num_ents, gco_ids);
      block.num_ents = first;
    }
  }
  // The faces' feature attributes, listed at the feature debug level.
  if (run_settings.face_feat_attr != 0 && debug_at(21))
    read_face_feature_attributes(block.gco_data, block.num_ents, 1);
  return 0;
}

namespace {

// The workspaces whose dittos are being counted, outermost first.
std::vector<int> g_counting;

// True when the ditto's workspace is among those being counted: counting
// it again would walk the same workspace without end.
bool ditto_being_counted(int model, int ditto) {
  // An unreadable chain gives false, which leaves count_ditto_entities to meet the same failure
  // and report it as -1.
  int workspace = 0, error = 0;
  unsigned char buffer[96];
  read_element_chain(model, ditto, workspace, buffer, error);
  return error == 0 && std::find(g_counting.begin(), g_counting.end(), workspace) != g_counting.end();
}

// The bodies of an isolated solid element, at least 1.
int solid_body_count(int model, int element) {
  int bodies = 0, status = 0;
  count_solid_bodies(model, element, bodies, status);
  // A failed count and a count of zero both become 1, so a solid always has some room reserved.
  return status == 0 && bodies > 0 ? bodies : 1;
}

// The entities one operand of a solid's history becomes; operand 0 stands
// for the solid itself, read as an isolated solid.
int count_operand_entities(int model, int solid, int operand, int ditto) {
  // What cannot be read counts as 1 throughout, so a faulty operand never lowers the total or
  // stops the count.
  if (operand == 0) return solid_body_count(model, solid);
  int type = -1, colour = 0, error = 0;
  double trasfc[12], traspa[12];
  read_solide_node(model, solid, operand, type, colour, trasfc, traspa, error);
  if (error != 0) return 1;
  switch (type) {
    case 0: {
      // The operand stands for another solid, whose bodies are counted in its place.
      int referenced = 0;
      read_ditto_record(model, operand, referenced, error);
      return error == 0 && referenced > 0 ? solid_body_count(model, referenced) : 1;
    }
    case 24:
    case 25:
    case 32:
    case 40: {
      // Contour operands grow with their outline: 4 edges count as 44 entities.
      Contour_support support;
      read_element_record(model, solid, operand, support, error);
      return error == 0 ? 11 * support.edges : 1;
    }
    case 52:
      return 16;
    case 100: {
      // Without a ditto there is no workspace to count, and one already open would recurse for
      // ever; both count as 1.
      if (ditto <= 0 || ditto_being_counted(model, ditto)) return 1;
      int highest = 0;
      // The present element address is passed along so that the nested count puts it back, since
      // the caller is still in the middle of its own history. The highest id found inside is not
      // needed here.
      const int count = count_ditto_entities(model, highest, ditto, get_current_element_address());
      return std::max(count, 1);
    }
    default:
      return 1;
  }
}

}  // namespace

// Sums the operands of the solid's history steps. A step with a contour of 4 edges and a reference
// to a solid of one body gives 44 + 1 = 45.
int count_csg_entities(int model, int element, int ditto) {
  int steps = 0, error = 0;
  read_element_item_count(element, steps, error);
  int count = 0;
  std::vector<Item_triple> items;
  if (steps > 0 && error == 0) {
    items.assign(static_cast<size_t>(steps), Item_triple{});
    const int elements[2] = {element, 0};
    read_element_item_list(elements, steps, items.data(), error);
  }
  // Without a history, or with one that cannot be read, the solid is counted as an isolated one.
  if (steps <= 0 || error != 0) {
    count = count_operand_entities(model, element, 0, ditto);
  } else {
    for (const Item_triple& step : items) {
      // Steps with an operation of 6 or more add nothing to the count.
      if (step.operation >= 6) continue;
      // An operand of 0 or less is absent. It must not be passed on, because
      // count_operand_entities takes 0 to mean the solid itself.
      for (int operand : {step.operand1, step.operand2})
        if (operand > 0) count += count_operand_entities(model, element, operand, ditto);
    }
  }
  count = std::max(count, 1);
  if (debug_at(5)) log_debug("Debug: count_csg_entities element %d count %d\n", element, count);
  return count;
}

// Makes the ditto's workspace current, walks it, and then makes return_to current again. The
// result is -1 if the workspace cannot be found or entered, or is already open; highest is only
// ever raised.
int count_ditto_entities(int model, int& highest, int ditto, int return_to) {
  int workspace = 0, error = 0;
  unsigned char buffer[96];
  read_element_chain(model, ditto, workspace, buffer, error);
  if (error != 0 || workspace <= 0) return -1;
  // A detail that places itself, directly or through others, would recurse without end; the stack
  // of open workspaces cuts it here.
  if (std::find(g_counting.begin(), g_counting.end(), workspace) != g_counting.end()) {
    log_error("Error: ditto %d places workspace %d, which is already being counted\n", ditto, workspace);
    return -1;
  }
  set_current_element(workspace, error);
  if (error != 0) return -1;
  if (run_settings.debug_level == 5) log_debug("Debug: count_ditto_entities detail workspace %d\n", workspace);
  // Pushed only after the last early return; from here the loop is left by break alone, so the pop
  // at the end always matches.
  g_counting.push_back(workspace);
  int types[64], zeros[64];
  const int n = wanted_element_types(0, types, zeros);
  // Starts at 1, so even an empty workspace counts as one entity.
  int count = 1;
  int element = 0;
  int visited = 0;
  for (; visited < kWalkLimit; ++visited) {
    int found = 0, end = 0, e = 0;
    gisetl(model, n, types, element, found, end, e);
    // An error ends the walk but keeps the count reached so far.
    if (e != 0) {
      log_error("Error: unexpected end of entity count - ier %d\n", e);
      break;
    }
    if (end != 0 || found <= 0) break;
    element = found;
    if (found > highest) highest = found;
    int type = 0, stype = 0, zero = 0, te = 0;
    cirtps(model, found, type, stype, zero, te);
    if (run_settings.debug_level == 5)
      log_debug("Debug: count_ditto_entities element %d ier %d count %d type %d stype %d\n", found, te, count, type,
                stype);
    // The weights are entities per element: a type 6, a type 12, a composite of 3 members and two
    // plain elements give 1 + 2 + 4 + 3 + 2 = 12 with the starting 1.
    switch (type) {
      case 6: count += 2; break;
      case 12: count += 4; break;
      case 17:
      case 117:
        if (entity_masks.classes[MASK_SOLID] == 1 || entity_masks.classes[MASK_CSG] == 1)
          count += count_csg_entities(model, found, ditto);
        break;
      case 24:
      case 163: {
        int members = 0, me = 0;
        if (type == 24) read_element_item_count(found, members, me);
        else count_cat_composite_segments(model, found, members, me);
        if (me == 0 && members > 0) count += members;
        break;
      }
      case 28: {
        int inner_highest = highest;
        // This workspace is the return address, so the walk can go on from the same element after
        // the nested count. A nested failure adds nothing.
        const int inner = count_ditto_entities(model, inner_highest, found, workspace);
        if (inner > 0) count += inner;
        highest = std::max(highest, inner_highest);
        break;
      }
      default: count += 1; break;
    }
  }
  if (visited >= kWalkLimit)
    log_warning("Warning: entity count of workspace %d stopped after %d elements\n", workspace, kWalkLimit);
  g_counting.pop_back();
  // With no element to return to, the walk head is reset instead.
  if (return_to != 0) {
    set_current_element(return_to, error);
  } else {
    reset_walk_head();
  }
  return count;
}
