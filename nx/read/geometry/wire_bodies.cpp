// Wire and minimum bodies read into curves and points.
#include "nx/read/geometry/wire_bodies.h"

#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_eval.h"
#include "nx/read/geometry/body_attributes.h"
#include "nx/read/geometry/body_faces.h"
#include "nx/read/geometry/kernel_constituents.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/reports/ps_readback.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool tracing() { return run_settings.nx_reader.read_diags != 0; }

int identifier_of(int tag) {
  int id = 0, ifail = 0;
  OUIDEN(&tag, &id, &ifail);
  return ifail == 0 ? id : tag;
}


// The kind word of a curve slot.
const char* kind_word(GCO_block_struct* block, int id) {
  switch (block->gco_data[id].header->entity_type) {
    case GCO_CONIC: return "conic arc";
    case GCO_STRING: return "line";
    default: return "pcurve";
  }
}

// One wire edge as the curve in slot *used: 0, or -1 (the edge lost).
int read_wire_edge(int edge, GCO_block_struct* block, int* used) {
  int curve = 0, ifail = 0;
  IDCOFE(&edge, &curve, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in identifying curve for wire body edge id %d\n", ifail, edge);
  const int slot = *used;
  block->num_ents = *used;
  if (rd_edge_curve_ps(edge, block, used, *used) != 0 || *used <= slot) {
    if (block->num_ents > *used) *used = block->num_ents;
    release_read_slots(block, slot, used);
    return log_error_fail("Error in reading curve of wire body edge id %d\n", identifier_of(edge));
  }
  block->num_ents = *used;
  HEntity_definition& s = block->gco_data[slot];
  s.header->usage = 'n';
  s.he_id = curve;
  const int colour = get_ps_colour(edge);
  if (colour > 0) add_colour_attribute(block->gco_data, slot, 100, colour);
  if (s.header->entity_type != GCO_PCURVE) return 0;
  int kind = 0;
  double a[3], b[3], c[3], v1 = 0, v2 = 0;
  OUTCUR(&curve, &kind, a, b, c, &v1, &v2, &ifail);
  if (ifail != 0) return 0;  // the PCURVE is kept as it is
  PCURVE* pcurve = static_cast<PCURVE*>(s.entity);
  if (kind == KERNEL_CURVE_CIRCLE) {
    CONIC* arc = nullptr;
    if (pcurve_to_arc(pcurve, 1e-7, &arc) == 0 && arc) {
      free_pcurve(&pcurve);
      s.entity = arc;
      s.header->entity_type = GCO_CONIC;
    }
  } else if (kind == KERNEL_CURVE_LINE) {
    STRING* line = nullptr;
    if (pcurve_is_straight(pcurve, 1e-7, &line) == 0 && line) {
      free_pcurve(&pcurve);
      s.entity = line;
      s.header->entity_type = GCO_STRING;
    }
  }
  return 0;
}

// The edges of the list read one after the other (an edge listed twice in
// a row read once): -1 when none could be read.
int read_wire_edges(int body, const std::vector<int>& edges, int shell_id, GCO_block_struct* block, int* used) {
  const int s = *used;
  int read = 0, lost = 0;
  for (std::size_t k = 0; k < edges.size(); ++k) {
    if (k > 0 && edges[k] == edges[k - 1]) continue;
    if (read_wire_edge(edges[k], block, used) == 0) {
      ++read;
    } else {
      ++lost;
      set_read_error_flag();
      run_status = 1;
    }
  }
  if (read == 0 && (lost > 0 || edges.empty())) {
    release_read_slots(block, s, used);
    return log_error_fail("Error in reading data for wire body shell id %d\n", shell_id);
  }
  if (*used - s == 1)
    log_read("INFO : PS body tag %d Stored as GCO object %d type %s\n", body, s, kind_word(block, s));
  else
    log_read("INFO : PS body tag %d Stored as GCO objects %d to %d type wireframe\n", body, s, *used - 1);
  return 0;
}

}  // namespace

int RD_wire_shell(int body, int shell, GCO_block_struct* block, int* used) {
  const int id = identifier_of(shell);
  if (tracing()) log_read("   RD_wire_shell id %d\n", id);
  std::vector<int> edges;
  int count_code = 0;
  const int code = ps_constituents(shell, KERNEL_CLASS_EDGE, edges, &count_code);
  if (count_code != 0) return log_error_fail("Error in edge count for face id %d\n", id);
  if (ensure_read_room(block, *used + static_cast<int>(edges.size())) != 0) return -1;
  if (code != 0) return log_error_fail("Error in edge processing for shell id %d\n", id);
  return read_wire_edges(body, edges, id, block, used);
}

int rd_wire_face(int body, int shell, GCO_block_struct* block, int* used) {
  const int shell_id = identifier_of(shell);
  std::vector<int> faces;
  int count_code = 0;
  ps_constituents(shell, KERNEL_CLASS_FACE, faces, &count_code);
  if (count_code != 0) return log_error_fail("Error %d in identifying face list for shell %d\n", count_code, shell_id);
  if (faces.empty()) return RD_wire_shell(body, shell, block, used);
  if (faces.size() > 1) return -1;
  if (tracing()) log_read("   RD_wire_shell id %d\n", shell_id);
  const int face = faces[0];
  const int face_id = identifier_of(face);
  if (tracing()) log_read("      rd_wire_face id %d (tag %d)\n", face_id, face);
  std::vector<int> loops, face_edges;
  if (ps_constituents(face, KERNEL_CLASS_LOOP, loops, &count_code) != 0 && count_code != 0)
    return log_error_fail("Error in domain count for face id %d\n", face_id);
  if (count_code != 0) return log_error_fail("Error in domain processing for wire face id %d\n", face_id);
  ps_constituents(face, KERNEL_CLASS_EDGE, face_edges, &count_code);
  if (count_code != 0) return log_error_fail("Error in edge count for face id %d\n", face_id);
  if (ensure_read_room(block, *used + static_cast<int>(face_edges.size())) != 0) return -1;
  std::vector<int> edges;
  for (const int loop : loops) {
    std::vector<int> loop_edges;
    if (ps_constituents(loop, KERNEL_CLASS_EDGE, loop_edges, &count_code) != 0)
      return log_error_fail("Error in edge processing for face id %d\n", face_id);
    // Two listings of one edge count once.
    if (loop_edges.size() == 2 && loop_edges[0] == loop_edges[1]) loop_edges.pop_back();
    edges.insert(edges.end(), loop_edges.begin(), loop_edges.end());
  }
  return read_wire_edges(body, edges, shell_id, block, used);
}

int rd_point(int point, GCO_block_struct* block, int* used) {
  const int id = identifier_of(point);
  if (tracing()) log_read("      rd_point id %d\n", id);
  double xyz[3];
  int ifail = 0;
  OUTPOI(&point, xyz, &ifail);
  if (ifail != 0) return log_error_fail("  Error %d in read of PS point id %d\n", ifail, id);
  for (double& c : xyz) c *= run_settings.scale;
  POINT* record = create_point(101, xyz);
  if (!record) return -1;
  if (ensure_read_room(block, *used + 1) != 0) {
    free_point(&record);
    return -1;
  }
  ENTITY_HEADER* header = create_entity_header(600, GCO_POINT, 1, 'm', 'y', 'y', 'n');
  if (!header) {
    free_point(&record);
    return -1;
  }
  const int slot = *used;
  HEntity_definition& s = block->gco_data[slot];
  s.header = header;
  s.entity = record;
  s.he_id = id;
  s.tg_id = -1;
  s.relations = nullptr;
  s.attributes = nullptr;
  if (tracing()) log_read("      rd_point end\n");
  log_ps_entity(slot, "point", point);
  ++*used;
  block->num_ents = *used;
  return 0;
}

int RD_minimal_shell(int body, int shell, GCO_block_struct* block, int* used) {
  const int id = identifier_of(shell);
  if (tracing()) log_read("   RD_minimal_shell id %d\n", id);
  std::vector<int> vertices;
  int count_code = 0;
  const int code = ps_constituents(shell, KERNEL_CLASS_VERTEX, vertices, &count_code);
  if (count_code != 0) return log_error_fail("Error %d in identifying vertex list for shell %d\n", count_code, id);
  if (code == 0 && vertices.size() != 1)
    return log_error_fail("Error - %d vertices found for minimal body\n", static_cast<int>(vertices.size()));
  if (code != 0) return log_error_fail("Error %d in identifying vertex for minimal shell id %d\n", code, id);
  const int vertex = vertices[0];
  if (tracing()) log_read("      rd_minimal_vertex id %d (tag %d)\n", identifier_of(vertex), vertex);
  if (ensure_read_room(block, *used + 1) != 0) return -1;
  std::vector<int> points;
  const int pcode = ps_constituents(vertex, KERNEL_CLASS_POINT, points, &count_code);
  if (count_code != 0)
    return log_error_fail("Error %d in identifying point list for vertex %d\n", count_code, identifier_of(vertex));
  if (pcode == 0 && points.size() != 1)
    return log_error_fail("Error - %d points found for minimal body vertex\n", static_cast<int>(points.size()));
  if (pcode != 0) return log_error_fail("Error %d in identifying point for vertex id %d\n", pcode, identifier_of(vertex));
  const int slot = *used;
  const int result = rd_point(points[0], block, used);
  if (result == 0) {
    const int colour = get_ps_colour(vertex);
    if (colour > 0) add_colour_attribute(block->gco_data, slot, 100, colour);
    log_read("INFO : PS body tag %d Stored as GCO object %d type point\n", body, slot);
  }
  return result;
}
