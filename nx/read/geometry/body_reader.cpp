// Kernel bodies, regions and shells read into GCO B-rep solids.
#include "nx/read/geometry/body_reader.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/splits/pole_splits.h"
#include "geometry/brep/topology/face_loops.h"
#include "geometry/brep/topology/read_leg_marks.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "model_repair/read_brep_tidy.h"
#include "nx/read/geometry/body_attributes.h"
#include "nx/read/geometry/body_faces.h"
#include "nx/read/geometry/body_facets.h"
#include "nx/read/geometry/kernel_constituents.h"
#include "nx/read/geometry/wire_bodies.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_attribute_output.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

bool tracing() { return run_settings.nx_reader.read_diags != 0; }
double unit() { return run_settings.scale; }

// The identifier of the entity: true with it, false when it has none.
bool identifier(int tag, int* id) {
  int ifail = 0;
  *id = tag;
  OUIDEN(&tag, id, &ifail);
  // Without an identifier the tag stands in for it, so messages built with identifier_of still
  // name the entity.
  if (ifail != 0) *id = tag;
  return ifail == 0;
}
int identifier_of(int tag) {
  int id = 0;
  identifier(tag, &id);
  return id;
}


template <typename T>
T* record_of(GCO_block_struct* block, int id, int type) {
  // The index, the filled slot and the entity type are all tested before the cast, so a caller
  // gets null instead of a record of another kind. Index 0 passes the range test; callers for
  // which 0 means none must test for it themselves.
  if (id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity || slot.header->entity_type != type) return nullptr;
  return static_cast<T*>(slot.entity);
}

bool solid_mask() { return entity_passes_masks(MASK_SOLID, -1); }
bool face_mask() { return entity_passes_masks(MASK_FACE, -1); }

// The label attribute of the body: its first integer, or 0.
int body_label(int body) {
  // The label is reached in steps: name to attribute definition, definition to the body's
  // attribute, attribute to its lists, first entry of the integer list. A missing definition or
  // attribute gives 0 silently, a kernel error gives 0 with a message, so 0 cannot be told from a
  // stored label of 0.
  const int length = static_cast<int>(std::strlen(VX_BODY_LABEL));
  int definition = 0, code = 0;
  ENDFNM(&length, VX_BODY_LABEL, &definition, &code);
  if (code != 0) {
    log_error("Error %d reading attribute type for %s\n", code, VX_BODY_LABEL);
    return 0;
  }
  if (definition <= 0) return 0;
  int attribute = 0;
  IDATEN(&body, &definition, &attribute, &code);
  if (code != 0) {
    log_error("Error %d reading %s attribute for body %d\n", code, VX_BODY_LABEL, body);
    return 0;
  }
  if (attribute <= 0) return 0;
  int integers = 0, reals = 0, characters = 0;
  OUTATT(&attribute, &integers, &reals, &characters, &code);
  if (code != 0) {
    log_error("Error %d outputting %s attribute for body %d\n", code, VX_BODY_LABEL, body);
    return 0;
  }
  int label = 0;
  const int first = 1, one = 1;
  GTINLI(&integers, &first, &one, &label, &code);
  if (code != 0) {
    log_error("Error %d extracting %s attribute for body %d\n", code, VX_BODY_LABEL, body);
    return 0;
  }
  return label;
}

// The mass property accuracy of VX_UG_MASS_PROP_ACC, 0.99 when unset or
// outside [0, 1].
double mass_accuracy() {
  const char* text = std::getenv("VX_UG_MASS_PROP_ACC");
  double a = 0.99;
  if (text && *text) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // Text that does not start with a number leaves end at text and keeps 0.99. "0.9" is taken,
    // "1.5" falls outside the range and is not.
    if (end != text && v >= 0 && v <= 1) a = v;
  }
  return a;
}

// Mass properties in the kernel's own units. rd_shells_to_brep applies the run's scale when it
// stores them, so they must not be scaled before.
struct Mass {
  bool known = false;
  double volume = 0, area = 0, centre[3] = {0, 0, 0};
};

// The topology is a region for a solid body and the whole body for a sheet. On a kernel error the
// code is returned and the Mass is left as it was.
int evaluate_mass(int topol, Mass* mass, bool sheet) {
  const double accuracy = mass_accuracy();
  log_info("INFO : Using Accuracy of %f for Mass Props calculation\n", accuracy);
  Kernel_mass_options options;
  options.version = KERNEL_MASS_OPTIONS_VERSION;
  options.mass = KERNEL_MASS_WITH_CENTRE;
  options.periphery = KERNEL_MASS_PERIPHERY_YES;
  options.together = KERNEL_MASS_TOGETHER;
  options.bounded = false;
  options.bound = 0.0;
  options.warnings = KERNEL_MASS_REPORT_NONE;
  options.errors = KERNEL_MASS_REPORT_NONE;
  double amount = 0, m = 0, centre[3] = {0, 0, 0}, inertia[9], periphery = 0;
  const int code = PK_TOPOL_eval_mass_props(1, &topol, accuracy, &options, &amount, &m, centre, inertia, &periphery);
  if (code != 0) return code;
  mass->known = true;
  // For a sheet the kernel's amount is its area, so it goes to area and the volume is 0. For a
  // solid the amount is the volume and the periphery is the area.
  mass->volume = sheet ? 0.0 : amount;
  mass->area = sheet ? amount : periphery;
  for (int k = 0; k < 3; ++k) mass->centre[k] = centre[k];
  return 0;
}

// The failed solid of a region read, from slot `from`: invalidated.
void invalidate_failed_solid(GCO_block_struct* block, int from, int to, int body) {
  for (int i = from; i < to && i < block->num_ents; ++i) {
    const HEntity_definition& slot = block->gco_data[i];
    // Solids made by rd_shells_to_brep carry the body tag as he_id, which is how the failed one is
    // found. The search ends at the first match, and the caller takes `to` before it reads the
    // faces again, so their new solids lie outside the range.
    if (!slot.header || !slot.entity || slot.he_id != body) continue;
    if (slot.header->entity_type != GCO_BREPSOL && slot.header->entity_type != GCO_OPENSOL) continue;
    if (invalidate_brep_solid(block, i) == 0) log_debug("INFO : invalidated gco brep %d (tag %d)\n", i, body);
    return;
  }
}

// Sets the solid of every face of the record and of the entities of its
// loops, and the usage of their geometry.
void finish_solid_links(GCO_block_struct* block, int h, bool prepsol) {
  // Run this once the solid's face list is final, since the faces are taken from the record and
  // not from the lists kept while reading. Ids whose slot no longer holds a FACE are passed over.
  BREPSOL* solid = static_cast<BREPSOL*>(block->gco_data[h].entity);
  const int n = sum_counts(solid->nfaces, solid->nshells);
  for (int k = 0; k < n; ++k) {
    const int fid = solid->faceid[k];
    FACE* face = record_of<FACE>(block, fid, GCO_FACE);
    if (!face) continue;
    face->solid = h;
    if (block->gco_data[fid].he_id >= 0) {
      const int uses = sum_counts(face->nedges, face->ndom);
      for (int u = 0; u < uses; ++u) {
        const int e = face->edgeptr[u];
        // The sign of a loop entry tells its kind: 57 is the edge in slot 57, -57 a lone vertex in
        // slot 57, and 0 is neither. With prepsol the entries below 1 are cleared to 0 and their
        // vertices get no solid here.
        if (e >= 1) {
          EDGE* edge = record_of<EDGE>(block, e, GCO_EDGE);
          if (!edge) continue;
          for (int end = 0; end < 2; ++end)
            if (VERTEX* v = record_of<VERTEX>(block, edge->vertid[end], GCO_VERTEX)) v->solid = h;
          if (edge->curvid > 0 && edge->curvid < block->num_ents && block->gco_data[edge->curvid].header)
            block->gco_data[edge->curvid].header->usage = 'g';
        } else if (prepsol) {
          face->edgeptr[u] = 0;
        } else if (e < 0) {
          if (VERTEX* v = record_of<VERTEX>(block, -e, GCO_VERTEX)) v->solid = h;
        }
      }
    }
    if (face->surfid > 0 && face->surfid < block->num_ents && block->gco_data[face->surfid].header)
      block->gco_data[face->surfid].header->usage = 'g';
  }
}

// Marks the solid an OPENSOL (record and header).
void make_open(GCO_block_struct* block, int h) {
  // An open solid uses the same BREPSOL record as a closed one, so only the flag and the header
  // type change. Both are set together to keep record and header in agreement.
  BREPSOL* solid = static_cast<BREPSOL*>(block->gco_data[h].entity);
  solid->complet = 1;
  block->gco_data[h].header->entity_type = GCO_OPENSOL;
}

// Removes a failed face from the solid and the working lists.
// A face the body loses: the read ends with errors, whatever the solid
// keeps of the body.
void mark_face_lost() {
  set_read_error_flag();
  run_status = 1;
}

void remove_failed_face(GCO_block_struct* block, int h, std::vector<int>& faces, std::vector<int>& kinds,
                        std::size_t k, bool quiet_success) {
  // The face leaves both working lists even when its deletion fails, otherwise the caller's loop
  // would meet it again for ever. Face k + 1 moves to k, so the caller must not advance k, and any
  // further list parallel to faces must drop entry k too.
  const int fid = faces[k];
  if (delete_face_from_solid(block, fid) != 0) {
    if (quiet_success) log_error("Error - removing failed face (%d) from brep\n", fid);
    else log_error("Error - removing failed face (%d) from brep %d\n", fid, h);
  } else if (!quiet_success) {
    log_error("INFO : removing failed face (%d) from brep %d\n", fid, h);
  }
  make_open(block, h);
  faces.erase(faces.begin() + static_cast<long>(k));
  kinds.erase(kinds.begin() + static_cast<long>(k));
}

int loop_count(GCO_block_struct* block, int fid) {
  // A slot that is not a face counts 0 loops, which makes the caller pass over it.
  const FACE* face = record_of<FACE>(block, fid, GCO_FACE);
  return face ? face->ndom : 0;
}

}  // namespace

// Only reports: the body is read afterwards even when faults are found, but the run ends with an
// error status. CHCKEN returns three parallel kernel lists, one entry per fault, holding the
// state, the entity concerned and the position.
void check_ps_body(int body) {
  int tokens = 0, entities = 0, positions = 0, count = 0, ifail = 0;
  const int n_options = 0;
  CHCKEN(&body, &n_options, nullptr, &tokens, &entities, &positions, &count, &ifail);
  if (ifail != 0) {
    log_error("Error %d in attempt to check validity of the body\n", ifail);
    set_read_error_flag();
    run_status = 1;
    return;
  }
  if (count <= 0) {
    log_info("Body check : body to be read is valid\n");
    return;
  }
  set_read_error_flag();
  run_status = 1;
  log_error("Error - body to be read is invalid\n");
  log_error("Error report follows ------------------------------\n");
  std::vector<int> states(static_cast<std::size_t>(count)), tags(static_cast<std::size_t>(count));
  std::vector<int> points(static_cast<std::size_t>(count));
  // Positions in kernel lists count from 1, while the vectors they are copied to count from 0.
  const int first = 1;
  int code = 0;
  GTINLI(&tokens, &first, &count, states.data(), &code);
  // A list that cannot be copied is replaced by zeros, so the report still has one entry per
  // fault. A state of 0 then reaches the default case, and a tag of 0 is not printed there.
  if (code != 0) states.assign(states.size(), 0);
  GTTGLI(&entities, &first, &count, tags.data(), &code);
  if (code != 0) tags.assign(tags.size(), 0);
  GTTGLI(&positions, &first, &count, points.data(), &code);
  if (code != 0) points.assign(points.size(), 0);
  // A position entry is itself the tag of a list of three reals. When it cannot be read the
  // coordinates are simply left out; otherwise they are printed in part units.
  auto position = [&](int k) {
    double xyz[3];
    const int three = 3;
    int c = 0;
    GTRLLI(&points[static_cast<std::size_t>(k)], &first, &three, xyz, &c);
    if (c == 0) log_error(" in region of X %f Y %f Z %f\n", xyz[0] * unit(), xyz[1] * unit(), xyz[2] * unit());
  };
  // The two formats must match their arguments: with_id takes the tag and the identifier,
  // without_id the tag alone. With `continued` the text goes on in the current log line, otherwise
  // it starts a new message.
  auto entity_text = [](int tag, const char* with_id, const char* without_id, bool continued) {
    int id = 0;
    const bool has = identifier(tag, &id);
    if (continued) {
      if (has) log_continue(with_id, tag, id);
      else log_continue(without_id, tag);
    } else {
      if (has) log_error(with_id, tag, id);
      else log_error(without_id, tag);
    }
  };
  // For the face to face states the entity is a list holding the two faces. When the list is
  // readable but has fewer than two entries, KERNEL_LIST_POSITION is reported as the code.
  auto face_pair = [&](int k, const char* failure) {
    const int entity = tags[static_cast<std::size_t>(k)];
    int faces[2] = {0, 0};
    int c = 0;
    const int two = 2;
    int length = 0;
    COLIST(&entity, &length, &c);
    if (c == 0 && length >= 2) GTTGLI(&entity, &first, &two, faces, &c);
    if (c != 0 || length < 2) {
      log_error(failure, c != 0 ? c : KERNEL_LIST_POSITION, length);
      return;
    }
    log_error("%s", "");
    for (const int f : faces) entity_text(f, "   face tag %d id %d", "   face tag %d", true);
    log_continue("\n");
  };
  for (int k = 0; k < count; ++k) {
    const int state = states[static_cast<std::size_t>(k)];
    const int tag = tags[static_cast<std::size_t>(k)];
    switch (state) {
      case 13801: log_error("Body is inside out\n"); break;
      case 13804:
      case 13805:
        log_error("Error - geometry self intersects\n");
        position(k);
        break;
      case 13806:
        log_error("Error - degenerate geometry\n");
        position(k);
        break;
      case 13816:
        log_error("Error - face - face inconsistency\n");
        position(k);
        face_pair(k, " but cannot get face tags %d %d\n");
        break;
      case 13818:
        log_error("Vertex not on curve");
        entity_text(tag, "for edge tag %d id %d\n", "for edge tag %d\n", true);
        break;
      case 13822:
        log_error("Vertex not on surface");
        entity_text(tag, "for face tag %d id %d\n", "for face tag %d\n", false);
        break;
      case 13823:
        log_error("Edge not on surface");
        entity_text(tag, "for face tag %d id %d\n", "for face tag %d\n", true);
        break;
      case 13829:
        log_error("Error - face - face check\n");
        face_pair(k, " cannot get face tags %d %d\n");
        break;
      default:
        log_error("CHCKEN error %d", state);
        if (tag > 0) entity_text(tag, " tag %d id %d\n", " tag %d\n", true);
        else log_continue(" \n");
        break;
    }
  }
  log_error("Error report ends ---------------------------------\n");
}

// Reads one face into an open solid of its own, and serves as the fallback for faces that could
// not become part of their body's solid. On failure everything added since slot s is given back,
// so the caller can go on with the next face.
int rd_single_face(int face, GCO_block_struct* block, int* used) {
  const int s = *used;
  block->num_ents = *used;
  const int id = identifier_of(face);
  int fid = 0, kind = 0;
  auto fail = [&]() {
    // Some helpers count slots in *used and others in block->num_ents. The larger of the two is
    // taken first, so that slots added through either counter are released.
    block->num_ents = std::max(block->num_ents, *used);
    *used = block->num_ents;
    release_read_slots(block, s, used);
    return -1;
  };
  if (rd_face(face, block, used, s, &fid, &kind) != 0) {
    log_error("Error in creating single face - face_id %d (tag %d)\n", id, face);
    return fail();
  }
  // The split works on the block's own count, so num_ents is brought up to date before it and
  // copied back after it. It must come before the face definition is completed.
  if (kind == KERNEL_SURFACE_SPHERE) {
    block->num_ents = *used;
    if (split_degenerate_edges(block, fid) != 0) return fail();
    *used = block->num_ents;
  }
  if (complete_face_definition(block, used, fid, kind) != 0) {
    log_error("Error in processing single face edges - face id %d\n", id);
    return fail();
  }
  block->num_ents = *used;
  // Handling the vertex loops can turn the face into several. The new ones come back in new_faces
  // and join the first face in the same solid: one face with two new ones gives a solid of three.
  int lowest = *used, next_free = *used, n = 0;
  std::vector<int> new_faces;
  if (process_face_vertex_loops(block, fid, &lowest, &next_free, &n, new_faces) < 0) {
    log_error("Error in processing single face - face id %d\n", id);
    return fail();
  }
  *used = std::max(next_free, block->num_ents);
  block->num_ents = *used;
  // The face list is sized from what the split gave back.
  std::vector<int> ids;
  ids.push_back(fid);
  ids.insert(ids.end(), new_faces.begin(), new_faces.end());
  const int nfaces = static_cast<int>(ids.size());
  BREPSOL* record = create_bsolid(CREATE_BSOLID_FULL, 1, 1, &nfaces, ids.data());
  // Until it is put into the slot the record belongs to this method, so each failure from here on
  // frees it. The slot reference is taken only after room has been made, so none is held across a
  // growth of the slots.
  if (!record || ensure_read_room(block, *used + 1) != 0) {
    if (record) free_brep(&record);
    return fail();
  }
  const int h = *used;
  HEntity_definition& slot = block->gco_data[h];
  slot.header = create_entity_header(600, GCO_OPENSOL, 1, 'm', 'y', 'y', 'n');
  if (!slot.header) {
    free_brep(&record);
    return fail();
  }
  // The he_id here is the identifier of the face, not the body tag, so a search for the body's
  // solid by tag is not meant to find this one.
  slot.he_id = id;
  slot.tg_id = -1;
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.entity = record;
  // The slot is counted only now that all its members are set.
  ++*used;
  block->num_ents = *used;
  finish_solid_links(block, h, true);
  return 0;
}

int RD_shell(int shell, GCO_block_struct* block, int* used, std::vector<int>& face_ids, std::vector<int>& kinds) {
  // f stays at the first slot of the shell for each face read, while `remembered` below marks the
  // start of one face. A failed face therefore gives back its own slots and leaves those of the
  // faces before it.
  const int f = *used;
  const int id = identifier_of(shell);
  if (tracing()) log_read("   RD_shell id %d\n", id);
  std::vector<int> faces;
  int count_code = 0;
  const int code = ps_constituents(shell, KERNEL_CLASS_FACE, faces, &count_code);
  if (count_code != 0) return log_error("Error %d in identifying face list for shell id %d\n", count_code, id), -1;
  if (code != 0) return log_error("Error %d in identifying faces for shell id %d\n", code, id), -1;
  int result = 0;
  std::vector<int> again;
  for (const int face : faces) {
    const int remembered = *used;
    int fid = 0, kind = 0;
    if (rd_face(face, block, used, f, &fid, &kind) != 0) {
      block->num_ents = std::max(block->num_ents, *used);
      *used = block->num_ents;
      release_read_slots(block, remembered, used);
      // The result drops by one for each failed face, so two failures give -2, even when the
      // second attempt below succeeds.
      result += -1;
      again.push_back(face);
      continue;
    }
    face_ids.push_back(fid);
    kinds.push_back(kind);
    if (kind == KERNEL_SURFACE_SPHERE) {
      block->num_ents = *used;
      realign_sphere_face(block, fid);
      *used = block->num_ents;
    }
  }
  // Failed faces are tried again after all others, each as an open solid of its own. They never
  // enter face_ids, so the caller counts fewer faces than the shell lists and stores the solid as
  // open. Only a face that fails twice marks the run as failed.
  for (const int face : again)
    if (rd_single_face(face, block, used) != 0) mark_face_lost();
  return result;
}

int RD_shell_faces(int shell, GCO_block_struct* block, int* used) {
  const int id = identifier_of(shell);
  if (tracing()) log_read("   RD_shell_faces id %d\n", id);
  std::vector<int> faces;
  int count_code = 0;
  const int code = ps_constituents(shell, KERNEL_CLASS_FACE, faces, &count_code);
  if (count_code != 0) return log_error("Error %d in identifying face list for shell id %d\n", count_code, id), -1;
  if (code != 0) return log_error("Error %d in identifying faces for shell id %d\n", code, id), -1;
  // One readable face is enough for 0. An empty shell, or one where each face fails, leaves -1.
  int result = -1;
  for (const int face : faces) {
    int surface = 0, sense = 0, ifail = 0;
    IDSOFF(&face, &surface, &sense, &ifail);
    // A face without a surface has nothing to read and counts as done, not as a failure. Any other
    // code is left for rd_single_face to meet.
    if (ifail == KERNEL_NO_GEOMETRY) {
      if (tracing()) {
        log_read("      rd_face id %d (tag %d)\n", identifier_of(face), face);
        log_read("      face id %d (tag %d) has no geometry - rubber face\n \n", identifier_of(face), face);
      }
      result = 0;
      continue;
    }
    if (rd_single_face(face, block, used) == 0) {
      result = 0;
    } else {
      set_read_error_flag();
      run_status = 1;
    }
  }
  return result;
}

int rd_shells_to_brep(int body, const std::vector<int>& shells, int body_kind, GCO_block_struct* block, int* used,
                      double area, double volume, const double centre[3]) {
  const int s = *used;
  block->num_ents = *used;
  // The face count of each shell is asked before anything is read, to compare with what the
  // reading yields. Only the count is needed, so the kernel list is deleted at once.
  std::vector<int> listed;
  for (const int shell : shells) {
    const int id = identifier_of(shell);
    int list = 0, count = 0, ifail = 0;
    const int face_class = KERNEL_CLASS_FACE;
    IDCOEN(&shell, &face_class, &list, &count, &ifail);
    if (ifail != 0) return log_error("Error %d in identifying face list for shell %d\n", ifail, id), -1;
    int dead = 0;
    DELENT(&list, &dead);
    listed.push_back(count);
  }
  int type = body_kind == KERNEL_BODY_SOLID ? GCO_BREPSOL : GCO_OPENSOL;
  std::vector<int> faces, kinds, per_shell;
  for (std::size_t k = 0; k < shells.size(); ++k) {
    const std::size_t before = faces.size();
    RD_shell(shells[k], block, used, faces, kinds);
    // The growth of faces is what this shell contributed. With 12 faces listed and 11 read,
    // per_shell gets 11 and the whole solid becomes open, even if the other shells are complete.
    const int read = static_cast<int>(faces.size() - before);
    per_shell.push_back(read);
    if (read < listed[k]) type = GCO_OPENSOL;
  }
  block->num_ents = *used;
  const int nshells = static_cast<int>(shells.size());
  // The faces of all shells lie in one flat list that per_shell divides: counts of 6 and 4 give
  // the first six ids to the first shell and the next four to the second.
  BREPSOL* record = create_bsolid(CREATE_BSOLID_FULL, type == GCO_BREPSOL ? 0 : 1, nshells, per_shell.data(),
                                  faces.data());
  if (!record) return -1;
  if (ensure_read_room(block, *used + 1) != 0) {
    free_brep(&record);
    return -1;
  }
  const int h = *used;
  HEntity_definition& slot = block->gco_data[h];
  slot.header = create_entity_header(600, type, 1, 'm', 'y', 'y', 'n');
  if (!slot.header) {
    free_brep(&record);
    return -1;
  }
  // The body tag is stored as it is, because invalidate_failed_solid looks the solid up by it.
  slot.he_id = body;
  slot.tg_id = -1;
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.entity = record;
  ++*used;
  block->num_ents = *used;
  if (run_settings.mprops) {
    const double f = unit();
    // Volume scales with the cube of the length unit, area with its square and the centre
    // linearly. At a scale of 1000, a volume of 0.002 becomes 2000000 and an area of 0.1 becomes
    // 100000.
    const double values[5] = {volume * f * f * f, area * f * f, centre[0] * f, centre[1] * f, centre[2] * f};
    // One MPROPS item per solid: later values replace it.
    set_mprops_attribute(block->gco_data, h, values, 5);
  }
  if (run_settings.density) {
    double density = 0;
    if (get_ps_density(body, &density) == 0) add_real_attribute_value(block, h, 80002, "DENSITY", density);
  }
  // The faces learn their solid before any are split or deleted below. finish_solid_links sets it
  // again at the end for the faces the solid then holds.
  for (const int fid : faces)
    if (FACE* face = record_of<FACE>(block, fid, GCO_FACE)) face->solid = h;
  const bool prepsol = run_settings.nx_reader.prepsol != 0;
  int result = 0;
  // The faces the degenerate-edge split failed on.
  std::vector<char> failed(faces.size(), 0);
  // Cones and spheres are the surfaces whose faces can have an edge shrunk to a point, so only
  // these go through the split of degenerate edges.
  auto is_pointed = [](int kind) { return kind == KERNEL_SURFACE_CONE || kind == KERNEL_SURFACE_SPHERE; };
  if (prepsol) {
    for (std::size_t k = 0; k < faces.size(); ++k) {
      if (!is_pointed(kinds[k])) continue;
      block->num_ents = *used;
      const int r = split_degenerate_edges(block, faces[k]);
      *used = block->num_ents;
      if (r != 0) {
        failed[k] = 1;
        break;
      }
    }
    std::size_t k = 0;
    // k advances only past a face that worked. If faces are 20, 31, 42 and 31 fails at k = 1, the
    // list becomes 20, 42 and the next pass finds 42 at k = 1.
    while (k < faces.size()) {
      if (tracing()) log_read("Process edges for face %d id %d\n", static_cast<int>(k), faces[k]);
      // A face whose split failed is removed without trying to complete it.
      const bool bad = failed[k] || complete_face_definition(block, used, faces[k], kinds[k]) != 0;
      block->num_ents = *used;
      if (bad) {
        remove_failed_face(block, h, faces, kinds, k, false);
        // remove_failed_face shortens faces and kinds only, so the marks are shortened here to
        // keep the three lists in step.
        failed.erase(failed.begin() + static_cast<long>(k));
        continue;
      }
      // A torus is trimmed again only after its edges are complete.
      if (kinds[k] == KERNEL_SURFACE_TORUS) retrim_torus_face(block, used, faces[k], kinds[k]);
      ++k;
    }
    block->num_ents = *used;
    result = finish_read_brep(block, h, s, used);
    block->num_ents = *used;
  } else {
    std::size_t k = 0;
    while (k < faces.size()) {
      // Without prepsol only faces with more than one loop need work; the others stay as rd_face
      // left them. Splitting and completing are done face by face here, and finish_read_brep is
      // not run, so result stays 0.
      if (loop_count(block, faces[k]) <= 1) {
        ++k;
        continue;
      }
      bool bad = false;
      if (is_pointed(kinds[k])) {
        block->num_ents = *used;
        bad = split_degenerate_edges(block, faces[k]) != 0;
        *used = block->num_ents;
      }
      if (!bad) bad = complete_face_definition(block, used, faces[k], kinds[k]) != 0;
      block->num_ents = *used;
      if (bad) {
        remove_failed_face(block, h, faces, kinds, k, true);
        continue;
      }
      if (kinds[k] == KERNEL_SURFACE_TORUS) retrim_torus_face(block, used, faces[k], kinds[k]);
      ++k;
    }
  }
  // Comes after the removals and splits, so the links are set for the faces the solid has kept.
  finish_solid_links(block, h, prepsol);
  if (result == 0) {
    // The type is read back from the header because removing a face may have turned the solid into
    // an open one since `type` was chosen.
    const bool open = block->gco_data[h].header->entity_type == GCO_OPENSOL;
    log_read(open ? "INFO : PS body tag %d Stored as GCO object %d type open solid\n"
                  : "INFO : PS body tag %d Stored as GCO object %d type brep solid\n",
             body, h);
  }
  return result;
}

int rd_body_ps(int body, GCO_block_struct* block, int* used, int* merge_result) {
  // Remembers the first slot of this body for the surface check at the end.
  const int entry = *used;
  block->num_ents = *used;
  const int label = body_label(body);
  // The check runs before the merge, so it reports on the body as it came.
  if (run_settings.nx_reader.checksol) check_ps_body(body);
  *merge_result = 1;
  // Merging alters the body in the kernel, so it must be over before regions, shells and faces are
  // asked for. An error here is reported through merge_result and does not stop the read.
  if (run_settings.draft_selection == -1 && run_settings.nx_reader.mergen && !run_settings.ditto) {
    int code = 0;
    MERGEN(&body, &code);
    *merge_result = code;
    if (tracing()) {
      if (code == 0) log_read("Entities merged via MERGEN on tag %d\n", body);
      else if (code == KERNEL_NOTHING_MERGED) log_read("No entities merged via MERGEN on tag %d\n", body);
      else log_error("Error %d in MERGEN call for BODY tag %d\n", code, body);
    }
  }
  int body_id = 0;
  // These messages end without a line break; the body type found below completes the line.
  if (identifier(body, &body_id)) {
    if (label != 0) log_read("INFO : Parasolid body id %d (tag %d) %s = %d ", body_id, body, VX_BODY_LABEL, label);
    else log_read("INFO : Parasolid body id %d (tag %d) ", body_id, body);
  } else {
    if (label != 0) log_read("INFO : Parasolid body tag %d %s = %d ", body, VX_BODY_LABEL, label);
    else log_read("INFO : Parasolid body tag %d ", body);
  }
  int kind = 0, ifail = 0;
  ENBYTY(&body, &kind, &ifail);
  if (ifail != 0) {
    log_error("Error %d in determination of body %d type\n", ifail, body);
    return -1;
  }
  switch (kind) {
    case KERNEL_BODY_SOLID: log_continue("type SOLID body\n"); break;
    case KERNEL_BODY_SHEET: log_continue("type SHEET body\n"); break;
    case KERNEL_BODY_MINIMUM: log_continue("type MINIMUM body\n"); break;
    case KERNEL_BODY_WIRE: log_continue("type WIRE body\n"); break;
    default: log_continue("\n"); break;
  }
  int n_regions = 0;
  int* regions = nullptr;
  int code = PK_BODY_ask_regions(body, &n_regions, &regions);
  if (code != 0) {
    log_error("ERROR %d retrieving regions for body %d\n", code, body);
    return -1;
  }
  // Copied so that the kernel's array can be freed at once; the returns inside the loop then have
  // nothing to release. The shells of each region are handled the same way.
  std::vector<int> region_list(regions, regions + n_regions);
  PK_MEMORY_free(regions);
  const bool solid_body = kind == KERNEL_BODY_SOLID;
  const bool sheet_body = kind == KERNEL_BODY_SHEET;
  int result = 0;
  Mass sheet_mass;
  bool first_region = true;
  for (const int region : region_list) {
    bool is_solid = false;
    code = PK_REGION_is_solid(region, &is_solid);
    if (code != 0) {
      log_error("ERROR %d getting sense for region %d.\n", code, region);
      return -1;
    }
    // The regions of a solid body include the empty space around it and its cavities, and only
    // those filled with material become solids. Other kinds of body skip this test, as their
    // regions hold no material.
    if (solid_body && !is_solid) {
      log_debug("INFO : Body %d Region %d with negative sense ignored\n", body, region);
      continue;
    }
    int n_shells = 0;
    int* shell_array = nullptr;
    code = PK_REGION_ask_shells(region, &n_shells, &shell_array);
    if (code != 0) {
      log_error("ERROR %d asking shells for region %d.\n", code, region);
      return -1;
    }
    std::vector<int> shells(shell_array, shell_array + n_shells);
    PK_MEMORY_free(shell_array);
    // The masks decide how the body is stored: with solids wanted, whole shells become solids;
    // with faces alone, each face becomes an open solid of its own.
    if ((solid_body || sheet_body) && solid_mask()) {
      Mass mass;
      if (run_settings.mprops) {
        if (solid_body) {
          // A solid is evaluated region by region. A sheet is evaluated once as a whole body, and
          // its later regions reuse that result with code 0.
          code = evaluate_mass(region, &mass, false);
        } else if (first_region) {
          code = evaluate_mass(body, &sheet_mass, true);
          mass = sheet_mass;
        } else {
          code = 0;
          mass = sheet_mass;
        }
        if (code != 0) {
          log_error("ERROR %d evaluating mass properties for region %d.\n", code, region);
        } else {
          log_info("INFO : Body tag %d Region %d volume %.10f m**3 surface area %.8f m**2\n", body, region,
                   mass.volume, mass.area);
          log_info("INFO : Body tag %d Region %d centre of gravity(m) x = %.6f y = %.6f z = %.6f\n", body, region,
                   mass.centre[0], mass.centre[1], mass.centre[2]);
        }
      }
      first_region = false;
      if (solid_body) {
        std::vector<int> signs;
        int outer = 0, inner = 0;
        for (const int shell : shells) {
          int sign = 0;
          code = PK_SHELL_find_sign(shell, &sign);
          if (code != 0) {
            log_error("ERROR %d finding sign for shell %d.\n", code, shell);
            return -1;
          }
          if (sign == KERNEL_SHELL_OUTER) {
            log_debug("External Shell %d in region %d \n", shell, region);
            ++outer;
          } else if (sign == KERNEL_SHELL_VOID) {
            log_debug("Void Shell %d in region %d \n", shell, region);
            ++inner;
          } else {
            log_error("Open Shell %d in region %d ignored \n", shell, region);
          }
          // Open shells are recorded too, so that signs[k] belongs to shells[k] in the grouping
          // below.
          signs.push_back(sign);
        }
        // More than one outer shell is only reported; the grouping below still makes one solid for
        // each of them.
        if (outer > 1) {
          log_error("ERROR : inconsistent shells in region %d for body %d\n", region, body);
          log_error("ERROR : %d Outer shells and %d Inner shells \n", outer, inner);
        }
        // Each outer shell takes the void shells that directly follow it. The signs outer, void,
        // void, outer give the groups 0, 1, 2 and 3 alone. The inner loop moves k on, so a void
        // shell used in a group is not visited again.
        for (std::size_t k = 0; k < shells.size(); ++k) {
          if (signs[k] != KERNEL_SHELL_OUTER) continue;
          std::vector<int> group{shells[k]};
          while (k + 1 < shells.size() && signs[k + 1] == KERNEL_SHELL_VOID) group.push_back(shells[++k]);
          log_debug("INFO : Reading %d shell(s) for solid region %d\n", static_cast<int>(group.size()), region);
          // from and to enclose what the failed attempt left behind, so that its solid can be
          // invalidated once the faces have been read one by one. The run keeps its error status
          // even when that succeeds.
          const int from = *used;
          result = rd_shells_to_brep(body, group, kind, block, used, mass.area, mass.volume, mass.centre);
          if (result != 0) {
            log_error("Error in reading region %d for body %d\n", region, body);
            set_read_error_flag();
            run_status = 1;
            if (face_mask()) {
              log_info("Reprocess body and read shell faces independently ...\n");
              const int to = *used;
              for (const int shell : shells)
                if (RD_shell_faces(shell, block, used) == 0) result = 0;
              if (result == 0) invalidate_failed_solid(block, from, to, body);
            }
          }
        }
      } else {
        log_debug("INFO : Reading %d shell(s) for open region %d\n", static_cast<int>(shells.size()), region);
        // A sheet has no outer and void shells to group, so each shell becomes an open solid of
        // its own.
        for (const int shell : shells) {
          const int from = *used;
          result = rd_shells_to_brep(body, {shell}, kind, block, used, mass.area, mass.volume, mass.centre);
          if (result != 0) {
            log_error("Error in reading shell %d region %d for body %d\n", shell, region, body);
            set_read_error_flag();
            run_status = 1;
            if (face_mask()) {
              log_info("Reprocess body and read shell faces independently ...\n");
              const int to = *used;
              if (RD_shell_faces(shell, block, used) == 0) result = 0;
              if (result == 0) invalidate_failed_solid(block, from, to, body);
            }
          }
        }
      }
    } else if ((solid_body || sheet_body) && face_mask()) {
      // Starts as a failure, and one shell with a readable face is enough to clear it.
      result = -1;
      for (const int shell : shells)
        if (RD_shell_faces(shell, block, used) == 0) result = 0;
    } else if (kind == KERNEL_BODY_WIRE && shells.size() == 1) {
      result = rd_wire_face(body, shells[0], block, used);
    } else if (kind == KERNEL_BODY_MINIMUM && shells.size() == 1) {
      result = RD_minimal_shell(body, shells[0], block, used);
    }
  }
  if (result != 0) {
    set_read_error_flag();
    run_status = 1;
  }
  // The surface check uses num_ents as the limit for edge and curve indices, so the count must be
  // current before it starts.
  block->num_ents = *used;
  if (run_settings.surf_check) {
    for (int i = entry; i < *used; ++i) {
      const HEntity_definition& slot = block->gco_data[i];
      // Only slots still filled with a face of a non-negative he_id are checked, because that
      // value is passed to the kernel as the face tag.
      if (slot.he_id >= 0 && slot.header && slot.entity && slot.header->entity_type == GCO_FACE)
        result = surf_check_face(block, i);
    }
  }
  return result;
}
