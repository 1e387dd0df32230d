// .gco body readers of the B-rep topology, facetted, analytic, CSG and
// sketch records.  Each reads its record's layout in order and rebuilds the
// record through the full create mode of its type, so that a record read
// from a file gets the checks of one made by a read leg.
//
// Every count read here is checked against what remains of the file before
// anything is allocated from it, and every facet index against the solid's
// point and facet counts: a bad file gives a message and a failed read.  A
// facet's loops are gathered in a list that grows as they are read, so a
// facet of any length the file can hold is read whole.
#include <algorithm>
#include <climits>
#include <vector>

#include "gco/file/curve_bodies.h"
#include "gco/file/gco_stream.h"
#include "gco/file/read_scratch.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/topology.h"
#include "runtime/core/progress.h"

namespace {
// Logs the text and gives back -1, so a reader can leave in one statement. Where it stands after a
// failed read, the code of that read is replaced by -1.
int creation_failed(const char* message) {
  log_error(own_text, message);
  return -1;
}
}  // namespace

// ---------------------------------------------------------------- B-rep

int get_vertex(gco_stream* stream, void** record) {
  int version = 0, solid = 0, ncurves = 0;
  double org[3];
  // The || chain stops at the first failed read, because a later field would be taken from the
  // wrong place in the body. Whatever code the failed read returned, the caller gets -1.
  if (get_int(stream, &version) != 0 || get_point3(stream, org) != 0 ||
      get_int(stream, &solid) != 0 || get_int(stream, &ncurves) != 0)
    return -1;
  if (check_gco_count(stream, ncurves, INT_MAX, 1, "vertex edge count") != 0) return -1;
  // The buffer is sized from ncurves, so the count check has to stay ahead of it: an unchecked
  // count from a bad file would set the size of the allocation.
  Read_scratch<int, 32> edges(static_cast<std::size_t>(ncurves));
  if (get_ints(stream, edges.data(), ncurves) != 0) return -1;
  // The edge ids go over as a pointer into a buffer local to this function, so the vertex must not
  // keep that pointer after create_vertex returns.
  VERTEX* vertex = create_vertex(CREATE_VERTEX_FULL, org, solid, ncurves, edges.data());
  if (!vertex) return creation_failed("Error in creation of vertex object\n");
  *record = vertex;
  return 0;
}

// Takes the whole body in one read of 11 ints and hands over pointers into it: &values[3] is the
// face pair in slots 3 and 4, &values[5] the vertex pair in slots 5 and 6. Slots 0 and 7 to 10 are
// read to bring the stream to the end of the body and are not passed on.
int get_edge(gco_stream* stream, void** record) {
  int values[11];  // version, curvid, nface, two faces, two vertices, four reserved
  if (const int r = get_ints(stream, values, 11); r != 0) return r;
  EDGE* edge = create_edge(CREATE_EDGE_FULL, values[1], values[2], &values[3], &values[5]);
  if (!edge) return creation_failed("Error in creation of edge object\n");
  *record = edge;
  return 0;
}

// Reads the domain counts first, since their sum gives the size of the edge lists, then creates
// the face and reads the lists straight into its arrays. A face with no domains has a shorter body
// of its own. Failures up to the creation leave *record alone; later ones return with the partly
// filled face already stored there.
int get_face(gco_stream* stream, void** record) {
  static const char message[] = "Error in creation of face object\n";
  int head[4];  // version, solid, surfid, ndom
  if (const int r = get_ints(stream, head, 4); r != 0) return r;
  const int solid = head[1], surfid = head[2], ndom = head[3];
  if (ndom < 0) return -1;
  // With ndom 0 the rest of the body is two ints, with no edge counts or lists, so falling through
  // to the general path would read past the end of the record.
  if (ndom == 0) {
    int flag_dirn[2];  // the edge-curve flag, dirn
    if (const int r = get_ints(stream, flag_dirn, 2); r != 0) return r;
    // The face is created with one domain and one edge use, and both counts are then set to 0.
    // nedges must therefore have its one entry when nedges[0] is cleared.
    FACE* face = create_face(CREATE_FACE_FULL, solid, surfid, 1, 1, flag_dirn[1]);
    if (!face) return creation_failed(message);
    face->ndom = 0;
    face->nedges[0] = 0;
    *record = face;
    return 0;
  }
  if (check_gco_count(stream, ndom, INT_MAX, 1, "face domain count") != 0)
    return creation_failed(message);
  Read_scratch<int, 16> nedges(static_cast<std::size_t>(ndom));
  if (get_ints(stream, nedges.data(), ndom) != 0) return creation_failed(message);
  // The sum is kept in a long long because int counts can add up to more than an int holds: two
  // domains of 1,500,000,000 edges give 3,000,000,000, above INT_MAX.
  long long total = 0;
  for (int d = 0; d < ndom; ++d) {
    const int n = nedges[d];
    // Zero values per edge are asked for here, so this step judges the single count; the room that
    // the edges need in the file is checked once, on the sum below.
    if (check_gco_count(stream, n, INT_MAX, 0, "face edge count") != 0)
      return creation_failed(message);
    total += n;
  }
  // Two values per edge use, as both an edge pointer and a direction follow for it. The INT_MAX
  // test must come first, or the cast to int could change the total before it is checked.
  if (total > INT_MAX ||
      check_gco_count(stream, static_cast<int>(total), INT_MAX, 2, "face edge count") != 0)
    return creation_failed(message);
  const int uses = static_cast<int>(total);
  // The last argument, 1, is a placeholder for dirn, which stands at the end of the body and is
  // overwritten there.
  FACE* face = create_face(CREATE_FACE_FULL, solid, surfid, ndom, uses, 1);
  if (!face) return creation_failed(message);
  std::copy(nedges.data(), nedges.data() + ndom, face->nedges);
  *record = face;
  int flag = 0;
  // The two lists run over all domains without a break. With nedges {4, 1}, uses is 5: five edge
  // pointers, five directions, then the flag; the first four entries of each list belong to domain
  // 0 and the fifth to domain 1.
  int r = get_ints(stream, face->edgeptr, uses);
  if (r == 0) r = get_ints(stream, face->direction, uses);
  if (r == 0) r = get_int(stream, &flag);
  // Edge curves are present when the flag is 1, one per edge use. For another value nothing is
  // read here and dirn follows the flag directly.
  for (int k = 0; r == 0 && flag == 1 && k < uses; ++k) r = get_pcurve(stream, &face->edgecurve[k]);
  if (r == 0) r = get_int(stream, &face->dirn);
  return r;
}

// Reads the face count of each shell, sums them, and reads the face ids of the whole body as one
// list that create_bsolid divides up by nfaces. With nfaces {6, 2} the list has 8 ids, the first 6
// for shell 0.
int get_brep(gco_stream* stream, void** record) {
  static const char message[] = "Error in creation of brep object\n";
  int version = 0, complet = 0, nshells = 0;
  if (const int r = get_int(stream, &version); r != 0) return r;
  if (const int r = get_int(stream, &complet); r != 0) return r;
  if (const int r = get_int(stream, &nshells); r != 0) return r;
  // This is a success that leaves *record untouched, so a return of 0 does not prove that a record
  // exists; the caller has to set its pointer beforehand to tell the cases apart.
  if (nshells <= 0) return 0;  // a body without shells has no record
  if (check_gco_count(stream, nshells, INT_MAX, 1, "brep shell count") != 0)
    return creation_failed(message);
  Read_scratch<int, 16> nfaces(static_cast<std::size_t>(nshells));
  if (get_ints(stream, nfaces.data(), nshells) != 0) return creation_failed(message);
  long long total = 0;
  for (int k = 0; k < nshells; ++k) {
    const int n = nfaces[k];
    if (check_gco_count(stream, n, INT_MAX, 0, "brep face count") != 0)
      return creation_failed(message);
    total += n;
  }
  // Each count may pass alone while the sum is too large for an int or for the file, so the sum is
  // checked before faceid is sized from it.
  if (total > INT_MAX ||
      check_gco_count(stream, static_cast<int>(total), INT_MAX, 1, "brep face count") != 0)
    return creation_failed(message);
  Read_scratch<int, 64> faceid(static_cast<std::size_t>(total));
  if (get_ints(stream, faceid.data(), static_cast<int>(total)) != 0)
    return creation_failed(message);
  BREPSOL* brep = create_bsolid(CREATE_BSOLID_FULL, complet, nshells, nfaces.data(),
                                faceid.data());
  if (!brep) return creation_failed(message);
  *record = brep;
  return 0;
}

// -------------------------------------------------------------- facets

namespace {
// Internal result of a facet body that cannot be built (a bad count or
// index, a failed allocation): the record is dropped.  Read failures keep
// the record as far as it was filled and return their own status.
constexpr int BAD_BODY = INT_MIN;

// Reads `ndom` loops (per loop a count and that many indices below npts)
// into `loops`.
int read_loops(gco_stream* stream, int ndom, int npts, std::vector<int>& loops) {
  // The list is flat: each loop is its count followed by its indices. A loop 0 1 2 and a loop 3 4
  // 5 6 become 3 0 1 2 4 3 4 5 6, and ndom is needed to know where the last loop ends.
  loops.clear();
  if (check_gco_count(stream, ndom, INT_MAX, 1, "facet loop count") != 0) return BAD_BODY;
  for (int l = 0; l < ndom; ++l) {
    int count = 0;
    if (const int r = get_int(stream, &count); r != 0) return r;
    if (check_gco_count(stream, count, INT_MAX, 1, "facet loop vertex count") != 0)
      return BAD_BODY;
    loops.push_back(count);
    for (int k = 0; k < count; ++k) {
      int index = 0;
      if (const int r = get_int(stream, &index); r != 0) return r;
      // Indices count from 0, so with npts 8 the valid ones are 0 to 7. An index equal to npts
      // already lies behind the last point.
      if (index < 0 || index >= npts) {
        log_error("Error - facet point index %d is outside the %d points\n", index, npts);
        return BAD_BODY;
      }
      loops.push_back(index);
    }
  }
  return 0;
}

// Reads the loops of one facet into its own exact list.
int read_facet_loops(gco_stream* stream, int ndom, int npts, int** out) {
  // The loops are collected in a vector because their total length is known only after the last
  // one is read. They are then copied to a block of exactly that size, which belongs to the facet.
  // On a failure *out is not assigned.
  std::vector<int> loops;
  const int r = read_loops(stream, ndom, npts, loops);
  if (r != 0 || loops.empty()) return r;
  *out = static_cast<int*>(gco_malloc(loops.size() * sizeof(int)));
  if (!*out) return BAD_BODY;
  std::copy(loops.begin(), loops.end(), *out);
  return 0;
}

// Works for points and normals alike, as both are stored as runs of npts triples; it stops at the
// first failed read and passes on its code.
int read_points(gco_stream* stream, Avector* points, int npts) {
  for (int k = 0; k < npts; ++k)
    if (const int r = get_point3(stream, points[k]); r != 0) return r;
  return 0;
}

// Reads marker, npts and nfac and checks the counts: each point takes
// `point_values` values and each facet at least `facet_values`.
int read_fsol_head(gco_stream* stream, int* marker, int* npts, int* nfac, int point_values,
                   int facet_values) {
  if (const int r = get_int(stream, marker); r != 0) return r;
  if (const int r = get_int(stream, npts); r != 0) return r;
  if (const int r = get_int(stream, nfac); r != 0) return r;
  // A bad count gives -1 and not BAD_BODY, because no record has been created yet and there is
  // nothing to drop.
  if (check_gco_count(stream, *npts, INT_MAX, point_values, "facet point count") != 0 ||
      check_gco_count(stream, *nfac, INT_MAX, facet_values, "facet count") != 0)
    return -1;
  return 0;
}

// The facet colour, or the colour of a new facet in the older body form.
int read_colour(gco_stream* stream, int marker, int* colour) {
  // The older body has no colour value after a facet, so nothing may be taken from the stream
  // here; reading one would use up the first value of the next facet.
  if (marker == FSOL_OLD_BODY_MARKER) {
    *colour = NEW_FACET_COLOUR;
    return 0;
  }
  return get_int(stream, colour);
}

// Reads the face groups of an FCETSOL2 whose facets are read.
int read_face_groups(gco_stream* stream, FCETSOL2* fsol) {
  // Attaches each part to fsol as soon as it is allocated, so that on BAD_BODY the caller can drop
  // everything through the one fsol pointer. A count of zero or less means that the solid has no
  // groups and is no failure.
  int nfaces = 0;
  if (const int r = get_int(stream, &nfaces); r != 0) return r;
  if (nfaces <= 0) return 0;
  // Two values per group is the least a group takes: its face and its facet count, with no ids
  // when that count is 0.
  if (check_gco_count(stream, nfaces, INT_MAX, 2, "facet face group count") != 0)
    return BAD_BODY;
  fsol->ffac = static_cast<Face_facets**>(gco_calloc(nfaces, sizeof(Face_facets*)));
  if (!fsol->ffac) {
    log_error("Error in creation of fsol2 (Face_facets) object\n");
    return BAD_BODY;
  }
  // Set once the pointer array exists and before any group is read, so the count stays the length
  // of ffac even if the loop below ends early.
  fsol->nfaces = nfaces;
  for (int g = 0; g < nfaces; ++g) {
    auto* group = static_cast<Face_facets*>(gco_calloc(1, sizeof(Face_facets)));
    if (!group) {
      log_error("Error in creation of fsol2 (Face_faces_struct [%d of %d]) object\n", g, nfaces);
      return BAD_BODY;
    }
    fsol->ffac[g] = group;
    int nfacets = 0;
    if (const int r = get_int(stream, &group->face); r != 0) return r;
    if (const int r = get_int(stream, &nfacets); r != 0) return r;
    if (check_gco_count(stream, nfacets, INT_MAX, 1, "face group facet count") != 0)
      return BAD_BODY;
    // An empty group is kept in its slot, with its face set and no id list, so group numbers still
    // match the file.
    if (nfacets == 0) continue;
    group->facet_ids = static_cast<int*>(gco_malloc(sizeof(int) * nfacets));
    if (!group->facet_ids) {
      log_error("Error in creation of fsol2 () object\n");
      return BAD_BODY;
    }
    // Stored only after the id list is allocated, so a failed allocation does not leave a count
    // without a list.
    group->nfacets = nfacets;
    for (int k = 0; k < nfacets; ++k) {
      if (const int r = get_int(stream, &group->facet_ids[k]); r != 0) return r;
      // Facet ids count from 0 and are tested against the facet count of this solid, which is why
      // the groups are read after the head.
      if (group->facet_ids[k] < 0 || group->facet_ids[k] >= fsol->nfac) {
        log_error("Error - face group facet index %d is outside the %d facets\n",
                  group->facet_ids[k], fsol->nfac);
        return BAD_BODY;
      }
    }
  }
  return 0;
}
}  // namespace

// Creates the solid from the checked counts and fills it in place, with r carrying the first
// failure through both loops. The minimum sizes passed are 3 values per point and 4 per facet: its
// domain count and its normal, since a facet may have no loops and the older body has no colour.
int get_fsol(gco_stream* stream, void** record) {
  int marker = 0, npts = 0, nfac = 0;
  if (const int r = read_fsol_head(stream, &marker, &npts, &nfac, 3, 4); r != 0) return r;
  FCETSOL* fsol = create_fsol(CREATE_FSOL_FULL, npts, nfac);
  if (!fsol) return -1;
  int r = read_points(stream, fsol->points, npts);
  for (int k = 0; r == 0 && k < nfac; ++k) {
    Facet& facet = fsol->facets[k];
    r = get_int(stream, &facet.ndom);
    if (r == 0) r = get_point3(stream, facet.normal);
    // A facet with ndom below 1 has no loop data in the body, so the colour, if stored, comes
    // straight after the normal.
    if (r == 0 && facet.ndom >= 1) r = read_facet_loops(stream, facet.ndom, npts, &facet.loops);
    if (r == 0) r = read_colour(stream, marker, &facet.colour);
  }
  // BAD_BODY stays inside this file: it is turned into a freed solid and -1 here. Any other
  // failure falls through, storing the partly filled solid in *record along with its code, so the
  // caller has a record to deal with even when the result is not 0.
  if (r == BAD_BODY) {
    free_fsol(&fsol);
    return creation_failed("Error in creation of fsol object\n");
  }
  *record = fsol;
  return r;
}

// Same course as get_fsol, but a point takes 6 values because a normal is stored for it too, and a
// facet has four leading ints in place of the count and normal. All points come before all
// normals. The face groups are read last and only when every facet was read.
int get_fsol2(gco_stream* stream, void** record) {
  int marker = 0, npts = 0, nfac = 0;
  if (const int r = read_fsol_head(stream, &marker, &npts, &nfac, 6, 4); r != 0) return r;
  FCETSOL2* fsol = create_fsol2(CREATE_FSOL2_FULL, npts, nfac);
  if (!fsol) return -1;
  int r = read_points(stream, fsol->points, npts);
  if (r == 0) r = read_points(stream, fsol->normals, npts);
  for (int k = 0; r == 0 && k < nfac; ++k) {
    Facet2& facet = fsol->facets[k];
    int head[4];  // type, ndom, face, spare
    r = get_ints(stream, head, 4);
    if (r != 0) break;
    facet.type = head[0];
    facet.ndom = head[1];
    facet.face = head[2];
    facet.spare = head[3];
    if (facet.ndom >= 1) r = read_facet_loops(stream, facet.ndom, npts, &facet.loops);
    if (r == 0) r = read_colour(stream, marker, &facet.colour);
  }
  if (r == 0) r = read_face_groups(stream, fsol);
  if (r == BAD_BODY) {
    free_fsol2(&fsol);
    return creation_failed("Error in creation of fsol2 object\n");
  }
  *record = fsol;
  return r;
}

// ---------------------------------------------------- analytic and CSG

namespace {
// Reads version, `n` numbers and the three vectors of an analytic body.
int read_analytic(gco_stream* stream, double* numbers, int n, double axes[3][3]) {
  // The version is read to move past it and is not used. The layout is then n numbers and nine
  // coordinates, so the version plus 10 values for a sphere and plus 11 for a cone.
  int version = 0;
  if (const int r = get_int(stream, &version); r != 0) return r;
  if (const int r = get_doubles(stream, numbers, n); r != 0) return r;
  for (int k = 0; k < 3; ++k)
    if (const int r = get_point3(stream, axes[k]); r != 0) return r;
  return 0;
}

template <class T>
int store_or_fail(T* made, void** record, const char* message) {
  // On a null pointer *record keeps its earlier value; it is assigned only when there is a record
  // to give.
  if (!made) return creation_failed(message);
  *record = made;
  return 0;
}
}  // namespace

int get_cylinder(gco_stream* stream, void** record) {
  double radius = 0, axes[3][3];
  if (const int r = read_analytic(stream, &radius, 1, axes); r != 0) return r;
  return store_or_fail(create_cylinder(CREATE_CYLINDER_FULL, radius, axes[0], axes[1], axes[2]),
                       record, "Error in creation of cylinder object\n");
}

// The single radius is passed as an array of length 1, which lets the one-number and two-number
// bodies share read_analytic.
int get_sphere(gco_stream* stream, void** record) {
  double radius = 0, axes[3][3];
  if (const int r = read_analytic(stream, &radius, 1, axes); r != 0) return r;
  return store_or_fail(create_sphere(CREATE_SPHERE_FULL, radius, axes[0], axes[1], axes[2]),
                       record, "Error in creation of sphere object\n");
}

int get_cone(gco_stream* stream, void** record) {
  double numbers[2], axes[3][3];
  if (const int r = read_analytic(stream, numbers, 2, axes); r != 0) return r;
  return store_or_fail(
      create_cone(CREATE_CONE_FULL, numbers[0], numbers[1], axes[0], axes[1], axes[2]), record,
      "Error in creation of cone object\n");
}

int get_torus(gco_stream* stream, void** record) {
  double numbers[2], axes[3][3];
  if (const int r = read_analytic(stream, numbers, 2, axes); r != 0) return r;
  return store_or_fail(
      create_torus(CREATE_TORUS_FULL, numbers[0], numbers[1], axes[0], axes[1], axes[2]),
      record, "Error in creation of torus object\n");
}

int get_csol(gco_stream* stream, void** record) {
  int version = 0, noper = 0, nbreps = 0;
  if (get_int(stream, &version) != 0 || get_int(stream, &noper) != 0) return -1;
  // Three ints per operation are read as one list: its length must be an int.
  if (check_gco_count(stream, noper, INT_MAX / 3, 4, "csol operation count") != 0) return -1;
  // The list holds three ints per operation and the statuses follow as a second list: 2 operations
  // are 6 ints and then 2 statuses, the 4 values per operation that the check asked for.
  std::vector<int> oper(3 * static_cast<std::size_t>(noper)), status(noper);
  if (get_ints(stream, oper.data(), 3 * noper) != 0 ||
      get_ints(stream, status.data(), noper) != 0)
    return -1;
  std::vector<int> breps;
  // For an older body nbreps stays 0 and breps empty, and the solid is created without a brep
  // list.
  if (version >= CSOL_BODY_VERSION) {  // older bodies end after the statuses
    if (get_int(stream, &nbreps) != 0) return -1;
    if (check_gco_count(stream, nbreps, INT_MAX, 1, "csol brep count") != 0) return -1;
    breps.resize(static_cast<std::size_t>(nbreps));
    if (get_ints(stream, breps.data(), nbreps) != 0) return -1;
  }
  // Views the flat list as rows of three, so triples[i] starts at oper[3 * i]. The vector must
  // stay alive and unresized until create_csol has returned.
  const auto* triples = reinterpret_cast<const int(*)[3]>(oper.data());
  return store_or_fail(
      create_csol(CREATE_CSOL_FULL, noper, triples, status.data(), nbreps, breps.data()), record,
      "Error in creation of csol object\n");
}

// -------------------------------------------------------------- sketch

namespace {
// Reads a count and that many ids into `ids`.
int read_id_list(gco_stream* stream, const char* what, int* count, std::vector<int>& ids) {
  // Leaves the checked count in *count as well as in the length of ids, since the sketch creation
  // takes both a count and a pointer.
  if (const int r = get_checked_count(stream, count, INT_MAX, 1, what); r != 0) return r;
  ids.resize(static_cast<std::size_t>(*count));
  return get_ints(stream, ids.data(), *count);
}
}  // namespace

int get_sketch(gco_stream* stream, void** record) {
  static const char message[] = "Error in creation of sketch object\n";
  int version = 0, prims = 0, geoms = 0, dim2s = 0, cons = 0;
  double cpln[9];
  std::vector<int> prim_ids, geom_ids, dim2_ids, exp_ids, con_ids;
  if (get_int(stream, &version) != 0 || get_doubles(stream, cpln, 9) != 0 ||
      read_id_list(stream, "sketch feature count", &prims, prim_ids) != 0 ||
      read_id_list(stream, "sketch curve count", &geoms, geom_ids) != 0 ||
      read_id_list(stream, "sketch dimension count", &dim2s, dim2_ids) != 0)
    return creation_failed(message);
  // This list has no count of its own in the body: it runs parallel to dim2_ids and takes its
  // length from dim2s. For 2 dimensions the body has 2, two dimension ids, two ids for this list,
  // and then the constraint count.
  exp_ids.resize(static_cast<std::size_t>(dim2s));
  if (get_ints(stream, exp_ids.data(), dim2s) != 0 ||
      read_id_list(stream, "sketch constraint count", &cons, con_ids) != 0)
    return creation_failed(message);
  return store_or_fail(create_sketch(CREATE_SKETCH_FULL, cpln, prims, prim_ids.data(), geoms,
                                     geom_ids.data(), dim2s, dim2_ids.data(), exp_ids.data(),
                                     cons, con_ids.data()),
                       record, message);
}

int get_constraint_geometry(gco_stream* stream, Constraint_geometry** record) {
  // The body is 4 ints, 3 coordinates and 1 parameter. These 8 values are the minimum size per
  // geometry that get_constraint asks for, so the two must change together.
  int values[4];  // geom_id, vertex_type, vertex_index, use_help
  double help_point[3], help_parm = 0;
  if (const int r = get_ints(stream, values, 4); r != 0) return r;
  if (const int r = get_point3(stream, help_point); r != 0) return r;
  if (const int r = get_double(stream, &help_parm); r != 0) return r;
  *record = create_constraint_geometry(CREATE_CONSTRAINT_FULL, values[0], values[1], values[2],
                                       values[3], help_point, help_parm);
  if (!*record) return creation_failed("Error in creation of constraint geometry object\n");
  return 0;
}

int get_constraint(gco_stream* stream, void** record) {
  int version = 0, type = 0, ngeoms = 0;
  if (const int r = get_int(stream, &version); r != 0) return r;
  if (const int r = get_int(stream, &type); r != 0) return r;
  if (const int r = get_checked_count(stream, &ngeoms, INT_MAX, 8, "constraint geometry count");
      r != 0)
    return r;
  // The entries start as null so that the release loop at the end can run over the full list after
  // a partial read. If the second of three geometries fails to read, entries 1 and 2 are still
  // null.
  std::vector<Constraint_geometry*> geoms(static_cast<std::size_t>(ngeoms), nullptr);
  int r = 0;
  for (int k = 0; r == 0 && k < ngeoms; ++k) r = get_constraint_geometry(stream, &geoms[k]);
  if (r == 0) {
    CONSTRAINT* made = create_gco_constraint(CREATE_CONSTRAINT_FULL, type, ngeoms, geoms.data());
    r = store_or_fail(made, record, "Error in creation of constraint object\n");
  }
  // Runs after success, a failed read and a failed creation alike, as the geometries belong to
  // this function in each case.
  for (Constraint_geometry*& g : geoms) gco_free_and_null(g);  // the constraint has its copies
  return r;
}

int get_expression(gco_stream* stream, void** record) {
  int version = 0, type = 0;
  char* text = nullptr;
  double numbers[3];  // value, lower_limit, upper_limit
  if (const int r = get_int(stream, &version); r != 0) return r;
  if (const int r = get_int(stream, &type); r != 0) return r;
  if (const int r = get_char_string(stream, &text); r != 0) return r;
  int r = get_doubles(stream, numbers, 3);
  if (r == 0)
    r = store_or_fail(
        create_expression(CREATE_EXPRESSION_FULL, type, text, numbers[0], numbers[1], numbers[2]),
        record, "Error in creation of expression object\n");
  // The text is a temporary and is released whether or not the numbers were read and the
  // expression was made, so the expression must not keep this pointer.
  gco_free_and_null(text);
  return r;
}
