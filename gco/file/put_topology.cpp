// .gco body writers of the B-rep topology, facetted, analytic, CSG and
// sketch records.  Each writes nothing once the shared status holds an error
// and stores its first failed write there.
//
// A missing record never crashes a writer.  Where the record has an empty
// form that loads back (vertex, edge, face, solid, facetted solids) that
// form is written with a warning; the other writers set the status to -1
// (unless it already holds an error).
// A facetted solid is written so that it loads back: a facet whose loop list
// is missing is written without loops, and missing point or facet arrays
// are written as empty.
#include <cstdint>

#include "gco/file/curve_bodies.h"
#include "gco/file/gco_stream.h"
#include "gco/records/topology.h"
#include "runtime/core/progress.h"

namespace {
// Writes values while the status is clear; the first failure is kept.
class Body_writer {
 public:
  // The status is shared with the caller. Writers such as put_pcurve that are handed the same
  // pointer therefore also stop this object when they fail.
  Body_writer(gco_stream* stream, int* status) : stream_(stream), status_(status) {}
  bool ok() const { return *status_ == 0; }
  void i(int value) {
    if (ok()) *status_ = put_int(stream_, value);
  }
  void d(double value) {
    if (ok()) *status_ = put_double(stream_, value);
  }
  void chars(const char* text) {
    if (ok()) *status_ = put_chars(stream_, text);
  }
  void ints(const int* values, int n) {
    // With n below 1 nothing is read, so a null list is fine as long as its count has been set to
    // 0.
    for (int k = 0; ok() && k < n; ++k) i(values[k]);
  }
  void doubles(const double* values, int n) {
    for (int k = 0; ok() && k < n; ++k) d(values[k]);
  }
  // ASCII: starts the next value on a new line; binary has no lines.
  void new_line() {
    if (ok() && stream_->form == GCO_FORM_ASCII) *status_ = put_end_of_record(stream_);
  }
  void fail() {
    if (ok()) *status_ = -1;
  }

 private:
  gco_stream* stream_;
  int* status_;
};

void warn_missing(const char* type_name) {
  log_warning("Warning - no %s record to write, an empty one is written\n", type_name);
}

// The loops of one facet, each its count and its indices.
void put_loops(Body_writer& w, const int* loops, int ndom) {
  // facet_loop_length gives the length of the whole list, counts included, so the loops go out
  // exactly as they lie in memory.
  w.ints(loops, facet_loop_length(loops, ndom));
}

// The number of loops written for a facet: none without points or without
// a loop list, whatever ndom says.
int written_ndom(int ndom, const int* loops, bool have_points) {
  // Without points the indices would refer to nothing, so the loops are dropped even if the list
  // is there.
  if (ndom > 0 && (!loops || !have_points)) return 0;
  return ndom;
}
}  // namespace

// ------------------------------------------------------ loadable records

namespace {
// The loops written for a facet hold counts of at least 0 and indices below
// npts.
bool loops_loadable(const int* loops, int ndom, int npts) {
  // at steps through counts and indices alike. With npts = 5 the list 3,0,1,2,2,4,5 fails on its
  // last value: index 5 is one past the last point.
  for (int l = 0, at = 0; l < ndom; ++l) {
    const int count = loops[at++];
    if (count < 0) return false;
    for (int k = 0; k < count; ++k, ++at)
      if (loops[at] < 0 || loops[at] >= npts) return false;
  }
  return true;
}

// Serves both facet types, as only ndom and loops are used. A null array passes because the
// writers then write no facets.
template <class F>
bool facets_loadable(const F* facets, int nfac, int npts) {
  for (int k = 0; facets && k < nfac; ++k) {
    // Uses the writers' own rule, so only loops that will really be written are tested. With npts
    // = 0 a bad index does no harm, since its loop is left out.
    const int ndom = written_ndom(facets[k].ndom, facets[k].loops, npts > 0);
    if (ndom > 0 && !loops_loadable(facets[k].loops, ndom, npts)) return false;
  }
  return true;
}

// The counts that a writer puts before their lists are never negative.
bool counts_loadable(const int* counts, int n) {
  // A null array passes, as the writers put out no counts in that case.
  for (int k = 0; counts && k < n; ++k)
    if (counts[k] < 0) return false;
  return true;
}
}  // namespace

bool topology_record_loadable(int type, const void* record) {
  if (!record) return true;  // written as an empty record, or refused by its writer
  switch (type) {
    case GCO_FACE: {
      const auto* f = static_cast<const FACE*>(record);
      // The same test as in put_face. Without all three lists the face is written with no loops,
      // so its counts do not matter.
      const bool has_uses = f->nedges && f->edgeptr && f->direction;
      return !has_uses || counts_loadable(f->nedges, f->ndom);
    }
    case GCO_BREPSOL:
    case GCO_OPENSOL: {
      const auto* b = static_cast<const BREPSOL*>(record);
      return counts_loadable(b->nfaces, b->nshells);
    }
    case GCO_EDGE: {
      const auto* e = static_cast<const EDGE*>(record);
      // faceid has room for two faces, so nface can be 0, 1 or 2.
      return e->nface >= 0 && e->nface <= 2;
    }
    case GCO_FCETSOL: {
      const auto* f = static_cast<const FCETSOL*>(record);
      // Missing points make the count 0, as in put_fsol. The loops are then dropped and the record
      // still passes.
      const int npts = f->points && f->npts > 0 ? f->npts : 0;
      return facets_loadable(f->facets, f->nfac, npts);
    }
    case GCO_FCETSOL2: {
      const auto* f = static_cast<const FCETSOL2*>(record);
      // Points count only together with their normals, as in put_fsol2; the two checks must stay
      // alike.
      const int npts = f->points && f->normals && f->npts > 0 ? f->npts : 0;
      const int nfac = f->facets && f->nfac > 0 ? f->nfac : 0;
      if (!facets_loadable(f->facets, nfac, npts)) return false;
      for (int g = 0; f->ffac && g < f->nfaces; ++g) {
        const Face_facets* group = f->ffac[g];
        // Facet ids must refer to facets that are written: with 12 facets, 0 to 11 pass. If the
        // facet array is missing nfac is 0, so any id fails.
        for (int k = 0; group && group->facet_ids && k < group->nfacets; ++k)
          if (group->facet_ids[k] < 0 || group->facet_ids[k] >= nfac) return false;
      }
      return true;
    }
    case GCO_CYLINDER:
    case GCO_SPHERE: {
      // Both types are read as a CYLINDER record, as put_cylinder_sphere does. The type is passed
      // on with the axes.
      const auto* c = static_cast<const CYLINDER*>(record);
      return analytic_axes_usable(type, c->ref_axis, c->centre_vector);
    }
    case GCO_CONE: {
      const auto* c = static_cast<const CONE*>(record);
      return analytic_axes_usable(type, c->ref_axis, c->centre_vector);
    }
    case GCO_TORUS: {
      const auto* t = static_cast<const TORUS*>(record);
      return analytic_axes_usable(type, t->ref_axis, t->centre_vector);
    }
    case GCO_CONSTRAINT: {
      const auto* c = static_cast<const CONSTRAINT*>(record);
      // A null entry would only fail in put_constraint_geometry, after the count had been written,
      // so it is caught here first.
      for (int k = 0; c->con_geoms && k < c->no_of_geoms; ++k)
        if (!c->con_geoms[k]) return false;
      return true;
    }
    default:
      return true;
  }
}

// ---------------------------------------------------------------- B-rep

int put_vertex(gco_stream* stream, const VERTEX* record, int* status) {
  Body_writer w(stream, status);
  if (!record) warn_missing("VERTEX");
  const VERTEX empty{};
  const VERTEX& v = record ? *record : empty;
  // A missing edge list makes the count 0, which keeps the count and the list in step.
  const int ncurves = v.edgelist && v.ncurves > 0 ? v.ncurves : 0;
  w.i(1);
  w.doubles(v.org, 3);
  w.i(v.solid);
  w.i(ncurves);
  w.ints(v.edgelist, ncurves);
  return *status;
}

int put_edge(gco_stream* stream, const EDGE* record, int* status) {
  Body_writer w(stream, status);
  if (!record) warn_missing("EDGE");
  // The empty edge names no faces: nface is 0 and both face ids are -1. The other values are 0.
  const EDGE empty{0, 0, 0, {-1, -1}, {0, 0}, {0, 0, 0, 0}};
  const EDGE& e = record ? *record : empty;
  w.i(1);
  w.i(e.curvid);
  w.i(e.nface);
  // Both face ids are written whatever nface says, so the body has a fixed length.
  w.ints(e.faceid, 2);
  w.ints(e.vertid, 2);
  w.ints(e.reserved, 4);
  return *status;
}

int put_face(gco_stream* stream, const FACE* record, int* status) {
  Body_writer w(stream, status);
  if (!record) warn_missing("FACE");
  const FACE empty{0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 1};
  const FACE& f = record ? *record : empty;
  const bool has_uses = f.nedges && f.edgeptr && f.direction;
  const int ndom = has_uses && f.ndom > 0 ? f.ndom : 0;
  // The uses of all loops lie in one flat list. Loops of 4 and 3 edges give a total of 7, and
  // edgeptr and direction each hold 7 values.
  const int total = sum_counts(f.nedges, ndom);
  bool all_curves = total > 0 && f.edgecurve;
  bool loadable = true;
  // The walk ends at the first missing curve, because a face writes either all of its edge curves
  // or none. What loadable holds by then no longer matters.
  for (int k = 0; all_curves && k < total; ++k) {
    all_curves = f.edgecurve[k] != nullptr;
    // The curves are tested before the flag goes out. Otherwise put_pcurve would refuse a bad one
    // after the flag had promised it, and the whole face would fail.
    if (all_curves) loadable = loadable && curve_record_loadable(GCO_PCURVE, f.edgecurve[k]);
  }
  if (all_curves && !loadable) {
    // Written as a face whose edge curves are not all there.
    log_warning("Warning - face edge curves that would not load back are not written\n");
    all_curves = false;
  }
  w.i(1);
  w.i(f.solid);
  w.i(f.surfid);
  w.i(ndom);
  w.ints(f.nedges, ndom);
  w.ints(f.edgeptr, total);
  w.ints(f.direction, total);
  w.i(all_curves ? 1 : 0);  // a face with only some edge curves is written without
  // put_pcurve stores its result in the shared status, so w.ok() sees a failure and ends the loop.
  for (int k = 0; all_curves && w.ok() && k < total; ++k) put_pcurve(stream, f.edgecurve[k], status);
  w.i(f.dirn);
  return *status;
}

int put_brep(gco_stream* stream, const BREPSOL* record, int* status) {
  Body_writer w(stream, status);
  if (!record) warn_missing("BREPSOL");
  const BREPSOL empty{};
  const BREPSOL& b = record ? *record : empty;
  int nshells = b.nfaces && b.nshells > 0 ? b.nshells : 0;
  int total = sum_counts(b.nfaces, nshells);
  // Shells that count faces need the id list. Both numbers are cleared so that the body does not
  // announce ids that never follow. Shells with no faces at all are kept.
  if (total > 0 && !b.faceid) nshells = total = 0;  // faces that are not there
  w.i(BREP_BODY_MARKER);
  w.i(b.complet);
  w.i(nshells);
  w.ints(b.nfaces, nshells);
  w.ints(b.faceid, total);
  return *status;
}

// -------------------------------------------------------------- facets

int put_fsol(gco_stream* stream, const FCETSOL* record, int* status) {
  Body_writer w(stream, status);
  if (!record) warn_missing("FCETSOL");
  const FCETSOL empty{};
  const FCETSOL& f = record ? *record : empty;
  const int npts = f.points && f.npts > 0 ? f.npts : 0;
  // Both counts stand at the head of the body, so they are cut to what is really there before
  // anything is written.
  const int nfac = f.facets && f.nfac > 0 ? f.nfac : 0;
  w.i(FSOL_BODY_MARKER);
  w.i(npts);
  w.i(nfac);
  for (int k = 0; w.ok() && k < npts; ++k) {
    w.new_line();
    w.doubles(f.points[k], 3);
  }
  for (int k = 0; w.ok() && k < nfac; ++k) {
    const Facet& facet = f.facets[k];
    // The count in the body and the loops after it both use this value, not the stored ndom.
    const int ndom = written_ndom(facet.ndom, facet.loops, npts > 0);
    w.new_line();
    w.i(ndom);
    w.doubles(facet.normal, 3);
    if (ndom > 0) put_loops(w, facet.loops, ndom);
    w.i(facet.colour);
  }
  return *status;
}

int put_fsol2(gco_stream* stream, const FCETSOL2* record, int* status) {
  Body_writer w(stream, status);
  if (!record) warn_missing("FCETSOL2");
  const FCETSOL2 empty{};
  const FCETSOL2& f = record ? *record : empty;
  // Points and normals share one count in the body, so if either array is missing neither is
  // written.
  const int npts = f.points && f.normals && f.npts > 0 ? f.npts : 0;
  const int nfac = f.facets && f.nfac > 0 ? f.nfac : 0;
  const int nfaces = f.ffac && f.nfaces > 0 ? f.nfaces : 0;
  w.i(FSOL_BODY_MARKER);
  w.i(npts);
  w.i(nfac);
  for (int k = 0; w.ok() && k < npts; ++k) {
    w.new_line();
    w.doubles(f.points[k], 3);
  }
  // The normals form a block of their own after the points. Two points give point 0, point 1,
  // normal 0, normal 1.
  for (int k = 0; w.ok() && k < npts; ++k) {
    w.new_line();
    w.doubles(f.normals[k], 3);
  }
  for (int k = 0; w.ok() && k < nfac; ++k) {
    const Facet2& facet = f.facets[k];
    const int ndom = written_ndom(facet.ndom, facet.loops, npts > 0);
    w.new_line();
    w.i(facet.type);
    w.i(ndom);
    w.i(facet.face);
    w.i(facet.spare);
    if (ndom > 0) put_loops(w, facet.loops, ndom);
    w.i(facet.colour);
  }
  w.i(nfaces);
  for (int k = 0; w.ok() && k < nfaces; ++k) {
    const Face_facets* group = f.ffac[k];
    const int nfacets = group && group->facet_ids && group->nfacets > 0 ? group->nfacets : 0;
    w.new_line();
    // A null group keeps its place as face -1 with no facets, so that nfaces stays true.
    w.i(group ? group->face : -1);
    w.i(nfacets);
    // group may be null here, so its list is touched only when there is something to write.
    w.ints(nfacets > 0 ? group->facet_ids : nullptr, nfacets);
  }
  return *status;
}

// ---------------------------------------------------- analytic and CSG

namespace {
// The shared layout is 1, then n numbers, then three triples. A cylinder or sphere has 10 doubles,
// a cone or torus 11.
void put_analytic(Body_writer& w, const double* numbers, int n, const double* point,
                  const double* ref, const double* vector) {
  w.i(1);
  w.doubles(numbers, n);
  w.doubles(point, 3);
  w.doubles(ref, 3);
  w.doubles(vector, 3);
}
}  // namespace

int put_cylinder_sphere(gco_stream* stream, const CYLINDER* record, int* status) {
  Body_writer w(stream, status);
  if (!record) {
    w.fail();
    return *status;
  }
  // The radius is passed by address as a list of one number.
  put_analytic(w, &record->radius, 1, record->centre_point, record->ref_axis,
               record->centre_vector);
  return *status;
}

int put_cone_torus(gco_stream* stream, const CONE* record, int* status) {
  Body_writer w(stream, status);
  if (!record) {
    w.fail();
    return *status;
  }
  // A cone and a torus give bodies of the same shape, and nothing in the body tells them apart.
  // The overload only chooses which two numbers go out.
  const double numbers[2] = {record->radius, record->angle};
  put_analytic(w, numbers, 2, record->centre_point, record->ref_axis, record->centre_vector);
  return *status;
}

int put_cone_torus(gco_stream* stream, const TORUS* record, int* status) {
  Body_writer w(stream, status);
  if (!record) {
    w.fail();
    return *status;
  }
  const double numbers[2] = {record->major_radius, record->minor_radius};
  put_analytic(w, numbers, 2, record->centre_point, record->ref_axis, record->centre_vector);
  return *status;
}

int put_csol(gco_stream* stream, const CSGSOL* record, int* status) {
  Body_writer w(stream, status);
  if (!record) {
    w.fail();
    return *status;
  }
  // Operations and their statuses share one count, so both arrays must be there or neither is
  // written.
  const int noper = record->oper && record->oper_status && record->noper > 0 ? record->noper : 0;
  const int nbreps = record->brep_ids && record->nbreps > 0 ? record->nbreps : 0;
  w.i(CSOL_BODY_VERSION);
  w.i(noper);
  // All the triples come first and the statuses after them: 2 operations give 6 ints, then 2.
  for (int k = 0; w.ok() && k < noper; ++k) w.ints(record->oper[k], 3);
  w.ints(record->oper_status, noper);
  w.i(nbreps);
  w.ints(record->brep_ids, nbreps);
  return *status;
}

// -------------------------------------------------------------- sketch

namespace {
// A count and its list; a missing list is written as empty.
int listed(int count, const int* ids) { return ids && count > 0 ? count : 0; }
}  // namespace

int put_sketch(gco_stream* stream, const SKETCH* record, int* status) {
  Body_writer w(stream, status);
  if (!record) {
    w.fail();
    return *status;
  }
  const SKETCH& s = *record;
  const int prims = listed(s.no_of_prims, s.prim_ids);
  const int geoms = listed(s.no_of_geoms, s.geom_ids);
  // dim2_ids and exp_ids run in parallel under one count. If either is missing, both are written
  // as empty.
  const int dim2s = s.exp_ids ? listed(s.no_of_dim2s, s.dim2_ids) : 0;
  const int cons = listed(s.no_of_cons, s.con_ids);
  w.i(SKETCH_BODY_VERSION);
  w.doubles(s.cpln, 9);
  w.i(prims);
  w.ints(s.prim_ids, prims);
  w.i(geoms);
  w.ints(s.geom_ids, geoms);
  w.i(dim2s);
  w.ints(s.dim2_ids, dim2s);
  w.ints(s.exp_ids, dim2s);
  w.i(cons);
  w.ints(s.con_ids, cons);
  return *status;
}

// A part of the constraint body, so it has no version of its own. A null record gives -1, which
// also ends the loop in put_constraint.
int put_constraint_geometry(gco_stream* stream, const Constraint_geometry* record,
                            int* status) {
  Body_writer w(stream, status);
  if (!record) {
    w.fail();
    return *status;
  }
  w.i(record->geom_id);
  w.i(record->vertex_type);
  w.i(record->vertex_index);
  w.i(record->use_help);
  w.doubles(record->help_point, 3);
  w.d(record->help_parm);
  return *status;
}

int put_constraint(gco_stream* stream, const CONSTRAINT* record, int* status) {
  Body_writer w(stream, status);
  if (!record) {
    w.fail();
    return *status;
  }
  // Counts the entries without looking at them; a null one inside the list makes the write fail
  // when its turn comes.
  const int ngeoms = record->con_geoms && record->no_of_geoms > 0 ? record->no_of_geoms : 0;
  w.i(SKETCH_BODY_VERSION);
  w.i(record->type);
  w.i(ngeoms);
  for (int k = 0; w.ok() && k < ngeoms; ++k)
    put_constraint_geometry(stream, record->con_geoms[k], status);
  return *status;
}

int put_expression(gco_stream* stream, const EXPRESSION* record, int* status) {
  Body_writer w(stream, status);
  if (!record) {
    w.fail();
    return *status;
  }
  // Sketches, constraints and expressions share this constant, so changing it affects all three
  // bodies.
  w.i(SKETCH_BODY_VERSION);
  w.i(record->type);
  w.chars(record->expression);  // an empty record writes an empty text
  w.d(record->value);
  w.d(record->lower_limit);
  w.d(record->upper_limit);
  return *status;
}
