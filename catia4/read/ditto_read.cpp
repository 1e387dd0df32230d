/*
 * Turns dittos, which place a detail workspace in another one, into model entities during a read.
 * read_space_ditto finds the workspace, moves the walk head onto it and takes one of two ways:
 * read_detail_workspace keeps the contents as one shared DETAIL with a DITTO per placement, while
 * read_workspace_entities makes a fresh transformed copy for each ditto. Both run the solid,
 * volume, skin and face passes before walking the remaining elements, and a nested ditto met in
 * that walk comes back into read_space_ditto. The path of open workspaces, the component state and
 * the saved entity masks are file-level state, so begin_ditto_read must come before the read and
 * end_ditto_read after it.
 */
#include "catia4/read/ditto_read.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/element_walk.h"
#include "catia4/decode/geometry/contour_curves.h"
#include "catia4/decode/geometry/pipes.h"
#include "catia4/decode/masks.h"
#include "catia4/decode/solids/isolated_solids.h"
#include "catia4/decode/structure_slots.h"
#include "catia4/decode/workspace_reads.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/visibility.h"
#include "catia4/read/brep_passes.h"
#include "catia4/read/csg_solids.h"
#include "catia4/read/model_read.h"
#include "catia4/read/nurbs_read.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "model_ops/entity_transforms.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

// The most elements one walk of a workspace visits.
constexpr int kWalkLimit = 50000;
// The deepest nesting of dittos read.
constexpr int kMaxNesting = 64;

// The workspaces being read, outermost first.
std::vector<int> g_path;

// The component selection of the read under way.
struct Ditto_state {
  bool details = true;       // details may still be read
  bool in_component = false; // the walk is inside the requested component
  bool explode = false;      // dittos exploded
  bool saved = false;        // entity masks saved
  // Copy of the entity masks, meaningful once `saved` is true; begin_ditto_read may then zero the
  // live masks without losing the user's choice.
  int masks[MASK_CLASS_COUNT] = {};
};
Ditto_state g_state;

// Gives 0, no selection, unless the mode is 1 to 3 and a name is set: mode 2 with an empty name
// counts as 0, so callers need to test just this one value.
int component_mode() {
  const Run_settings& r = run_settings;
  return r.component_mode >= 1 && r.component_mode <= 3 && !r.component_name.empty() ? r.component_mode : 0;
}

// Leaves the live masks alone when nothing was saved; copying then would overwrite them with the
// zeros of a fresh state.
void restore_masks() {
  if (g_state.saved) std::copy(std::begin(g_state.masks), std::end(g_state.masks), std::begin(entity_masks.classes));
}

// Asks for exactly the shortfall and tests again after each growth: with 95 entities, 16 more
// wanted and 100 slots allocated, it asks for 11. It reserves space without touching num_ents.
bool room(GCO_block_struct& block, int more) {
  while (block.num_ents + more > block.n_alloc)
    if (increase_gco_block(&block, block.num_ents + more - block.n_alloc) != 0) {
      log_error("Error in memory allocation for ditto read - insufficient memory\n");
      return false;
    }
  return true;
}

const char* label_of(int type, int subtype) {
  switch (type) {
    case 1: return "point";
    case 2: return "line ";
    case 3: return subtype == 2 ? "bspline curve" : "curve";
    case 4: return "plane";
    case 5: return subtype == 2 ? "bspline surface" : "surface";
    case 14: return "constraint";
    case 20: return "arc  ";
    default: return "conic";
  }
}

// The types that dr_cat_ent turns into one slot each. read_element passes over a type that is
// neither here nor in one of its own branches, without flagging an error.
bool plain_type(int type) {
  return (type >= 1 && type <= 5) || type == 14 || (type >= 20 && type <= 23) || type == 103;
}

// A solid element whose operation history belongs to the solid history
// pass.
bool has_solid_history(int element) {
  // An unreadable item count is treated as no history, so such a solid is still tried as an
  // isolated solid by read_element.
  int steps = 0, error = 0;
  read_element_item_count(element, steps, error);
  return error == 0 && steps > 0;
}

// The element data buffer of a workspace walk.
struct Buffer {
  double* data = nullptr;
  int capacity = 0;
  ~Buffer() { delete[] data; }
  // Growing throws the old contents away, so call it before the element data is read, not between
  // reading and use. Requests are rounded up to 5000 doubles to avoid repeated allocation; a
  // failed one leaves an empty buffer with capacity 0, which can be asked again.
  bool fit(int size) {
    if (size <= capacity) return true;
    delete[] data;
    capacity = std::max(size, 5000);
    data = new (std::nothrow) double[static_cast<size_t>(capacity)];
    if (data == nullptr) {
      capacity = 0;
      log_error("Error: malloc of %d failed for xmat\n", static_cast<int>(static_cast<size_t>(size) * 8));
      return false;
    }
    return true;
  }
};

// How a workspace is being read.
struct Walk {
  int model;
  int workspace;
  bool detail;  // kept as a DETAIL (usage 'g'), else exploded
  // Block and element map are references because nested dittos append to the same ones; slot
  // numbers held in `members` keep their meaning across levels.
  std::vector<int>& gco_ids;
  GCO_block_struct& block;
  // One buffer per walk, so a nested ditto read in the middle of this walk cannot overwrite this
  // walk's element data.
  Buffer buffer;
  std::vector<int> members;  // DETAIL members
  bool component = false;    // the detail is the requested component
};

// One taken element of the workspace (`wanted` what the entity mask check
// gave it); failures are logged and flagged.  -1 only when the walk cannot
// go on (no memory).
int read_element(Walk& w, int jent, int type, int stype, int size, int layer, int show, int colour, int wanted) {
  // Each branch writes from slot num_ents onwards and raises num_ents for what it keeps. An
  // element that fails gets the read error flag and returns 0, so one bad element does not end the
  // workspace.
  GCO_block_struct& block = w.block;
  if (!room(block, 16)) return -1;
  const int first = block.num_ents;
  // Entities of a kept detail are marked 'g'; those of an exploded workspace, or of the requested
  // component, are the model's own and get 'n'.
  const char usage = w.detail && !w.component ? 'g' : 'n';
  if (type == 28) {
    if (show == 0 && entity_masks.noshow == 0) return 0;
    // A kept detail passes its nested dittos over inside the component of
    // the "component" selection; an exploded workspace reads them only
    // without a component selection or with the structure read.
    if (w.detail ? component_mode() == 1 && g_state.in_component
                 : component_mode() != 0 && run_settings.struct_read == 0)
      return 0;
    int ngco = block.num_ents;
    const int rc = read_space_ditto(w.model, jent, w.workspace, w.gco_ids, block, ngco);
    block.num_ents = ngco;
    if (rc < 0) {
      log_error("Error: processing nested ditto - %d\n", jent);
      // A failed nested ditto is flagged here, while the enclosing workspace goes on being read.
      set_read_error_flag();
    } else if (rc == 0 && w.detail && block.num_ents > first) {
      // The nested read may have appended a whole DETAIL with its contents before the DITTO. The
      // DITTO comes last, and it alone belongs to this detail, hence num_ents - 1.
      w.members.push_back(block.num_ents - 1);
    }
    return 0;
  }
  if (type == 17 || type == 117) {
    // Solids with a history were offered to read_csg_gco in run_workspace_passes; reading them
    // here too would bring in their isolated bodies as well.
    if (has_solid_history(jent)) return 0;
    int ngco = block.num_ents;
    const int rc = RD_isol_CATIA(w.model, jent, block, w.gco_ids, ngco);
    block.num_ents = ngco;
    for (int s = first; s < ngco; ++s) {
      block.gco_data[s].header->usage = usage;
      w.members.push_back(s);
    }
    if (rc != 0) set_read_error_flag();
    return 0;
  }
  if (type == 46 || type == 47) {
    if (!w.detail && debug_at(4))
      log_debug("Debug: jent %d type %d lay %d sho %d ichk %d\n", jent, type, layer, show, wanted);
    int ngco = block.num_ents, packed = colour;
    const int rc = type == 46 ? read_nurbs_curve(w.model, jent, type, layer, packed, show, w.gco_ids, ngco,
                                                 block.gco_data)
                              : read_nurbs_surface(w.model, jent, type, layer, packed, show, w.gco_ids, ngco,
                                                   block.gco_data);
    block.num_ents = ngco;
    if (rc != 0) {
      log_catia_entity_error(w.model, jent, type);
      set_read_error_flag();
    } else if (ngco > first) {
      read_attached_texts(w.model, jent, layer, packed, type, block, {});
    }
    return 0;
  }
  if (type == 24) {
    int ngco = block.num_ents;
    const int rc = read_contour_curve(w.model, jent, layer, colour, usage, block, ngco);
    block.num_ents = ngco;
    for (int s = first; s < ngco; ++s) w.members.push_back(s);
    if (rc != 0) {
      log_catia_entity_error(w.model, jent, type);
      set_read_error_flag();
    } else if (ngco > first) {
      // The map takes the last slot made, since one contour may fill several slots.
      w.gco_ids[static_cast<size_t>(jent)] = ngco - 1;
      log_processed_entity(w.model, jent, layer, "composite curve", -1);
      int packed = colour;
      get_cat_colour(w.model, packed);
      read_attached_texts(w.model, jent, layer, packed, type, block, {});
    }
    return 0;
  }
  if (type == 163) {
    if (!w.buffer.fit(size)) return -1;
    int n = w.buffer.capacity, status = 0;
    dr_cat_data(w.model, jent, n, w.buffer.data, status);
    // rc starts at -1 so that element data that could not be read takes the same error path as a
    // failed pipe read.
    int ngco = block.num_ents, rc = -1;
    if (status == 0)
      rc = run_settings.catia4_reader.pipelines == 2
               ? read_pipe_group(w.model, w.buffer.data, n, jent, layer, 0, block, ngco, status)
               : read_pipe(w.model, w.buffer.data, n, jent, layer, 0, block, ngco, status);
    block.num_ents = ngco;
    if (ngco > first) w.gco_ids[static_cast<size_t>(jent)] = ngco - 1;
    for (int s = first; s < ngco; ++s) w.members.push_back(s);
    if (rc != 0) {
      log_catia_entity_error(w.model, jent, type);
      set_read_error_flag();
    }
    return 0;
  }
  if (type == 8) {
    // Axis systems belong to the structure alone.
    if (!w.detail || run_settings.struct_read == 0 || (component_mode() != 0 && !g_state.in_component)) return 0;
    if (!w.buffer.fit(size)) return -1;
    int n = w.buffer.capacity, status = 0;
    dr_cat_data(w.model, jent, n, w.buffer.data, status);
    // The slot lies just past the counted entities and is taken by the increment of num_ents
    // further down. The returns in between leave it uncounted, free for the next element.
    const int slot = block.num_ents;
    const int rc = status == 0 ? read_axis_system(w.model, jent, w.buffer.data, n, layer, 'g', &block.gco_data[slot])
                               : -1;
    // 1000 passes the axis system over without an error: no slot is taken and the map entry stays
    // unset.
    if (rc == 1000) return 0;
    if (rc != 0) {
      log_catia_entity_error(w.model, jent, type);
      set_read_error_flag();
      return 0;
    }
    // Not made from element data: tg_id stays -1.
    block.gco_data[slot].he_id = jent;
    w.gco_ids[static_cast<size_t>(jent)] = slot;
    log_processed_entity(w.model, jent, layer, "3d axis", slot);
    ++block.num_ents;
    w.members.push_back(slot);
    return 0;
  }
  if (!plain_type(type)) return 0;
  if (!w.buffer.fit(size)) return -1;
  int n = w.buffer.capacity, status = 0;
  dr_cat_data(w.model, jent, n, w.buffer.data, status);
  // Subtype 2 curves and surfaces are read as subtype 2 only when their class mask has bit 2. With
  // mask 1, 1 & 2 is 0 and the element is read as subtype 1; with mask 2 or 3 it stays 2. The log
  // label further down still uses the original subtype.
  int read_as = stype;
  if (stype == 2 && (type == 3 || type == 5) &&
      (entity_masks.classes[type == 3 ? MASK_CURVE : MASK_SURFACE] & 2) == 0)
    read_as = 1;
  const int slot = block.num_ents;
  HEntity_definition& s = block.gco_data[slot];
  if (status != 0 || dr_cat_ent(w.model, jent, w.buffer.data, n, type, read_as, layer, usage, &s) != 0) {
    log_catia_entity_error(w.model, jent, type);
    set_read_error_flag();
    return 0;
  }
  if (!w.detail) {
    // Exploded entities are the model's own and carry their display state
    // as the entities of the main walk do; without it the slot is not
    // taken.
    const std::vector<int>& drawings = catia4_drawings();
    // The count is passed as num_ents + 1 because the new slot is filled but not yet counted.
    if (read_visibility_record(w.model, block.gco_data, block.num_ents + 1, slot, jent, type,
                               static_cast<int>(drawings.size()), drawings.data()) != 0) {
      log_error("Error: reading entity visibility\n");
      log_catia_entity_error(w.model, jent, type);
      set_read_error_flag();
      // dr_cat_ent has already filled the slot, so it is cleared before the next element uses it.
      clear_slot(s);
      return 0;
    }
  }
  s.he_id = jent;
  s.tg_id = 0;
  // Marking the element as read keeps a later walk of the same workspace from reading it again,
  // unless read_workspace_entities resets the entry.
  w.gco_ids[static_cast<size_t>(jent)] = slot;
  int packed = colour;
  add_element_tag_and_colour(w.model, jent, block.gco_data, slot, packed);
  log_processed_entity(w.model, jent, layer, label_of(type, stype), slot);
  ++block.num_ents;
  if (w.detail) w.members.push_back(slot);
  read_attached_texts(w.model, jent, layer, packed, type, block, {});
  return 0;
}

// The passes that read whole solids, volumes, skins and faces of the
// workspace (the walk head) before its elements are walked one by one.  The
// solids they make with usage 'n' become members.  0, or -1 when the volume
// or skin pass failed.
int run_workspace_passes(Walk& w) {
  const Unshared_element_walk own_walk;
  const int first = w.block.num_ents;
  const int count = static_cast<int>(w.gco_ids.size());
  const int* c = entity_masks.classes;
  // A failure in this pass or in the exact one is flagged but does not stop the workspace, unlike
  // the volume and skin passes below.
  auto history = [&] {
    // A macro node of a solid here is a ditto met in this workspace.
    if (read_csg_gco(w.model, count, w.workspace, 0, w.gco_ids, w.block) != 0) {
      log_error("Error: processing csg solids\n");
      set_read_error_flag();
    }
  };
  auto exact = [&] {
    if (c[MASK_BREP] != 1) return;
    if (read_solide_gco(w.model, w.gco_ids, w.block) != 0) {
      log_error("Error: processing ditto solides\n");
      set_read_error_flag();
    }
  };
  // Both passes can take a SOLIDE, so the one that runs first decides its form: with `smart` its
  // history is tried first, otherwise its stored bodies are.
  if (run_settings.smart != 0) {
    history();
    exact();
  } else {
    exact();
    history();
  }
  std::vector<int> drawings;
  if (c[MASK_BREP] == 1) {
    const int rc = read_cat_volumes(w.model, w.gco_ids, w.block, drawings);
    if (rc != 0) {
      log_error("Error: processing volumes %d\n", rc);
      set_read_error_flag();
      return -1;
    }
  }
  if (c[MASK_SKIN] == 1) {
    const int rc = read_cat_skins(w.model, w.gco_ids, w.block, drawings);
    if (rc != 0) {
      log_error("Error: processing skins %d\n", rc);
      set_read_error_flag();
      return -1;
    }
  }
  const int rc = read_fac_gco_block(w.model, w.gco_ids, w.block, drawings);
  if (rc != 0) {
    log_error("Error: processing faces %d\n", rc);
    set_read_error_flag();
  }
  // An exploded workspace's passes end with a blank line on the error
  // channel.
  if (!w.detail) log_error(" \n");
  // Collects what the passes appended since `first`. Slots with usage 'g' are left out, as they
  // belong to a DETAIL made on the way, and so are types other than the four solid ones, such as
  // the geometry beneath a solid.
  for (int slot = first; slot < w.block.num_ents; ++slot) {
    const HEntity_definition& d = w.block.gco_data[slot];
    if (d.header == nullptr || d.header->usage != 'n') continue;
    const int t = d.header->entity_type;
    if (t == GCO_BREPSOL || t == GCO_OPENSOL || t == GCO_FCETSOL || t == GCO_CSGSOL) w.members.push_back(slot);
  }
  return 0;
}

// Walks the workspace (the walk head) and reads every element taken.  0, or
// -1 when the walk or the memory failed.
int walk_workspace(Walk& w) {
  // The map size bounds the element numbers accepted, as the map is indexed by them.
  const int bound = static_cast<int>(w.gco_ids.size());
  int cursor = 0;
  for (int step = 0;; ++step) {
    // Reaching the limit is a warning, not a failure: what was read so far is kept and the walk
    // returns 0.
    if (step == kWalkLimit) {
      log_warning("Warning: workspace %d has more than %d elements - the rest is not read\n", w.workspace,
                  kWalkLimit);
      break;
    }
    int type = 0, stype = 0, size = 0, layer = 0, show = 0, colour = 0, adjusted = 0;
    const int ier = next_entity(w.model, cursor, type, stype, size, layer, show, colour, adjusted);
    // Code 14 concerns one element, which is skipped below, while other errors end the walk. The
    // negative cursor that marks the end is tested before that skip, so the loop still ends when
    // both come together.
    if (ier != 0 && ier != 14) {
      log_screen("next entity error %d\n", ier);
      set_read_error_flag();
      return -1;
    }
    if (cursor < 0) break;
    if (ier != 0) continue;
    const int jent = cursor;
    // A map entry of 0 or more means the element is already dealt with. This is how solids handled
    // by the passes, including a SOLIDE whose entry was set to 0, are not read twice.
    if (jent <= 0 || jent >= bound || w.gco_ids[static_cast<size_t>(jent)] >= 0) continue;
    // A ditto that fails the tag test is still followed, because elements inside its workspace may
    // pass it.
    if (set_test(w.model, jent) <= 0 || (tag_test(w.model, jent) <= 0 && type != 28)) continue;
    // The structure read switches every entity mask off but keeps the axis
    // systems of details, which belong to the structure: they are judged by
    // the user's own axis mask.
    const bool structure_axis = type == 8 && run_settings.struct_read != 0 && g_state.saved;
    const int axis_mask = entity_masks.classes[MASK_AXIS];
    // The user's axis mask is put in place for this one check and taken out right after it, so the
    // other classes stay switched off.
    if (structure_axis) entity_masks.classes[MASK_AXIS] = g_state.masks[MASK_AXIS];
    const int wanted = gcheck_mask_cat(type, stype, layer, show);
    if (structure_axis) entity_masks.classes[MASK_AXIS] = axis_mask;
    if (wanted <= 0) continue;
    if (read_element(w, jent, type, stype, size, layer, show, colour, wanted) != 0) return -1;
  }
  return 0;
}

// The DITTO of the detail in the block's next slot.
int append_ditto(GCO_block_struct& block, int detail, const double transform[12]) {
  const double scale = std::sqrt(transform[0] * transform[0] + transform[1] * transform[1] +
                                 transform[2] * transform[2]);
  double matrix[12];
  for (int i = 0; i < 9; ++i) matrix[i] = scale > 0 ? transform[i] / scale : transform[i];
  for (int i = 9; i < 12; ++i) matrix[i] = transform[i];
  DITTO* ditto = create_ditto(2710, detail, scale, matrix);
  if (ditto == nullptr) return -1;
  return append_structure_slot(block, GCO_DITTO, ditto, 'n', "ditto");
}

}  // namespace

// Resets the state first, then works out which masks the walk starts with. For a named component
// they are zeroed until read_detail_workspace meets that name; for "*MASTER" they stay, and modes
// 2 and 3 settle at once whether dittos are exploded.
void begin_ditto_read() {
  set_workspace_reader(Workspace_reader{read_space_ditto, dittos_exploded});
  g_path.clear();
  g_state = Ditto_state{};
  g_state.explode = run_settings.ditto == 0;
  // The solid parts of "csg_entity" are read whatever the component and
  // structure selections say.
  if (run_settings.catia4_reader.csg_entity != 0) return;
  auto save_masks = [] {
    // Only the first call saves. With both a component and a structure read, the masks may already
    // be zero by the second call, and saving again would lose the user's values.
    if (g_state.saved) return;
    std::copy(std::begin(entity_masks.classes), std::end(entity_masks.classes), std::begin(g_state.masks));
    g_state.saved = true;
  };
  if (component_mode() != 0) {
    save_masks();
    if (run_settings.component_name != "*MASTER") {
      std::fill(std::begin(entity_masks.classes), std::end(entity_masks.classes), 0);
    } else if (component_mode() == 2) {
      g_state.explode = true;
    } else if (component_mode() == 3) {
      g_state.explode = false;
    }
  }
  // The structure read keeps every ditto and walks the structure alone:
  // no entity class is read until the end of the read puts the masks back.
  if (run_settings.struct_read != 0) {
    save_masks();
    g_state.explode = false;
    std::fill(std::begin(entity_masks.classes), std::end(entity_masks.classes), 0);
  }
}

// The masks must be put back before the state is reset, since the reset discards the saved copy.
void end_ditto_read() {
  restore_masks();
  g_state = Ditto_state{};
  g_state.explode = run_settings.ditto == 0;
}

// The answer can change during a read, as modes 2 and 3 set the flag when the component is met, so
// ask again rather than keep it.
bool dittos_exploded() { return g_state.explode; }

// Returns 0 when a DITTO was appended as the last slot, 1 when nothing was placed, and -1 on
// failure. The first ditto of a workspace reads it and builds the DETAIL; later ones find that
// DETAIL and add just their own placement.
int read_detail_workspace(int model, int ditto, int workspace, const double transform[12],
                          std::vector<int>& gco_ids, GCO_block_struct& block, int& count) {
  (void)ditto;
  // The DETAIL is recognised by the workspace number stored in he_id when it was made, so ten
  // dittos of one workspace share one DETAIL.
  int detail = -1;
  for (int i = 0; i < block.num_ents && detail < 0; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    if (s.header && s.header->entity_type == GCO_DETAIL && s.he_id == workspace) detail = i;
  }
  const int mode = component_mode();
  const bool struct_read = run_settings.struct_read != 0;
  if (detail >= 0) {
    if (g_state.details) log_info("catia detail id %d previously processed - gco id %d\n", workspace, detail);
  } else if (g_state.details) {
    char text[128];
    int length = 0, error = 0;
    read_element_name(model, workspace, length, text, error);
    std::string name = error == 0 ? std::string(text) : std::string();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const std::string& wanted = run_settings.component_name;
    bool is_component = false;
    // "*MASTER" opens the selection for whichever detail comes, but only a matching name sets
    // is_component, which later keeps the entities standalone instead of wrapping them in a
    // DETAIL.
    if (mode != 0 && (wanted == name || wanted == "*MASTER")) {
      is_component = wanted == name;
      g_state.in_component = true;
      if (!struct_read) restore_masks();
      if (mode == 2) g_state.explode = true;
      if (mode == 3) g_state.explode = false;
    }
    Walk w{model, workspace, true, gco_ids, block, {}, {}};
    w.component = is_component;
    const int first = block.num_ents;
    if (!w.buffer.fit(5000)) return -1;
    if (run_workspace_passes(w) != 0) return -1;
    if (walk_workspace(w) != 0) return -1;
    // An empty workspace normally gives neither DETAIL nor DITTO. The structure read and mode 1 go
    // on and make a DETAIL without members, so the placement is still recorded.
    if (block.num_ents == first && !struct_read && mode != 1) return 1;
    if (mode != 0 && g_state.in_component && is_component) {
      // The component's own entities stay standalone and the rest of the
      // model adds nothing.
      g_state.details = false;
      // Closes the selection: with `details` false no further workspace is read in this way, and
      // the zeroed masks hold back later elements until end_ditto_read restores them.
      g_state.in_component = false;
      g_state.explode = false;
      std::fill(std::begin(entity_masks.classes), std::end(entity_masks.classes), 0);
      count = block.num_ents;
      return 1;
    }
    if (block.num_ents > first) log_read("***detail entities from %d to %d\n", first, block.num_ents - 1);
    if (!room(block, 2)) return -1;
    // The passes leave their solids with usage 'n'; as members of a DETAIL they must carry 'g'
    // like the rest.
    for (int m : w.members) block.gco_data[m].header->usage = 'g';
    DETAIL* record = create_detail(2700, static_cast<int>(w.members.size()), w.members.data());
    if (record == nullptr) return -1;
    detail = append_structure_slot(block, GCO_DETAIL, record, 'g', "ditto");
    if (detail < 0) return -1;
    block.gco_data[detail].he_id = workspace;
    if (name.empty()) {
      log_read("catia detail id %d processed - gco id %d\n", workspace, detail);
    } else {
      log_read("catia detail %s id %d processed - gco id %d\n", name.c_str(), workspace, detail);
      add_tag_attribute(block.gco_data, detail, name.c_str());
    }
  }
  // With a component selected, a DITTO is placed only while the walk is inside the component and
  // details are still open. Otherwise a DETAIL may exist but nothing refers to it from here.
  if (detail < 0 || (mode != 0 && !(g_state.in_component && g_state.details))) {
    count = block.num_ents;
    return 1;
  }
  if (!room(block, 1) || append_ditto(block, detail, transform) < 0) return -1;
  count = block.num_ents;
  return 0;
}

// Appends from slot ngco onwards and hands back the new count, also when a pass or the walk fails,
// so the caller sees what was already appended.
int read_workspace_entities(int model, int ditto, int workspace, const double transform[12],
                            std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco) {
  (void)ditto;
  block.num_ents = ngco;
  // Each explosion reads the workspace afresh.  (The walk below reports a
  // workspace beyond the bound.)
  const int bound = static_cast<int>(gco_ids.size());
  int cursor = 0;
  for (int step = 0; step < kWalkLimit; ++step) {
    int type = 0, stype = 0, size = 0, layer = 0, show = 0, colour = 0, adjusted = 0;
    const int ier = next_entity(model, cursor, type, stype, size, layer, show, colour, adjusted);
    if ((ier != 0 && ier != 14) || cursor < 0) break;
    // Without this reset the second ditto of a workspace would give nothing: element 12, mapped to
    // slot 40 by the first, would count as already read. Set to -1, it is read again into a new
    // slot.
    if (cursor > 0 && cursor < bound) gco_ids[static_cast<size_t>(cursor)] = -1;
  }
  const int first = block.num_ents;
  Walk w{model, workspace, false, gco_ids, block, {}, {}};
  if (!w.buffer.fit(5000)) {
    log_error("no malloc of xmat\n");
    return -1;
  }
  if (run_workspace_passes(w) != 0) {
    ngco = block.num_ents;
    return -1;
  }
  if (walk_workspace(w) != 0) {
    ngco = block.num_ents;
    return -1;
  }
  Gco_transform m;
  std::memcpy(m, transform, sizeof m);
  // Placement comes last and covers everything appended since `first`, including nested dittos
  // already placed in this workspace. Transforms therefore add up: a nested offset of 10 inside
  // one of 100 ends at 110 when neither turns or scales.
  if (block.num_ents > first && transform_entities(&block, first, block.num_ents, m) != 0) {
    // Copies left where the workspace has them are not the model: the run
    // ends with read errors.
    log_error("Error: placing the entities of workspace %d\n", workspace);
    set_read_error_flag();
  }
  ngco = block.num_ents;
  return 0;
}

// Returns 0 when the ditto was read, 1 when its detail was read or found but no DITTO placed, and
// other values for errors. `enclosing` is the workspace to return the walk head to, with 0 for the
// master.
int read_space_ditto(int model, int ditto, int enclosing, std::vector<int>& gco_ids, GCO_block_struct& block,
                     int& ngco) {
  int workspace = 0, error = 0;
  unsigned char buffer[96];
  read_element_chain(model, ditto, workspace, buffer, error);
  if (debug_at(4)) {
    log_debug("Debug: space ditto %d wsp %d ier %d\n", ditto, workspace, error);
    if (enclosing > 0) log_debug("Debug: nested ditto inside wsp %d\n", enclosing);
    else log_debug("Debug: ditto referenced from master wsp \n");
  }
  if (error != 0) {
    log_error("ERROR : finding workspace from ditto \n");
    return error;
  }
  // Stops endless recursion when a workspace contains itself, directly or through others.
  // `enclosing` is tested as well because g_path lists just the workspaces opened by this
  // function.
  if (std::find(g_path.begin(), g_path.end(), workspace) != g_path.end() || workspace == enclosing) {
    log_error("Error: ditto %d places workspace %d, which is already being read - ditto not read\n", ditto,
              workspace);
    return -1;
  }
  if (static_cast<int>(g_path.size()) >= kMaxNesting) {
    log_error("Error: ditto %d nested deeper than %d workspaces - ditto not read\n", ditto, kMaxNesting);
    return -1;
  }
  double transform[12];
  // Twelve file reals of 8 bytes each fill the 96-byte buffer exactly; the last one starts at byte
  // 88.
  for (int i = 0; i < 12; ++i) transform[i] = file_real_to_native(buffer + 8 * i);
  set_current_element(workspace, error);
  if (error != 0) return error;
  // From here to the pop below there must be no early return: the path would keep a workspace that
  // is no longer open, and later dittos of it would be refused as recursive.
  g_path.push_back(workspace);
  block.num_ents = ngco;
  int result = 0;
  Catia4_entity_info info{};
  // A failure here does not stop the ditto: the log then shows layer 256 and no colour is applied.
  const int info_error = entity_info(model, ditto, info);
  if (!g_state.explode) {
    int count = 0;
    result = read_detail_workspace(model, ditto, workspace, transform, gco_ids, block, count);
    if (result == 0) {
      const int last = block.num_ents - 1;
      HEntity_definition& s = block.gco_data[last];
      // The slot of a DITTO is named by the ditto element, whereas its DETAIL is named by the
      // workspace.
      s.he_id = ditto;
      log_processed_entity(model, ditto, info_error == 0 ? info.layer : 256, "ditto", last);
      char text[512];
      int length = 0, status = 0;
      text[0] = '\0';
      read_element_text(model, ditto, length, text, sizeof text, status);
      std::string tag(status == 0 ? text : "");
      while (!tag.empty() && tag.back() == ' ') tag.pop_back();
      if (!tag.empty()) add_tag_attribute(block.gco_data, last, tag.c_str());
      if (info_error == 0 && info.colour > 0) {
        int packed = info.colour;
        get_cat_colour(model, packed);
        add_colour_attribute(block.gco_data, last, 100, packed);
      }
    }
  } else {
    const int first = block.num_ents;
    int count = block.num_ents;
    result = read_workspace_entities(model, ditto, workspace, transform, gco_ids, block, count);
    block.num_ents = count;
    if (info_error == 0 && info.colour != 0) {
      int packed = info.colour;
      get_cat_colour(model, packed);
      for (int s = first; s < count; ++s) {
        // Slots without an element number or header are not coloured, which leaves out helper
        // geometry that no CATIA element stands for.
        if (block.gco_data[s].he_id <= 0 || !block.gco_data[s].header) continue;
        // -2 means the entity already has a colour, so its attribute is changed in place: the
        // second value holds the packed colour. Since a nested ditto colours its entities first,
        // the outermost coloured ditto wins.
        if (add_colour_attribute(block.gco_data, s, 100, packed) == -2) {
          // The ditto's colour replaces the one read.
          ATTRIBUTES* a = block.gco_data[s].attributes;
          for (int i = 0; a && i < a->count; ++i)
            if (a->items[i].code == 1002 && a->items[i].value_type == 'i' && a->items[i].nvalues >= 2)
              a->items[i].values[1].i = packed;
        }
      }
    }
  }
  g_path.pop_back();
  ngco = block.num_ents;
  // The caller is usually in the middle of its own walk, so the head must go back to its
  // workspace, or its next step would go on in this one. A failure to return outranks the result
  // of the read.
  if (enclosing > 0) set_current_element(enclosing, error);
  else {
    reset_walk_head();
    error = 0;
  }
  if (error != 0) return error;
  return result;
}
