// The graphic primitives of the CATIA V5 layer's representations.
#include "platform/caa/visualisation/caa_gp.h"

#include <cmath>
#include <cstring>
#include <numeric>

#include "platform/caa/core/caa_system.h"
#include "platform/caa/visualisation/caa_font.h"

namespace {

// Builds the 3D and 2D primitives from the callers' arrays and values, and hands the contents back
// through the Get methods. A constructor checks its input before it keeps the geometry; on bad
// input refuse marks the object invalid and records the error, and the constructor returns early.
// Faces, cylinders and pipes all end in CAT3DFaceGP::take, the latter two after tube has made
// their strips. Geometric texts lean on CATFont for their checks, boxes and bounding values.
constexpr double pi = 3.14159265358979323846;
// The most vertex floats, indices and points one primitive takes (ours).
constexpr long long max_values = 1LL << 26;
// Bounds the rings of both tubes; a cylinder thus has at most 2 times 1024 vertices, or 6144
// floats.
constexpr int max_sides = 1024;

// Reads the array without a null test, so callers put array_fits before it in the same condition
// and rely on the short circuit.
bool finite(const float* p, long long n) {
  for (long long i = 0; i < n; ++i)
    if (!std::isfinite(p[i])) return false;
  return true;
}

bool finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// A count of floats or indices and its array: fits when not negative, not
// past the limit, and the array is there when the count is above 0.
bool array_fits(const void* p, long long n) { return n >= 0 && n <= max_values && (n == 0 || p); }

// The sum of run lengths (each at least `least`), or -1.
long long run_total(const int* lengths, int n, int least) {
  // The limit is tested after each addition, so the sum cannot overflow however many runs there
  // are. With least 1, lengths 4 and 3 give 7, while 4 and 0 give -1.
  long long total = 0;
  for (int i = 0; i < n; ++i) {
    if (lengths[i] < least) return -1;
    total += lengths[i];
    if (total > max_values) return -1;
  }
  return total;
}

// An index is the position of a vertex's first float, not the vertex's number: with 9 floats only
// 0, 3 and 6 fit. With no vertices the upper bound is -3 and any index is refused.
bool indices_fit(const int* indices, long long n, int vertices_size) {
  for (long long i = 0; i < n; ++i)
    if (indices[i] < 0 || indices[i] % 3 != 0 || indices[i] > vertices_size - 3) return false;
  return true;
}

std::vector<float> copy_of(const float* p, long long n) { return n > 0 ? std::vector<float>(p, p + n) : std::vector<float>(); }
std::vector<int> copy_of(const int* p, long long n) { return n > 0 ? std::vector<int>(p, p + n) : std::vector<int>(); }

// Doubles, so that differences and ring points are worked out more finely than the floats they
// come from and go back to.
struct V3 {
  double x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// On false the vector is left as it was. Writing the test as not above 0 also catches a length
// that is not a number.
bool unit(V3& a) {
  const double n = std::sqrt(dot(a, a));
  if (!(n > 0) || !std::isfinite(n)) return false;
  a = (1 / n) * a;
  return true;
}
// A unit vector square to the unit vector a.
V3 square_to(V3 a) {
  // The axis along which a is smallest cannot be parallel to a, so the cross product stays well
  // away from zero (at least about 0.8 long) and the result of unit needs no test. For a = (0, 0,
  // 1) the x axis is taken and u is (0, 1, 0).
  const V3 axis = std::fabs(a.x) <= std::fabs(a.y) && std::fabs(a.x) <= std::fabs(a.z) ? V3{1, 0, 0}
                  : std::fabs(a.y) <= std::fabs(a.z)                                     ? V3{0, 1, 0}
                                                                                         : V3{0, 0, 1};
  V3 u = cross(a, axis);
  unit(u);
  return u;
}

// A tube of rings about the points of a path, each ring of `sides`
// vertices, and a strip between each two rings, normals outwards.
struct Tube {
  std::vector<float> vertices, normals;
  // The strips hold float positions, as take expects, and lengths holds the number of indices in
  // each strip.
  std::vector<int> strips, lengths;
};
// Needs one unit tangent for each point of the path, and at least one point. Ends are left open:
// there are strips between rings but no caps.
Tube tube(const std::vector<V3>& path, const std::vector<V3>& tangents, double radius, int sides) {
  Tube t;
  V3 u = square_to(tangents[0]);
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 0) {
      // Carries the last ring's start direction on, less its part along the new tangent, so that
      // vertex k of neighbouring rings stays lined up and the strips do not twist.
      u = u - dot(u, tangents[i]) * tangents[i];
      // Nothing is left when the old direction runs along the new tangent; a fresh one is then
      // chosen.
      if (!unit(u)) u = square_to(tangents[i]);
    }
    const V3 v = cross(tangents[i], u);
    for (int k = 0; k < sides; ++k) {
      const double a = 2 * pi * k / sides;
      // The direction from the path to the vertex is a unit vector, since u and v are unit and
      // square to each other, and so it serves as the normal unchanged.
      const V3 d = std::cos(a) * u + std::sin(a) * v;
      const V3 p = path[i] + radius * d;
      for (double c : {p.x, p.y, p.z}) t.vertices.push_back(static_cast<float>(c));
      for (double c : {d.x, d.y, d.z}) t.normals.push_back(static_cast<float>(c));
    }
  }
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    // One step past the last side, with k % sides coming back to 0, closes the ring without a
    // doubled vertex. For 4 sides this makes 5 pairs, the 10 indices counted in lengths.
    for (int k = 0; k <= sides; ++k) {
      // Vertex number times 3 gives the float position: with 4 sides, ring 0 and k 1, the pair is
      // 15 and 3.
      t.strips.push_back(static_cast<int>(((i + 1) * sides + k % sides) * 3));
      t.strips.push_back(static_cast<int>((i * sides + k % sides) * 3));
    }
    t.lengths.push_back(2 * sides + 2);
  }
  return t;
}

}  // namespace

CATGraphicPrimitive::~CATGraphicPrimitive() = default;

int CATGraphicPrimitive::IsAKindOf(const char* name) const {
  return name && std::strcmp(name, "CATGraphicPrimitive") == 0 ? 1 : 0;
}

// Does not throw and does not stop the caller: each constructor must return by itself after it.
// The object still exists then, and invalid_ is what tells it from a good one.
void CATGraphicPrimitive::refuse(const char* routine, const std::string& why) {
  invalid_ = true;
  caa_fail(E_INVALIDARG, routine, why);
}

// Each class compares its own name and then asks its base, so a CAT3DCylinderGP answers 1 to its
// own name, to CAT3DFaceGP and to CATGraphicPrimitive. The second argument must be the direct
// base, or a name in between would be missed.
#define CAA_KIND_OF(cls, base)                                \
  int cls::IsAKindOf(const char* name) const {                \
    if (name && std::strcmp(name, #cls) == 0) return 1;       \
    return base::IsAKindOf(name);                             \
  }
CAA_KIND_OF(CAT3DFaceGP, CATGraphicPrimitive)
CAA_KIND_OF(CAT3DCylinderGP, CAT3DFaceGP)
CAA_KIND_OF(CAT3DCurvedPipeGP, CAT3DFaceGP)
CAA_KIND_OF(CAT3DLineGP, CATGraphicPrimitive)
CAA_KIND_OF(CAT3DMarkerGP, CATGraphicPrimitive)
CAA_KIND_OF(CAT2DLineGP, CATGraphicPrimitive)
CAA_KIND_OF(CAT2DArcEllipseGP, CATGraphicPrimitive)
CAA_KIND_OF(CAT2DArcCircleGP, CAT2DArcEllipseGP)
CAA_KIND_OF(CAT2DPolygonGP, CATGraphicPrimitive)
CAA_KIND_OF(CAT2DRectangleGP, CATGraphicPrimitive)
CAA_KIND_OF(CAT2DSymbolGP, CATGraphicPrimitive)
CAA_KIND_OF(CAT2DArrowSymbolGP, CAT2DSymbolGP)
CAA_KIND_OF(CAT2DAnnotationTextGP, CATGraphicPrimitive)
CAA_KIND_OF(CAT2DGeometricTextGP, CATGraphicPrimitive)
#undef CAA_KIND_OF

// ---------------------------------------------------------------- faces

CAT3DFaceGP::CAT3DFaceGP(const float* vertices, int vertices_size, const float* normals, int normals_size,
                         const int* triangles, int nb_triangles, const int* strips, int nb_strips,
                         const int* strip_lengths, const int* fans, int nb_fans, const int* fan_lengths,
                         const float*, int texture_dimension, int allocation_mode) {
  static const char* const routine = "CAT3DFaceGP::CAT3DFaceGP";
  if (texture_dimension < 0 || texture_dimension > 4 || allocation_mode < 0 || allocation_mode > 7) {
    refuse(routine, "a texture dimension or allocation mode out of range");
    return;
  }
  // The mode is only kept for later: take copies the arrays whatever its value.
  texture_dimension_ = texture_dimension;
  allocation_mode_ = allocation_mode;
  take(routine, vertices, vertices_size, normals, normals_size, triangles, nb_triangles, strips, nb_strips,
       strip_lengths, fans, nb_fans, fan_lengths);
}

// Keeps all or nothing: the members are assigned only after the last check. The checks build on
// each other, since the lengths must be known to be there before they are summed, and the sums
// give how many indices may be read.
bool CAT3DFaceGP::take(const char* routine, const float* vertices, int vertices_size, const float* normals,
                       int normals_size, const int* triangles, int nb_triangles, const int* strips, int nb_strips,
                       const int* strip_lengths, const int* fans, int nb_fans, const int* fan_lengths) {
  if (!array_fits(vertices, vertices_size) || vertices_size % 3 != 0 || !finite(vertices, vertices_size)) {
    refuse(routine, "vertices that are not three finite floats each");
    return false;
  }
  // Three floats are one normal for the whole face; otherwise there is one per vertex. A face of
  // 12 vertex floats takes 3 or 12 normal floats and no other count.
  const bool normals_count = normals_size == 3 || normals_size == vertices_size;
  if (!array_fits(normals, normals_size) || !normals_count || !finite(normals, normals_size)) {
    refuse(routine, "normals that are neither one nor one per vertex");
    return false;
  }
  // Multiplying as long long keeps a large triangle count from overflowing before it is compared
  // with the limit.
  if (!array_fits(triangles, 3LL * nb_triangles) || !array_fits(strip_lengths, nb_strips) ||
      !array_fits(fan_lengths, nb_fans)) {
    refuse(routine, "a count below 0, or a null array for a count above 0");
    return false;
  }
  const long long strip_total = nb_strips > 0 ? run_total(strip_lengths, nb_strips, 1) : 0;
  const long long fan_total = nb_fans > 0 ? run_total(fan_lengths, nb_fans, 1) : 0;
  // A total of -1 stands for a run below one vertex or for a sum past the limit; both end here,
  // before an index is read.
  if (strip_total < 0 || fan_total < 0 || !array_fits(strips, strip_total) || !array_fits(fans, fan_total)) {
    refuse(routine, "a strip or fan of no vertex, or strips or fans without their indices");
    return false;
  }
  if (!indices_fit(triangles, 3LL * nb_triangles, vertices_size) || !indices_fit(strips, strip_total, vertices_size) ||
      !indices_fit(fans, fan_total, vertices_size)) {
    refuse(routine, "an index that is not the first float of a vertex");
    return false;
  }
  // Held through shared pointers to constant vectors, so that several faces can stand on one
  // array, as the constructor below allows.
  vertices_ = std::make_shared<const std::vector<float>>(copy_of(vertices, vertices_size));
  normals_ = std::make_shared<const std::vector<float>>(copy_of(normals, normals_size));
  triangles_ = copy_of(triangles, 3LL * nb_triangles);
  strips_ = copy_of(strips, strip_total);
  strip_lengths_ = copy_of(strip_lengths, nb_strips);
  fans_ = copy_of(fans, fan_total);
  fan_lengths_ = copy_of(fan_lengths, nb_fans);
  return true;
}

// Makes a copy of a face that stands on a shared vertex array, in which its own vertices begin at
// float position offset. Nothing is checked here: the caller must give an offset that is a
// multiple of 3 and arrays that hold the face's vertices and normals there. A face with a single
// normal keeps that one and ignores the shared normals.
CAT3DFaceGP::CAT3DFaceGP(const CAT3DFaceGP& face, int offset, std::shared_ptr<const std::vector<float>> vertices,
                         std::shared_ptr<const std::vector<float>> normals)
    : CATGraphicPrimitive(),
      vertices_(std::move(vertices)),
      normals_(face.normals_->size() == 3 ? face.normals_ : std::move(normals)),
      triangles_(face.triangles_),
      strips_(face.strips_),
      strip_lengths_(face.strip_lengths_),
      fans_(face.fans_),
      fan_lengths_(face.fan_lengths_),
      texture_dimension_(face.texture_dimension_),
      allocation_mode_(face.allocation_mode_) {
  // Only positions are shifted (index 6 with offset 300 becomes 306); the strip and fan lengths
  // are counts and stay.
  for (auto* list : {&triangles_, &strips_, &fans_})
    for (int& i : *list) i += offset;
}

// Null may be passed for any value not wanted. The arrays are not copied out: the pointers lead
// into this primitive's own storage, so they must not be used after it is gone.
void CAT3DFaceGP::Get(const float** vertices, int* vertices_size, const float** normals, int* normals_size,
                      const int** triangles, int* nb_triangles, const int** strips, int* nb_strips,
                      const int** strip_lengths, const int** fans, int* nb_fans, const int** fan_lengths) const {
  if (vertices) *vertices = vertices_->data();
  if (vertices_size) *vertices_size = static_cast<int>(vertices_->size());
  if (normals) *normals = normals_->data();
  if (normals_size) *normals_size = static_cast<int>(normals_->size());
  if (triangles) *triangles = triangles_.data();
  if (nb_triangles) *nb_triangles = static_cast<int>(triangles_.size() / 3);
  if (strips) *strips = strips_.data();
  // The number of strips is the number of lengths; the size of strips_ is the total of their
  // indices.
  if (nb_strips) *nb_strips = static_cast<int>(strip_lengths_.size());
  if (strip_lengths) *strip_lengths = strip_lengths_.data();
  if (fans) *fans = fans_.data();
  if (nb_fans) *nb_fans = static_cast<int>(fan_lengths_.size());
  if (fan_lengths) *fan_lengths = fan_lengths_.data();
}

CAT3DCylinderGP::CAT3DCylinderGP(const CATMathPointf& base, const CATMathPointf& top, float radius, int sides)
    : base_(base), top_(top), radius_(radius), sides_(sides) {
  static const char* const routine = "CAT3DCylinderGP::CAT3DCylinderGP";
  // Widened before subtracting, so that two far apart float ends cannot overflow the difference.
  V3 axis{double(top.x) - base.x, double(top.y) - base.y, double(top.z) - base.z};
  // unit comes last as it also changes axis: past this test axis has length 1, as tube requires.
  if (!finite({base.x, base.y, base.z, top.x, top.y, top.z, radius}) || !(radius > 0) || sides < 3 ||
      sides > max_sides || !unit(axis)) {
    refuse(routine, "an axis of no length, a radius not above 0 or sides outside 3 to 1024");
    return;
  }
  // The same direction at both ends gives both rings the same start, so the sides run straight.
  // With 8 sides there are 16 vertices and one strip of 18 indices.
  const Tube t = tube({{top.x, top.y, top.z}, {base.x, base.y, base.z}}, {axis, axis}, radius, sides);
  take(routine, t.vertices.data(), static_cast<int>(t.vertices.size()), t.normals.data(),
       static_cast<int>(t.normals.size()), nullptr, 0, t.strips.data(), static_cast<int>(t.lengths.size()),
       t.lengths.data(), nullptr, 0, nullptr);
}

void CAT3DCylinderGP::GetAxis(CATMathPointf& base, CATMathPointf& top, float& radius, int& sides) const {
  base = base_, top = top_, radius = radius_, sides = sides_;
}

CAT3DCurvedPipeGP::CAT3DCurvedPipeGP(const float* points, int nb_points, float radius, int sides)
    : radius_(radius), sides_(sides) {
  static const char* const routine = "CAT3DCurvedPipeGP::CAT3DCurvedPipeGP";
  // The last test holds the vertex floats of all rings within the limit before anything is built:
  // at 1024 sides, 21845 points pass and 21846 do not.
  if (!array_fits(points, 3LL * nb_points) || nb_points < 2 || !finite(points, 3LL * nb_points) ||
      !std::isfinite(radius) || !(radius > 0) || sides < 3 || sides > max_sides ||
      static_cast<long long>(nb_points) * sides * 3 > max_values) {
    refuse(routine, "fewer than two finite points, a radius not above 0 or sides outside 3 to 1024");
    return;
  }
  std::vector<V3> path, spans, tangents;
  for (int i = 0; i < nb_points; ++i) path.push_back({points[3 * i], points[3 * i + 1], points[3 * i + 2]});
  for (int i = 0; i + 1 < nb_points; ++i) {
    V3 d = path[i + 1] - path[i];
    // Only neighbours are compared, as a span of no length has no direction; a closed path whose
    // last point repeats the first is accepted.
    if (!unit(d)) {
      refuse(routine, "two points of the path at the same place");
      return;
    }
    spans.push_back(d);
  }
  for (int i = 0; i < nb_points; ++i) {
    // The end points take the direction of their one span; an inner point takes the sum of its two
    // unit spans, which halves the bend. Spans along x and y give (0.707, 0.707, 0).
    V3 t = i == 0 ? spans[0] : i == nb_points - 1 ? spans[i - 1] : spans[i - 1] + spans[i];
    // The sum is zero where the path turns straight back, and the ring then follows the span
    // ahead. This happens only at inner points, so spans[i] is there.
    if (!unit(t)) t = spans[i];
    tangents.push_back(t);
  }
  path_ = copy_of(points, 3LL * nb_points);
  const Tube t = tube(path, tangents, radius, sides);
  take(routine, t.vertices.data(), static_cast<int>(t.vertices.size()), t.normals.data(),
       static_cast<int>(t.normals.size()), nullptr, 0, t.strips.data(), static_cast<int>(t.lengths.size()),
       t.lengths.data(), nullptr, 0, nullptr);
}

// ---------------------------------------------------------------- 3D lines and markers

CAT3DLineGP::CAT3DLineGP(const float* points, int nb_points, int line_type) {
  // An empty list or a single point is accepted. The count is widened before it is multiplied, and
  // array_fits must come first because finite reads the array.
  if (!array_fits(points, 3LL * nb_points) || !finite(points, 3LL * nb_points) || line_type < 0 || line_type > 2) {
    refuse("CAT3DLineGP::CAT3DLineGP", "points that are not finite, or a line type outside 0 to 2");
    return;
  }
  points_ = copy_of(points, 3LL * nb_points);
  line_type_ = line_type;
}

void CAT3DLineGP::Get(const float** points, int* nb_points, int* line_type) const {
  if (points) *points = points_.data();
  if (nb_points) *nb_points = static_cast<int>(points_.size() / 3);
  if (line_type) *line_type = line_type_;
}

CAT3DMarkerGP::CAT3DMarkerGP(const float* points, int nb_points, int symbol) {
  if (!array_fits(points, 3LL * nb_points) || !finite(points, 3LL * nb_points) || symbol < 0 || symbol > 65535) {
    refuse("CAT3DMarkerGP::CAT3DMarkerGP", "points that are not finite, or a symbol outside 0 to 65535");
    return;
  }
  points_ = copy_of(points, 3LL * nb_points);
  symbol_ = symbol;
}

CAT3DMarkerGP::CAT3DMarkerGP(const CATMathPointf& point, int symbol) {
  const float xyz[3] = {point.x, point.y, point.z};
  // Goes through the array constructor so that both forms share one set of checks. That one
  // records any error on the temporary, so the invalid mark has to be carried over along with the
  // values.
  CAT3DMarkerGP made(xyz, 1, symbol);
  points_ = made.points_;
  symbol_ = made.symbol_;
  invalid_ = made.invalid_;
}

void CAT3DMarkerGP::Get(const float** points, int* nb_points, int* symbol) const {
  if (points) *points = points_.data();
  if (nb_points) *nb_points = static_cast<int>(points_.size() / 3);
  if (symbol) *symbol = symbol_;
}

// ---------------------------------------------------------------- 2D

CAT2DLineGP::CAT2DLineGP(const float* points, int nb_points, int line_type) {
  if (!array_fits(points, 2LL * nb_points) || !finite(points, 2LL * nb_points) || line_type < 0 || line_type > 2) {
    refuse("CAT2DLineGP::CAT2DLineGP", "points that are not finite, or a line type outside 0 to 2");
    return;
  }
  points_ = copy_of(points, 2LL * nb_points);
  line_type_ = line_type;
}

void CAT2DLineGP::Get(const float** points, int* nb_points, int* line_type) const {
  if (points) *points = points_.data();
  if (nb_points) *nb_points = static_cast<int>(points_.size() / 2);
  if (line_type) *line_type = line_type_;
}

CAT2DArcEllipseGP::CAT2DArcEllipseGP(const CATMathPoint2Df& center, float x_radius, float y_radius, float start,
                                     float end, float offset_angle, int fill) {
  take("CAT2DArcEllipseGP::CAT2DArcEllipseGP", center, x_radius, y_radius, start, end, offset_angle, fill);
}

bool CAT2DArcEllipseGP::take(const char* routine, const CATMathPoint2Df& center, float x_radius, float y_radius,
                             float start, float end, float offset_angle, int fill) {
  // The slack of 1e-6 lets a full turn pass: 2 pi rounded to float is about 1.7e-7 above the
  // double value. An end equal to the start is accepted, and negated comparisons also refuse what
  // is not a number.
  if (!finite({center.x, center.y, x_radius, y_radius, start, end, offset_angle}) || !(x_radius > 0) ||
      !(y_radius > 0) || end < start || end - start > 2 * pi + 1e-6 || (fill != 0 && fill != 1)) {
    refuse(routine, "radii not above 0, angles more than a turn apart or reversed, or a fill flag other than 0 and 1");
    return false;
  }
  center_ = center;
  x_radius_ = x_radius, y_radius_ = y_radius, start_ = start, end_ = end, offset_ = offset_angle;
  fill_ = fill;
  return true;
}

void CAT2DArcEllipseGP::Get(CATMathPoint2Df& center, float& x_radius, float& y_radius, float& start, float& end,
                            float& offset_angle, int& fill) const {
  center = center_;
  x_radius = x_radius_, y_radius = y_radius_, start = start_, end = end_, offset_angle = offset_;
  fill = fill_;
}

CAT2DArcCircleGP::CAT2DArcCircleGP(const CATMathPoint2Df& center, float radius, float start, float end, int fill) {
  // A circle is kept as an ellipse of two equal radii and offset 0, so the checks are the same and
  // its Get may read x_radius_ alone.
  take("CAT2DArcCircleGP::CAT2DArcCircleGP", center, radius, radius, start, end, 0, fill);
}

void CAT2DArcCircleGP::Get(CATMathPoint2Df& center, float& radius, float& start, float& end, int& fill) const {
  center = center_;
  radius = x_radius_, start = start_, end = end_;
  fill = fill_;
}

CAT2DPolygonGP::CAT2DPolygonGP(const float* points, int nb_points, int fill, int nb_groups, const int* group_types,
                               const int* group_counts, const int* indices) {
  static const char* const routine = "CAT2DPolygonGP::CAT2DPolygonGP";
  if (!array_fits(points, 2LL * nb_points) || !finite(points, 2LL * nb_points) || fill < 0 || fill > 4 ||
      !array_fits(group_types, nb_groups) || !array_fits(group_counts, nb_groups)) {
    refuse(routine, "points that are not finite, a fill code outside 0 to 4, or groups without their arrays");
    return;
  }
  long long total = 0;
  for (int g = 0; g < nb_groups; ++g) {
    // Types 0 and 4 take their vertices in threes, so 6 fits and 7 does not; types 1, 2, 5 and 6
    // take one run of 3 or more, so 7 fits.
    const int t = group_types[g], n = group_counts[g];
    const bool triangles = t == 0 || t == 4, runs = t == 1 || t == 2 || t == 5 || t == 6;
    if (!(triangles || runs) || n < 3 || (triangles && n % 3 != 0)) {
      refuse(routine, "a triangle group of an unknown type or of a vertex count that does not fit it");
      return;
    }
    total += n;
    // Leaves the loop before the sum can overflow; array_fits below then refuses the total, so the
    // groups not looked at do no harm.
    if (total > max_values) break;
  }
  if (!array_fits(indices, total)) {
    refuse(routine, "groups without their vertex indices");
    return;
  }
  // These indices count points from 1, unlike the float positions of a face, and are kept and
  // handed back that way: with 4 points, 1 to 4 fit and 0 does not.
  for (long long i = 0; i < total; ++i)
    if (indices[i] < 1 || indices[i] > nb_points) {
      refuse(routine, "a vertex index outside 1 to the point count");
      return;
    }
  points_ = copy_of(points, 2LL * nb_points);
  group_types_ = copy_of(group_types, nb_groups);
  group_counts_ = copy_of(group_counts, nb_groups);
  indices_ = copy_of(indices, total);
  fill_ = fill;
}

void CAT2DPolygonGP::Get(const float** points, int* nb_points, int* nb_groups, int* fill, const int** group_types,
                         const int** group_counts, const int** indices) const {
  if (points) *points = points_.data();
  if (nb_points) *nb_points = static_cast<int>(points_.size() / 2);
  if (nb_groups) *nb_groups = static_cast<int>(group_types_.size());
  if (fill) *fill = fill_;
  if (group_types) *group_types = group_types_.data();
  if (group_counts) *group_counts = group_counts_.data();
  if (indices) *indices = indices_.data();
}

CAT2DRectangleGP::CAT2DRectangleGP(const CATMathPoint2Df& bottom_left, const CATMathPoint2Df& top_right, int fill) {
  // Equal corners pass, so a rectangle may have no width or no height; corners in the wrong order
  // are refused, not swapped.
  if (!finite({bottom_left.x, bottom_left.y, top_right.x, top_right.y}) || top_right.x < bottom_left.x ||
      top_right.y < bottom_left.y || (fill != 0 && fill != 1)) {
    refuse("CAT2DRectangleGP::CAT2DRectangleGP", "corners not finite or not in order, or a fill flag other than 0 and 1");
    return;
  }
  bottom_left_ = bottom_left, top_right_ = top_right;
  fill_ = fill;
}

void CAT2DRectangleGP::Get(CATMathPoint2Df& bottom_left, CATMathPoint2Df& top_right, int& fill) const {
  bottom_left = bottom_left_, top_right = top_right_;
  fill = fill_;
}

CAT2DSymbolGP::CAT2DSymbolGP(const CATMathPoint2Df& position, int symbol_type, float size) {
  if (!finite({position.x, position.y, size}) || !(size > 0) || symbol_type < 0 || symbol_type > 65535) {
    refuse("CAT2DSymbolGP::CAT2DSymbolGP", "a position not finite, a size not above 0 or a type outside 0 to 65535");
    return;
  }
  // Direction, angle and flag are not set here, so for a plain symbol Get returns their defaults.
  position_[0] = position.x, position_[1] = position.y;
  size_ = size;
  type_ = symbol_type;
}

void CAT2DSymbolGP::Get(const float** position, const float** direction, float* size, float* angle,
                        int* symbol_type, int* flag) const {
  if (position) *position = position_;
  if (direction) *direction = direction_;
  if (size) *size = size_;
  if (angle) *angle = angle_;
  if (symbol_type) *symbol_type = type_;
  if (flag) *flag = flag_;
}

CAT2DArrowSymbolGP::CAT2DArrowSymbolGP(const CATMathPoint2Df& position, const CATMathVector2Df& direction, float size,
                                       float angle, int symbol_type, int flag) {
  // A direction of any length but zero is taken and kept as given, not made unit. The flag is not
  // checked.
  if (!finite({position.x, position.y, direction.x, direction.y, size, angle}) || !(size > 0) ||
      (direction.x == 0 && direction.y == 0) || angle < 0 || angle > pi / 2 || symbol_type < 0 ||
      symbol_type > 65535) {
    refuse("CAT2DArrowSymbolGP::CAT2DArrowSymbolGP",
           "a value not finite, a zero direction, a size not above 0, an angle outside 0 to pi/2 or a bad type");
    return;
  }
  position_[0] = position.x, position_[1] = position.y;
  direction_[0] = direction.x, direction_[1] = direction.y;
  size_ = size, angle_ = angle;
  type_ = symbol_type, flag_ = flag;
}

CAT2DAnnotationTextGP::CAT2DAnnotationTextGP(const CATMathPoint2Df& point, const CATUnicodeString& text, int anchor,
                                             float height) {
  // The text itself is not checked, so an empty one is accepted.
  if (!finite({point.x, point.y, height}) || !(height > 0) || anchor < 0 || anchor > 8) {
    refuse("CAT2DAnnotationTextGP::CAT2DAnnotationTextGP", "a point not finite, a height not above 0 or an anchor outside 0 to 8");
    return;
  }
  point_ = point;
  text_ = text;
  anchor_ = anchor;
  height_ = height;
}

void CAT2DAnnotationTextGP::Get(CATMathPoint2Df& point, CATUnicodeString& text, int& anchor, float& height) const {
  point = point_, text = text_, anchor = anchor_, height = height_;
}

CAT2DGeometricTextGP::CAT2DGeometricTextGP(const wchar_t* text, int count, CATFont* font,
                                           const CAT2DGeomTextAttributes& attributes) {
  static const char* const routine = "CAT2DGeometricTextGP::CAT2DGeometricTextGP";
  CATMathPoint2Df corners[4];
  // Compares addresses, so a CATFont made elsewhere is refused even with a valid index. The text
  // keeps the bare pointer, and the fonts in the layer's own array outlast it.
  if (!font || CATFont::of_index(font->index()) != font) {
    refuse(routine, "no font of the layer");
    return;
  }
  // The empty string replaces a null text because sComputeBoundingBox refuses null; a null text
  // with count 0 is thereby accepted. The corners are not used: the call serves as the check of
  // the attributes.
  if (!array_fits(text, count) || count > 4096 || FAILED(sComputeBoundingBox(text ? text : L"", count, font, attributes, corners))) {
    refuse(routine, "a null text, a count outside 0 to 4096, or a height, factor or position out of range");
    return;
  }
  text_.assign(text ? text : L"", static_cast<std::size_t>(count));
  font_ = font;
  attributes_ = attributes;
}

void CAT2DGeometricTextGP::Get(int& count, const wchar_t*& text, CATFont*& font, CAT2DGeomTextAttributes& attributes,
                               CAT2DGeomTextBounding& bounding) const {
  count = static_cast<int>(text_.size());
  text = text_.c_str();
  font = font_;
  attributes = attributes_;
  // Reset first, so that a text without a font, or one whose tessellation fails, returns the
  // default bounding values.
  bounding = CAT2DGeomTextBounding();
  if (!font_) return;
  CATTess2DTextPolylineList* lines = nullptr;
  CATTess2DTextTriangleList* triangles = nullptr;
  // Lays the text out anew at each call, since the bounding values are not stored. The polylines
  // come along with them and are the caller's, so they are deleted at once; on failure both
  // pointers are null and deleting them does nothing.
  font_->Tessellate(0, count, text, attributes_, &bounding, lines, triangles);
  delete lines;
  delete triangles;
}

void CAT2DGeometricTextGP::GetDrawn(int& count, const wchar_t*& text, CATFont*& font,
                                    CAT2DGeomTextAttributes& attributes, CAT2DGeomTextBounding& bounding) const {
  Get(count, text, font, attributes, bounding);
}

void CAT2DGeometricTextGP::GetBoundingBox(CATMathPoint2Df corners[4]) const {
  // Filled beforehand, so that the corners are defined even if there is no font or the computation
  // fails and leaves them alone.
  for (int i = 0; i < 4; ++i) corners[i] = CATMathPoint2Df(attributes_.anchor_x, attributes_.anchor_y);
  if (font_) sComputeBoundingBox(text_.c_str(), static_cast<int>(text_.size()), font_, attributes_, corners);
}

void CAT2DGeometricTextGP::GetGDIAttributes(CAT2DGeomTextGDIAttributes& g) const {
  g = CAT2DGeomTextGDIAttributes();
  g.cell_height = static_cast<int>(std::lround(attributes_.height));
  // Radians into tenths of a degree, rounded: pi/2 gives 900.
  g.escapement = g.orientation = static_cast<int>(std::lround(attributes_.angle * 1800 / pi));
  if (font_) {
    const char *name = nullptr, *path = nullptr, *set = nullptr;
    int format = 0, pitch = 0, box[5];
    font_->Get(name, path, format, pitch, set, box);
    g.face_name = name;
    g.pitch_and_family = pitch;
  }
  CATUnicodeString s;
  s.BuildFromWChar(text_.c_str());
  g.string = s.utf8();
  g.character_count = static_cast<int>(text_.size());
  g.x = attributes_.anchor_x;
  g.y = attributes_.anchor_y;
}
