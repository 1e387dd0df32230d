// The topology of the CATIA V5 layer's bodies over the kernel layer.
#include "platform/caa/geometry/caa_topology.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/geometry/caa_cgm.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_evaluation.h"
#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/api/kernel_face_surfaces.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

using V3 = std::array<double, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const V3& a) { return std::sqrt(dot(a, a)); }

// A failed enquiry gives the same empty list as an entity with no such kids, so callers test for
// empty and can't tell the two apart.
std::vector<int> kids(int entity, int entity_class) {
  std::vector<int> found;
  if (!caa_kernel_constituents(entity, entity_class, found)) found.clear();
  return found;
}

// The number of kids, found into a list whose room is kept from one count
// to the next.
std::size_t kid_count(int entity, int entity_class) {
  // One list serves each call in turn, so what it holds is stale after the return. That is why the
  // count alone is handed out, and two counts must not run at the same time.
  static std::vector<int> room;
  return caa_kernel_constituents(entity, entity_class, room) ? room.size() : 0;
}

int body_type(int body) {
  int type = 0, ifail = 0;
  ENBYTY(&body, &type, &ifail);
  return ifail == 0 ? type : 0;
}

// The box holds the low corner in box[0..2] and the high corner in box[3..5], in the kernel's
// lengths. Callers convert it before it leaves the layer.
bool box_of(int entity, double box[6], bool face) {
  int ifail = 0;
  if (face)
    ENBXFA(&entity, box, &ifail);
  else
    ENBXEN(&entity, box, &ifail);
  return ifail == 0;
}

// The piece of the curve an edge or fin runs along: its curve, ends,
// parameters and sense.  A tolerant edge runs along the curve of a fin of
// it (caa_edge_curve_carrier).
struct Piece {
  // The sense is non-zero where the edge or fin runs with the curve and 0 where it runs against
  // it.
  int curve = 0, sense = 1;
  // These follow the curve, not the edge: t0 belongs to start and t1 to end, and a sense of 0
  // means the edge itself goes from t1 to t0.
  double t0 = 0, t1 = 0;
  V3 start{}, end{};
};
// The piece of an entity's own curve (p.curve, when already known).
bool entity_piece(int entity, Piece& p, bool curve_known = false) {
  int ifail = 0, kind = 0;
  // With curve_known the caller has already put the curve in p.curve, and the enquiry is skipped.
  // The test below then still refuses a curve of 0.
  if (!curve_known) IDCOFE(&entity, &p.curve, &ifail);
  if (ifail != 0 || p.curve == 0) return false;
  const int which = 1;
  OUGEEF(&entity, &which, &p.curve, &kind, p.start.data(), &p.t0, p.end.data(), &p.t1, &p.sense, &ifail);
  return ifail == 0;
}
bool piece_of(int edge, Piece& p) {
  bool against = false;
  // The carrier is the entity whose curve the edge runs along, either the edge or a fin of it. The
  // call fills p.curve as well, so the piece is read with the curve already known.
  const int carrier = caa_edge_curve_carrier(edge, &against, &p.curve);
  if (carrier == 0 || !entity_piece(carrier, p, true)) return false;
  // The sense read above is the carrier's own. Where the carrier runs against the edge it is
  // turned round, so that callers get the sense of the edge; the parameters and ends stay in the
  // curve's order.
  if (against) p.sense = p.sense != 0 ? 0 : 1;
  return true;
}

// Points along an edge in the edge's direction.
std::vector<V3> edge_points(int edge, int n) {
  std::vector<V3> out;
  Piece p;
  if (!piece_of(edge, p)) return out;
  for (int i = 0; i <= n; ++i) {
    const double s = static_cast<double>(i) / n;
    // A sense of 0 walks the range backwards: with t0 = 0, t1 = 10 and n = 2 the parameters are
    // 10, 5, 0.
    const double t = p.t0 + (p.t1 - p.t0) * (p.sense != 0 ? s : 1 - s);
    double xyz[6];
    if (PK_CURVE_eval(p.curve, t, 0, xyz) == 0) out.push_back({xyz[0], xyz[1], xyz[2]});
  }
  return out;
}

// The fins of a loop and, for each, its edge and whether it runs along it.
struct Fin {
  int edge = 0;
  bool along = true;
};
// Keeps the kernel's order of the fins round the loop, which loop_location and CATBodyChecker::Run
// rely on when they join one edge to the next.
std::vector<Fin> fins_of(int loop) {
  std::vector<Fin> out;
  for (int fin : kids(loop, KERNEL_CLASS_FIN)) {
    const std::vector<int> edges = kids(fin, KERNEL_CLASS_EDGE);
    Piece of_fin, of_edge;
    // A fin without an edge or a curve adds nothing, so a loop that is a lone vertex comes out
    // empty. Caa_topology::loops takes that as the sign to look for the vertex instead.
    if (edges.empty() || !entity_piece(fin, of_fin)) continue;
    // The fin and the edge each have a sense against the curve, so equal senses mean that the fin
    // runs the edge's way.
    if (entity_piece(edges[0], of_edge))
      out.push_back({edges[0], of_fin.sense == of_edge.sense});
    else  // a tolerant edge's fin, with a curve of its own
      out.push_back({edges[0], caa_fin_runs_along(edges[0], fin)});
  }
  return out;
}

// The shells of each solid region of a body (outer first), or none.
std::vector<std::vector<int>> solid_regions(int body) {
  std::vector<std::vector<int>> out;
  int n = 0;
  int* regions = nullptr;
  if (PK_BODY_ask_regions(body, &n, &regions) != 0) return out;
  for (int i = 0; i < n; ++i) {
    bool solid = false;
    int n_shells = 0;
    int* shells = nullptr;
    // Regions that are not solid are passed over before their shells are asked for, so there is no
    // shell array to free on this path.
    if (PK_REGION_is_solid(regions[i], &solid) != 0 || !solid) continue;
    if (PK_REGION_ask_shells(regions[i], &n_shells, &shells) != 0) continue;
    // The shells are copied out because the array is the kernel's memory and is freed on the next
    // line.
    out.emplace_back(shells, shells + n_shells);
    PK_MEMORY_free(shells);
  }
  PK_MEMORY_free(regions);
  return out;
}

// The factors from the parameters of a face's kernel surface to the
// layer's.
std::array<double, 2> face_parameter_scale(int face) {
  int surface = 0, sense = 0, ifail = 0;
  IDSOFF(&face, &surface, &sense, &ifail);
  return ifail == 0 && surface != 0 ? caa_surface_parameter_scale(surface) : std::array<double, 2>{1.0, 1.0};
}

// The unit normal of a face at the kernel surface's parameters.
bool face_normal(int face, const double uv[2], V3& normal) {
  int surface = 0, sense = 0, ifail = 0;
  IDSOFF(&face, &surface, &sense, &ifail);
  if (ifail != 0 || surface == 0) return false;
  // Room for four vectors: the point, the derivative by u at p[3], the one by v at p[6], and the
  // mixed derivative, which is not used here.
  double p[12];
  if (PK_SURF_eval(surface, uv, 1, 1, 0, p) != 0) return false;
  V3 n = cross({p[6], p[7], p[8]}, {p[3], p[4], p[5]});
  const double l = norm(n);
  if (l == 0) return false;
  // Dividing by the negative length when the sense is 0 makes the vector a unit one and turns it
  // to the face's side in one step.
  for (double& c : n) c /= (sense != 0 ? l : -l);
  normal = n;
  return true;
}

// Whether the face's surface has no normal of its own at the kernel
// parameters: a side of its parameter box drawn together into one point
// there (a sphere's pole), its first derivatives' cross product vanishing
// against their lengths.
bool collapsed_at(int face, const double uv[2]) {
  int surface = 0, sense = 0, ifail = 0;
  IDSOFF(&face, &surface, &sense, &ifail);
  if (ifail != 0 || surface == 0) return false;
  double p[12];
  if (PK_SURF_eval(surface, uv, 1, 1, 0, p) != 0) return false;
  const V3 du{p[3], p[4], p[5]}, dv{p[6], p[7], p[8]};
  // The limit grows with the square of the longer derivative, so the unit of length does not
  // matter. For derivatives at right angles of lengths 1e-10 and 1 the product is 1e-10, under the
  // limit of 1e-9, and the point counts as collapsed; lengths 1e-3 and 1 do not.
  return norm(cross(du, dv)) <= 1e-9 * std::max(dot(du, du), dot(dv, dv));
}

// Outer or inner, from the loop's vector area against the face's normal.
CATLocation loop_location(int face, int loop) {
  std::vector<V3> points;
  for (const Fin& f : fins_of(loop)) {
    std::vector<V3> along = edge_points(f.edge, 16);
    // Edge points come in the edge's direction, so a fin that runs against its edge needs them
    // reversed for the polygon to follow the loop.
    if (!f.along) std::reverse(along.begin(), along.end());
    // The last point of an edge is the first of the next, so it is dropped; each edge then gives
    // 16 of its 17 points and no corner is counted twice.
    if (!along.empty()) along.pop_back();
    points.insert(points.end(), along.begin(), along.end());
  }
  // Fewer than three points enclose no area. A loop that is a lone vertex ends here and counts as
  // outer.
  if (points.size() < 3) return CATLocationOuter;
  V3 middle{0, 0, 0}, area{0, 0, 0};
  for (const V3& q : points)
    for (int k = 0; k < 3; ++k) middle[static_cast<std::size_t>(k)] += q[static_cast<std::size_t>(k)] / points.size();
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Each side of the polygon adds the triangle it makes with the middle, and the index wraps to
    // close the last side. For a unit square the middle is (0.5, 0.5), each of the four triangles
    // adds 0.25 along the normal, and the area comes to 1.
    const V3 c = cross(sub(points[i], middle), sub(points[(i + 1) % points.size()], middle));
    for (int k = 0; k < 3; ++k) area[static_cast<std::size_t>(k)] += c[static_cast<std::size_t>(k)] / 2;
  }
  // The face's normal, summed over eight of the loop's points (on the
  // surface).  A point where the surface has no normal (a side of it
  // drawn together into one point) gives none; the others decide.
  int surface = 0, sense = 0, ifail = 0;
  IDSOFF(&face, &surface, &sense, &ifail);
  if (ifail != 0 || surface == 0) return CATLocationUnknown;
  V3 normal{0, 0, 0};
  int normals = 0;
  // A loop of four edges has 64 points, so the stride is 8 and eight are taken. The lower bound of
  // 1 keeps the loop below moving when there are fewer than eight points.
  const std::size_t stride = std::max<std::size_t>(1, points.size() / 8);
  for (std::size_t i = 0; i < points.size(); i += stride) {
    const V3& q = points[i];
    double uv[2];
    V3 n;
    ENPAPS(&surface, q.data(), uv, &ifail);
    // A point that can't be placed on the surface gives up the whole answer, unlike a point that
    // merely has no normal.
    if (ifail != 0) return CATLocationUnknown;
    if (!face_normal(face, uv, n)) continue;
    ++normals;
    for (int k = 0; k < 3; ++k) normal[static_cast<std::size_t>(k)] += n[static_cast<std::size_t>(k)];
  }
  if (normals == 0) return CATLocationUnknown;
  double size = 0;
  for (const V3& q : points) size = std::max(size, norm(sub(q, middle)));
  const double along = dot(area, normal);
  // For a circle of radius 1 round a cylinder the area is about 3 along the axis while the normals
  // are radial, so the product is near 0 and falls under the limit of 1e-6. Such a loop is
  // provisionally outer, and Caa_topology::loops settles which of them stays so.
  if (std::fabs(along) <= 1e-6 * size * size) return CATLocationOuter;  // round its surface
  return along > 0 ? CATLocationOuter : CATLocationInner;
}

// A body's kernel topology, listed once per kernel body (as its cells).
struct Kernel_topo {
  std::shared_ptr<const Caa_kernel_cells> cells;
  std::vector<int> shells;
  // For faces with 1, 2 and 1 loops the entries are 0, 1 and 3. They locate a face's loop tags
  // without walking the faces before it.
  std::map<int, std::size_t> first_loop;  // face -> the number of loops of the faces before it
};
// A body already listed is answered from the list without asking the kernel again, so the listing
// shows the topology as it was when first asked for.
std::shared_ptr<const Kernel_topo> kernel_topo(int body) {
  static long long session = -1;
  static std::map<int, std::shared_ptr<const Kernel_topo>> listed;
  const long long now = kernel_session_number();
  // Kernel entity numbers mean something within one session only, so a new session empties the
  // list before any lookup.
  if (now != session) listed.clear(), session = now;
  if (auto it = listed.find(body); it != listed.end()) return it->second;
  auto t = std::make_shared<Kernel_topo>();
  t->cells = caa_kernel_cells(body);
  // A failure is not remembered, so a later call for the same body asks again.
  if (!t->cells) return nullptr;
  t->shells = kids(body, KERNEL_CLASS_SHELL);
  std::size_t loops = 0;
  for (int f : t->cells->faces) {
    t->first_loop[f] = loops;
    loops += kid_count(f, KERNEL_CLASS_LOOP);
  }
  // The whole list is dropped at 256 bodies. Listings still in use stay alive through the shared
  // pointers their holders keep.
  if (listed.size() >= 256) listed.clear();
  listed[body] = t;
  return t;
}

// A body of a document with its kernel topology and its domains' tags.
struct Topo {
  Caa_doc* doc = nullptr;
  int body = 0, type = 0;
  std::shared_ptr<const Kernel_topo> kernel;
  // Points into the stored object's own list of numbers and owns nothing, so a Topo must not
  // outlive that object or a change to the list.
  const std::vector<int>* tags = nullptr;
  std::size_t domain_start = 0, domain_count = 0;  // the domains' tags within tags
  const std::vector<int>& faces() const { return kernel->cells->faces; }
  const std::vector<int>& edges() const { return kernel->cells->edges; }
  const std::vector<int>& shells() const { return kernel->shells; }
  int place(int entity) const { return kernel->cells->place(entity); }
  // Gives 0 for a domain past the stored tags, which is also the answer for a body stored without
  // domain tags.
  unsigned domain_tag(std::size_t i) const {
    return i < domain_count ? static_cast<unsigned>((*tags)[domain_start + i]) : 0u;
  }
};

// Must succeed before the accessors of Topo are used, as they go through the kernel listing. On
// false the fields may be partly filled.
bool topo_of(const Caa_ref& ref, Topo& t) {
  t.doc = caa_find_document(ref);
  if (!t.doc) return false;
  t.body = caa_kernel_body(*t.doc, ref.tag);
  if (t.body == 0) return false;
  t.type = body_type(t.body);
  t.kernel = kernel_topo(t.body);
  if (!t.kernel) return false;
  const Store_object* o = store_find(t.doc->store, ref.tag);
  t.tags = &o->properties[bo_tags].ints;
  const auto& g = *t.tags;
  // The first three entries are counts, and four leading entries come before what they count. With
  // counts 6, 12 and 8 this gives 30: entry 30 is stepped over, and the domains' tags start at
  // entry 31.
  const std::size_t cells_end =
      4 + static_cast<std::size_t>(g[0]) + static_cast<std::size_t>(g[1]) + static_cast<std::size_t>(g[2]);
  // A list that ends at or before this entry has no domain tags, and domain_count stays 0.
  if (g.size() > cells_end) {
    t.domain_start = cells_end + 1;
    t.domain_count = g.size() - t.domain_start;
  }
  return true;
}

CATCell cell_at(const Caa_ref& body, int place) { return Caa_body_access::cell(body, place); }

// A built body's records and the cell of a handle in it (no records for a
// kernel body).
struct Built_cell {
  // Null means a kernel body, and the caller goes on to the kernel. When it is set, the records
  // decide the answer.
  std::shared_ptr<const Cgm_body> b;
  // Stays -1 when the handle is not a cell of the wanted dimension in the built body. Callers test
  // for this before they use r(), which indexes with it.
  int cell = -1;
  const Cgm_cell& r() const { return b->cells[static_cast<std::size_t>(cell)]; }
};
Built_cell built_cell(const CATCell& c, int dimension) {
  Built_cell out;
  out.b = Caa_cgm::of(c.body_ref());
  if (out.b && c.GetDimension() == dimension) out.cell = Caa_cgm::cell_of(*out.b, c);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- boxes

CATMathBox::CATMathBox(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax)
    : empty_(false), low_{xmin, ymin, zmin}, high_{xmax, ymax, zmax} {}

void CATMathBox::AddInside(const CATMathPoint& point) {
  const double p[3] = {point.GetX(), point.GetY(), point.GetZ()};
  for (int k = 0; k < 3; ++k) {
    // The first point of an empty box becomes both corners, so the stored values of an empty box
    // never mix into the result.
    low_[k] = empty_ ? p[k] : std::min(low_[k], p[k]);
    high_[k] = empty_ ? p[k] : std::max(high_[k], p[k]);
  }
  // Cleared after the loop, as all three axes must see the same state for the first point.
  empty_ = false;
}

void CATMathBox::GetLimits(double& xmin, double& xmax, double& ymin, double& ymax, double& zmin, double& zmax) const {
  xmin = low_[0], xmax = high_[0], ymin = low_[1], ymax = high_[1], zmin = low_[2], zmax = high_[2];
}

// ---------------------------------------------------------------- domains

struct Caa_topology {
  // The domains of the body: lumps of volumes for a solid (one volume
  // each, voids with the volume whose box holds them), shells for a
  // sheet, wires, and one lump of points.
  struct Layout {
    // For a solid kernel body the domains are lumps, and the shells are a separate list that the
    // volumes refer to by index. For other kernel bodies both lists hold the same shells, wires or
    // points.
    std::vector<CATDomain> domains, shells;
    std::vector<CATVolume> volumes;
  };
  // Works the layout out afresh on each call. GetVolume and GetDomain call it again and use
  // indexes kept from an earlier call, so the order of shells and volumes must come out the same
  // for the same body.
  static bool layout(const Caa_ref& ref, Layout& l) {
    if (const auto built = Caa_cgm::of(ref)) {
      Caa_cgm::layout(ref, *built, l.domains, l.shells, l.volumes);
      return true;
    }
    std::vector<CATDomain>& out = l.domains;
    Topo t;
    if (!topo_of(ref, t)) return false;
    Caa_ref body = ref;
    // The reference may have come from a cell. Clearing the cell makes the domains refer to the
    // body as a whole.
    body.cell = -1;
    const std::size_t n_shells = t.shells().size();
    // The shells, their faces and edges.
    std::vector<CATDomain> shells(n_shells);
    for (std::size_t s = 0; s < n_shells; ++s) {
      CATDomain& d = shells[s];
      d.body_ = body;
      const std::vector<int> faces = kids(t.shells()[s], KERNEL_CLASS_FACE);
      const std::vector<int> edges = kids(t.shells()[s], KERNEL_CLASS_EDGE);
      const std::vector<int> vertices = kids(t.shells()[s], KERNEL_CLASS_VERTEX);
      // A shell with neither edges nor faces is treated as a minimum body is: its vertices become
      // the cells of a lump whose lowest dimension is 0.
      if (t.type == KERNEL_BODY_MINIMUM || (edges.empty() && faces.empty())) {
        d.kind_ = CATDomain::lump;
        d.low_ = 0;
        for (int v : vertices) {
          d.cells_.push_back(t.place(v));
          d.senses_.push_back(1);
        }
      } else if (t.type == KERNEL_BODY_WIRE || faces.empty()) {
        d.kind_ = CATDomain::wire;
        d.low_ = 1;
        for (int e : edges) {
          d.cells_.push_back(t.place(e));
          d.senses_.push_back(1);
        }
        std::map<int, int> uses;  // ends of edges at each vertex
        for (int e : edges) {
          const std::vector<int> ends = kids(e, KERNEL_CLASS_VERTEX);
          // An edge with a single vertex begins and ends there, so it counts twice. A ring of one
          // edge then gives 2 and is closed, as is a triangle with 2 at each corner; an open chain
          // of two edges gives 1, 2, 1 and is not.
          for (int v : ends) uses[v] += ends.size() == 1 ? 2 : 1;
        }
        d.closed_ = !edges.empty();
        for (const auto& [v, n] : uses) d.closed_ = d.closed_ && n == 2;
      } else {
        d.kind_ = CATDomain::shell;
        d.low_ = 2;
        for (int f : faces) {
          d.cells_.push_back(t.place(f));
          d.senses_.push_back(1);
          d.sides_.push_back(CATSideRight);  // the normal points out of the matter
        }
        d.closed_ = true;
        // An edge inside a closed shell has two fins, while one on the rim of a sheet has one and
        // opens the shell. A shell without edges, such as a whole sphere, stays closed.
        for (int e : edges) d.closed_ = d.closed_ && kid_count(e, KERNEL_CLASS_FIN) == 2;
      }
      d.location_ = CATLocation3DSpace;
    }
    // Tags: a volume's for each shell (used by the outer ones of a solid),
    // then a shell's for each.
    const auto tag_at = [&](std::size_t i) {
      return t.domain_tag(i);
    };
    // With three shells, tags 0 to 2 are the volumes' and 3 to 5 the shells', so shell 1 takes tag
    // 4. The loops' tags then start at 6.
    for (std::size_t s = 0; s < n_shells; ++s) shells[s].persistent_ = tag_at(n_shells + s);
    const auto shell_index = [&](int shell) {
      // A shell that is not in the list gives the list's size, which the range test in the region
      // loop rejects.
      return static_cast<int>(std::find(t.shells().begin(), t.shells().end(), shell) - t.shells().begin());
    };
    std::vector<CATVolume> volumes;
    if (t.type == KERNEL_BODY_SOLID)
      for (const std::vector<int>& region : solid_regions(t.body)) {
        CATVolume vol;
        vol.body_ = body;
        for (std::size_t k = 0; k < region.size(); ++k) {
          const int s = shell_index(region[k]);
          if (static_cast<std::size_t>(s) >= n_shells) continue;
          int sign = 0;
          PK_SHELL_find_sign(region[k], &sign);
          shells[static_cast<std::size_t>(s)].location_ = sign == KERNEL_SHELL_VOID ? CATLocationInner : CATLocationOuter;
          // A volume is named by the first of its shells, the outer one, so the volume tags of the
          // void shells go unused.
          if (vol.shells_.empty()) vol.persistent_ = tag_at(static_cast<std::size_t>(s));
          vol.shells_.push_back(s);
        }
        if (!vol.shells_.empty()) volumes.push_back(vol);
      }
    out.clear();
    if (t.type == KERNEL_BODY_SOLID) {
      for (std::size_t v = 0; v < volumes.size(); ++v) {
        CATDomain lump;
        lump.body_ = body;
        lump.kind_ = CATDomain::lump;
        lump.low_ = 3;
        lump.persistent_ = volumes[v].persistent_;
        // The index by which GetVolume finds this volume again. The lump lists no cells itself, so
        // its shells are reached through the volume.
        lump.volume_ = static_cast<int>(v);
        lump.location_ = CATLocation3DSpace;
        lump.closed_ = true;
        for (int s : volumes[v].shells_) lump.closed_ = lump.closed_ && shells[static_cast<std::size_t>(s)].closed_;
        out.push_back(lump);
      }
    } else {
      // Copied rather than moved, because the same shells are still handed out as l.shells below.
      out = shells;
    }
    l.shells = std::move(shells);
    l.volumes = std::move(volumes);
    return true;
  }
  // Builds the loops in the kernel's order, gives them their tags, and only then settles which is
  // outer and reorders them. Tags follow the kernel's order, so the reordering must stay last.
  static std::vector<CATDomain> loops(const Caa_ref& body, int kernel_face, Topo& t) {
    std::vector<CATDomain> out;
    std::size_t first_loop_tag = 0;  // the loops' tags follow the volumes' and shells'
    if (const auto it = t.kernel->first_loop.find(kernel_face); it != t.kernel->first_loop.end())
      first_loop_tag = 2 * t.shells().size() + it->second;
    // For a body of one shell and a face with three loops before it, the first tag is number 2 * 1
    // + 3 = 5 and the next loop takes 6.
    std::size_t at = first_loop_tag;
    for (int loop : kids(kernel_face, KERNEL_CLASS_LOOP)) {
      CATDomain d;
      d.body_ = body;
      d.kind_ = CATDomain::loop;
      d.low_ = 1;
      d.closed_ = true;
      for (const Fin& f : fins_of(loop)) {
        d.cells_.push_back(t.place(f.edge));
        d.senses_.push_back(f.along ? 1 : -1);
        d.sides_.push_back(f.along ? CATSideLeft : CATSideRight);
      }
      // A loop without edges is one drawn together into a vertex. The vertex becomes its cell and
      // the lowest dimension drops to 0, for which GetCellSide gives no side.
      if (d.cells_.empty())
        for (int v : kids(loop, KERNEL_CLASS_VERTEX)) {
          d.cells_.push_back(t.place(v));
          d.senses_.push_back(1);
          d.low_ = 0;
        }
      d.location_ = loop_location(kernel_face, loop);
      d.persistent_ = t.domain_tag(at);
      ++at;
      out.push_back(d);
    }
    // A face has one outer loop: of loops that each run round a closed
    // surface (a cylinder's two circles) the first bounds the face and the
    // others are its inner loops.  Loops round a surface that narrows
    // (the two circles of a cone's or a torus's band) may all measure
    // inner, as no loop of a face with several does otherwise: there too
    // the first bounds the face.
    bool outer = false;
    for (CATDomain& d : out) {
      // Two loops measured outer, outer become outer, inner: the flag is raised by the first and
      // each later one is turned.
      if (d.location_ == CATLocationOuter && outer) d.location_ = CATLocationInner;
      outer = outer || d.location_ == CATLocationOuter;
    }
    const bool all_inner = std::all_of(out.begin(), out.end(), [](const CATDomain& d) {
      return d.location_ == CATLocationInner;
    });
    // A single loop measured inner is left as it is. An unknown loop among the others also keeps
    // this from acting, since then not all are inner.
    if (out.size() > 1 && all_inner) out.front().location_ = CATLocationOuter;
    // The outer loop comes first, the others keep the kernel's order.
    std::stable_partition(out.begin(), out.end(), [](const CATDomain& d) { return d.location_ == CATLocationOuter; });
    return out;
  }
};

// The list is emptied first, so a caller whose body is gone gets no domains left over from an
// earlier call.
HRESULT CATGetBodyDomains(const CATBody& body, std::vector<CATDomain>& domains) {
  domains.clear();
  Caa_topology::Layout l;
  if (!Caa_topology::layout(Caa_body_access::ref(body), l))
    return caa_fail(CAA_E_DEAD, "CATBody::GetDomain", "the body is gone");
  domains = std::move(l.domains);
  return S_OK;
}

HRESULT CATDomain::GetCellUse(int index, CATCell& cell, CATOrientation& orientation) const {
  // Indexes are counted from 1, so 1 reads the first entry and 0 is refused.
  if (index < 1 || index > GetNbCellUses()) return E_INVALIDARG;
  cell = cell_at(body_, cells_[static_cast<std::size_t>(index - 1)]);
  orientation = senses_[static_cast<std::size_t>(index - 1)] > 0 ? CATOrientationPositive : CATOrientationNegative;
  return S_OK;
}

CATSide CATDomain::GetCellSide(int index) const {
  // Sides exist where a cell bounds something: faces in a shell and edges in a loop. A wire, a
  // lump and a loop at a lone vertex have none.
  if (index < 1 || index > GetNbCellUses() || (kind_ != shell && kind_ != loop) || low_ == 0) return CATSideUnknown;
  const auto i = static_cast<std::size_t>(index - 1);
  return i < sides_.size() ? static_cast<CATSide>(sides_[i]) : CATSideUnknown;
}

HRESULT CATDomain::GetVolume(int index, CATVolume& volume) const {
  // A domain has at most one volume, so 1 is the one valid index, and a negative volume_ marks a
  // domain without any.
  if (index != 1 || volume_ < 0) return E_INVALIDARG;
  Caa_topology::Layout l;
  if (!Caa_topology::layout(body_, l)) return CAA_E_DEAD;
  if (static_cast<std::size_t>(volume_) >= l.volumes.size()) return E_INVALIDARG;
  volume = l.volumes[static_cast<std::size_t>(volume_)];
  return S_OK;
}

HRESULT CATVolume::GetDomain(int index, CATDomain& shell) const {
  if (index < 1 || index > GetNbDomains()) return E_INVALIDARG;
  Caa_topology::Layout l;
  if (!Caa_topology::layout(body_, l)) return CAA_E_DEAD;
  const std::vector<CATDomain>& shells = l.shells;
  // The entry is an index into the layout's full list of shells, not into this volume's own.
  const int s = shells_[static_cast<std::size_t>(index - 1)];
  if (s < 0 || static_cast<std::size_t>(s) >= shells.size()) return E_INVALIDARG;
  shell = shells[static_cast<std::size_t>(s)];
  return S_OK;
}

// Grows one box over the domain's cells, in the layer's lengths. A domain without cells gives an
// empty box and S_OK.
HRESULT CATDomain::GetBoundingBox(CATMathBox& box) const {
  box = CATMathBox();
  if (const auto built = Caa_cgm::of(body_)) {
    for (int place : cells_) {
      double b[6];
      // Cells are kept by place, and at_place turns a place into an index of the records. A
      // negative result means the cell no longer exists.
      const int cell = place >= 0 ? built->at_place[static_cast<std::size_t>(place)] : -1;
      if (cell < 0) return CAA_E_DEAD;
      if (FAILED(caa_cgm_cell_box(body_, *built, cell, b))) return E_FAIL;
      box.AddInside(CATMathPoint(b[0], b[1], b[2]));
      box.AddInside(CATMathPoint(b[3], b[4], b[5]));
    }
    return S_OK;
  }
  for (int place : cells_) {
    const CATCell c = cell_at(body_, place);
    const int e = c.kernel_entity();
    if (e == 0) return CAA_E_DEAD;
    double b[6];
    // The kernel's box is asked for faces alone; for an edge or a vertex b stays unset, and both
    // leave the loop body before it is read.
    if (c.GetDimension() == 2 ? !box_of(e, b, true) : false) return E_FAIL;
    if (c.GetDimension() == 1) {
      // An edge is boxed from 33 points along it. Each point is taken by value because it is
      // converted to the layer's lengths in place.
      for (V3 p : edge_points(e, 32)) {
        caa_from_kernel_values(p.data(), 3);
        box.AddInside(CATMathPoint(p[0], p[1], p[2]));
      }
      continue;
    }
    if (c.GetDimension() == 0) {
      CATMathPoint p;
      if (SUCCEEDED(c.GetPoint(p))) box.AddInside(p);
      continue;
    }
    caa_from_kernel_values(b, 6);
    box.AddInside(CATMathPoint(b[0], b[1], b[2]));
    box.AddInside(CATMathPoint(b[3], b[4], b[5]));
  }
  return S_OK;
}

// ---------------------------------------------------------------- edges

HRESULT CATEdge::GetCurveOrientation(CATOrientation& orientation) const {
  // The edge methods all try the built records first. Once b is set the answer comes from there, a
  // failure included, and the kernel is not asked.
  if (const Built_cell e = built_cell(*this, 1); e.b) {
    if (e.cell < 0 || e.r().geometry <= 0) return E_FAIL;
    orientation = e.r().orientation > 0 ? CATOrientationPositive : CATOrientationNegative;
    return S_OK;
  }
  Piece p;
  // A handle that is not an edge gives entity 0 here and fails below, before any kernel call could
  // take it for an edge.
  const int e = GetDimension() == 1 ? kernel_entity() : 0;
  if (e == 0 || !piece_of(e, p)) return E_FAIL;
  orientation = p.sense != 0 ? CATOrientationPositive : CATOrientationNegative;
  return S_OK;
}

HRESULT CATEdge::GetVertices(CATCell& start, CATCell& end) const {
  if (const Built_cell e = built_cell(*this, 1); e.b) {
    if (e.cell < 0 || e.r().start < 0 || e.r().end < 0) return E_FAIL;
    start = Caa_cgm::cell_handle(body_ref(), *e.b, e.r().start);
    end = Caa_cgm::cell_handle(body_ref(), *e.b, e.r().end);
    return S_OK;
  }
  Topo t;
  const int e = GetDimension() == 1 ? kernel_entity() : 0;
  if (e == 0 || !topo_of(body_ref(), t)) return E_FAIL;
  // An edge closed on one vertex lists it once, so front and back are the same and start equals
  // end. An edge with no vertex at all fails.
  const std::vector<int> v = kids(e, KERNEL_CLASS_VERTEX);
  if (v.empty()) return E_FAIL;
  start = cell_at(body_ref(), t.place(v[0]));
  end = cell_at(body_ref(), t.place(v.back()));
  return S_OK;
}

HRESULT CATEdge::GetVerticesParams(double& start, double& end) const {
  if (const Built_cell e = built_cell(*this, 1); e.b) {
    if (e.cell < 0 || e.r().geometry <= 0) return E_FAIL;
    const bool along = e.r().orientation > 0;
    start = e.r().range[along ? 0 : 1];
    end = e.r().range[along ? 1 : 0];
    return S_OK;
  }
  Piece p;
  const int e = GetDimension() == 1 ? kernel_entity() : 0;
  if (e == 0 || !piece_of(e, p)) return E_FAIL;
  const double scale = caa_curve_parameter_scale(p.curve);
  // The values follow the edge, so start may be the larger: with t0 = 0, t1 = 2, a sense of 0 and
  // a factor of 1000, start is 2000 and end is 0.
  start = scale * (p.sense != 0 ? p.t0 : p.t1);
  end = scale * (p.sense != 0 ? p.t1 : p.t0);
  return S_OK;
}

HRESULT CATEdge::GetFaces(std::vector<CATCell>& faces) const {
  faces.clear();
  if (const Built_cell e = built_cell(*this, 1); e.b) {
    if (e.cell < 0) return E_FAIL;
    // A face may use the edge twice, as along a seam, and the set lists it once while keeping the
    // order in which faces are first met.
    std::set<int> seen;
    for (int f : e.b->edge_faces[static_cast<std::size_t>(e.cell)])
      if (seen.insert(f).second) faces.push_back(Caa_cgm::cell_handle(body_ref(), *e.b, f));
    return S_OK;
  }
  Topo t;
  const int e = GetDimension() == 1 ? kernel_entity() : 0;
  if (e == 0 || !topo_of(body_ref(), t)) return E_FAIL;
  for (int f : kids(e, KERNEL_CLASS_FACE)) faces.push_back(cell_at(body_ref(), t.place(f)));
  return S_OK;
}

// Counts the uses of the edge in all the loops of the face by side. One on each side, as along a
// seam, gives CATSideFull; uses on one side give that side, however many there are.
HRESULT CATEdge::GetSideOnFace(const CATCell& face, CATSide& side) const {
  int left = 0, right = 0;
  if (const Built_cell e = built_cell(*this, 1); e.b) {
    const int f = Caa_cgm::cell_of(*e.b, face);
    if (e.cell < 0 || f < 0 || e.b->cells[static_cast<std::size_t>(f)].dim != 2) return E_FAIL;
    for (int loop : e.b->cells[static_cast<std::size_t>(f)].domains)
      for (const Cgm_use& u : e.b->domains[static_cast<std::size_t>(loop)].uses)
        if (u.cell == e.cell) ++(u.side == CATSideLeft ? left : right);
  } else {
    const int e_k = GetDimension() == 1 ? kernel_entity() : 0;
    const int f = face.GetDimension() == 2 ? face.kernel_entity() : 0;
    if (e_k == 0 || f == 0) return E_FAIL;
    for (int loop : kids(f, KERNEL_CLASS_LOOP))
      for (const Fin& fin : fins_of(loop))
        if (fin.edge == e_k) ++(fin.along ? left : right);
  }
  // Both cells are valid here but the edge does not bound the face, which is told apart from the
  // E_FAIL given for a wrong handle.
  if (left + right == 0) return E_INVALIDARG;
  side = left > 0 && right > 0 ? CATSideFull : left > 0 ? CATSideLeft : CATSideRight;
  return S_OK;
}

// The box is filled as low u, low v, high u, high v, in the layer's parameters.
HRESULT CATEdge::Get2DBoundingBox(const CATCell& face, double box[4]) const {
  if (const Built_cell b = built_cell(*this, 1); b.b) {
    const int f = Caa_cgm::cell_of(*b.b, face);
    if (b.cell < 0 || f < 0 || !box || b.b->cells[static_cast<std::size_t>(f)].dim != 2) return E_FAIL;
    return caa_cgm_uv_box(body_ref(), *b.b, b.cell, f, box);
  }
  const int e = GetDimension() == 1 ? kernel_entity() : 0;
  int f = face.GetDimension() == 2 ? face.kernel_entity() : 0;
  if (e == 0 || f == 0 || !box) return E_FAIL;
  bool first = true;
  const std::array<double, 2> scale = face_parameter_scale(f);
  for (const V3& p : edge_points(e, 32)) {
    double distance = 0, closest[3], uv[2];
    int ifail = 0;
    // The edge's points are in space, so each is taken to the nearest point of the face to get its
    // parameters. One failure fails the whole box, although box may already hold values from
    // earlier points.
    CLPTFA(p.data(), &f, &distance, closest, uv, &ifail);
    if (ifail != 0) return E_FAIL;
    for (int k = 0; k < 2; ++k) {
      uv[k] *= scale[static_cast<std::size_t>(k)];
      box[k] = first ? uv[k] : std::min(box[k], uv[k]);
      box[k + 2] = first ? uv[k] : std::max(box[k + 2], uv[k]);
    }
    first = false;
  }
  // Still true when the edge gave no points, and then box was never written.
  return first ? E_FAIL : S_OK;
}

// Integrates the speed of the curve over its parameter, so the result does not depend on how the
// curve is parametrised or on the edge's sense.
HRESULT CATEdge::CalcLength(double& length) const {
  if (const Built_cell e = built_cell(*this, 1); e.b)
    return e.cell < 0 ? E_FAIL : caa_cgm_edge_length(body_ref(), *e.b, e.cell, length);
  Piece p;
  const int e = GetDimension() == 1 ? kernel_entity() : 0;
  if (e == 0 || !piece_of(e, p)) return E_FAIL;
  // Gauss-Legendre over spans of the parameter range.
  static const double x[5] = {-0.9061798459386640, -0.5384693101056831, 0, 0.5384693101056831, 0.9061798459386640};
  static const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                              0.2369268850561891};
  const int spans = 64;
  const double step = (p.t1 - p.t0) / spans;
  length = 0;
  for (int s = 0; s < spans; ++s)
    for (int k = 0; k < 5; ++k) {
      double d[6];
      // Maps a node from -1..1 into its span. With t0 = 0 and a step of 1, the middle node of the
      // first span falls at 0.5.
      const double t = p.t0 + step * (s + 0.5 + 0.5 * x[k]);
      if (PK_CURVE_eval(p.curve, t, 1, d) != 0) return E_FAIL;
      // The weights add up to 2, hence the factor of a half: a straight line at unit speed gains
      // exactly one step per span. The absolute value keeps the length positive if t1 is below t0.
      length += 0.5 * std::fabs(step) * w[k] * norm({d[3], d[4], d[5]});
    }
  length = caa_from_kernel(length);
  return S_OK;
}

// ---------------------------------------------------------------- faces

HRESULT CATFaceTopo::GetSurfaceOrientation(CATOrientation& orientation) const {
  if (const Built_cell b = built_cell(*this, 2); b.b) {
    if (b.cell < 0 || b.r().geometry <= 0) return E_FAIL;
    orientation = b.r().orientation > 0 ? CATOrientationPositive : CATOrientationNegative;
    return S_OK;
  }
  int f = GetDimension() == 2 ? kernel_entity() : 0, surface = 0, sense = 0, ifail = 0;
  if (f == 0) return E_FAIL;
  IDSOFF(&f, &surface, &sense, &ifail);
  if (ifail != 0) return E_FAIL;
  orientation = sense != 0 ? CATOrientationPositive : CATOrientationNegative;
  return S_OK;
}

// The outer loop comes first on a kernel face. A closed face without loops gives an empty list and
// S_OK.
HRESULT CATFaceTopo::GetLoops(std::vector<CATDomain>& loops) const {
  loops.clear();
  if (const Built_cell b = built_cell(*this, 2); b.b) {
    if (b.cell < 0) return E_FAIL;
    loops = Caa_cgm::loops(body_ref(), *b.b, b.cell);
    return S_OK;
  }
  Topo t;
  const int f = GetDimension() == 2 ? kernel_entity() : 0;
  if (f == 0 || !topo_of(body_ref(), t)) return E_FAIL;
  loops = Caa_topology::loops(body_ref(), f, t);
  return S_OK;
}

// Takes the middle of the face's box in space and finds the nearest point of the face, whose
// parameters serve as the centre. It is an estimate that lies on the face, not a centroid.
HRESULT CATFaceTopo::EstimateCenterParam(CATSurParam& param) const {
  if (const Built_cell b = built_cell(*this, 2); b.b) {
    double uv[2];
    if (b.cell < 0 || FAILED(caa_cgm_center_param(body_ref(), *b.b, b.cell, uv))) return E_FAIL;
    param = CATSurParam(uv[0], uv[1]);
    return S_OK;
  }
  int f = GetDimension() == 2 ? kernel_entity() : 0;
  double box[6];
  if (f == 0 || !box_of(f, box, true)) return E_FAIL;
  const double middle[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
  double distance = 0, closest[3], uv[2];
  int ifail = 0;
  CLPTFA(middle, &f, &distance, closest, uv, &ifail);
  if (ifail != 0) return E_FAIL;
  // A face of a whole closed surface (no loops) may find its nearest point
  // where the surface's parameters draw together (a sphere face's box
  // centre is the sphere's centre, and the nearest point its pole): its
  // centre is then the middle of the surface's parameter box.
  if (collapsed_at(f, uv) && kid_count(f, KERNEL_CLASS_LOOP) == 0) {
    int surface = 0, sense = 0;
    IDSOFF(&f, &surface, &sense, &ifail);
    double box[4];
    // Where the surface gives no parameter box, uv keeps the nearest point found above. The box
    // here is low u, low v, high u, high v.
    if (ifail == 0 && surface != 0 && PK_SURF_ask_uvbox(surface, box) == 0) {
      uv[0] = (box[0] + box[2]) / 2;
      uv[1] = (box[1] + box[3]) / 2;
    }
  } else if (collapsed_at(f, uv)) {
    // A face with loops may find it there too (a sphere's cap bounded by a
    // circle of latitude: its pole): its centre is then half way from that
    // point to the middle of the parameter box its boundary spans, along
    // the parameter that leaves the point, at the box's middle of the
    // other, which the point leaves free.
    int surface = 0, sense = 0;
    IDSOFF(&f, &surface, &sense, &ifail);
    double box[4], p[12];
    if (ifail == 0 && surface != 0 && PK_FACE_find_uvbox(f, box) == 0 && PK_SURF_eval(surface, uv, 1, 1, 0, p) == 0) {
      const double middle_uv[2] = {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2};
      const V3 du{p[3], p[4], p[5]}, dv{p[6], p[7], p[8]};
      double centre[2] = {middle_uv[0], middle_uv[1]};
      // The longer derivative shows which parameter leaves the point. At a pole where the u
      // derivative vanishes, v moves: in degrees, with the pole at 90 and a box from 60 to 90, the
      // middle is 75 and the centre (90 + 75) / 2 = 82.5, while u takes the box's middle.
      if (dot(du, du) < dot(dv, dv)) centre[1] = (uv[1] + middle_uv[1]) / 2;
      else centre[0] = (uv[0] + middle_uv[0]) / 2;
      // If the surface is drawn together at the new point too, the plain middle of the parameter
      // box is used.
      if (collapsed_at(f, centre)) centre[0] = middle_uv[0], centre[1] = middle_uv[1];
      uv[0] = centre[0];
      uv[1] = centre[1];
    }
  }
  // Up to here uv is in the kernel's parameters, as the evaluations above need; it is scaled once,
  // at the end.
  const std::array<double, 2> scale = face_parameter_scale(f);
  param = CATSurParam(scale[0] * uv[0], scale[1] * uv[1]);
  return S_OK;
}

HRESULT CATFaceTopo::GetNormal(const CATSurParam& param, CATMathVector& normal) const {
  if (const Built_cell b = built_cell(*this, 2); b.b) {
    double n[3];
    if (b.cell < 0 ||
        FAILED(caa_cgm_face_normal(body_ref(), *b.b, b.cell, param.GetParamU(), param.GetParamV(), n)))
      return E_FAIL;
    normal = CATMathVector(n[0], n[1], n[2]);
    return S_OK;
  }
  const int f = GetDimension() == 2 ? kernel_entity() : 0;
  if (f == 0) return E_FAIL;
  const std::array<double, 2> scale = face_parameter_scale(f);
  // The parameters come in the layer's units, so they are divided by the factors that
  // EstimateCenterParam multiplies by. A centre from there can be passed here unchanged.
  const double uv[2] = {param.GetParamU() / scale[0], param.GetParamV() / scale[1]};
  V3 n;
  if (!face_normal(f, uv, n)) return E_FAIL;
  normal = CATMathVector(n[0], n[1], n[2]);
  return S_OK;
}

HRESULT CATFaceTopo::GetBoundingBox(CATMathBox& box) const {
  if (const Built_cell b = built_cell(*this, 2); b.b) {
    double c[6];
    if (b.cell < 0 || FAILED(caa_cgm_cell_box(body_ref(), *b.b, b.cell, c))) return E_FAIL;
    // The array holds the three low values and then the three high ones, while the constructor
    // wants low and high for each axis in turn, hence the order 0, 3, 1, 4, 2, 5.
    box = CATMathBox(c[0], c[3], c[1], c[4], c[2], c[5]);
    return S_OK;
  }
  int f = GetDimension() == 2 ? kernel_entity() : 0;
  double b[6];
  if (f == 0 || !box_of(f, b, true)) return E_FAIL;
  caa_from_kernel_values(b, 6);
  box = CATMathBox(b[0], b[3], b[1], b[4], b[2], b[5]);
  return S_OK;
}

namespace {

// Area, volume, centre and inertia (at unit density) of a kernel body, in
// the layer's lengths.
bool mass_of(int body, double* area, double* volume, double centre[3], double inertia[9]) {
  const int n = 1, option = KERNEL_MASS_WITH_INERTIA;
  const double accuracy = 0.999999;
  int a = 0, v = 0, c = 0, i = 0, ifail = 0;
  MASSPR(&n, &body, &option, &accuracy, &a, &v, &c, &i, &ifail);
  if (ifail != 0) return false;
  // Reads count values and then deletes the list, so each list is taken exactly once. A list of 0
  // leaves the target as it was.
  const auto take = [](int list, double* into, int count) {
    const int position = 1;
    int fail = 0;
    if (list != 0) GTRLLI(&list, &position, &count, into, &fail);
    int drop = 0;
    if (list != 0) DELENT(&list, &drop);
  };
  // The centre and inertia go through local arrays, so a caller may pass null for them while their
  // lists are still read and deleted.
  double centre_values[3] = {0, 0, 0}, inertia_values[9] = {};
  take(a, area, 1);
  take(v, volume, 1);
  take(c, centre_values, 3);
  take(i, inertia_values, 9);
  // Areas, volumes and inertias change with different powers of the length, so each has a
  // conversion of its own and the plain length factor serves the centre alone.
  if (area) *area = caa_area_from_kernel(*area);
  if (volume) *volume = caa_volume_from_kernel(*volume);
  caa_from_kernel_values(centre_values, 3);
  for (double& value : inertia_values) value = caa_inertia_from_kernel(value);
  if (centre) std::copy(centre_values, centre_values + 3, centre);
  if (inertia) std::copy(inertia_values, inertia_values + 9, inertia);
  return true;
}

}  // namespace

// Works on a copy, so the document's body is left as it is. For a box of 2 by 3 by 4 the whole is
// 52; without a 2 by 3 face the rest is 46, and the face has 6.
HRESULT CATFaceTopo::CalcArea(double& area) const {
  const int f = GetDimension() == 2 ? kernel_entity() : 0;
  if (f == 0) return E_FAIL;
  Topo t;
  if (!topo_of(body_ref(), t)) return E_FAIL;
  // The body's area less that of a copy without the face; the face of a
  // body of that one face has the body's area.
  double whole = 0, rest = 0, volume = 0;
  if (!mass_of(t.body, &whole, &volume, nullptr, nullptr)) return E_FAIL;
  int copy = 0, ifail = 0;
  COPYEN(&t.body, &copy, &ifail);
  if (ifail != 0) return E_FAIL;
  const std::vector<int> faces = kids(copy, KERNEL_CLASS_FACE);
  // The face is found in the copy by its place in the original, which needs both to list their
  // faces in the same order. A negative place becomes a huge number here and fails the range test
  // below, as does a differing number of faces.
  const auto at = static_cast<std::size_t>(t.place(f));
  bool ok = at < faces.size() && faces.size() == t.faces().size();
  if (ok) {
    int face = faces[at];
    PIERCE(&face, &ifail);
    // The kernel won't take the last face from a body. That is expected for a body of one face and
    // leaves nothing to subtract; with more faces it is a failure.
    if (ifail == KERNEL_LAST_FACE && t.faces().size() == 1)
      rest = 0;
    else
      ok = ifail == 0 && mass_of(copy, &rest, &volume, nullptr, nullptr);
  }
  // Reached whether or not the measuring worked, so the copy does not stay behind in the kernel.
  DELENT(&copy, &ifail);
  // Written on failure too, so the value counts only together with S_OK.
  area = whole - rest;
  return ok ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------- the body

int CATBodyIsManifold(const CATBody& body) {
  if (const auto built = Caa_cgm::of(Caa_body_access::ref(body))) {
    // Uses are counted, not faces: a seam used twice by one face counts 2 and is allowed, and the
    // third use of an edge makes the body non-manifold.
    std::map<int, int> uses;
    for (const Cgm_domain& d : built->domains)
      if (d.kind == cgm_loop)
        for (const Cgm_use& u : d.uses) ++uses[u.cell];
    for (const auto& [edge, n] : uses)
      if (n > 2) return 0;
    return 1;
  }
  // Only the number of fins of the edges is needed: the kernel counts them
  // in one walk of the body (or the load did as it received it), with no
  // list of its cells made.
  const Caa_ref& ref = Caa_body_access::ref(body);
  Caa_doc* doc = caa_find_document(ref);
  const int kernel = doc ? caa_kernel_body(*doc, ref.tag) : 0;
  // A body that is gone gives -1 and so counts as not manifold, while one whose edges have no fins
  // gives 0 and counts as manifold.
  const int most = kernel != 0 ? caa_kernel_most_fins(kernel) : -1;
  return most >= 0 && most <= 2 ? 1 : 0;
}

// The checker keeps its own copy of the body's handle. It belongs to the caller, who gives it back
// through Remove; nothing is checked until Run.
CATBodyChecker* CATBodyChecker::Create(CATGeoFactory* factory, CATTopData* data, CATBody* body) {
  (void)data;
  if (!factory || !body) {
    caa_fail(E_INVALIDARG, "CATBodyChecker::Create", "no factory or no body");
    return nullptr;
  }
  auto* checker = new CATBodyChecker;
  checker->body_ = *body;
  return checker;
}

// Also clears the caller's pointer, so a second call deletes null and does nothing.
void CATBodyChecker::Remove(CATBodyChecker*& checker) {
  delete checker;
  checker = nullptr;
}

const char* CATBodyChecker::GetDiagnosticText(int index) const {
  // The text belongs to the checker and is good until the next Run or Remove. Indexes start at 1,
  // and one out of range gives an empty text, not null.
  return index >= 1 && index <= GetNbDiagnostics() ? texts_[static_cast<std::size_t>(index - 1)].c_str() : "";
}

namespace {

// Tokens without a text of their own share the last one. The caller adds the number to the text,
// so they can still be told apart.
const char* finding_name(int token) {
  switch (token) {
    case 13801: return "the volume is negative";
    case 13804: return "a wire of the face crosses itself";
    case 13805: return "the curve crosses itself";
    case 13806: return "degenerate geometry";
    case 13808: return "missing or unusable geometry";
    case 13816: return "the shell's faces do not close or agree";
    case 13818: return "a vertex lies off the edge's curve";
    case 13821: return "two vertices lie within their tolerances";
    case 13822: return "a vertex lies off the face's surface";
    case 13823: return "an edge lies off the face's surface";
    case 13825: return "a degenerate edge is wrong";
    case 13826: return "the loops of the face are inconsistent";
    case 13829: return "the body cannot be checked";
    default: return "a fault of the body";
  }
}

}  // namespace

namespace {

// The kernel's findings on a kernel body (a solid or a sheet), each as a
// text naming the cell by its tag (tag_of) or the body: false when the
// kernel cannot check it.
template <typename Tag_of>
bool kernel_findings(int body, unsigned body_tag, const Tag_of& tag_of, std::vector<std::string>& texts) {
  const int type = body_type(body);
  // Wires and point bodies are not checked by the kernel, and that counts as success with no
  // findings.
  if (type != KERNEL_BODY_SOLID && type != KERNEL_BODY_SHEET) return true;
  const int n_options = 0;
  int tokens = 0, entities = 0, positions = 0, count = 0, ifail = 0;
  CHCKEN(&body, &n_options, nullptr, &tokens, &entities, &positions, &count, &ifail);
  if (ifail != 0) return false;
  std::vector<int> token(static_cast<std::size_t>(count)), entity(static_cast<std::size_t>(count));
  const int position = 1;
  if (count > 0) {
    GTINLI(&tokens, &position, &count, token.data(), &ifail);
    GTTGLI(&entities, &position, &count, entity.data(), &ifail);
  }
  // All three lists are the caller's to delete, including the positions, which are not read.
  for (int list : {tokens, entities, positions})
    if (list != 0) DELENT(&list, &ifail);
  for (std::size_t i = 0; i < token.size(); ++i) {
    const bool is_body = entity[i] == body;
    // Token i belongs to entity i. A finding on the cell tagged 42 reads "cell 42: degenerate
    // geometry (13806)". Texts are added to those already there, so the layer's own findings come
    // first.
    texts.push_back(std::string(is_body ? "body " : "cell ") + std::to_string(is_body ? body_tag : tag_of(entity[i])) +
                    ": " + finding_name(token[i]) + " (" + std::to_string(token[i]) + ")");
  }
  return true;
}

}  // namespace

// S_OK says that the check was carried out, not that the body is good: what was found is in the
// texts. The texts of an earlier run are dropped first.
HRESULT CATBodyChecker::Run() {
  static const char* const routine = "CATBodyChecker::Run";
  texts_.clear();
  const Caa_ref& ref = Caa_body_access::ref(body_);
  if (const auto built = Caa_cgm::of(ref)) {
    // The layer's findings, then the kernel's on the body's twin.
    Caa_doc* doc = caa_find_document(ref);
    texts_ = caa_cgm_check(*doc, *built);
    const std::vector<int>* entities = nullptr;
    const int twin = caa_cgm_twin(*doc, ref.tag, &entities);
    const auto tag_of = [&](int entity) -> unsigned {
      const auto at = std::find(entities->begin(), entities->end(), entity);
      // The twin's entities stand in the order of the built cells, so the position of an entity
      // there is the index of its cell. An entity that is not listed gets tag 0.
      return at == entities->end() ? 0u : static_cast<unsigned>(built->cells[static_cast<std::size_t>(at - entities->begin())].tag);
    };
    // Without a twin the kernel's check is left out, and the layer's findings alone make up the
    // result.
    if (twin != 0 && !kernel_findings(twin, body_.GetPersistentTag(), tag_of, texts_))
      return caa_fail(E_FAIL, routine, "the kernel cannot check the body");
    return S_OK;
  }
  Topo t;
  if (!topo_of(ref, t)) return caa_fail(CAA_E_DEAD, routine, "the body is gone");
  const auto tag_of = [&](int entity) -> unsigned {
    const int place = t.place(entity);
    return place < 0 ? 0u : cell_at(ref, place).GetPersistentTag();
  };
  // The layer's own: links and loops.
  for (int f : t.faces())
    for (int loop : kids(f, KERNEL_CLASS_LOOP)) {
      const std::vector<Fin> fins = fins_of(loop);
      for (std::size_t i = 0; i < fins.size(); ++i) {
        const std::vector<int> a = kids(fins[i].edge, KERNEL_CLASS_VERTEX);
        // The index wraps, so the last fin is compared with the first. A loop of a single edge is
        // compared with itself and passes if that edge is a ring on one vertex.
        const std::vector<int> b = kids(fins[(i + 1) % fins.size()].edge, KERNEL_CLASS_VERTEX);
        if (a.empty() || b.empty()) continue;
        // A fin that runs against its edge ends at the edge's first vertex. For an edge with
        // vertices 5 and 7 run backwards the end is 5, and the next fin has to start at 5.
        const int end = fins[i].along ? a.back() : a.front();
        const int start = fins[(i + 1) % fins.size()].along ? b.front() : b.back();
        if (end != start)
          texts_.push_back("face " + std::to_string(tag_of(f)) + ": loop does not close after edge " +
                           std::to_string(tag_of(fins[i].edge)));
      }
    }
  for (int e : t.edges())
    if (kid_count(e, KERNEL_CLASS_FIN) > 2)
      texts_.push_back("edge " + std::to_string(tag_of(e)) + ": non-manifold, used by more than two faces");
  if (!kernel_findings(t.body, body_.GetPersistentTag(), tag_of, texts_))
    return caa_fail(E_FAIL, routine, "the kernel cannot check the body");
  return S_OK;
}

void CATDynMassProperties3D::GetInertiaMatrix(double inertia[9]) const { std::copy(inertia_, inertia_ + 9, inertia); }

CATDynMassProperties3D* CATDynCreateMassProperties3D(CATTopData* data, CATBody* body) {
  static const char* const routine = "CATDynCreateMassProperties3D";
  (void)data;
  const int kernel = body ? body->kernel_body() : 0;
  // A built body goes this way when it has no kernel body. If the sheet can't be measured either,
  // the kernel number is still 0 and the call ends in the "no body" failure below.
  if (kernel == 0 && body && body->is_built()) {
    // A sheet built cell by cell that the kernel has no twin of, measured
    // from its geometry.
    const Caa_ref& ref = Caa_body_access::ref(*body);
    Caa_doc* doc = caa_find_document(ref);
    const auto records = doc ? Caa_cgm::of(ref) : nullptr;
    double area = 0, c[3] = {0, 0, 0}, inertia[9] = {};
    if (records && caa_cgm_sheet_mass(*doc, *records, &area, c, inertia)) {
      auto* made = new CATDynMassProperties3D;
      made->area_ = area;
      made->centre_ = CATMathPoint(c[0], c[1], c[2]);
      std::copy(inertia, inertia + 9, made->inertia_);
      return made;
    }
  }
  if (kernel == 0) {
    caa_fail(E_INVALIDARG, routine, "no body");
    return nullptr;
  }
  // The caller owns the result. It is made before the measuring so that mass_of can write into it,
  // and is deleted again if that fails.
  auto* made = new CATDynMassProperties3D;
  double c[3] = {0, 0, 0};
  if (!mass_of(kernel, &made->area_, &made->volume_, c, made->inertia_)) {
    delete made;
    caa_fail(E_FAIL, routine, "the kernel cannot measure the body");
    return nullptr;
  }
  made->centre_ = CATMathPoint(c[0], c[1], c[2]);
  return made;
}
