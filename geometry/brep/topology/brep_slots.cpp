/*
 * Edits the parallel use lists of a face and the face list of a solid in place, keeping the counts
 * in step with the entries.
 */
#include "geometry/brep/topology/brep_slots.h"

#include "gco/records/uv_curves.h"

void make_use_without_edge(FACE* f, int index, int position, int count) {
  f->edgeptr[index] = 0;
  PCURVE*& c = f->edgecurve[index];
  if (c == nullptr) return;
  const int start = index - position;
  double a[2] = {0, 0}, b[2] = {0, 0};
  // Adding count - 1 steps back cyclically: in a loop of 4, position 0 looks at position 3. Both
  // ends are read before c is freed, because c itself may supply them.
  if (!uv_curve_end(f->edgecurve[start + (position + count - 1) % count], true, a)) uv_curve_end(c, false, a);
  if (!uv_curve_end(f->edgecurve[start + (position + 1) % count], false, b)) uv_curve_end(c, true, b);
  free_pcurve(&c);
  create_uv_line_pcurve(a[0], a[1], b[0], b[1], &c);
}

bool remove_face_from_shells(BREPSOL* s, int face) {
  const int nfaces = sum_counts(s->nfaces, s->nshells);
  for (int k = 0; k < nfaces; ++k) {
    if (s->faceid[k] != face) continue;
    for (int j = k; j + 1 < nfaces; ++j) s->faceid[j] = s->faceid[j + 1];
    // Finds the shell whose stretch of the flat list held position k; with shells of 3 and 2
    // faces, k 3 belongs to the second.
    for (int sh = 0, first = 0; sh < s->nshells; first += s->nfaces[sh], ++sh)
      if (k < first + s->nfaces[sh]) {
        --s->nfaces[sh];
        break;
      }
    return true;
  }
  return false;
}
