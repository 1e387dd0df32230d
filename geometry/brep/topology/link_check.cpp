/*
 * Tests whether the records of a B-rep solid agree with each other, and changes none of them. The
 * check walks shells, faces, domains and edge uses in order; each fault is logged where it is
 * found and added to one Fault_counts passed down the walk, from which the closing summary and the
 * result are made. In a face's use list a positive number is an edge, a negative one a vertex loop
 * and 0 an empty place. The edge, vertex and next-use tests at the end only return codes, which
 * the walk turns into messages.
 */
#include "geometry/brep/topology/link_check.h"

#include "geometry/brep/topology/brep_slots.h"
#include "runtime/core/progress.h"

namespace {

const char stars[] =
    "#TMSG0 *******************************************************************\n";

// Faults by kind. entity_type stands for ids that name the wrong sort of record and alone turns
// the result into -2; the other kinds give -1.
struct Fault_counts {
  int orientation = 0;
  int entity_type = 0;
  int back_pointer = 0;
  int unclassified = 0;
  int loop = 0;
  bool any() const { return orientation + entity_type + back_pointer + unclassified + loop > 0; }
};

// The start and end vertex of use `i` of the face; false when the use names
// no edge of the block.
bool use_ends(GCO_block_struct* block, const FACE* f, int i, int* start, int* end) {
  // Start and end are those of the use, not of the edge: with vertid 4 and 9, a use of direction
  // -1 starts at 9 and ends at 4.
  const EDGE* e = brep_record<EDGE>(block, f->edgeptr[i], GCO_EDGE);
  if (e == nullptr) return false;
  const bool forward = f->direction[i] >= 1;
  *start = forward ? e->vertid[0] : e->vertid[1];
  *end = forward ? e->vertid[1] : e->vertid[0];
  return true;
}

// The sense of the first use of `edge` in the face at or after global use
// `from`; false when there is none.  *hit is the use's index.
bool find_use_sense(const FACE* f, int edge, int from, int* sense, int* hit) {
  // The sense joins the use's direction with the face's own dirn, so a use of direction 1 in a
  // face of dirn -1 counts as -1.
  const int total = sum_counts(f->nedges, f->ndom);
  for (int i = from; i < total; ++i) {
    if (f->edgeptr[i] != edge) continue;
    *sense = f->direction[i] * f->dirn;
    *hit = i;
    return true;
  }
  return false;
}

void check_edge_use(GCO_block_struct* block, int solid, bool open, int face_id, const FACE* f,
                    int i, int first, Fault_counts& n) {
  // Runs once per use, so a fault of an edge shared by two faces of the solid can be logged and
  // counted from both sides.
  const int edge_id = f->edgeptr[i];
  const EDGE* e = brep_record<EDGE>(block, edge_id, GCO_EDGE);
  // Without an edge record none of the later tests can be made, so the use ends here with a single
  // fault.
  if (e == nullptr) {
    log_info("#TMSG1 Error - solid %d face id %d edge id %d is not an edge\n", solid, face_id,
             edge_id);
    ++n.entity_type;
    return;
  }
  // Face link, and repeated uses within the domain.
  const int linked = e->nface < 0 ? 0 : (e->nface > 2 ? 2 : e->nface);
  bool present = false;
  // `linked` is held to 0..2, so a corrupt nface cannot lead the loop past the two face entries.
  for (int k = 0; k < linked; ++k) present = present || e->faceid[k] == face_id;
  if (!present) {
    log_info("#TMSG2 Error - solid %d face id %d edge id %d does not link to face\n", solid,
             face_id, edge_id);
    ++n.back_pointer;
  } else {
    // An edge used twice by one face, as at a seam, must name that face on both sides. Looking
    // only at uses before i counts each pair once.
    const bool double_link = e->nface == 2 && e->faceid[0] == e->faceid[1];
    for (int k = first; k < i; ++k) {
      if (f->edgeptr[k] != edge_id || double_link) continue;
      log_info(
          "#TMSG2 Error - solid %d face id %d edge id %d used twice by face does not have double "
          "link\n",
          solid, face_id, edge_id);
      ++n.back_pointer;
    }
  }
  // Usage by the faces on both sides.
  int code = 0;
  // In an open solid an edge of one face is a legal rim and only has to name this face.
  // check_edge_usage would answer 1 for it, as it does for such an edge in a closed solid.
  if (open && e->nface == 1)
    code = e->faceid[0] == face_id ? 0 : 3;
  else
    code = check_edge_usage(block, edge_id);
  if (code != 0) {
    log_info("#TMSG3 Error - solid %d face id %d edge id %d ", solid, face_id, edge_id);
    // 1 is a wrong face count, 2 or -2 means both uses run in the same sense, and 3 is a face link
    // that does not lead back to the edge.
    if (code == 1) {
      log_info("- nfaces incorrect %d\n", e->nface);
      ++n.back_pointer;
    } else if (code == 2 || code == -2) {
      log_info("- usage incorrect %d\n", code);
      ++n.orientation;
    } else if (code == 3) {
      log_info(own_text, "- linkage incorrect\n");
      // A face id that names no FACE of the block is a corrupt record,
      // not a missing back link.
      bool foreign = false;
      for (int k = 0; k < linked; ++k)
        foreign = foreign || brep_record<FACE>(block, e->faceid[k], GCO_FACE) == nullptr;
      ++(foreign ? n.entity_type : n.back_pointer);
    } else {
      log_info(own_text, " \n");
      ++n.unclassified;
    }
  }
  // End vertices.
  for (int v = 0; v < 2; ++v) {
    const int vid = e->vertid[v];
    // An id below 1 is reported here without a lookup, and the other end is still tested.
    if (vid < 1) {
      log_info("#TMSG4 Error - solid %d face id %d  edge id %d  vertex id %d  invalid\n", solid,
               face_id, edge_id, vid);
      ++n.entity_type;
      continue;
    }
    const int link = check_vertex_link(block, vid, edge_id, solid);
    if (link == 0) continue;
    log_info("#TMSG4 Error - solid %d face id %d edge id %d ", solid, face_id, edge_id);
    if (link == 1) {
      log_info("vertex %d (id %d) is not a vertex\n", v, vid);
      ++n.entity_type;
    } else if (link == 2) {
      log_info("vertex %d (id %d) does not link to edge\n", v, vid);
      ++n.back_pointer;
    } else if (link == 3) {
      log_info("vertex %d (id %d) does not link to solid\n", v, vid);
      ++n.back_pointer;
    } else {
      log_info(own_text, " \n");
      ++n.unclassified;
    }
  }
}

void check_loop_step(GCO_block_struct* block, int solid, int face_id, const FACE* f, int d, int i,
                     int first, int last, Fault_counts& n) {
  int start = 0, end = 0, next = -1;
  // Uses that name no edge, or have no edge following them, are passed over: there is nothing to
  // compare, and a wrong record has its own message already.
  if (!use_ends(block, f, i, &start, &end)) return;
  if (next_edge_use(f, i, d, first, last, &next) != 0) return;
  int next_start = 0, next_end = 0;
  if (!use_ends(block, f, next, &next_start, &next_end)) return;
  // The loop holds together when this use ends at the vertex where the next one starts. For the
  // last use the next is the first, so the closing of the loop is tested too.
  if (next_start == end) return;
  log_info("#TMSG2 Error - solid %d face id %d edge id %d vert %d does not link to\n", solid,
           face_id, f->edgeptr[i], end);
  log_info("#TMSG2                        next edge id %d vert %d \n", f->edgeptr[next],
           next_start);
  ++n.loop;
}

void check_face(GCO_block_struct* block, int solid, bool open, int face_id, const FACE* f,
                Fault_counts& n) {
  if (f->solid != solid) {
    log_info("#TMSG2 Error - solid %d face id %d does not link to solid\n", solid, face_id);
    ++n.back_pointer;
  }
  int first = 0;
  for (int d = 0; d < f->ndom; ++d) {
    const int count = f->nedges[d];
    // An empty domain takes no places in edgeptr, so `first` stays where it is for the next one.
    if (count < 1) continue;
    const int last = first + count - 1;
    for (int i = first; i <= last; ++i) {
      const int use = f->edgeptr[i];
      if (use == 0) continue;
      // The sign is taken off to get the vertex: -17 stands for vertex 17, which must exist and
      // name this solid.
      if (use < 0) {
        const VERTEX* v = brep_record<VERTEX>(block, -use, GCO_VERTEX);
        if (v == nullptr) {
          log_info("#TMSG1 Error - solid %d face id %d edge id %d is not a vertex loop\n", solid,
                   face_id, use);
          ++n.entity_type;
        } else if (v->solid != solid) {
          log_info("#TMSG5 Error - vertex id %d does not link to solid %d\n", -use, solid);
          ++n.back_pointer;
        }
        continue;
      }
      check_edge_use(block, solid, open, face_id, f, i, first, n);
      // A use that is not an edge has just been reported by check_edge_use, so its loop step is
      // left out.
      if (brep_record<EDGE>(block, use, GCO_EDGE) != nullptr)
        check_loop_step(block, solid, face_id, f, d, i, first, last, n);
    }
    first = last + 1;
  }
}

int write_summary(int solid, const Fault_counts& n) {
  log_info(own_text, "#TMSG0\n");
  log_info(own_text, stars);
  log_info("#TMSG0 Topology exceptions for solid id %d ...\n", solid);
  if (n.orientation > 0) {
    log_info(own_text, "#TMSG0\n");
    log_info("#TMSG0 %5d Orientation errors\n", n.orientation);
  }
  if (n.entity_type > 0) {
    log_info(own_text, "#TMSG0\n");
    log_info("#TMSG0 %5d Entity type errors - corrupt body\n", n.entity_type);
  }
  // The back pointer total appears only when no loop step failed, and the hint about sewing also
  // needs every record to be of the right type.
  if (n.back_pointer > 0 && n.loop == 0) {
    log_info(own_text, "#TMSG0\n");
    log_info("#TMSG0 %5d Back pointer errors\n", n.back_pointer);
    if (n.entity_type == 0)
      log_info(own_text, "#TMSG0 It may be possible to extract and resew the faces\n");
  }
  if (n.unclassified > 0) {
    log_info(own_text, "#TMSG0\n");
    log_info("#TMSG0 %5d Unclassified errors\n", n.unclassified);
  }
  log_info(own_text, "#TMSG0\n");
  log_info(own_text, stars);
  // -2 sets a corrupt body apart from one whose records are sound but wrongly linked or turned,
  // which gives -1.
  return n.entity_type > 0 ? -2 : -1;
}

}  // namespace

int check_brep_validity(GCO_block_struct* block, int solid) {
  // A closed solid leaves this false; the flag only decides how edges of a single face are judged.
  const bool open = brep_record<BREPSOL>(block, solid, GCO_OPENSOL) != nullptr;
  const BREPSOL* s = brep_solid_record(block, solid);
  if (s == nullptr) {
    log_info("#TMSG0 Error - entity %d is not a brep solid or open solid\n", solid);
    return -1;
  }
  // A solid without shells has nothing to contradict and passes with 0.
  if (s->nshells < 1) return 0;
  Fault_counts n;
  int running = 0;
  for (int sh = 0; sh < s->nshells; ++sh) {
    // faceid is one list across all shells, so `running` is never set back: after a shell of 2
    // faces, the next shell begins at entry 2. It advances in the loop header, so a face skipped
    // by continue still counts.
    for (int k = 0; k < s->nfaces[sh]; ++k, ++running) {
      const int face_id = s->faceid[running];
      const FACE* f = brep_record<FACE>(block, face_id, GCO_FACE);
      if (f == nullptr) {
        log_info("#TMSG1 Error - solid %d face %d (id %d) is not a face\n", solid, running,
                 face_id);
        ++n.entity_type;
        continue;
      }
      check_face(block, solid, open, face_id, f, n);
    }
  }
  return n.any() ? write_summary(solid, n) : 0;
}

// Adds up the senses of the edge's two uses. Opposite uses give 1 + -1 = 0, the right state for
// neighbouring faces, while equal ones give 2 or -2. 1 is returned for a record that is no edge or
// has not two faces, 3 when a side's face is not there or does not use the edge.
int check_edge_usage(GCO_block_struct* block, int edge) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (e == nullptr || e->nface != 2) return 1;
  int sum = 0, hit = -1;
  for (int side = 0; side < 2; ++side) {
    const FACE* f = brep_record<FACE>(block, e->faceid[side], GCO_FACE);
    if (f == nullptr || f->ndom < 1) return 3;
    // When both sides are the same face, the second search starts behind the first find. With uses
    // at 1 and 3 it starts at 2 and finds 3; from 0 it would count use 1 twice and report equal
    // senses.
    const int from = side == 1 && e->faceid[1] == e->faceid[0] ? hit + 1 : 0;
    int sense = 0;
    if (!find_use_sense(f, edge, from, &sense, &hit)) return 3;
    sum += sense;
  }
  return sum;
}

int check_edge_face_usage(GCO_block_struct* block, int edge) {
  return check_edge_usage(block, edge);
}

// The tests run in order and the first failure is returned, so 3 (another solid) also tells that
// the vertex exists and lists the edge.
int check_vertex_link(GCO_block_struct* block, int vertex, int edge, int solid) {
  const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  if (v == nullptr) return 1;
  bool listed = false;
  for (int k = 0; k < v->ncurves && !listed; ++k) listed = v->edgelist[k] == edge;
  if (!listed) return 2;
  if (v->solid != solid) return 3;
  return 0;
}

int next_edge_use(const FACE* f, int cur, int /*domain*/, int first, int last, int* next) {
  const int* ep = f->edgeptr;
  int found = -1;
  // The last use wraps to the first, or to the second when the first is no edge. That needs more
  // than two entries, since with two the second is the current use. A loop of one edge gets itself
  // back, so its own start and end are compared.
  if (cur == last) {
    if (ep[first] > 0)
      found = first;
    else if (last - first + 1 > 2 && ep[first + 1] > 0)
      found = first + 1;
  } else if (ep[cur + 1] > 0) {
    // At most one entry that is no edge is stepped over. With first 4 and last 7, use 6 goes to 4
    // when entry 7 is a vertex loop. When nothing fits, -1 is returned and *next is left alone.
    found = cur + 1;
  } else if (cur + 2 <= last && ep[cur + 2] > 0) {
    found = cur + 2;
  } else if (cur + 1 == last && ep[first] > 0) {
    found = first;
  }
  if (found < 0) return -1;
  *next = found;
  return 0;
}
