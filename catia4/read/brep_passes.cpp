/*
 * Walks the model's elements once per pass and turns those of one kind into GCO solids. A pass
 * takes its steps from a Model_walk, drops what wanted() refuses, calls the kind's reader and then
 * puts attributes on the slot the reader filled. The slot array gco_ids links the passes: a
 * negative entry means unread, so an element one pass has read is passed over by the next. The
 * global g_shared holds the recorded steps that let several passes replay one walk, and the guard
 * classes install and remove it. The block is grown at the top of a round, before the reader
 * appends to it; the detail pass alone never grows it.
 */
#include "catia4/read/brep_passes.h"

#include <string>

#include "catia4/decode/brep/skin_read.h"
#include "catia4/decode/brep/volume_read.h"
#include "catia4/decode/colours_axes.h"
#include "catia4/decode/element_walk.h"
#include "catia4/decode/faces/face_read.h"
#include "catia4/decode/masks.h"
#include "catia4/decode/solids/mass_properties.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/visibility.h"
#include "catia4/read/model_read.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/records/topology.h"
#include "geometry/brep/topology/degenerate_vertices.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

bool debug4() { return run_settings.debug_level == 4; }

// Grows the block when 1.5 times its entities exceed its slots; false when
// it should have grown and could not.
bool grow_if_needed(GCO_block_struct& block, std::vector<int>& drawings) {
  // With 1000 slots, 666 entities still pass (1998 against 2000), while 667 give 2001 and ask for
  // a block of 2001 slots.
  if (block.num_ents * 3 <= block.n_alloc * 2) return true;
  const int before = block.n_alloc;
  grow_gco_block(&block, block.num_ents * 3, static_cast<int>(drawings.size()), drawings.data());
  // Success is judged by the slot count having risen, not by a result of the grow call.
  return block.n_alloc > before;
}

// grow_if_needed for a pass: a block that cannot grow stops the read with
// an error (false).
bool room_for_more(GCO_block_struct& block, std::vector<int>& drawings) {
  if (grow_if_needed(block, drawings)) return true;
  log_error("Error: GCO block cannot grow beyond %d entities - read stopped\n", block.n_alloc);
  set_read_error_flag();
  return false;
}

// The element's text, given to GCO entity `id` as its tag when there is one.
std::string tag_with_text(int model, int element, GCO_block_struct& block, int id) {
  std::string text = trimmed_element_text(model, element);
  // An element without text gets no tag, but the empty string still goes back to the caller for
  // its log line.
  if (!text.empty()) add_tag_attribute(block.gco_data, id, text.c_str());
  return text;
}

// The element's colour (its CATIA colour index mapped) given to GCO entity
// `id`; the mapped colour.
int add_element_colour(int model, int colour, GCO_block_struct& block, int id) {
  // The parameter is a copy that the mapping overwrites, so the caller's walked element keeps its
  // CATIA index.
  get_cat_colour(model, colour);
  add_colour_attribute(block.gco_data, id, 100, colour);
  return colour;
}

// Elements the walk of a pass has met: a walk that comes back to one has
// gone round a broken ring and ends there.
class Visited {
 public:
  // One flag for each element slot, all clear at the start; every pass makes its own, so a pass
  // can meet again what an earlier one met.
  explicit Visited(const std::vector<int>& gco_ids) : met_(gco_ids.size(), 0) {}
  bool again(int element) {
    // An id outside the slots is never reported as met; the visit bound of the pass's loop is then
    // what ends the walk.
    if (element <= 0 || element >= static_cast<int>(met_.size())) return false;
    if (met_[static_cast<size_t>(element)]) return true;
    met_[static_cast<size_t>(element)] = 1;
    return false;
  }

 private:
  std::vector<char> met_;
};

using Found = Walked_element;

// One step of a pass's walk.  -1 end, 0 an element (in `f`), 1 an element
// to pass over, or the walk's error.
int step(int model, int& cursor, bool drafts_off, Found& f) {
  // Both settings are saved here and put back right after the one call, so the readers that run
  // between two steps see the run's own drafting choice.
  const int drafts = draft_reading();
  const int setting = catia4_masks.draft_setting;
  // Without drafting types in the walk: a draw element off the current
  // plane (error 14 of its size) would end the pass.
  if (drafts_off) {
    set_draft_reading(0);
    catia4_masks.draft_setting = -1;
  }
  const int ier = next_entity(model, cursor, f.type, f.stype, f.size, f.layer, f.show, f.colour, f.adjusted);
  if (drafts_off) {
    set_draft_reading(drafts);
    catia4_masks.draft_setting = setting;
  }
  // The cursor doubles as the element's id. At the end of the model it is negative, which is why
  // the passes test the cursor before they look at the element.
  f.jent = cursor;
  return ier;
}

// The recording that new walks may join, or null when walks are to step for themselves. The guards
// swap it in and out like a stack.
Shared_walk_steps* g_shared = nullptr;

// The cheap tests on id, type and slot come first, and the range test has to stand before the slot
// is indexed. An entry of 0 or more means the element is already dealt with, so only negative ones
// go on to the layer, set and tag tests.
bool wanted(int model, const Found& f, bool type_ok, const std::vector<int>& gco_ids) {
  if (f.jent <= 0 || !type_ok) return false;
  if (f.jent >= static_cast<int>(gco_ids.size()) || gco_ids[static_cast<size_t>(f.jent)] >= 0) return false;
  int layer = f.layer;
  if (gcheck_mask_cat(f.type, f.stype, layer, f.show) <= 0) return false;
  return set_test(model, f.jent) > 0 && tag_test(model, f.jent) > 0;
}

}  // namespace

// The steps of the walk without drafting types that the passes of one
// read share: each element is found and its entry decoded once, however
// many passes walk the model (see Shared_element_walk).
struct Shared_walk_step {
  // The decoded entry as the walk gave it, copied out whole on each replay.
  Walked_element found;
  // The cursor after the step and the step's result; an error is replayed to later passes just as
  // the first one saw it.
  int cursor, error;
};

// The model number and the two addresses identify the read the steps belong to. They are compared,
// never followed, so two arrays with equal contents still count as different reads.
struct Shared_walk_steps {
  int model;
  const std::vector<int>* gco_ids;
  const GCO_block_struct* block;
  std::vector<Shared_walk_step> steps;
};

// A body that fails is counted and the walk goes on; only a block that cannot grow, a reader's
// -5000 or a walk error ends the pass early. Failures set the error flag once at the end and the
// result is still 0.
int read_cat_volumes(int model, std::vector<int>& gco_ids, GCO_block_struct& block, std::vector<int>& drawings) {
  int cursor = 0;
  int failures = 0;
  Visited visited_elements(gco_ids);
  Model_walk walk(model, gco_ids, block, true);
  // The bound is read afresh each round, so it rises when the block grows.
  for (int visited = 0; visited < block.n_alloc; ++visited) {
    if (!room_for_more(block, drawings)) return -1;
    Found f{};
    const int ier = walk.next(cursor, f);
    if (ier != 0) {
      log_error("Error: next entity search error %d entity %d\n", ier, f.jent);
      set_read_error_flag();
      return -2;
    }
    if (cursor < 0 || visited_elements.again(f.jent)) break;
    if (!wanted(model, f, f.type == 7, gco_ids)) continue;
    // The slot the body should take. Comparing the count with it afterwards tells whether the
    // reader appended anything.
    const int n = block.num_ents;
    int ngco = n;
    const int rc = RD_volume_CATIA(model, f.jent, gco_ids, f.colour, block, ngco);
    if (rc == -5000) return -1;
    if (rc < 0) {
      log_error("Error: processing body %d\n", f.jent);
      ++failures;
      // The fallback makes faces, so it runs only where the face mask is 1. It starts from the
      // block's present count, as the failed read may have moved it.
      if (entity_masks.classes[MASK_FACE] == 1) {
        log_info("Re read body %d as separate faces\n", f.jent);
        ngco = block.num_ents;
        RD_volume_faces_CATIA(model, f.jent, gco_ids, block, ngco);
      }
    } else if (rc > 0) {
      log_error("Error: processing body %d transfering as open solid\n", f.jent);
      set_read_error_flag();
    }
    // Text and mass properties go only to a body read as a solid, closed or open. The colour and
    // visibility below also reach what the face fallback left in slot n.
    if (rc >= 0 && block.num_ents > n && block.gco_data[n].header) {
      const std::string text = tag_with_text(model, f.jent, block, n);
      if (run_settings.mprops != 0) {
        // Index 0 is the volume, 1 to 3 the centre of gravity and 10 the surface area.
        double values[11];
        int error = 0;
        read_mass_properties(model, f.jent, values, error);
        if (error != 0) {
          log_warning("Warning: No mass props available for volume %s catia id %d\n", text.c_str(), f.jent);
        } else {
          // Volume, surface area and centre of gravity.
          const double props[5] = {values[0], values[10], values[1], values[2], values[3]};
          add_real_attribute(&block, n, 80001, "MPROPS", 5, props);
          log_read("Mass props for volume %s catia id %d\n", text.c_str(), f.jent);
          log_read("    Volume       %g\n", props[0]);
          log_read("    Surface Area %g\n", props[1]);
          log_read("    X c.o.g.     %g\n", props[2]);
          log_read("    Y c.o.g.     %g\n", props[3]);
          log_read("    Z c.o.g.     %g\n", props[4]);
        }
      }
      log_read("Catia volume %s catia id %d gco entid %d\n", text.c_str(), f.jent, n);
    }
    if (block.num_ents > n && block.gco_data[n].header) {
      add_element_colour(model, f.colour, block, n);
      read_visibility_record(model, block.gco_data, block.num_ents, n, f.jent, 7, static_cast<int>(drawings.size()),
                             drawings.data());
      if (run_settings.catia4_reader.heal_degen_surf != 0) {
        int count = block.num_ents;
        // The tolerance is divided by the model's unit factor: 0.01 under a factor of 10 is passed
        // as 0.001.
        process_degenerate_surfaces(&block, n, &count,
                                    run_settings.catia4_reader.heal_degen_tol / catia_model_units());
      }
    }
  }
  if (failures > 0) set_read_error_flag();
  return 0;
}

// Works as the volume pass does, but for two element types with a reader each, and there is no
// face fallback. The colour index is handed to the reader, and the mass properties come back from
// it instead of from a separate record.
int read_cat_skins(int model, std::vector<int>& gco_ids, GCO_block_struct& block, std::vector<int>& drawings) {
  int cursor = 0;
  int failures = 0;
  Visited visited_elements(gco_ids);
  Model_walk walk(model, gco_ids, block, true);
  for (int visited = 0; visited < block.n_alloc; ++visited) {
    if (!room_for_more(block, drawings)) return -1;
    Found f{};
    const int ier = walk.next(cursor, f);
    if (ier != 0) {
      log_error("Error: next entity search error %d", ier);
      log_continue(" entity %d\n", f.jent);
      set_read_error_flag();
      return -2;
    }
    if (cursor < 0 || visited_elements.again(f.jent)) break;
    if (!wanted(model, f, f.type == 13 || f.type == 35, gco_ids)) continue;
    Face_mass_properties mprops;
    const int n = block.num_ents;
    int ngco = n;
    const int rc = f.type == 13
                       ? RD_skin_CATIA(model, f.jent, 0, f.colour, f.adjusted, 13, gco_ids, block, ngco, mprops)
                       : read_skd_skins(model, f.jent, f.colour, f.adjusted, gco_ids, block, ngco, mprops);
    if (rc == -5000) return -1;
    if (rc < 0) {
      ++failures;
      continue;
    }
    // A positive result is left without text, visibility or properties here, unlike in the volume
    // pass.
    if (rc != 0 || block.num_ents <= n || !block.gco_data[n].header) continue;
    const std::string text = tag_with_text(model, f.jent, block, n);
    read_visibility_record(model, block.gco_data, block.num_ents, n, f.jent, f.type, static_cast<int>(drawings.size()),
                           drawings.data());
    // The area is the divisor below, so a skin of zero area gets no properties. A moment of 50
    // over an area of 25 puts the centre at 2.
    if (run_settings.mprops != 0 && mprops.area > 0) {
      // The moments over the area: the skin's centre of gravity.
      const double props[5] = {mprops.area, mprops.weight, mprops.moment[0] / mprops.area,
                               mprops.moment[1] / mprops.area, mprops.moment[2] / mprops.area};
      add_real_attribute(&block, n, 80001, "MPROPS", 5, props);
      log_read("Validation props for skin %s catia id %d\n", text.c_str(), f.jent);
      log_read("    Surface Area %g\n", props[0]);
      log_read("    X c.o.g.     %g\n", props[2]);
      log_read("    Y c.o.g.     %g\n", props[3]);
      log_read("    Z c.o.g.     %g\n", props[4]);
    }
    log_read("Catia skin %s catia id", text.c_str());
    log_continue(" %d gco entid %d\n", f.jent, n);
  }
  if (failures > 0) set_read_error_flag();
  return 0;
}

// This walk keeps the drafting types in, so error 14 is an element to pass over and not the end of
// the pass.
int read_fac_gco_block(int model, std::vector<int>& gco_ids, GCO_block_struct& block, std::vector<int>& drawings) {
  if (debug4()) log_debug("Debug: in read_fac_gco_block\n");
  int cursor = 0;
  int failures = 0;
  Visited visited_elements(gco_ids);
  Model_walk walk(model, gco_ids, block, false);
  // Fixed before the loop, so growth of the block during the pass does not lengthen the walk.
  const int limit = block.n_alloc;
  for (int visited = 0; visited < limit; ++visited) {
    if (!room_for_more(block, drawings)) return -1;
    Found f{};
    const int ier = walk.next(cursor, f);
    if (ier != 0 && ier != 14) {
      log_error("Error: next entity search error %d entity %d\n", ier, f.jent);
      set_read_error_flag();
      return -2;
    }
    // This stands before the skip of error 14, so elements passed over are marked as met too and a
    // ring made only of them still ends.
    if (cursor < 0 || visited_elements.again(f.jent)) break;
    if (debug4()) log_debug("Debug: in read_fac_gco_block jent %d\n", f.jent);
    if (ier != 0 || !wanted(model, f, f.type == 6, gco_ids)) continue;
    if (debug4()) log_debug("Debug: in read_fac_gco_block ichk 1\n");
    int ngco = block.num_ents;
    const int rc = read_single_face(model, f.jent, f.size, f.layer, gco_ids, block, ngco);
    // The count is only ever moved up: the reader may have raised it itself or only reported the
    // next free slot.
    if (ngco > block.num_ents) block.num_ents = ngco;
    if (rc == -5000) return -1;
    if (rc < 0) {
      ++failures;
      continue;
    }
    // The face's entity is looked up through the element's slot, which need not be the first one
    // appended.
    const int g = gco_ids[static_cast<size_t>(f.jent)];
    if (rc != 0 || g < 0 || !block.gco_data[g].header) continue;
    tag_with_text(model, f.jent, block, g);
    const int colour = add_element_colour(model, f.colour, block, g);
    int face = -1;
    // An open solid wraps the face, so colour and visibility are given both to the solid and to
    // the first face of its first shell.
    if (block.gco_data[g].header->entity_type == GCO_OPENSOL) {
      const BREPSOL* s = static_cast<BREPSOL*>(block.gco_data[g].entity);
      if (s && s->nshells > 0 && s->nfaces[0] > 0) face = s->faceid[0];
    }
    if (face > 0) add_colour_attribute(block.gco_data, face, 100, colour);
    read_visibility_record(model, block.gco_data, block.num_ents, g, f.jent, 6, static_cast<int>(drawings.size()),
                           drawings.data());
    if (face > 0)
      read_visibility_record(model, block.gco_data, block.num_ents, face, f.jent, 6,
                             static_cast<int>(drawings.size()), drawings.data());
  }
  if (failures > 0) set_read_error_flag();
  return 0;
}

// Joins the recording only if it belongs to this very read and holds the same types. A walk that
// wants drafting types may still join when the drafting setting is 0 or less. Otherwise shared_
// stays null and each step is taken afresh.
Model_walk::Model_walk(int model, const std::vector<int>& gco_ids, const GCO_block_struct& block, bool drafts_off)
    : model_(model), drafts_off_(drafts_off) {
    if (g_shared != nullptr && g_shared->model == model && g_shared->gco_ids == &gco_ids && g_shared->block == &block &&
        (drafts_off || catia4_masks.draft_setting <= 0))
    shared_ = g_shared;
}

// Replays while recorded steps remain, then steps on and records. If one pass stopped after 5
// steps, the next replays those 5 and decodes the sixth itself. The replayed cursor overwrites the
// caller's, so a caller must pass back the cursor it was given.
int Model_walk::next(int& cursor, Walked_element& f) {
    if (shared_ != nullptr && index_ < shared_->steps.size()) {
      const Shared_walk_step& s = shared_->steps[index_++];
      f = s.found;
      cursor = s.cursor;
      return s.error;
    }
    const int ier = step(model_, cursor, drafts_off_, f);
    if (shared_ != nullptr) {
      shared_->steps.push_back(Shared_walk_step{f, cursor, ier});
      // Moves past the step just recorded, or this walk would replay its own step next.
      ++index_;
    }
    return ier;
}

// Remembers the recording in force and puts an empty one in its place, so guards can nest.
Shared_element_walk::Shared_element_walk(int model, const std::vector<int>& gco_ids, const GCO_block_struct& block)
    : outer_(g_shared) {
  g_shared = new Shared_walk_steps{model, &gco_ids, &block, {}};
}

// Frees whatever recording is current, so guards have to end in the reverse order of their making,
// as scopes do. A walk that joined must not be used after this.
Shared_element_walk::~Shared_element_walk() {
  delete g_shared;
  g_shared = outer_;
}

// Hides the recording without freeing it. Only walks made from now on are affected, since a walk
// picks its recording when it is constructed.
Unshared_element_walk::Unshared_element_walk() : outer_(g_shared) { g_shared = nullptr; }

Unshared_element_walk::~Unshared_element_walk() { g_shared = outer_; }

// Calls step() directly, so it neither reads nor adds to a shared recording. The caller gives the
// visit bound.
int read_cat_faces_in_detail(int model, int limit, std::vector<int>& gco_ids, GCO_block_struct& block) {
  int cursor = 0;
  int failures = 0;
  Visited visited_elements(gco_ids);
  for (int visited = 0; visited < limit; ++visited) {
    Found f{};
    const int ier = step(model, cursor, false, f);
    if (ier != 0) return -2;
    if (cursor < 0 || visited_elements.again(f.jent)) break;
    if (!wanted(model, f, f.type == 6, gco_ids)) continue;
    int ngco = block.num_ents;
    const int rc = read_single_face(model, f.jent, f.size, f.layer, gco_ids, block, ngco);
    if (ngco > block.num_ents) block.num_ents = ngco;
    if (rc == -5000) return -1;
    if (rc < 0) {
      ++failures;
      continue;
    }
    const int g = gco_ids[static_cast<size_t>(f.jent)];
    if (rc != 0 || g <= 0) continue;
    tag_with_text(model, f.jent, block, g);
    add_element_colour(model, f.colour, block, g);
  }
  if (failures > 0) set_read_error_flag();
  return 0;
}
