/*
 * Writes the shells of an open solid one after another: first the faces of a shell, then, where
 * skin mode applies, one skin over the faces that succeeded. Failures are counted rather than
 * returned at once, so the later faces and shells still get written. The tag, the boundary display
 * and the face centre sum live in the shared writer state, so they are set, restored or cleared
 * around the calls that use them.
 */
#include "catia4/write/solids/opensol_writer.h"

#include <new>
#include <string>
#include <vector>

#include "catia4/write/elements/element_layer.h"
#include "catia4/write/elements/entity_writers.h"
#include "catia4/write/solids/face_writer.h"
#include "catia4/write/elements/skin_writer.h"
#include "catia4/write/records/entity_selection.h"
#include "catia4/write/records/writer_state.h"
#include "gco/access/solid_attributes.h"
#include "gco/records/brep_topology.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// A face slot the writer can write: in the block, a FACE with its record
// and a he_id of 0 or more.
bool valid_face(const GCO_block_struct& block, int id) {
  if (id < 0 || id >= block.num_ents) return false;
  const HEntity_definition& s = block.gco_data[id];
  return s.he_id >= 0 && s.header != nullptr && s.entity != nullptr && s.header->entity_type == GCO_FACE;
}

}  // namespace

int wr_opensol_catia(GCO_block_struct& block, int id, int& element) {
  Catia4_writer_state& s = writer_state();
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  element = 0;
  HEntity_definition* slots = block.gco_data;
  HEntity_definition& solid = slots[id];
  const BREPSOL& record = *static_cast<const BREPSOL*>(solid.entity);
  const int layer = solid.header != nullptr ? solid.header->layer_number : 0;
  const bool single_face_skin = has_single_face_skin(slots, id) != 0;
  // The open solid's own tag goes to its skins; each face takes its own.
  const std::string solid_tag = s.tag_name;
  int errors = 0, last_skin = 0, last_face = 0;
  int at = 0;
  for (int shell = 0; shell < record.nshells; ++shell) {
    const int n = record.nfaces != nullptr && record.faceid != nullptr ? record.nfaces[shell] : 0;
    const int first = at;
    // Face ids of all shells lie in one array, so the start moves on before anything can skip the
    // shell. With face counts 3 and 2 the shells start at 0 and 3. A negative count adds nothing.
    at += n > 0 ? n : 0;
    bool valid = true;
    for (int k = 0; k < n; ++k)
      if (!valid_face(block, record.faceid[first + k])) valid = false;
    // The sum belongs to one shell; without this reset a skin's mean centre would take in the
    // faces of the shells before it.
    for (double& c : s.face_centre_sum) c = 0;
    std::vector<int> faces, senses;
    try {
      faces.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
      senses.reserve(faces.capacity());
    } catch (const std::bad_alloc&) {
      ++errors;
      continue;
    }
    // A lone face gets a skin only when the solid is marked for it; otherwise its face element
    // stands alone.
    const bool skin_mode = w.skins != 0 && (n > 1 || (n == 1 && single_face_skin));
    for (int k = 0; k < n; ++k) {
      const int face_id = record.faceid[first + k];
      // An invalid slot is passed over here. It counts as an error only in skin mode, after the
      // valid faces have been written.
      if (!valid_face(block, face_id)) continue;
      // In a skin: boundary shown, no shading (as every member).
      const int kept_boundary = s.display.face_boundary;
      if (skin_mode) s.display.face_boundary = 1;
      s.tag_name.clear();
      if (w.use_tag) set_tag_identifier(slots, face_id);
      int written[2] = {0, 0};
      const int rc = wr_face_catia(block, face_id, skin_mode ? 1 : 0, written);
      s.tag_name = solid_tag;
      s.display.face_boundary = kept_boundary;
      const FACE& face = *static_cast<const FACE*>(slots[face_id].entity);
      // Debug level 101 overrides the stored direction and gives each face the sense 1.
      const int orientation = run_settings.debug_level == 101 ? 1 : face.dirn;
      if (run_settings.ent_messages)
        log_info("INFO: Face id %d gco %d orient %d\n", written[0], face_id, orientation);
      report_entity_catia(face_id, slots[face_id].he_id, written[0], rc, "face");
      if (rc != 0) {
        ++errors;
        continue;
      }
      if (written[0] <= 0) continue;
      if (attach_colour_catia(block, w.face_colours ? face_id : id, written[0]) != 0) ++errors;
      // Both lists grow together, so senses[k] always belongs to faces[k] when the skin is made.
      faces.push_back(written[0]);
      senses.push_back(orientation);
      last_face = written[0];
    }
    if (!skin_mode) continue;
    if (!valid) {
      // The skin the shell stands for is not made: a failure.
      log_error(own_text, "Error: failed to generate skin invalid face found\n");
      ++errors;
      continue;
    }
    // The skin groups the faces written (a face that failed is left out).
    const int m = static_cast<int>(faces.size());
    if (m == 0) continue;
    set_current_layer(layer);
    // Turns the sum into a mean over the faces written; m is not 0 here because of the test above.
    for (double& c : s.face_centre_sum) c /= m;
    int skin = 0;
    if (wr_skin_catia(m, faces.data(), senses.data(), skin) != 0) {
      ++errors;
      continue;
    }
    report_entity_catia(id, solid.he_id, skin, 0, "skin");
    if (attach_colour_catia(block, id, skin) != 0) ++errors;
    // Failing to hide the skin gives a warning only and does not count towards the -1.
    if (!entity_shown(solid) && set_element_show_state(skin, 0) != 0)
      log_warning(own_text, "Warning failed to noshow skin entity\n");
    last_skin = skin;
  }
  s.tag_name = solid_tag;
  // With an error the element stays 0, even though faces or skins may have been written.
  if (errors > 0) return -1;
  element = last_skin > 0 ? last_skin : last_face;
  return 0;
}
