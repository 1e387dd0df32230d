// The facet section after the last slot of a .gco file.
#include "gco/file/facet_section.h"

#include "runtime/core/progress.h"

namespace {

// Every loop that stands whole in the facet's list: the number of loops
// and of their indices.
void whole_loops(const ogl_facet& f, int* nloops, int* nindices) {
  *nloops = 0;
  *nindices = 0;
  // Without a list the facet has no loops, whatever nloops says.
  if (!f.loops) return;
  // Each loop is its count followed by its indices, so the next one starts n + 1 places on. The
  // list 3,7,8,9,4,1,2,3,5 has loops at 0 and 4: 2 loops with 7 indices.
  for (int l = 0, at = 0; l < f.nloops; ++l) {
    const int n = f.loops[at];
    // A negative count gives no way to find the next loop, so the walk ends here and keeps the
    // loops before it.
    if (n < 0) break;
    ++*nloops;
    *nindices += n;
    at += n + 1;
  }
}

int put_facet(gco_stream* s, const ogl_facet& f, int* status) {
  int r = put_double(s, f.normal[0]);
  if (r == 0) r = put_double(s, f.normal[1]);
  if (r == 0) r = put_double(s, f.normal[2]);
  int nloops = 0;
  int nindices = 0;
  whole_loops(f, &nloops, &nindices);
  // The counted loops are written, not f.nloops, so that the number agrees with the loops that
  // follow.
  if (r == 0) r = put_int(s, nloops);
  for (int l = 0, at = 0; l < nloops && r == 0; ++l) {
    const int n = f.loops[at];
    r = put_int(s, n);
    // Indices are narrowed to short. That is why put_facet_surface limits the number of points.
    for (int q = 1; q <= n && r == 0; ++q) r = put_short(s, static_cast<short>(f.loops[at + q]));
    at += n + 1;
  }
  if (r == 0) r = put_int(s, f.owner);
  // Normals belong to the indices, not to the points: 7 indices take 21 doubles. The flag written
  // next tells whether they follow.
  const bool normals = f.vertex_normals != nullptr && nindices > 0;
  if (r == 0) r = put_int(s, normals ? 1 : 0);
  for (int k = 0; normals && k < 3 * nindices && r == 0; ++k) r = put_double(s, f.vertex_normals[k]);
  return *status = r;
}

}  // namespace

int put_facet_surface(gco_stream* s, const ogl_fsurf* record, int* status) {
  // A null record writes nothing at all, not even its two counts.
  if (*status != 0 || !record) return *status;
  int npoints = record->points ? record->npoints : 0;
  int nfacets = record->facets ? record->nfacets : 0;
  if (npoints < 0) npoints = 0;
  if (nfacets < 0) nfacets = 0;
  if (npoints > OGL_MAX_SECTION_POINTS) {
    log_error("Error - facet surface of %d points written empty - its indices reach %d points\n",
              npoints, OGL_MAX_SECTION_POINTS);
    // Both counts drop together, since facets without their points would refer to nothing.
    npoints = 0;
    nfacets = 0;
  }
  int r = put_int(s, npoints);
  if (r == 0) r = put_int(s, nfacets);
  for (int k = 0; k < 3 * npoints && r == 0; ++k) r = put_double(s, record->points[k]);
  // The body has two uv values for each point and no flag for them, so a missing array is written
  // as zeros.
  for (int k = 0; k < 2 * npoints && r == 0; ++k) r = put_double(s, record->uv ? record->uv[k] : 0.0);
  *status = r;
  for (int k = 0; k < nfacets && *status == 0; ++k) put_facet(s, record->facets[k], status);
  return *status;
}

int put_facet_section(gco_stream* s, const gco_facet_section* section, int* status) {
  if (*status != 0 || !section) return *status;
  const int count = section->records && section->count > 0 ? section->count : 0;
  const bool ascii = s->form == GCO_FORM_ASCII;
  int r = put_chars(s, GCO_FACET_SECTION_TEXT);
  if (r == 0) r = put_int(s, GCO_FACET_SECTION_VERSION);
  if (r == 0) r = put_int(s, count);
  if (r == 0 && ascii) r = put_end_of_record(s);
  *status = r;
  if (r == 0 && count > 0) log_write("Writing %d facetted surfaces data to file\n", count);
  for (int k = 0; k < count && *status == 0; ++k) {
    // A missing record still takes its place, empty, so that the count
    // stays true to what follows.
    static const ogl_fsurf empty{};
    // Passing the null on would write nothing and leave the section one surface short of its
    // count.
    put_facet_surface(s, section->records[k] ? section->records[k] : &empty, status);
    if (*status == 0 && ascii) *status = put_end_of_record(s);
  }
  return *status;
}
