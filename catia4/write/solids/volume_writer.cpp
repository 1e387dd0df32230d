/*
 * Turns a B-rep solid into volume elements. The solid's faces are written first, and their element
 * numbers, orientations and colours are gathered in one shared order. The record and entry
 * builders then pack these into bytes, and each pair is written before the next is built, because
 * entries take their own position from the writer state. That state also carries the solid's box,
 * the mode and the display flags between the steps, so one solid must be finished before another
 * starts. When a face fails, the faces that were written are shown and, unless splitting is on,
 * offered as a skin.
 */
#include "catia4/write/solids/volume_writer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "catia4/decode/brep/topology_sort.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/elements/entity_writers.h"
#include "catia4/write/solids/face_writer.h"
#include "catia4/write/elements/skin_writer.h"
#include "catia4/write/records/visual_standards.h"
#include "catia4/write/records/entity_selection.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/access/attribute_access.h"
#include "gco/records/brep_topology.h"
#include "model_ops/compound_extents.h"
#include "platform/os/os_env.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Falls back to 1 when the units are zero or negative, so the divisions by this factor stay
// finite.
double units_factor() {
  const double u = writer_state().units;
  return u > 0 ? u : 1.0;
}

// The links of an entry to the elements, from the link slot `first` on.
int face_colour(GCO_block_struct& block, int face) {
  // Only a colour of system 1 is passed on; a missing attribute or another system gives 0, which
  // the face table takes as no colour.
  int system = 0, value = 0;
  if (get_colour_attribute(block.gco_data, face, &system, &value) != 0 || system != 1) return 0;
  return value;
}

// The solid's face list put in shell order: the faces of each connected
// shell one after another.  A list whose connected shells are not the
// solid's shells stays as it is, as the counts would no longer match it.
void group_solid_faces(GCO_block_struct& block, BREPSOL& solid, int total) {
  // Works on a copy, so a refused grouping leaves the solid untouched. On success both the face
  // list and the counts per shell are overwritten in the solid itself; the equal shell count
  // ensures that the new counts fit the existing array.
  std::vector<int> faces(solid.faceid, solid.faceid + total);
  int shells = 0;
  std::vector<int> counts;
  if (group_volume_shells(total, faces.data(), block, block.num_ents, shells, counts) != 0 ||
      shells != solid.nshells)
    return;
  std::copy(faces.begin(), faces.end(), solid.faceid);
  std::copy(counts.begin(), counts.end(), solid.nfaces);
}

}  // namespace

// The count and the shell halves take 2 + 2 ns bytes. Two shells fill 6 bytes, so the faces start
// at 8; three fill exactly 8, and the start moves to 16 to keep a zero half in between.
int volume_face_bytes_offset(int shells) { return (shells + 1) / 4 * 8 + 8; }

// Shells of 6 and 4 faces give the halves 2, 6, 4 and a zero half, the ten face bytes at 8 to 17,
// and zeros up to byte 24. The sum of the counts is not compared with the number of orientations,
// so the caller must keep them in step.
int build_volume_value(const std::vector<int>& shell_faces, const std::vector<int>& orientations,
                       std::vector<unsigned char>& value) {
  const std::size_t ns = shell_faces.size();
  if (ns > 65535) return WRITE_COUNT_REFUSED;
  for (int c : shell_faces)
    if (c < 0 || c > 65535) return WRITE_COUNT_REFUSED;
  const std::size_t first = static_cast<std::size_t>(volume_face_bytes_offset(static_cast<int>(ns)));
  const std::size_t nf = orientations.size();
  value.assign((first + nf + 7) / 8 * 8, 0);
  put_be16(value, 0, static_cast<unsigned>(ns));
  for (std::size_t k = 0; k < ns; ++k) put_be16(value, 2 + 2 * k, static_cast<unsigned>(shell_faces[k]));
  for (std::size_t f = 0; f < nf; ++f) value[first + f] = orientations[f] > 0 ? 1 : 0;
  return 0;
}

// Once a conversion fails, the later ones are skipped, but the record is still assembled and
// handed out, so the caller has to test the code before writing it. The optional sub-records
// follow the visualisation table's volume row.
int build_volume_data_record(const std::vector<unsigned char>& identifier, const std::vector<unsigned char>& value,
                             bool displays, std::vector<unsigned char>& record) {
  Catia4_writer_state& s = writer_state();
  const int* vol = visualisation_table().values[VISU_VOL];
  const double* reals = visualisation_table().reals[VISU_VOL];
  int rc = 0;
  Element_record r = begin_record(1);
  add_sub_record(r, 1, identifier);
  add_sub_record(r, 2, value);
  if (vol[VISU_AUTOID] != 0) {
    unsigned char b[40] = {};
    put_be16(b, 1);
    put_be16(b + 2, 5);
    put_be16(b + 4, 26368);
    put_be16(b + 6, 560);
    double centre[3];
    // The box holds the three minima and then the three maxima, so each axis pairs d with d + 3:
    // an extent from 2 to 10 gives the centre 6.
    for (int d = 0; d < 3; ++d) centre[d] = (s.solid_box[d] + s.solid_box[3 + d]) / 2;
    rc = put_output_doubles(b + 8, centre, 3, s.mvs_output);
    add_sub_record(r, 4, b, sizeof b);
  }
  if (displays && (vol[VISU_ISOSHO] != 0 || vol[VISU_EDGESHO] != 0)) {
    unsigned char b[32] = {};
    put_be32(b, 1);
    put_display_group(b + 4, vol[VISU_ISOSHO], vol[VISU_ISOPK], vol[VISU_ISOTYP]);
    if (rc == 0) rc = put_output_double(b + 8, reals[VISU_SAG], s.mvs_output);
    if (rc == 0) rc = put_output_double(b + 16, reals[VISU_STEP], s.mvs_output);
    put_display_group(b + 28, vol[VISU_EDGESHO], vol[VISU_EDGEPK], vol[VISU_EDGETYP]);
    add_sub_record(r, 177, b, sizeof b);
  }
  if (displays && vol[VISU_DISPMODE] != 0) {
    unsigned char b[40] = {};
    put_be32(b, 1);
    put_be32(b + 4, 1);
    // Both lengths are divided by the model's units: with a factor of 2 they become 0.1 and 50000.
    if (rc == 0) rc = put_output_double(b + 8, 0.2 / units_factor(), s.mvs_output);
    if (rc == 0) rc = put_output_double(b + 16, 100000 / units_factor(), s.mvs_output);
    put_be32(b + 24, 0xFFFFFFFFu);
    if (rc == 0) rc = put_output_float(b + 28, 0.7, s.mvs_output);
    put_be32(b + 32, 65);
    add_sub_record(r, 173, b, sizeof b);
  }
  // Emptying the list after use keeps it out of later elements. Without `displays` it is left in
  // place, still available for a record written after this one.
  if (displays && !s.view_visibility_list.empty()) {
    add_sub_record(r, 44, s.view_visibility_list);
    s.view_visibility_list.clear();
  }
  finish_record(r);
  record = std::move(r.bytes);
  return rc;
}

// The count is checked before the narrowing to int, and a refusal leaves the element at 0.
int build_volume_entry(int record_units, const std::vector<int>& faces, std::vector<unsigned char>& entry,
                       int& element) {
  if (faces.size() > 65535) {
    element = 0;
    return WRITE_COUNT_REFUSED;
  }
  return build_face_list_entry(7, record_units, faces.data(), static_cast<int>(faces.size()), entry, element);
}

// The table has a 40-byte head and 24 bytes per face. Faces are numbered through all shells, so
// the order of the orientations and colours must be the shell order. The function gives up before
// touching `record` when a count or a box value is refused.
int build_solide_data_record(const std::vector<int>& shell_faces, const std::vector<int>& orientations,
                             const std::vector<int>& colours, const double box[6], std::vector<unsigned char>& record) {
  std::vector<unsigned char> value;
  int rc = build_volume_value(shell_faces, orientations, value);
  if (rc != 0) return rc;
  const std::size_t nf = orientations.size();
  std::vector<unsigned char> table(40 + 24 * nf, 0);
  put_be32(table, 0, static_cast<uint32_t>(nf));
  put_be32(table, 4, static_cast<uint32_t>(shell_faces.size()));
  put_be16(table, 12, 91);
  // The box as big-endian IEEE singles, in both model forms.
  const int order[6] = {0, 3, 1, 4, 2, 5};
  for (int k = 0; k < 6; ++k) {
    float f = 0.0f;
    if (!narrow_to_single(box[order[k]], f)) return WRITE_VALUE_REFUSED;
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    put_be32(table, 16 + 4 * static_cast<std::size_t>(k), bits);
  }
  std::size_t face = 0;
  // The second test stops at the table's end should the shell counts promise more faces than there
  // are orientations.
  for (std::size_t shell = 0; shell < shell_faces.size(); ++shell)
    for (int k = 0; k < shell_faces[shell] && face < nf; ++k, ++face) {
      unsigned char* at = table.data() + 40 + 24 * face;
      const int colour = face < colours.size() ? colours[face] : 0;
      put_be16(at, 3);
      put_be16(at + 2, 1);
      // A coloured face sets the flag 128 and stores its colour less one: colour 5 gives 128 and
      // 4. Without a colour the bytes are 0 and 255.
      at[4] = colour != 0 ? 128 : 0;
      at[5] = static_cast<unsigned char>((colour - 1) & 0xFF);
      put_be16(at + 6, 65);
      // Shells count from 1, and the face appears under two numbers: with shells of 2 and 1 faces,
      // the third face gets shell 2, number 5 here and number 3 at byte 16.
      put_be16(at + 8, static_cast<unsigned>(shell + 1));
      put_be16(at + 10, static_cast<unsigned>(face + 3));
      put_be16(at + 12, 1);
      put_be16(at + 14, 1);
      put_be32(at + 16, static_cast<uint32_t>(face + 1));
    }
  Element_record r = begin_record(32769);
  add_sub_record(r, 2, table);
  add_sub_record(r, 59, value);
  finish_record(r);
  record = std::move(r.bytes);
  return 0;
}

int build_solide_entry(int record_units, const std::vector<int>& faces, std::vector<unsigned char>& entry,
                       int& element) {
  const Catia4_writer_state& s = writer_state();
  element = 0;
  // Two slots are added for the links back to the entry itself. The links start at byte 40, four
  // bytes each, so the size is five 8-byte units plus one for every two links, rounded up: six
  // faces make 8 links and 9 units.
  const std::size_t n = faces.size() + 2;
  if (n > 65535) return WRITE_COUNT_REFUSED;
  entry = begin_entry(5 + static_cast<int>((n + 1) / 2), 254, 0, record_units);
  entry[10] = static_cast<unsigned char>(s.element_layer);
  // The show and pick states each switch on their own pair of bits: 0x67 with both, 0x45 with show
  // only, 0x01 with neither.
  entry[12] = static_cast<unsigned char>(0x01 + 0x44 * (s.element_show ? 1 : 0) + 0x22 * (s.element_pick ? 1 : 0));
  entry[13] = 127;
  entry[14] = 2;
  put_be16(entry, 32, static_cast<unsigned>(n));
  put_be16(entry, 34, 1);
  // The entry links to the position it is about to occupy, so it must be written before the writer
  // state moves on.
  put_be32(entry, 40, (0x7Au << 24) | static_cast<uint32_t>(s.entry_position));
  put_be32(entry, 44, (0x7Au << 24) | static_cast<uint32_t>(s.entry_position));
  // The faces start at slot 2, behind the two self links. If one cannot be linked, the element
  // stays 0 and the chain list is not extended.
  const int rc = link_element_entries(entry, 2, faces.data(), faces.size());
  if (rc != 0) return rc;
  element = s.data_position;
  return append_to_chain_list(4, s.entry_position);
}

// Mode 0 writes only the plain volume, mode 3 only two solide volumes, and the other modes a
// hidden plain volume and one solide volume. Elements written before a failure are not withdrawn.
int wr_volume_records_catia(const std::vector<int>& shell_faces, const std::vector<int> faces[2], int volumes[3]) {
  Catia4_writer_state& s = writer_state();
  volumes[0] = volumes[1] = volumes[2] = 0;
  std::vector<unsigned char> value;
  int rc = build_volume_value(shell_faces, s.solid_orientations, value);
  if (rc != 0) return rc;
  const std::vector<unsigned char> identifier = next_element_identifier("*VOL", s.counters.volumes);
  const int mode = s.solid_mode;
  if (mode != 3) {
    std::vector<unsigned char> record, entry;
    rc = build_volume_data_record(identifier, value, mode == 0, record);
    if (rc != 0) return rc;
    const int show = s.element_show;
    // The entry builder reads the show state from the writer state, so it is switched off just for
    // this call and put back before the code is tested.
    if (mode != 0) s.element_show = 0;
    rc = build_volume_entry(static_cast<int>(record.size() / 8), faces[0], entry, volumes[0]);
    s.element_show = show;
    if (rc == 0) rc = write_record_and_entry(record, entry);
    if (rc != 0) return rc;
  }
  if (mode == 0) return 0;
  for (int copy = 1; copy <= (mode == 3 ? 2 : 1); ++copy) {
    std::vector<unsigned char> record, entry;
    rc = build_solide_data_record(shell_faces, s.solid_orientations, s.solid_colours, s.solid_box, record);
    if (rc != 0) return rc;
    // Kept in the writer state because the solid's description is built later from the shells of
    // the last solide volume.
    s.solide_shell_faces = shell_faces;
    rc = build_solide_entry(static_cast<int>(record.size() / 8), faces[1], entry, volumes[copy]);
    if (rc == 0) rc = write_record_and_entry(record, entry);
    if (rc != 0) return rc;
    ++s.pass_solide_volumes;
  }
  return 0;
}

// The display settings changed here are shared with the rest of the run, so every return after the
// change must pass through `restore`.
int wr_volume_catia(GCO_block_struct& block, int id, int volumes[3]) {
  Catia4_writer_state& s = writer_state();
  Catia4_writer_settings& w = run_settings.catia4_writer;
  HEntity_definition* slots = block.gco_data;
  volumes[0] = volumes[1] = volumes[2] = 0;
  const bool sort_volume = os_getenv("ZRM_VX_SORT_VOLUME") != nullptr;
  BREPSOL& solid = *static_cast<BREPSOL*>(slots[id].entity);
  // Shells and faces the record cannot hold are no volume.
  bool sound = solid.nshells >= 0 && (solid.nshells == 0 || (solid.nfaces != nullptr && solid.faceid != nullptr));
  long listed = 0;
  for (int k = 0; sound && k < solid.nshells; ++k) {
    sound = solid.nfaces[k] >= 0;
    listed += solid.nfaces[k];
  }
  // The bound keeps the int total below from overflowing. This return comes before any setting is
  // changed and so needs no restoring.
  if (!sound || listed > 1000000000L) {
    log_error("Error %d creating volume from faces\n", WRITE_COUNT_REFUSED);
    return -99;
  }
  // An inverted box, minima above maxima, lets the first point found replace both limits.
  const double empty[6] = {1000000, 1000000, 1000000, -1000000, -1000000, -1000000};
  for (int d = 0; d < 6; ++d) s.solid_box[d] = empty[d];
  brep_extents(&block, id, s.solid_box);
  // The faces of a solid are neither shaded nor bounded on their own.
  const int kept_shading = w.shade_faces, kept_boundary = s.display.face_boundary;
  w.shade_faces = 0;
  s.display.face_boundary = 0;
  auto restore = [&] {
    w.shade_faces = kept_shading;
    s.display.face_boundary = kept_boundary;
  };
  for (double& c : s.face_centre_sum) c = 0;
  if (debug_at(4)) log_debug("DEBUG in WR_solide_CATIA solid id %d\n", id);
  const int layer = slots[id].header ? slots[id].header->layer_number : 0;
  set_current_layer(layer);
  int total = 0;
  for (int k = 0; k < solid.nshells; ++k) total += solid.nfaces[k];
  // Must come before the shell counts are copied and the faces written, since it may change both
  // the face order and the counts.
  if (sort_volume && total > 0) group_solid_faces(block, solid, total);
  std::vector<int> faces[2];
  try {
    faces[0].reserve(static_cast<std::size_t>(total));
    faces[1].reserve(static_cast<std::size_t>(total));
    s.solid_orientations.clear();
    s.solid_colours.clear();
    s.solid_orientations.reserve(static_cast<std::size_t>(total));
    s.solid_colours.reserve(static_cast<std::size_t>(total));
  } catch (const std::bad_alloc&) {
    log_error(own_text, "Error allocating memory space for Solide generation\n");
    log_error("     solid %s %d\n", entity_id_label, slots[id].he_id);
    restore();
    return -1;
  }
  std::vector<int> shell_faces(solid.nfaces, solid.nfaces + solid.nshells);
  const int copy = s.solid_mode == 3 ? 1 : 0;  // the copy a face stands as
  int failed = 0;
  // A failed face does not end the loop, because the remaining faces are still wanted for the
  // skin. The lists grow only on success, so they stay parallel to each other but match the shell
  // counts only when nothing failed.
  for (int k = 0; k < total; ++k) {
    const int face = solid.faceid[k];
    const bool is_face = face > 0 && face < block.num_ents && slots[face].header != nullptr &&
                         slots[face].entity != nullptr && slots[face].header->entity_type == GCO_FACE;
    // The tag is saved for each face and put back whatever the outcome, so that a face's tag does
    // not end up on the next face or the volume.
    const std::string tag = s.tag_name;
    if (w.use_tag && is_face) set_tag_identifier(slots, face);
    int elements[2] = {0, 0};
    const int rc = is_face ? wr_face_catia(block, face, 1, elements) : -1;
    s.tag_name = tag;
    if (rc != 0) {
      log_error("Error creating subordinate face %s %d\n", entity_id_label,
                face >= 0 && face < block.num_ents ? slots[face].he_id : face);
      ++failed;
      continue;
    }
    faces[0].push_back(elements[0]);
    faces[1].push_back(elements[1]);
    const FACE& f = *static_cast<const FACE*>(slots[face].entity);
    // A zero direction counts as kept sense; only a negative one reverses the face.
    s.solid_orientations.push_back(f.dirn < 0 ? -1 : 1);
    s.solid_colours.push_back(face_colour(block, face));
    std::string identifier;
    get_element_identifier(elements[copy], identifier);
    log_write("gco id %d %s %d catia id %d ident %s ent type face\n", face, entity_id_label, slots[face].he_id,
              elements[copy], identifier.c_str());
    if (debug_at(4)) log_info("Face %d created\n", elements[copy]);
  }
  // Selects the solid's layer again, so the volume gets it whatever layer was current after the
  // faces.
  set_current_layer(layer);
  if (failed == 0 && w.split_brep == 0) {
    if (debug_at(4)) {
      log_debug("DEBUG in WR_solide_CATIA nbdom %d nbfac [", solid.nshells);
      for (int c : shell_faces) log_continue("%d,", c);
      log_continue(own_text, "]\n                         jfac [");
      for (int e : faces[copy]) log_continue("%d,", e);
      log_continue(own_text, "]\n");
    }
    const int rc = wr_volume_records_catia(shell_faces, faces, volumes);
    if (rc != 0) {
      log_error("Error %d creating volume from faces\n", rc);
      restore();
      return -99;
    }
    int result = 0;
    // A hidden solid hides its plain volume; in mode 3 there is none and the element is 0. A
    // failure here is only a warning in the log, but its code is still returned.
    if (!entity_shown(slots[id]) && volumes[0] > 0) {
      result = set_element_show_state(volumes[0], 0);
      if (result != 0) log_warning(own_text, "Warning failed to noshow volumn\n");
    }
    restore();
    return result;
  }
  if (failed > 0) log_error("Error creating volume due to earlier problems with %d subordinate faces\n", failed);
  int result = 0;
  // Without a volume the faces have to be visible themselves. The first failing code is kept while
  // the others are still tried.
  for (int e : faces[copy]) {
    const int rc = set_element_show_state(e, 1);
    if (result == 0) result = rc;
  }
  if (w.split_brep == 0) {
    const int m = static_cast<int>(faces[copy].size());
    // Turns the sum into a mean over the faces written, before the skin writer runs: a sum of 12
    // over 4 faces becomes 3. With no faces the division is skipped.
    if (m > 0)
      for (double& c : s.face_centre_sum) c /= m;
    int skin = 0;
    if (wr_skin_catia(m, faces[copy].data(), s.solid_orientations.data(), skin) == 0)
      log_info(own_text, "      Created as skin instead\n");
    // Replaces the show-state code and is returned whether or not the skin could be made.
    result = -5;
  }
  restore();
  return result;
}
