/*
 * Turns a volume element and the faces it references into a solid in the block, or reads those
 * faces as separate items. For a solid, the first free slot is set aside and the faces are read
 * into the slots behind it; then senses and colours are set, the topology is sorted, the solid
 * record is built over the faces and its orientation is checked. The local end of the used slots
 * reaches the caller when the volume is kept, and a volume that is given up has its slots cleared
 * and its map entries set to -1. The order matters, since the checks read the merged edges.
 */
#include "catia4/decode/brep/volume_read.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "catia4/decode/brep/brep_state.h"
#include "catia4/decode/brep/solid_records.h"
#include "catia4/decode/brep/topology_sort.h"
#include "catia4/decode/brep/volume_checks.h"
#include "catia4/decode/colours_axes.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/faces/face_read.h"
#include "catia4/decode/masks.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/references.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/topology.h"
#include "geometry/brep/topology/link_check.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The result of a volume or skin whose face failed: the face reader's
// result minus 100 (a positive status of its twin-edge walk counts as its
// negative, so the result always says failure).
int face_failure(int rc) { return (rc > 0 ? -rc : rc) - 100; }

bool env_set(const char* name) { return os_getenv(name) != nullptr; }
bool debug4() { return run_settings.debug_level == 4; }

int slot_type(const GCO_block_struct& block, int id) {
  return gco_slot_type(&block, id, Slot_type_rules{.raw = true, .allocated = true});
}

// Read afresh for each volume. A switch is on when its variable is found, whatever its text says.
struct Switches {
  // When set, a failed sort or orientation check withdraws the whole volume; when not set, the
  // volume stays as an open solid.
  bool solide_failure = env_set("VX_ALLOW_CATIA_SOLIDE_FAILURE");
  // When set, a face that cannot be read is dropped and the volume goes on without it, ending as
  // an open solid with result -2.
  bool face_failure = env_set("VX_ALLOW_CATIA_FACE_FAILURE");
  bool original = env_set("VX_ORIGINAL_SOLID");
  bool check = env_set("VX_CHECK_CATIA_SOLID");
  bool eval = env_set("VX_EVAL_CATIA_SOLID");
};

}  // namespace

// Makes room for slots below end. Growth adds half as much again plus 16, so a request for 100
// asks for 166 and the next few requests cost nothing; false means the block is still too small.
bool reserve_slots(GCO_block_struct& block, int end) {
  if (end <= block.n_alloc) return true;
  grow_gco_block(&block, end + end / 2 + 16, 0, nullptr);
  return end <= block.n_alloc;
}

// Goes from slots to elements, so it also clears an element whose map entry points elsewhere. It
// depends on he_id and must therefore run before the slots are withdrawn.
void reset_entity_map(HEntity_definition* slots, int first, int end, std::vector<int>& gco_ids) {
  const int bound = static_cast<int>(gco_ids.size());
  for (int s = first; s < end; ++s) {
    const int element = slots[s].he_id;
    if (element > 0 && element < bound) gco_ids[static_cast<size_t>(element)] = -1;
  }
}

// Goes the other way, from map entries to slots, and clears entries pointing into the range, end
// excluded, before the slots are emptied. Otherwise an element would still map to a slot that is
// later reused.
void withdraw_slots(GCO_block_struct& block, int first, int end, std::vector<int>& gco_ids) {
  for (size_t e = 1; e < gco_ids.size(); ++e)
    if (gco_ids[e] >= first && gco_ids[e] < end) gco_ids[e] = -1;
  for (int s = first; s < end && s < block.n_alloc; ++s) {
    clear_face_slot(block, s);
    block.gco_data[s].he_id = -1;
    block.gco_data[s].tg_id = -1;
  }
}

// Returns 0 for a closed solid. Results 1 to 4 keep the volume as an open solid: 1 and 2 come from
// the sorts, 3 and 4 from the orientation check. Result -2 also keeps it, with failed faces left
// out. The other negative results leave nothing of the volume and ngco unchanged.
int RD_volume_CATIA(int model, int volume, std::vector<int>& gco_ids, int default_colour, GCO_block_struct& block,
                    int& ngco) {
  const Switches sw;
  // The solid's slot comes before those of its faces, because the face reader is given its number
  // while the solid itself does not exist yet.
  const int start = ngco;
  item_start = start;
  if (!reserve_slots(block, start + 1)) return -1;
  int next = start + 1;
  if (block.num_ents < next) block.num_ents = next;
  const Catia4_reader_settings& r = run_settings.catia4_reader;

  bool text_ok = false;
  const std::string text = trimmed_element_text(model, volume, &text_ok);
  int flag = 0, flag_error = 0;
  read_solid_flag(volume, flag, flag_error);
  const int opacity = flag == 1 && flag_error == 0 ? 100 : 255;

  int volume_colour = default_colour;
  bool colour_record = false;
  Catia4_entity_info vinfo{};
  if (r.face_colours) {
    const int e = entity_info(model, volume, vinfo);
    volume_colour = vinfo.colour;
    // An element without a colour of its own, or one whose colour was adjusted while cvm is 2,
    // takes the default.
    if (vinfo.colour == 0 || (vinfo.adjusted && r.cvm == 2)) volume_colour = default_colour;
    colour_record = e == 0 && vinfo.type == -2;
  }

  std::vector<int> references;
  const int walk = element_face_references(model, volume, references);
  if (walk != 0) {
    log_error("Error: whilst processing volume %d, error %d\n", volume, walk);
    return -1;
  }
  const int nrefs = static_cast<int>(references.size());
  std::vector<int> colours;
  if (colour_record) read_volume_face_colours(model, volume, nrefs, colours);

  // Shells and orientation flags: the k-th face of the record is the k-th
  // reference.
  std::vector<int> shells, orientation;
  bool shell_record = false;
  if (!sw.original) {
    const int rc = read_volume_shell_faces(model, volume, shells, orientation);
    long listed = 0;
    for (int c : shells) listed += c;
    // A record listing more faces than are referenced cannot be matched by position, so it is put
    // aside for a single shell. One listing fewer is accepted, and the references beyond its total
    // are not read.
    if (rc == 0 && listed <= nrefs) {
      shell_record = true;
      std::vector<int> kept;
      for (size_t k = 0; k < shells.size(); ++k) {
        // Dropping an empty shell does not disturb the matching by position, as it owns no
        // reference.
        if (shells[k] == 0) log_warning("Warn: volume %d shell %d has 0 faces removing shell\n", volume, static_cast<int>(k) + 1);
        else kept.push_back(shells[k]);
      }
      shells = kept;
    } else if (rc == 0) {
      log_warning("Warning: volume %d shell record lists %ld faces, the volume references %d\n", volume, listed, nrefs);
    }
  }
  if (!shell_record) {
    shells.assign(1, nrefs);
    orientation.assign(static_cast<size_t>(nrefs), 1);
  }
  int nfaces = 0;
  for (int c : shells) nfaces += c;

  std::vector<int> faces;
  bool failed = false;
  int last_layer = 0;
  Face_mass_properties mprops;
  // These two follow the shell that reference i belongs to, so that a failed face is taken off the
  // right shell's count.
  size_t shell = 0;
  int left_in_shell = shells.empty() ? 0 : shells[0];
  for (int i = 0; i < nfaces && i < nrefs; ++i) {
    while (left_in_shell == 0 && shell + 1 < shells.size()) left_in_shell = shells[++shell];
    --left_in_shell;
    const int face = references[static_cast<size_t>(i)];
    Catia4_entity_info info{};
    if (entity_info(model, face, info) != 0) {
      log_error("Error: Volume %d face %d processing failed \n", volume, face);
      // The solid's own slot is still empty at this point, so clearing starts behind it.
      withdraw_slots(block, start + 1, next, gco_ids);
      block.num_ents = start;
      return -19;
    }
    if (info.type != 6) {
      log_error("Error: volume %d face %d is not face\n", volume, face);
      withdraw_slots(block, start + 1, next, gco_ids);
      block.num_ents = start;
      return -20;
    }
    last_layer = info.layer;
    // Marks where this face's slots begin, both for undoing them and for finding the face records
    // among them.
    const int before = next;
    const int rc = RD_face_CATIA(model, face, info.size, info.layer, start, gco_ids, block, next, mprops);
    if (rc != 0) {
      log_error("Error: whilst reading face %d for volume %d\n", face, volume);
      if (!sw.face_failure) {
        withdraw_slots(block, start + 1, next, gco_ids);
        block.num_ents = start;
        // Moves the reader's result clear of the volume's own codes: both 3 and -3 become -103.
        return face_failure(rc);
      }
      failed = true;
      gco_ids[static_cast<size_t>(face)] = -1;
      // The count must shrink with the face list, or the later shells would start at the wrong
      // face. Without a shell record the count is simply set after the loop.
      if (shell_record && shells[shell] > 0) --shells[shell];
      withdraw_slots(block, before, next, gco_ids);
      next = before;
      block.num_ents = next;
      continue;
    }
    const int gid = gco_ids[static_cast<size_t>(face)];
    if (gid <= 0) continue;
    int colour;
    if (colour_record) {
      if (r.face_colours) {
        // The colour list is offset by one, face i having entry i + 1; an entry of 0 falls back to
        // the volume's colour.
        const int index = colours[static_cast<size_t>(i) + 1];
        colour = index != 0 ? index : volume_colour;
        // A volume colour of 127 overrides even a face's own entry with the default.
        if (volume_colour == 127) colour = default_colour;
      } else {
        colour = info.colour;
      }
    } else {
      colour = volume_colour > 0 ? volume_colour : info.colour;
    }
    if (debug4()) log_debug("DEBUG: Face %d has colour %d ", face, colour);
    get_cat_colour(model, colour);
    if (debug4()) log_continue(" %d\n", colour);
    // One element may leave several face records, so the slots it filled are searched rather than
    // taking the mapped one alone.
    for (int s = before; s < next; ++s) {
      if (slot_type(block, s) != GCO_FACE) continue;
      FACE* f = static_cast<FACE*>(block.gco_data[s].entity);
      // With VX_ORIGINAL_SOLID set no shell record is read, and the sense given by the face reader
      // stays.
      if (!sw.original || shell_record) f->dirn = orientation[static_cast<size_t>(i)] == 1 ? 1 : -1;
      add_colour_attribute(block.gco_data, s, 100, colour);
      if (r.face_colours && f->surfid > 0) set_colour_attribute(block.gco_data, f->surfid, 100, colour);
    }
    faces.push_back(gid);
  }
  if (debug4()) log_debug("Debug: in RD_volume_CATIA() after loop thro faces\n");
  const int n = static_cast<int>(faces.size());
  if (!shell_record) shells.assign(1, n);

  // Withdrawal: nothing of the volume stays.
  auto withdraw = [&] {
    log_debug("DEBUG: VX_ALLOW_CATIA_SOLIDE_FAILURE set\n");
    // The order is fixed: withdrawing sets he_id to -1, after which the elements could no longer
    // be found from their slots.
    reset_entity_map(block.gco_data, start, next, gco_ids);
    withdraw_slots(block, start, next, gco_ids);
    block.num_ents = start;
    return -1;
  };

  int result = 0;
  // The strict sort wants two uses of every curve, which a volume with a dropped face would be
  // expected to fail, so it is not tried then.
  const bool whole = (sw.check || sw.original) && !failed;
  bool whole_done = false;
  if (whole) {
    if (sort_volume_topology(n, faces.data(), block, next, gco_ids) != 0) {
      // After a failed strict sort the faces are treated as one skin, where a curve used once is
      // an open boundary.
      shells.assign(1, n);
      if (sw.solide_failure) return withdraw();
      result = 1;
    } else {
      int count = 0;
      std::vector<int> split;
      if (split_volume_shells(n, faces.data(), block, next, count, split) != 0) {
        if (sw.solide_failure) return withdraw();
        result = 2;
      } else {
        // The shells found from shared edges replace the recorded ones, and the skin sort is then
        // not needed.
        shells = split;
        whole_done = true;
      }
    }
  }
  if (!sw.original && !whole_done) {
    // Offset of the shell in the face list; it holds because the faces were added in shell order.
    // A failing shell does not stop the others from being sorted.
    int first = 0;
    for (int count : shells) {
      if (util_skin_sort(count, faces.data() + first, block, next, &gco_ids) != 0) {
        if (sw.solide_failure) return withdraw();
        result = 2;
      }
      first += count;
    }
  }
  // Runs after the sort because it counts shared edges by the two faces an edge holds.
  if (result == 0 && !failed) {
    check_closed_faces(n, faces.data(), block, next);
    if (debug4()) log_debug("Debug: in RD_volume_CATIA() after util_vol_sort() \n");
  }

  // A shell can have lost its last face to read failures, and it must not enter the solid with a
  // count of 0.
  std::vector<int> kept_shells;
  for (int c : shells)
    if (c > 0) kept_shells.push_back(c);
  HEntity_definition& s = block.gco_data[start];
  s.entity = create_bsolid(CREATE_BSOLID_FULL, 0, static_cast<int>(kept_shells.size()), kept_shells.data(),
                           faces.data());
  if (debug4()) log_debug("Debug: in RD_volume_CATIA() after create_bsolid() \n");
  s.header = create_entity_header(600, result != 0 || failed ? GCO_OPENSOL : GCO_BREPSOL, last_layer, 'm', 'y', 'y',
                                  'n');
  // One of the two may exist without the other, so each is freed by itself before the face slots
  // are cleared.
  if (!s.entity || !s.header) {
    log_error("Error: whilst processing volume %d, error %d\n", volume, 1998);
    if (s.entity) free_brep(reinterpret_cast<BREPSOL**>(&s.entity));
    if (s.header) free_entity_header(&s.header);
    withdraw_slots(block, start + 1, next, gco_ids);
    block.num_ents = start;
    return -1;
  }
  // The element is mapped to the solid only now that both record and header exist.
  gco_ids[static_cast<size_t>(volume)] = start;
  s.he_id = volume;
  s.tg_id = 0;

  if (result == 0 && !failed) {
    Catia4_entity_info again{};
    entity_info(model, volume, again);
    bool checked = false;
    if (again.size > 0) {
      // Sizes count doubles, hence the factor of 8 for the byte length below. A type 7 element is
      // read with one more value per face.
      int size = again.size + (again.type == 7 ? n : 0);
      std::vector<double> data(static_cast<size_t>(size));
      int status = 0;
      dr_cat_data(model, volume, size, data.data(), status);
      if (status == 0) {
        checked = true;
        // A mismatch with the record is only warned about; the volume stays closed and the
        // geometric check still follows.
        const int rc = check_face_orientations(block, next, start, reinterpret_cast<const unsigned char*>(data.data()),
                                               size * 8);
        if (rc == -2) log_warning("Warning: VOLUME domain face count\n");
        else if (rc == -1) log_warning("Warning: VOLUME domain count\n");
        else if (rc > 0) log_warning("Warning: VOLUME face normal direction gco id %d\n", rc);
      }
    }
    // Comes after the record check, so that the geometry has the last word on the first shell's
    // senses.
    if (check_volume_orientation(block, next, start) != 0) {
      s.header->entity_type = GCO_OPENSOL;
      if (sw.solide_failure) return withdraw();
      // 3 when the volume's data could be read, 4 when it could not.
      result = checked ? 3 : 4;
    }
  }
  // Overrides the sort results. Although negative, it leaves the volume in the block, and ngco
  // moves on below.
  if (failed) result = -2;

  if (text_ok && !text.empty()) add_tag_attribute(block.gco_data, start, text.c_str());
  int colour = volume_colour;
  get_cat_colour(model, colour);
  add_colour_attribute(block.gco_data, start, 100, colour);
  for (int f : faces) {
    add_colour_attribute(block.gco_data, f, 100, colour);
    if (opacity == 100) set_colour_attributes(block.gco_data, f, 100, 100, 6);
    if (run_settings.surf_check) check_face_facets(model, block, next, f);
  }
  if (sw.eval) {
    // The entity count must cover the new slots before the validity check looks at the block.
    if (block.num_ents < next) block.num_ents = next;
    check_brep_validity(&block, start);
  }
  if (debug4()) log_debug("Debug: in RD_volume_CATIA() after util_vol_io() \n");
  // The caller's count moves only here, so the earlier returns leave it where it was.
  ngco = next;
  block.num_ents = next;
  item_start = next;
  return result;
}

// Reads the volume's faces as items of their own, with no volume record over them. A face that
// fails to read is passed over, while an element that has no information or is not a face ends the
// walk; faces read before that stay.
int RD_volume_faces_CATIA(int model, int volume, std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco) {
  if (debug4()) log_debug("Debug: in RD_volume_faces_CATIA()\n");
  item_start = ngco;
  std::vector<int> references;
  const int walk = element_face_references(model, volume, references);
  if (walk != 0) {
    log_error("Error: whilst processing volume faces %d, error %d\n", volume, walk);
    return -1;
  }
  for (int face : references) {
    // Anything but -1 means the face has been read already, for instance through an earlier
    // reference to it, so it is not read twice.
    if (gco_ids[static_cast<size_t>(face)] != -1) continue;
    Catia4_entity_info info{};
    if (entity_info(model, face, info) != 0) {
      log_error("Error: Volume %d face %d processing failed \n", volume, face);
      return -19;
    }
    if (info.type != 6) {
      log_error("Error: volume %d face %d is not face\n", volume, face);
      return -20;
    }
    const int rc = read_single_face(model, face, info.size, info.layer, gco_ids, block, ngco);
    if (rc < 0) {
      log_error("Error: whilst reading face %d of volume %d\n", face, volume);
      continue;
    }
    // The map gives the slot the single face was stored under, which is where its text and colour
    // belong.
    const int solid = gco_ids[static_cast<size_t>(face)];
    bool ok = false;
    const std::string text = trimmed_element_text(model, face, &ok);
    if (solid > 0) {
      if (ok && !text.empty()) add_tag_attribute(block.gco_data, solid, text.c_str());
      int colour = info.colour;
      get_cat_colour(model, colour);
      add_colour_attribute(block.gco_data, solid, 100, colour);
    }
  }
  item_start = ngco;
  block.num_ents = ngco;
  return 0;
}
