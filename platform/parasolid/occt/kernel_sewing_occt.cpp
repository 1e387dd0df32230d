// Sewing of sheet bodies through BRepBuilderAPI_Sewing, and voids
// fitted into solids with BRepClass3d_SolidClassifier.  The sheets are
// converted into shapes and sewn; what the sewing merged comes back into
// the kernel's records: the edges and vertices merged into one keep the
// first input's record, the faces move into the body of their first sheet,
// faces are turned where their neighbours ask for it, and closed shells
// become solids.  Seam edges of the conversion play no part.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <BRep_TVertex.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_sewing.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

namespace {

Store& store() { return kernel_session().store; }

// One sheet handed to the sewing.
struct Sheet {
  int body = 0;
  Kernel_body_parts parts;
  std::unique_ptr<Kernel_shape> shape;  // null when it could not be converted
};

struct Problem {
  int type = 0;
  std::vector<int> edges;
};

// Which input a merged edge or vertex group holds, in input order.
struct Merged {
  std::vector<int> tags;  // input edges (or vertices), the survivor first
  double tolerance = 0;   // the sewn shape's tolerance
};

// Whether the re-shaping keeps a shape as it is: it holds no replacement
// of it, or one by the same shape (turned, perhaps), which its Apply
// passes over.
bool kept(BRepTools_ReShape& context, bool by_location, const TopoDS_Shape& shape) {
  if (!context.IsRecorded(shape)) return true;
  const TopoDS_Shape now = context.Value(shape);
  return !now.IsNull() && (by_location ? now.IsPartner(shape) : now.IsSame(shape));
}

// Whether the re-shaping keeps every part a shape is made of, and theirs,
// walked as its Apply walks them (locations composed, orientations not).
bool parts_kept(BRepTools_ReShape& context, bool by_location, const TopoDS_Shape& shape) {
  for (TopoDS_Iterator it(shape, Standard_False); it.More(); it.Next()) {
    const TopoDS_Shape& part = it.Value();
    if (!kept(context, by_location, part)) return false;
    if (part.ShapeType() != TopAbs_VERTEX && !parts_kept(context, by_location, part)) return false;
  }
  return true;
}

// What the sewing's re-shaping made of a sub-shape of its input, as
// ModifiedSubShape answers (the re-shaping's Apply).  Apply follows the
// shape's replacements to one the re-shaping keeps, and then walks its
// parts, making a copy of each shape it passes and keeping the copy only
// when a part was replaced.  When no part is, that shape is the answer and
// is found here by look-ups alone; otherwise Apply is asked.
TopoDS_Shape reshaped(const BRepBuilderAPI_Sewing& sewing, const TopoDS_Shape& shape) {
  BRepTools_ReShape& context = *sewing.GetContext();
  const bool by_location = context.ModeConsiderLocation();
  TopoDS_Shape at = shape;
  for (int step = 0; step < 64; ++step) {
    if (kept(context, by_location, at)) {
      if (at.ShapeType() == TopAbs_VERTEX || parts_kept(context, by_location, at)) return at;
      break;
    }
    at = context.Value(at);
    if (at.IsNull()) break;
  }
  return sewing.ModifiedSubShape(shape);
}

// The shape a sub-shape of an input became through the rounds of sewing.
class Tracker {
 public:
  // After a round that sewed the shape loaded: only that input shape can
  // be modified as a whole (the sewing's own record holds its inputs
  // alone); a sub-shape is what the re-shaping made of it.
  void follow(const BRepBuilderAPI_Sewing& sewing, const TopoDS_Shape& loaded) {
    for (auto& [tag, shape] : now_) {
      if (shape.IsSame(loaded) && sewing.IsModified(shape)) {
        shape = sewing.Modified(shape);
        continue;
      }
      TopoDS_Shape moved = reshaped(sewing, shape);
      if (!moved.IsSame(shape)) shape = std::move(moved);
    }
  }
  void reserve(std::size_t n) { now_.reserve(n); }
  void put(int tag, const TopoDS_Shape& shape) { now_[tag] = shape; }
  const TopoDS_Shape& at(int tag) const { return now_.at(tag); }

 private:
  std::unordered_map<int, TopoDS_Shape> now_;
};

double tolerance_of(const TopoDS_Shape& shape) {
  if (shape.ShapeType() == TopAbs_EDGE) return Handle(BRep_TEdge)::DownCast(shape.TShape())->Tolerance();
  if (shape.ShapeType() == TopAbs_VERTEX) return Handle(BRep_TVertex)::DownCast(shape.TShape())->Tolerance();
  return 0;
}

void set_tolerance(int tag, double tolerance) {
  const Store_object* now = store_find(store(), tag);
  const double t = std::min(tolerance, KERNEL_BOX_HALF_SIZE);
  if (t <= kernel_tolerance_of(*now)) return;
  Store_object o = *now;
  const int property = o.type == KT_EDGE ? static_cast<int>(KE_TOLERANCE) : static_cast<int>(KV_TOLERANCE);
  o.properties[property].reals[0] = t;
  store_replace(store(), tag, std::move(o));
}

// The volume a closed shell bounds, above 0 when its faces face outwards.
// A shell of plane faces bounded by straight edges is summed over its
// edges: each face adds a sixth of the product of a point of its plane
// with the sum of its edges' cross products (the ends of each in the way
// the face runs along it), which is twice its area along its normal.  Any
// other shell goes through BRepGProp.
double signed_volume(const TopoDS_Shape& shell) {
  auto integrated = [&shell] {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shell, props);
    return props.Mass();
  };
  double volume = 0;
  for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next()) {
    const TopoDS_Face& face = TopoDS::Face(f.Current());
    if (face.Orientation() != TopAbs_FORWARD && face.Orientation() != TopAbs_REVERSED) return integrated();
    TopLoc_Location face_at;
    const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, face_at));
    if (plane.IsNull()) return integrated();
    gp_XYZ twice_area(0, 0, 0);
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      const TopAbs_Orientation way = edge.Orientation();
      if ((way != TopAbs_FORWARD && way != TopAbs_REVERSED) || BRep_Tool::Degenerated(edge)) return integrated();
      double t0 = 0, t1 = 0;
      TopLoc_Location edge_at;
      Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, edge_at, t0, t1);
      if (const Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve); !trimmed.IsNull())
        curve = trimmed->BasisCurve();
      const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(curve);
      if (line.IsNull()) return integrated();
      const gp_XYZ a = line->Value(t0).Transformed(edge_at.Transformation()).XYZ();
      const gp_XYZ b = line->Value(t1).Transformed(edge_at.Transformation()).XYZ();
      twice_area += way == TopAbs_FORWARD ? a.Crossed(b) : b.Crossed(a);
    }
    volume += plane->Location().Transformed(face_at.Transformation()).XYZ().Dot(twice_area);
  }
  return volume / 6;
}

// Erases a record with the attributes it owns.
void erase_with_attributes(int tag) {
  std::vector<int> owned;
  for (int user : store_users(store(), tag)) {
    const Store_object* u = store_find(store(), user);
    if (u && u->type == KT_ATTRIBUTE) owned.push_back(user);
  }
  for (int attribute : owned) store_erase(store(), attribute);
  store_erase(store(), tag);
}

// The piece of an SP curve run the other way: a new SP curve of the
// basis's poles in reverse order over the mirrored knots, and its piece
// over the mirrored interval.  0 with *made the new piece's tag, or a
// failure code (KERNEL_NOT_OFFERED for a piece of another curve).
int reversed_piece(int piece, int* made) {
  const Store_object* p = store_find(store(), piece);
  const Store_object* sp = p && p->type == KT_TRIMMED ? store_find(store(), p->properties[0].ints[0]) : nullptr;
  if (!sp || sp->type != KT_SPCURVE) return KERNEL_NOT_OFFERED;
  Store_object reversed = *sp;
  const int dimension = sp->properties[1].ints[0];
  const std::vector<double>& poles = sp->properties[2].reals;
  const std::vector<double>& knots = sp->properties[3].reals;
  if (dimension < 1 || knots.empty() || poles.size() % static_cast<std::size_t>(dimension) != 0)
    return KERNEL_NOT_OFFERED;
  std::vector<double>& turned = reversed.properties[2].reals;
  for (std::size_t i = 0, n = poles.size() / dimension; i < n; ++i)
    std::copy_n(poles.begin() + static_cast<std::ptrdiff_t>((n - 1 - i) * dimension), dimension,
                turned.begin() + static_cast<std::ptrdiff_t>(i * dimension));
  const double mirror = knots.front() + knots.back();
  std::vector<double>& mirrored = reversed.properties[3].reals;
  for (std::size_t i = 0; i < knots.size(); ++i) mirrored[i] = mirror - knots[knots.size() - 1 - i];
  int basis = 0;
  int code = kernel_add(std::move(reversed), &basis);
  if (code == 0) {
    const std::vector<double>& range = p->properties[1].reals;
    code = kernel_add(kernel_record(KT_TRIMMED, {kernel_links({basis}), kernel_reals({mirror - range[1], mirror - range[0]})}),
                      made);
  }
  return code;
}

// Erases geometry nothing uses any more, and then what it was made of.
void erase_unused_geometry(std::vector<int> geometry) {
  for (bool erased = true; erased;) {
    erased = false;
    for (std::size_t k = 0; k < geometry.size(); ++k) {
      const Store_object* o = store_find(store(), geometry[k]);
      if (!o) continue;
      bool used = false;
      for (int user : store_users(store(), geometry[k])) {
        const Store_object* u = store_find(store(), user);
        if (u && u->type != KT_ATTRIBUTE) used = true;
      }
      if (used) continue;
      for (const Store_property& p : o->properties)
        if (p.kind == Store_kind::links)
          for (int made_of : p.ints)
            if (made_of != 0) geometry.push_back(made_of);
      erase_with_attributes(geometry[k]);
      erased = true;
    }
  }
}

// The fins of an edge.
std::vector<int> fins_of(int edge) {
  std::vector<int> fins;
  for (int user : store_users(store(), edge)) {
    const Store_object* u = store_find(store(), user);
    if (u && u->type == KT_FIN) fins.push_back(user);
  }
  return fins;
}

int face_of_fin(int fin) { return kernel_owner(store(), kernel_owner(store(), fin, KT_LOOP), KT_FACE); }

// The cells of a grid of points.
struct Cell_hash {
  std::size_t operator()(const std::array<long long, 3>& cell) const {
    std::size_t h = 0;
    for (long long c : cell) h = h * 1000003u ^ std::hash<long long>()(c);
    return h;
  }
};

// The point of a vertex of a converted sheet (its record's, as the
// conversion made its vertex of it).
gp_Pnt converted_point(const Sheet& sheet, int vertex) { return BRep_Tool::Pnt(sheet.shape->vertices.at(vertex)); }

// A sheet that repeats an earlier one: the same vertices within the
// tolerance and the same area.
bool repeats(const Sheet& a, const Sheet& b, double tolerance) {
  if (!a.shape || !b.shape || a.parts.vertices.empty() || a.parts.vertices.size() != b.parts.vertices.size() ||
      a.parts.faces.size() != b.parts.faces.size())
    return false;
  for (int va : a.parts.vertices) {
    const gp_Pnt p = converted_point(a, va);
    bool found = false;
    for (int vb : b.parts.vertices) found = found || converted_point(b, vb).Distance(p) <= tolerance;
    if (!found) return false;
  }
  GProp_GProps pa, pb;
  BRepGProp::SurfaceProperties(a.shape->shape, pa);
  BRepGProp::SurfaceProperties(b.shape->shape, pb);
  return std::fabs(pa.Mass() - pb.Mass()) <= 1e-6 * std::max(pa.Mass(), pb.Mass()) &&
         pa.CentreOfMass().Distance(pb.CentreOfMass()) <= tolerance;
}

// The indices of the sheets that repeat an earlier one, found through a
// grid of the centres of their vertices.
std::vector<int> repeated_sheets(const std::vector<Sheet>& sheets, double tolerance) {
  std::vector<int> found;
  const double cell = std::max(4 * tolerance, 1e-6);
  std::unordered_map<std::array<long long, 3>, std::vector<int>, Cell_hash> grid;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& sheet = sheets[i];
    if (!sheet.shape || sheet.parts.vertices.empty()) continue;
    gp_XYZ centre(0, 0, 0);
    for (int v : sheet.parts.vertices) centre += converted_point(sheet, v).XYZ();
    centre /= static_cast<double>(sheet.parts.vertices.size());
    const std::array<long long, 3> key = {std::llround(centre.X() / cell), std::llround(centre.Y() / cell),
                                          std::llround(centre.Z() / cell)};
    bool repeated = false;
    for (long long dx = -1; dx <= 1 && !repeated; ++dx)
      for (long long dy = -1; dy <= 1 && !repeated; ++dy)
        for (long long dz = -1; dz <= 1 && !repeated; ++dz) {
          auto it = grid.find({key[0] + dx, key[1] + dy, key[2] + dz});
          if (it == grid.end()) continue;
          for (int earlier : it->second)
            if (repeats(sheets[earlier], sheet, tolerance)) repeated = true;
        }
    if (repeated) found.push_back(static_cast<int>(i));
    else grid[key].push_back(static_cast<int>(i));
  }
  return found;
}

std::vector<int> edges_of_sheets(const std::vector<Sheet>& sheets, const std::vector<int>& which) {
  std::vector<int> edges;
  for (int k : which) edges.insert(edges.end(), sheets[k].parts.edges.begin(), sheets[k].parts.edges.end());
  return edges;
}

int find_root(std::vector<int>& parent, int x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

struct Outcome {
  std::vector<int> sewn, unsewn;
  std::vector<Problem> problems;
};

// Sews the sheets (checked by the caller) and rewrites the records: 0, or
// a failure code.
int sew(std::vector<Sheet>& sheets, double tolerance, const Kernel_sew_options& options, Outcome& out) {
  // Conversion; a sheet that cannot be converted stays apart.
  std::vector<int> apart;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    Sheet& sheet = sheets[i];
    sheet.parts = kernel_body_parts(store(), sheet.body);
    auto shape = std::make_unique<Kernel_shape>();
    int code = KERNEL_EVALUATION_FAILED;
    try {
      code = kernel_convert_body(sheet.body, *shape);
    } catch (const Standard_Failure&) {
      code = KERNEL_EVALUATION_FAILED;
    }
    if (code == 0) {
      sheet.shape = std::move(shape);
    } else {
      out.problems.push_back({KERNEL_SEW_UNSPECIFIED, sheet.parts.edges});
      apart.push_back(static_cast<int>(i));
    }
  }
  // Sheets that repeat earlier ones.
  const std::vector<int> repeated = repeated_sheets(sheets, tolerance);
  for (int k : repeated) {
    if (options.duplicates == KERNEL_SEW_DELETE_DUPLICATES) {
      kernel_erase_body(store(), sheets[k].body);
    } else {
      out.problems.push_back({KERNEL_SEW_OVERLAPPING, sheets[k].parts.edges});
      apart.push_back(k);
    }
    sheets[k].shape.reset();
  }
  std::vector<int> taking;  // the sheets sewn
  for (std::size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i].shape) taking.push_back(static_cast<int>(i));
  // The rounds of sewing, each on what the one before made.
  std::size_t n_faces = 0, n_edges = 0;
  for (int k : taking) {
    n_faces += sheets[k].parts.faces.size();
    n_edges += sheets[k].parts.edges.size();
  }
  Tracker tracker;
  tracker.reserve(n_faces + 2 * n_edges);
  TopoDS_Builder builder;
  TopoDS_Compound all;
  builder.MakeCompound(all);
  for (int k : taking) {
    const Kernel_shape& shape = *sheets[k].shape;
    for (const auto& [tag, face] : shape.faces) {
      builder.Add(all, face);
      tracker.put(tag, face);
    }
    for (const auto& [tag, edge] : shape.edges) tracker.put(tag, edge);
    for (const auto& [tag, vertex] : shape.vertices) tracker.put(tag, vertex);
  }
  TopoDS_Shape sewn_shape = all;
  for (int round = 1; round <= options.iterations && !taking.empty(); ++round) {
    BRepBuilderAPI_Sewing sewing(tolerance * round / options.iterations, Standard_True, Standard_True,
                                 Standard_False, Standard_False);
    sewing.Load(sewn_shape);
    sewing.Perform();
    const TopoDS_Shape loaded = sewn_shape;
    sewn_shape = sewing.SewedShape();
    tracker.follow(sewing, loaded);
    if (sewing.NbFreeEdges() == 0) break;
  }
  if (store_fault_check(kernel_session().faults, "PK_BODY_sew_bodies sewing").code != 0)
    throw Standard_Failure("the sewing failed");
  // The shells of the result, and the groups of sheets they join.
  std::unordered_map<const TopoDS_TShape*, int> shell_of_face;
  std::unordered_map<const TopoDS_TShape*, TopAbs_Orientation> orientation_in_shell;
  std::vector<TopoDS_Shape> sewn_shells;
  for (TopExp_Explorer it(sewn_shape, TopAbs_SHELL); it.More(); it.Next()) {
    for (TopExp_Explorer f(it.Current(), TopAbs_FACE); f.More(); f.Next()) {
      shell_of_face[f.Current().TShape().get()] = static_cast<int>(sewn_shells.size());
      orientation_in_shell[f.Current().TShape().get()] = f.Current().Orientation();
    }
    sewn_shells.push_back(it.Current());
  }
  std::vector<int> parent(sheets.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<int> first_sheet_of_shell(sewn_shells.size(), -1);
  std::unordered_map<int, int> sheet_of_face, sheet_of_edge, face_of_fin_in;
  sheet_of_face.reserve(n_faces);
  sheet_of_edge.reserve(n_edges);
  face_of_fin_in.reserve(2 * n_edges);
  for (int k : taking)
    for (int edge : sheets[k].parts.edges) sheet_of_edge[edge] = k;
  for (int k : taking)
    for (int face : sheets[k].parts.faces) {
      sheet_of_face[face] = k;
      for (int loop : store_find(store(), face)->properties[KF_LOOPS].ints)
        for (int fin : store_find(store(), loop)->properties[KL_FINS].ints) face_of_fin_in[fin] = face;
      auto it = shell_of_face.find(tracker.at(face).TShape().get());
      if (it == shell_of_face.end()) continue;
      int& first = first_sheet_of_shell[it->second];
      if (first < 0) first = k;
      parent[find_root(parent, k)] = find_root(parent, first);
    }
  // Edges and vertices the sewing merged.
  std::unordered_map<const TopoDS_TShape*, Merged> edge_groups, vertex_groups;
  std::vector<const TopoDS_TShape*> edge_order, vertex_order;
  std::unordered_map<int, bool> turned_edge;  // an input edge runs against the merged shape
  edge_groups.reserve(n_edges);
  vertex_groups.reserve(n_edges);
  turned_edge.reserve(n_edges);
  for (int k : taking) {
    const Kernel_shape& shape = *sheets[k].shape;
    for (int edge : sheets[k].parts.edges) {
      const TopoDS_Shape& now = tracker.at(edge);
      auto [it, made] = edge_groups.try_emplace(now.TShape().get());
      if (made) edge_order.push_back(now.TShape().get());
      it->second.tags.push_back(edge);
      it->second.tolerance = tolerance_of(now);
      turned_edge[edge] = (now.Orientation() == TopAbs_REVERSED) == shape.along.at(edge);
    }
    for (int vertex : sheets[k].parts.vertices) {
      const TopoDS_Shape& now = tracker.at(vertex);
      auto [it, made] = vertex_groups.try_emplace(now.TShape().get());
      if (made) vertex_order.push_back(now.TShape().get());
      it->second.tags.push_back(vertex);
      it->second.tolerance = tolerance_of(now);
    }
  }
  // Edges left free beside an edge the sewing merged: more than two faces
  // meet there.  The sewing joins two of them; the others stay free and
  // the edges are reported together.
  std::unordered_map<const TopoDS_TShape*, std::vector<int>> beside;  // merged group -> free edges along it
  if (std::any_of(edge_order.begin(), edge_order.end(),
                  [&](const TopoDS_TShape* key) { return edge_groups.at(key).tags.size() == 1; })) {
    const double cell = std::max(4 * tolerance, 1e-6);
    auto key_of = [&](const gp_Pnt& p) {
      return std::array<long long, 3>{std::llround(p.X() / cell), std::llround(p.Y() / cell),
                                      std::llround(p.Z() / cell)};
    };
    auto ends_of = [](const TopoDS_Shape& edge) {
      BRepAdaptor_Curve curve(TopoDS::Edge(edge));
      const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
      return std::array<gp_Pnt, 3>{curve.Value(t0), curve.Value(0.5 * (t0 + t1)), curve.Value(t1)};
    };
    std::unordered_map<std::array<long long, 3>, std::vector<const TopoDS_TShape*>, Cell_hash> grid;  // by middle point
    std::unordered_map<const TopoDS_TShape*, std::array<gp_Pnt, 3>> points;
    for (const TopoDS_TShape* key : edge_order) {
      const Merged& m = edge_groups.at(key);
      if (m.tags.size() < 2) continue;
      const std::array<gp_Pnt, 3> p = ends_of(tracker.at(m.tags[0]));
      points[key] = p;
      grid[key_of(p[1])].push_back(key);
    }
    for (const TopoDS_TShape* key : edge_order) {
      const Merged& m = edge_groups.at(key);
      if (m.tags.size() != 1 || grid.empty()) continue;
      const std::array<gp_Pnt, 3> p = ends_of(tracker.at(m.tags[0]));
      const std::array<long long, 3> at = key_of(p[1]);
      bool found = false;
      for (long long dx = -1; dx <= 1 && !found; ++dx)
        for (long long dy = -1; dy <= 1 && !found; ++dy)
          for (long long dz = -1; dz <= 1 && !found; ++dz) {
            auto it = grid.find({at[0] + dx, at[1] + dy, at[2] + dz});
            if (it == grid.end()) continue;
            for (const TopoDS_TShape* other : it->second) {
              const std::array<gp_Pnt, 3>& q = points.at(other);
              const bool same = p[1].Distance(q[1]) <= tolerance &&
                                ((p[0].Distance(q[0]) <= tolerance && p[2].Distance(q[2]) <= tolerance) ||
                                 (p[0].Distance(q[2]) <= tolerance && p[2].Distance(q[0]) <= tolerance));
              if (!same) continue;
              beside[other].push_back(m.tags[0]);
              found = true;
              break;
            }
          }
    }
  }
  // Faces turned so that every merged edge is used once each way: a
  // flip of +1 or -1 per face, spread from the first face of each group.
  std::unordered_map<int, int> flip;
  std::unordered_map<int, std::vector<std::pair<int, int>>> ties;  // face -> (face, sign the product of flips must take)
  std::set<int> twisted_groups, roots_with_merges;
  std::vector<const Merged*> merges;
  for (const TopoDS_TShape* key : edge_order) {
    const Merged& m = edge_groups.at(key);
    if (m.tags.size() < 2) continue;
    std::vector<std::pair<int, int>> uses;  // (face, direction of the fin along the merged edge)
    for (int edge : m.tags)
      for (int fin : fins_of(edge)) {
        const int sense = store_find(store(), fin)->properties[KN_SENSE].ints[0];
        auto face = face_of_fin_in.find(fin);
        uses.push_back({face != face_of_fin_in.end() ? face->second : face_of_fin(fin),
                        turned_edge[edge] == turned_edge[m.tags[0]] ? sense : -sense});
      }
    if (uses.size() > 2) {
      out.problems.push_back({KERNEL_SEW_MULTIPLE, m.tags});
      continue;
    }
    if (auto it = beside.find(key); it != beside.end()) {
      std::vector<int> edges = m.tags;
      edges.insert(edges.end(), it->second.begin(), it->second.end());
      out.problems.push_back({KERNEL_SEW_MULTIPLE, edges});
    }
    merges.push_back(&m);
    roots_with_merges.insert(find_root(parent, sheet_of_face.at(uses[0].first)));
    if (uses.size() == 2) {
      const int sign = -uses[0].second * uses[1].second;
      ties[uses[0].first].push_back({uses[1].first, sign});
      ties[uses[1].first].push_back({uses[0].first, sign});
    }
  }
  for (int k : taking)
    for (int face : sheets[k].parts.faces) {
      if (flip.count(face)) continue;
      std::vector<int> stack = {face};
      flip[face] = 1;
      while (!stack.empty()) {
        const int f = stack.back();
        stack.pop_back();
        for (const auto& [g, sign] : ties[f]) {
          auto it = flip.find(g);
          if (it == flip.end()) {
            flip[g] = flip[f] * sign;
            stack.push_back(g);
          } else if (it->second != flip[f] * sign) {
            twisted_groups.insert(find_root(parent, sheet_of_face.at(g)));
          }
        }
      }
    }
  // Groups of one sheet with nothing merged stay as they were; twisted
  // groups stay apart.
  std::map<int, std::vector<int>> groups;  // root -> sheets in input order
  for (int k : taking) groups[find_root(parent, k)].push_back(k);
  std::set<int> sewn_roots;
  for (const auto& [root, members] : groups) {
    if (twisted_groups.count(root)) {
      out.problems.push_back({KERNEL_SEW_TWISTED, edges_of_sheets(sheets, members)});
      continue;
    }
    if (members.size() > 1 || roots_with_merges.count(root)) sewn_roots.insert(root);
  }
  // The group of an edge: that of the face of its first fin, which is
  // its own sheet's for an edge of a sheet sewn (the fins of the edges
  // merged into it follow its own).
  auto root_of_edge = [&](int edge) {
    if (auto it = sheet_of_edge.find(edge); it != sheet_of_edge.end()) return find_root(parent, it->second);
    const std::vector<int> fins = fins_of(edge);
    return fins.empty() ? -1 : find_root(parent, sheet_of_face.at(face_of_fin(fins.front())));
  };
  // The records: faces turned, edges and vertices merged.
  std::vector<int> turned_faces;
  for (const auto& [face, f] : flip)
    if (f < 0 && sewn_roots.count(find_root(parent, sheet_of_face.at(face)))) turned_faces.push_back(face);
  std::sort(turned_faces.begin(), turned_faces.end());
  for (int face : turned_faces) kernel_turn_face(store(), face);
  std::vector<int> spare_geometry;
  for (const Merged* m : merges) {
    if (!sewn_roots.count(root_of_edge(m->tags[0]))) continue;
    const int survivor = m->tags[0];
    for (std::size_t i = 1; i < m->tags.size(); ++i) {
      const int merged = m->tags[i];
      const bool against = turned_edge[merged] != turned_edge[survivor];
      for (int fin : fins_of(merged)) {
        Store_object n = *store_find(store(), fin);
        n.properties[KN_EDGE].ints[0] = survivor;
        // The fin runs on as it did: against the survivor its sense turns,
        // and its own curve still follows it.  A piece of an SP curve runs
        // along the edge it lies on: the fin takes the reversed piece,
        // which runs against it.
        if (against) {
          n.properties[KN_SENSE].ints[0] = -n.properties[KN_SENSE].ints[0];
          const int curve = n.properties[KN_CURVE].ints[0];
          int turned = 0;
          if (curve != 0 && store_find(store(), curve)->type == KT_TRIMMED) {
            const int code = reversed_piece(curve, &turned);
            if (code != 0) return code;
            n.properties[KN_CURVE].ints[0] = turned;
            n.properties[KN_CURVE_SENSE].ints[0] = 1 - n.properties[KN_CURVE_SENSE].ints[0];
            spare_geometry.push_back(curve);
          }
        }
        store_replace(store(), fin, std::move(n));
      }
      const int curve = store_find(store(), merged)->properties[KE_CURVE].ints[0];
      if (curve != 0) spare_geometry.push_back(curve);
      erase_with_attributes(merged);
    }
    set_tolerance(survivor, m->tolerance);
  }
  for (const TopoDS_TShape* key : vertex_order) {
    const Merged& m = vertex_groups.at(key);
    if (m.tags.size() < 2) continue;
    const int survivor = m.tags[0];
    bool touched = false;
    for (std::size_t i = 1; i < m.tags.size(); ++i) {
      const int merged = m.tags[i];
      std::vector<int> users;
      for (int user : store_users(store(), merged)) users.push_back(user);
      bool moved = false;
      for (int user : users) {
        const Store_object* u = store_find(store(), user);
        if (!u || (u->type != KT_EDGE && u->type != KT_LOOP)) continue;
        if (u->type == KT_EDGE && !sewn_roots.count(root_of_edge(user))) continue;
        Store_object changed = *u;
        for (Store_property& p : changed.properties)
          if (p.kind == Store_kind::links)
            for (int& t : p.ints)
              if (t == merged) t = survivor;
        store_replace(store(), user, std::move(changed));
        moved = true;
      }
      if (!moved) continue;
      touched = true;
      const int point = store_find(store(), merged)->properties[KV_POINT].ints[0];
      if (point != 0) spare_geometry.push_back(point);
      erase_with_attributes(merged);
    }
    if (touched) set_tolerance(survivor, m.tolerance);
  }
  erase_unused_geometry(spare_geometry);
  // The bodies: each sewn group becomes its first sheet's body, one shell
  // per shell of the result; the other sheets of the group go.
  for (const auto& [root, members] : groups) {
    if (!sewn_roots.count(root)) continue;
    const int body = sheets[members.front()].body;
    std::map<int, std::vector<int>> shell_faces;
    for (int k : members)
      for (int face : sheets[k].parts.faces) {
        auto it = shell_of_face.find(tracker.at(face).TShape().get());
        shell_faces[it == shell_of_face.end() ? -1 - face : it->second].push_back(face);
      }
    std::vector<int> shells;
    for (std::size_t n = 0; n < shell_faces.size(); ++n) {
      int shell = 0;
      const int code = kernel_add(kernel_record(KT_SHELL, {kernel_links({})}), &shell);
      if (code != 0) return code;
      shells.push_back(shell);
    }
    // The old shells and bodies give up their faces and go.
    for (int k : members) {
      for (int shell : sheets[k].parts.shells) erase_with_attributes(shell);
      if (k != members.front()) erase_with_attributes(sheets[k].body);
    }
    std::size_t at = 0;
    for (const auto& [index, faces] : shell_faces) {
      Store_object shell = *store_find(store(), shells[at]);
      shell.properties[0].ints = faces;
      store_replace(store(), shells[at++], std::move(shell));
    }
    Store_object b = *store_find(store(), body);
    b.properties[KB_SHELLS].ints = shells;
    store_replace(store(), body, std::move(b));
    // Closed: every edge of the body used once each way.  The body's
    // edges are its sheets' edges still there (one merged into another is
    // gone, its fins on the survivor, an edge of a sheet of the group);
    // its loops are its sheets'.
    bool closed = options.closed_to_solids;
    for (int k : members) {
      for (std::size_t i = 0; closed && i < sheets[k].parts.edges.size(); ++i) {
        const int edge = sheets[k].parts.edges[i];
        if (!store_find(store(), edge)) continue;
        int sum = 0;
        const std::vector<int> fins = fins_of(edge);
        for (int fin : fins) sum += store_find(store(), fin)->properties[KN_SENSE].ints[0];
        closed = fins.size() == 2 && sum == 0;
      }
      for (int loop : sheets[k].parts.loops)
        closed = closed && store_find(store(), loop)->properties[KL_VERTEX].ints[0] == 0;
    }
    if (closed) {
      Store_object solid = *store_find(store(), body);
      solid.properties[KB_KIND].ints[0] = KERNEL_BODY_SOLID;
      store_replace(store(), body, std::move(solid));
      // Outwards: a shell whose volume comes out below 0 is turned.  The
      // volume is the sewn shell's, its sign taken over to the records
      // through one face: the sewing may have turned it against the sheet
      // it came from, and the records may have turned it too.
      for (const auto& [index, faces] : shell_faces) {
        if (index < 0) continue;
        const int face = faces.front();
        const TopoDS_Shape& now = tracker.at(face);
        const TopoDS_Face& given = sheets[sheet_of_face.at(face)].shape->faces.at(face);
        const bool sewing_turned = orientation_in_shell.at(now.TShape().get()) != given.Orientation();
        const bool records_turned = flip.at(face) < 0;
        const double volume = signed_volume(sewn_shells[index]);
        if ((volume < 0) == (sewing_turned == records_turned))
          for (int f : faces) kernel_turn_face(store(), f);
      }
    }
    out.sewn.push_back(body);
  }
  if (store_fault_check(kernel_session().faults, "PK_BODY_sew_bodies records").code != 0)
    throw Standard_Failure("the records could not be written");
  if (options.list_unsewn)
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      const bool deleted = options.duplicates == KERNEL_SEW_DELETE_DUPLICATES &&
                           std::find(repeated.begin(), repeated.end(), static_cast<int>(i)) != repeated.end();
      if (!deleted && !sewn_roots.count(find_root(parent, static_cast<int>(i)))) out.unsewn.push_back(sheets[i].body);
    }
  // Problem edges of sewn groups that went are named by their survivors.
  for (Problem& p : out.problems) {
    std::vector<int> live;
    for (int edge : p.edges)
      if (store_find(store(), edge)) live.push_back(edge);
    p.edges = std::move(live);
  }
  return 0;
}

int check_options(const Kernel_sew_options& o) {
  if (o.version != KERNEL_SEW_OPTIONS_VERSION) return KERNEL_ARRAY_SIZE;
  if (o.disjoint_bodies) return KERNEL_NOT_OFFERED;
  if (o.method != KERNEL_SEW_EDGES) return KERNEL_NOT_OFFERED;
  if (o.duplicates != KERNEL_SEW_KEEP_DUPLICATES && o.duplicates != KERNEL_SEW_DELETE_DUPLICATES)
    return KERNEL_NOT_OFFERED;
  if (o.iterations < 1 || o.iterations > 100) return KERNEL_BAD_VALUE;
  if (o.reserved != 0) return KERNEL_NOT_OFFERED;
  const int late[3] = {24190, 24240, 25500};
  for (int k = 0; k < 3; ++k)
    if (o.late_tokens[k] != late[k]) return KERNEL_NOT_OFFERED;
  return 0;
}

// An array of ints handed out for PK_MEMORY_free (null when empty).
bool hand_out(const std::vector<int>& values, int** array) {
  *array = nullptr;
  if (values.empty()) return true;
  *array = static_cast<int*>(kernel_array_alloc(values.size() * sizeof(int)));
  if (!*array) return false;
  std::copy(values.begin(), values.end(), *array);
  return true;
}

// The problem groups and their edges as one array.
bool hand_out(const std::vector<Problem>& problems, Kernel_sew_problem** array) {
  *array = nullptr;
  if (problems.empty()) return true;
  std::size_t edges = 0;
  for (const Problem& p : problems) edges += p.edges.size();
  const std::size_t head = problems.size() * sizeof(Kernel_sew_problem);
  void* block = kernel_array_alloc(head + edges * sizeof(int));
  if (!block) return false;
  Kernel_sew_problem* groups = static_cast<Kernel_sew_problem*>(block);
  int* edge_area = reinterpret_cast<int*>(static_cast<char*>(block) + head);
  for (std::size_t i = 0; i < problems.size(); ++i) {
    new (&groups[i]) Kernel_sew_problem{problems[i].type, static_cast<int>(problems[i].edges.size()),
                                        problems[i].edges.empty() ? nullptr : edge_area};
    std::copy(problems[i].edges.begin(), problems[i].edges.end(), edge_area);
    edge_area += problems[i].edges.size();
  }
  *array = groups;
  return true;
}

}  // namespace

int PK_BODY_sew_bodies(int n_bodies, const int* bodies, double tolerance, const Kernel_sew_options* options,
                       int* n_sewn, int** sewn, int* n_unsewn, int** unsewn, int* n_problems,
                       Kernel_sew_problem** problems) {
  const char* routine = "PK_BODY_sew_bodies";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!options || !n_sewn || !sewn || !n_unsewn || !unsewn || !n_problems || !problems || (n_bodies > 0 && !bodies))
    return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  if (n_bodies < 0 || !std::isfinite(tolerance) || tolerance < KERNEL_RESOLUTION || tolerance > KERNEL_BOX_HALF_SIZE)
    return kernel_result(routine, KERNEL_BAD_VALUE);
  int code = check_options(*options);
  if (code != 0) return kernel_result(routine, code);
  std::vector<Sheet> sheets(static_cast<std::size_t>(n_bodies));
  std::set<int> seen;
  for (int i = 0; i < n_bodies; ++i) {
    const Store_object* b = nullptr;
    code = kernel_lookup_class(&bodies[i], KERNEL_CLASS_BODY, &b);
    if (code == 0 && b->properties[KB_KIND].ints[0] != KERNEL_BODY_SHEET) code = KERNEL_WRONG_CLASS;
    if (code == 0 && !seen.insert(bodies[i]).second) code = KERNEL_BAD_VALUE;
    if (code == 0)
      for (int user : store_users(store(), bodies[i])) {
        const Store_object* u = store_find(store(), user);
        if (u && u->type == KT_INSTANCE) code = KERNEL_IN_USE;
      }
    if (code != 0) return kernel_result(routine, code);
    sheets[i].body = bodies[i];
  }
  Kernel_change change;
  if (!change.start()) return kernel_result(routine, KERNEL_NO_TAGS_LEFT);
  Outcome out;
  try {
    code = sew(sheets, tolerance, *options, out);
  } catch (const Standard_Failure&) {
    code = KERNEL_SEWING_FAILED;
  }
  int* sewn_array = nullptr;
  int* unsewn_array = nullptr;
  Kernel_sew_problem* problem_array = nullptr;
  if (code == 0 && !(hand_out(out.sewn, &sewn_array) && hand_out(out.unsewn, &unsewn_array) &&
                     hand_out(out.problems, &problem_array)))
    code = KERNEL_NO_TAGS_LEFT;
  if (code != 0) {
    PK_MEMORY_free(sewn_array);
    PK_MEMORY_free(unsewn_array);
    PK_MEMORY_free(problem_array);
    change.roll_back();
    return kernel_result(routine, code);
  }
  change.finish();
  *n_sewn = static_cast<int>(out.sewn.size());
  *sewn = sewn_array;
  *n_unsewn = static_cast<int>(out.unsewn.size());
  *unsewn = unsewn_array;
  *n_problems = static_cast<int>(out.problems.size());
  *problems = problem_array;
  return 0;
}

namespace {

// The widest tolerance of a converted body (at least the exact one).
double reach_of(const Kernel_shape& shape) {
  double reach = KERNEL_EXACT_TOLERANCE;
  for (const auto& [tag, t] : shape.vertex_tolerance) reach = std::max(reach, t);
  for (const auto& [tag, edge] : shape.edges) reach = std::max(reach, tolerance_of(edge));
  return reach;
}

std::vector<TopoDS_Shape> shells_of(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Shape> shells;
  for (TopExp_Explorer it(shape, TopAbs_SHELL); it.More(); it.Next()) shells.push_back(it.Current());
  return shells;
}

// Whether two shells keep apart by more than the reach.
bool apart(const TopoDS_Shape& a, const TopoDS_Shape& b, double reach) {
  BRepExtrema_DistShapeShape extrema(a, b);
  return extrema.IsDone() && extrema.Value() > reach;
}

TopAbs_State state_in(const TopoDS_Shape& solid, const gp_Pnt& point, double reach) {
  BRepClass3d_SolidClassifier classifier(solid, point, reach);
  return classifier.State();
}

}  // namespace

// The checks of a void subtraction: 0, or KERNEL_NO_BOOLEAN (or the
// conversion's failure code).
int kernel_voids_fit(int target, const std::vector<int>& tools) {
  Kernel_shape holder;
  int code = kernel_convert_body(target, holder);
  if (code != 0) return code;
  std::vector<std::unique_ptr<Kernel_shape>> shapes;
  double reach = reach_of(holder);
  for (int tool : tools) {
    shapes.push_back(std::make_unique<Kernel_shape>());
    code = kernel_convert_body(tool, *shapes.back());
    if (code != 0) return code;
    if (store_find(store(), tool)->properties[KB_SHELLS].ints.size() != 1) return KERNEL_NO_BOOLEAN;
    reach = std::max(reach, reach_of(*shapes.back()));
  }
  const std::vector<TopoDS_Shape> target_shells = shells_of(holder.shape);
  for (std::size_t i = 0; i < tools.size(); ++i) {
    const TopoDS_Shape& tool = shapes[i]->shape;
    gp_Pnt inside;
    if (!occt_point_on_shape(tool, &inside)) return KERNEL_NO_BOOLEAN;
    for (const TopoDS_Shape& shell : target_shells)
      if (!apart(shell, shells_of(tool).front(), reach)) return KERNEL_NO_BOOLEAN;
    if (state_in(holder.shape, inside, reach) != TopAbs_IN) return KERNEL_NO_BOOLEAN;
    // No void of the target inside the tool.
    for (std::size_t k = 1; k < target_shells.size(); ++k) {
      gp_Pnt p;
      if (occt_point_on_shape(target_shells[k], &p) && state_in(tool, p, reach) != TopAbs_OUT) return KERNEL_NO_BOOLEAN;
    }
    // The tools keep apart, none inside another.
    for (std::size_t j = 0; j < i; ++j) {
      gp_Pnt other;
      if (!apart(shells_of(shapes[j]->shape).front(), shells_of(tool).front(), reach)) return KERNEL_NO_BOOLEAN;
      if (!occt_point_on_shape(shapes[j]->shape, &other)) return KERNEL_NO_BOOLEAN;
      if (state_in(tool, other, reach) != TopAbs_OUT || state_in(shapes[j]->shape, inside, reach) != TopAbs_OUT)
        return KERNEL_NO_BOOLEAN;
    }
  }
  return 0;
}

void kernel_make_voids(int target, const std::vector<int>& tools) {
  // Each tool's shell turned inside out becomes a void of the target.
  for (int tool : tools)
    for (int shell : store_find(store(), tool)->properties[KB_SHELLS].ints)
      for (int face : store_find(store(), shell)->properties[0].ints) kernel_turn_face(store(), face);
  kernel_join_lumps(target, tools);
}

int kernel_solids_apart(const std::vector<int>& bodies) {
  std::vector<std::unique_ptr<Kernel_shape>> shapes;
  std::vector<gp_Pnt> points;
  double reach = KERNEL_EXACT_TOLERANCE;
  for (int body : bodies) {
    shapes.push_back(std::make_unique<Kernel_shape>());
    const int code = kernel_convert_body(body, *shapes.back());
    if (code != 0) return code;
    reach = std::max(reach, reach_of(*shapes.back()));
    // A point of its boundary (the boundaries keeping apart, it lies
    // inside another body or outside it).
    gp_Pnt p;
    if (!occt_point_on_shape(shapes.back()->shape, &p)) return KERNEL_NON_MANIFOLD;
    points.push_back(p);
  }
  for (std::size_t i = 0; i < shapes.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (!apart(shapes[i]->shape, shapes[j]->shape, reach) || state_in(shapes[i]->shape, points[j], reach) != TopAbs_OUT ||
          state_in(shapes[j]->shape, points[i], reach) != TopAbs_OUT)
        return KERNEL_NON_MANIFOLD;
  return 0;
}

void kernel_join_lumps(int target, const std::vector<int>& others) {
  Store_object body = *store_find(store(), target);
  for (int other : others) {
    const std::vector<int> shells = store_find(store(), other)->properties[KB_SHELLS].ints;
    body.properties[KB_SHELLS].ints.insert(body.properties[KB_SHELLS].ints.end(), shells.begin(), shells.end());
    erase_with_attributes(other);
  }
  store_replace(store(), target, std::move(body));
}
