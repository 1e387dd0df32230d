// Representation trees in the layer's text form, and CGR files.
//
// A tree is kept as one line per representation and per graphic primitive
// (the document form of caa_document.cpp), parents before their children,
// siblings in tag order:
//
//   <tag> rep l2 <parent representation or 0> <feature the tree hangs on, or 0>
//         t:<class> i.. <word 0> <word 1> <inheritance> <CGM id> <class ints>
//         r.. <class reals>
//   <tag> gp l1 <representation> t:<class> t:<text> i.. <word 0> <word 1>
//         <role: 0, or 1 for an edge of a surfacic representation>
//         <class ints> r.. <class reals>
//
// The words are the graphic attribute set's (as signed 32-bit integers).
// Class values (reals of floats are floats exactly; "sphere" is the
// bounding sphere set, x y z radius, radius -1 for none):
//
//   CAT3DBagRep, CAT2DTo3DRep  i <matrix 0|1>   r <sphere> <the matrix: X Y Z O, when there is one>
//   CATSurfacicRep             i <edit mode>    r <sphere> <sag>
//   CAT3DCustomRep                              r <sphere>
//   CAT3DLodRep                                 r <sphere> <each level's sag>
//   CAT3DAxisRep               i <thickness>    r <sphere> <X Y Z O> <length>
//   CAT2DBagRep                i <matrix 0|1>   r <the matrix: U V T, when there is one>
//   CAT2DCustomRep
//
//   CAT3DFaceGP        i <texture dimension> <allocation mode> <vertex floats> <normal floats>
//                        <triangles> <strips> <fans> <triangle indices> <strip lengths>
//                        <strip indices> <fan lengths> <fan indices>   r <vertices> <normals>
//   CAT3DCylinderGP    i <sides>               r <base x y z> <top x y z> <radius>
//   CAT3DCurvedPipeGP  i <sides>               r <radius> <points x y z>
//   CAT3DLineGP        i <line type>           r <points x y z>
//   CAT3DMarkerGP      i <symbol>              r <points x y z>
//   CAT2DLineGP        i <line type>           r <points x y>
//   CAT2DArcEllipseGP  i <fill>                r <centre x y> <x radius> <y radius> <start> <end> <offset>
//   CAT2DArcCircleGP   i <fill>                r <centre x y> <radius> <start> <end>
//   CAT2DPolygonGP     i <fill> <groups> <group types> <group counts> <indices>   r <points x y>
//   CAT2DRectangleGP   i <fill>                r <bottom left x y> <top right x y>
//   CAT2DSymbolGP      i <type>                r <x y> <size>
//   CAT2DArrowSymbolGP i <type> <flag>         r <x y> <direction x y> <size> <angle>
//   CAT2DAnnotationTextGP  t:<text> i <anchor>  r <x y> <height>
//   CAT2DGeometricTextGP   t:<text> i <font: 0 SSS1.font, 1 SYM1.font> <horizontal
//                        justification> <vertical> <pitch> <path> <kerning> <version>
//                        r <anchor x y> <height> <angle> <spacing> <compression> <slant>
//                        <base angle> <up angle> <vertical, horizontal affinity> <affinity
//                        space> <matrix 4>
//
// A load refuses (with the line) a representation or primitive of no
// known class, values that do not make the class again exactly (counts
// that disagree with the arrays, an index past the vertices, a value out
// of range), a representation that is its own ancestor, a child of a
// representation that holds no children of its kind, a primitive of a
// representation that holds none of its kind; in a "cgr" document a
// second top or a tree hung on a feature; in a part a top not hung on a
// feature or a second tree on one.  A top is a 3D representation.
#include "platform/caa/visualisation/caa_cgr.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/visualisation/caa_font.h"
#include "platform/caa/visualisation/caa_rep_store.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "platform/store/store_properties.h"

namespace {

constexpr int max_depth = 10000;
constexpr const char* cgr_identifier = "CGR";

struct Data {
  std::string cls, text;
  std::vector<int> ints;
  std::vector<double> reals;
  bool operator==(const Data& o) const { return cls == o.cls && text == o.text && ints == o.ints && reals == o.reals; }
};

void put_floats(std::vector<double>& out, const float* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out.push_back(p[i]);
}
void put_floats(std::vector<double>& out, const std::vector<float>& v) { put_floats(out, v.data(), v.size()); }
void put_words(std::vector<int>& out, const CATGraphicAttributeSet& a) {
  out.push_back(static_cast<int>(a.GetWord32(0)));
  out.push_back(static_cast<int>(a.GetWord32(1)));
}
void put_sphere(std::vector<double>& out, const CAT3DBoundingSphere& s) {
  put_floats(out, {s.GetCenter().x, s.GetCenter().y, s.GetCenter().z, s.IsEmpty() ? -1.0f : s.GetRadius()});
}
void put_floats(std::vector<double>& out, std::initializer_list<float> values) {
  for (float v : values) out.push_back(v);
}

// Reads the values of a line in order; a read past the end leaves ok false.
struct Reader {
  const std::vector<int>& ints;
  const std::vector<double>& reals;
  std::size_t i = 0, r = 0;
  bool ok = true;
  int take() {
    if (i >= ints.size()) return ok = false, 0;
    return ints[i++];
  }
  double real() {
    if (r >= reals.size()) return ok = false, 0;
    return reals[r++];
  }
  float f() { return static_cast<float>(real()); }
  // n values (0 for a count that does not fit what is left).
  std::vector<int> take(long long n) {
    if (n < 0 || static_cast<unsigned long long>(n) > ints.size() - i) return ok = false, std::vector<int>();
    std::vector<int> v(ints.begin() + static_cast<long>(i), ints.begin() + static_cast<long>(i + n));
    i += static_cast<std::size_t>(n);
    return v;
  }
  std::vector<float> floats(long long n) {
    if (n < 0 || static_cast<unsigned long long>(n) > reals.size() - r) return ok = false, std::vector<float>();
    std::vector<float> v;
    v.reserve(static_cast<std::size_t>(n));
    for (long long k = 0; k < n; ++k) v.push_back(static_cast<float>(reals[r++]));
    return v;
  }
  std::vector<float> rest_floats() { return floats(static_cast<long long>(reals.size() - r)); }
};

// ---------------------------------------------------------------- UTF-8 of wide texts

std::string utf8_of(const std::wstring& text) {
  std::string out;
  for (wchar_t w : text) caa_utf8_append(static_cast<char32_t>(w), out);
  return out;
}

// The wide text of UTF-8 (with NULs kept); false for bytes that are not.
bool wide_of(const std::string& text, std::wstring& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    unsigned long c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = c << 6 | (t & 0x3F);
    }
    out += static_cast<wchar_t>(c);
    i += static_cast<std::size_t>(n);
  }
  return utf8_of(out) == text;  // no overlong forms
}

// ---------------------------------------------------------------- representations

Data rep_data(const CATRep& rep) {
  Data d;
  d.cls = rep.ClassName();
  put_words(d.ints, rep.GetGraphicAttributeSet());
  d.ints.push_back(static_cast<int>(rep.GetInheritanceMode()));
  d.ints.push_back(rep.GetCGMId());
  auto matrix12 = [&](const CAT4x4Matrix& m) {
    double v[12];
    m.GetValues(v);
    d.reals.insert(d.reals.end(), v, v + 12);
  };
  if (rep.IsAKindOf("CAT3DRep")) put_sphere(d.reals, static_cast<const CAT3DRep&>(rep).bounding_set());
  if (rep.IsAKindOf("CAT3DBagRep")) {
    const CAT4x4Matrix* m = static_cast<const CAT3DBagRep&>(rep).GetMatrix();
    d.ints.push_back(m ? 1 : 0);
    if (m) matrix12(*m);
  } else if (rep.IsAKindOf("CATSurfacicRep")) {
    const auto& s = static_cast<const CATSurfacicRep&>(rep);
    d.ints.push_back(s.GetEditMode());
    put_floats(d.reals, {s.GetSag()});
  } else if (rep.IsAKindOf("CAT3DLodRep")) {
    const auto& l = static_cast<const CAT3DLodRep&>(rep);
    for (int k = 0; k < l.GetNbLod(); ++k) put_floats(d.reals, {l.GetLodSag(k)});
  } else if (rep.IsAKindOf("CAT3DAxisRep")) {
    const auto& a = static_cast<const CAT3DAxisRep&>(rep);
    d.ints.push_back(a.GetThickness());
    matrix12(a.GetAxes());
    put_floats(d.reals, {a.GetLength()});
  } else if (rep.IsAKindOf("CAT2DBagRep")) {
    const CAT3x3Matrix* m = static_cast<const CAT2DBagRep&>(rep).GetMatrix();
    d.ints.push_back(m ? 1 : 0);
    if (m) {
      double v[6];
      m->GetValues(v);
      d.reals.insert(d.reals.end(), v, v + 6);
    }
  }
  return d;
}

// A new representation (without children) of the data, its levels' sags
// when it is a level of detail; null when the data do not make it.
CATRep* rep_of(const Data& d, std::vector<float>& sags) {
  Reader in{d.ints, d.reals};
  const unsigned w0 = static_cast<unsigned>(in.take()), w1 = static_cast<unsigned>(in.take());
  const unsigned inheritance = static_cast<unsigned>(in.take());
  const int cgm = in.take();
  CAT3DBoundingSphere sphere;
  const bool three_d = d.cls == "CAT3DBagRep" || d.cls == "CAT2DTo3DRep" || d.cls == "CATSurfacicRep" ||
                       d.cls == "CAT3DCustomRep" || d.cls == "CAT3DLodRep" || d.cls == "CAT3DAxisRep";
  if (three_d) {
    const float x = in.f(), y = in.f(), z = in.f(), radius = in.f();
    if (radius >= 0) sphere = CAT3DBoundingSphere(CATMathPointf(x, y, z), radius);
  }
  auto matrix12 = [&](CAT4x4Matrix& m) {
    double v[12];
    for (double& x : v) x = in.real();
    return in.ok && m.SetValues(v);
  };
  std::unique_ptr<CATRep, void (*)(CATRep*)> made(nullptr, [](CATRep* r) { r->Destroy(); });
  if (d.cls == "CAT3DBagRep" || d.cls == "CAT2DTo3DRep") {
    CAT3DBagRep* bag = d.cls == "CAT3DBagRep" ? new CAT3DBagRep : new CAT2DTo3DRep;
    made.reset(bag);
    if (in.take() == 1) {
      CAT4x4Matrix m;
      if (!matrix12(m) || FAILED(bag->SetMatrix(m))) return nullptr;
    }
  } else if (d.cls == "CATSurfacicRep") {
    auto* s = new CATSurfacicRep;
    made.reset(s);
    if (FAILED(s->SetEditMode(in.take()))) return nullptr;
    s->SetSag(in.f());
  } else if (d.cls == "CAT3DCustomRep") {
    made.reset(new CAT3DCustomRep);
  } else if (d.cls == "CAT3DLodRep") {
    made.reset(new CAT3DLodRep);
    sags = in.rest_floats();
  } else if (d.cls == "CAT3DAxisRep") {
    const int thickness = in.take();
    CAT4x4Matrix m;
    if (!matrix12(m)) return nullptr;
    made.reset(new CAT3DAxisRep(m, in.f(), thickness));
  } else if (d.cls == "CAT2DBagRep") {
    auto* bag = new CAT2DBagRep;
    made.reset(bag);
    if (in.take() == 1) {
      double v[6];
      for (double& x : v) x = in.real();
      CAT3x3Matrix m;
      if (!in.ok || !m.SetValues(v) || FAILED(bag->SetMatrix(m))) return nullptr;
    }
  } else if (d.cls == "CAT2DCustomRep") {
    made.reset(new CAT2DCustomRep);
  } else {
    return nullptr;
  }
  if (!in.ok) return nullptr;
  made->SetGraphicAttributeSet(CATGraphicAttributeSet(w0, w1));
  made->SetInheritanceMode(inheritance);
  made->SetCGMId(cgm);
  if (three_d) static_cast<CAT3DRep*>(made.get())->SetBoundingElement(sphere);
  return made.release();
}

// ---------------------------------------------------------------- primitives

Data gp_data(const CATGraphicPrimitive& gp, const CATGraphicAttributeSet& a, int role) {
  Data d;
  d.cls = gp.ClassName();
  put_words(d.ints, a);
  d.ints.push_back(role);
  auto& I = d.ints;
  auto& R = d.reals;
  auto ints = [&](const std::vector<int>& v) { I.insert(I.end(), v.begin(), v.end()); };
  if (d.cls == "CAT3DFaceGP") {
    const auto& f = static_cast<const CAT3DFaceGP&>(gp);
    I.insert(I.end(), {f.GetTextureDimension(), f.GetAllocationMode(), static_cast<int>(f.vertices().size()),
                       static_cast<int>(f.normals().size()), static_cast<int>(f.triangles().size() / 3),
                       static_cast<int>(f.strip_lengths().size()), static_cast<int>(f.fan_lengths().size())});
    ints(f.triangles());
    ints(f.strip_lengths());
    ints(f.strips());
    ints(f.fan_lengths());
    ints(f.fans());
    put_floats(R, f.vertices());
    put_floats(R, f.normals());
  } else if (d.cls == "CAT3DCylinderGP") {
    CATMathPointf b, t;
    float radius = 0;
    int sides = 0;
    static_cast<const CAT3DCylinderGP&>(gp).GetAxis(b, t, radius, sides);
    I.push_back(sides);
    put_floats(R, {b.x, b.y, b.z, t.x, t.y, t.z, radius});
  } else if (d.cls == "CAT3DCurvedPipeGP") {
    const auto& p = static_cast<const CAT3DCurvedPipeGP&>(gp);
    I.push_back(p.GetSides());
    put_floats(R, {p.GetRadius()});
    put_floats(R, p.GetPath());
  } else if (d.cls == "CAT3DLineGP") {
    const auto& l = static_cast<const CAT3DLineGP&>(gp);
    I.push_back(l.line_type());
    put_floats(R, l.points());
  } else if (d.cls == "CAT3DMarkerGP") {
    const auto& m = static_cast<const CAT3DMarkerGP&>(gp);
    I.push_back(m.symbol());
    put_floats(R, m.points());
  } else if (d.cls == "CAT2DLineGP") {
    const float* p = nullptr;
    int n = 0, type = 0;
    static_cast<const CAT2DLineGP&>(gp).Get(&p, &n, &type);
    I.push_back(type);
    put_floats(R, p, 2 * static_cast<std::size_t>(n));
  } else if (d.cls == "CAT2DArcCircleGP") {
    CATMathPoint2Df c;
    float r = 0, s = 0, e = 0;
    int fill = 0;
    static_cast<const CAT2DArcCircleGP&>(gp).Get(c, r, s, e, fill);
    I.push_back(fill);
    put_floats(R, {c.x, c.y, r, s, e});
  } else if (d.cls == "CAT2DArcEllipseGP") {
    CATMathPoint2Df c;
    float a = 0, b = 0, s = 0, e = 0, w = 0;
    int fill = 0;
    static_cast<const CAT2DArcEllipseGP&>(gp).Get(c, a, b, s, e, w, fill);
    I.push_back(fill);
    put_floats(R, {c.x, c.y, a, b, s, e, w});
  } else if (d.cls == "CAT2DPolygonGP") {
    const auto& p = static_cast<const CAT2DPolygonGP&>(gp);
    I.push_back(p.fill());
    I.push_back(static_cast<int>(p.group_types().size()));
    ints(p.group_types());
    ints(p.group_counts());
    ints(p.indices());
    put_floats(R, p.points());
  } else if (d.cls == "CAT2DRectangleGP") {
    CATMathPoint2Df lo, hi;
    int fill = 0;
    static_cast<const CAT2DRectangleGP&>(gp).Get(lo, hi, fill);
    I.push_back(fill);
    put_floats(R, {lo.x, lo.y, hi.x, hi.y});
  } else if (d.cls == "CAT2DSymbolGP" || d.cls == "CAT2DArrowSymbolGP") {
    const float *p = nullptr, *dir = nullptr;
    float size = 0, angle = 0;
    int type = 0, flag = 0;
    static_cast<const CAT2DSymbolGP&>(gp).Get(&p, &dir, &size, &angle, &type, &flag);
    I.push_back(type);
    if (d.cls == "CAT2DSymbolGP") {
      put_floats(R, {p[0], p[1], size});
    } else {
      I.push_back(flag);
      put_floats(R, {p[0], p[1], dir[0], dir[1], size, angle});
    }
  } else if (d.cls == "CAT2DAnnotationTextGP") {
    CATMathPoint2Df p;
    CATUnicodeString text;
    int anchor = 0;
    float height = 0;
    static_cast<const CAT2DAnnotationTextGP&>(gp).Get(p, text, anchor, height);
    d.text = text.utf8();
    I.push_back(anchor);
    put_floats(R, {p.x, p.y, height});
  } else if (d.cls == "CAT2DGeometricTextGP") {
    int count = 0;
    const wchar_t* text = nullptr;
    CATFont* font = nullptr;
    CAT2DGeomTextAttributes t;
    CAT2DGeomTextBounding bounding;
    const auto& g = static_cast<const CAT2DGeometricTextGP&>(gp);
    g.Get(count, text, font, t, bounding);
    d.text = utf8_of(g.text());
    I.insert(I.end(), {font ? font->index() : -1, t.horizontal_justification, t.vertical_justification, t.pitch,
                       t.path, t.kerning, t.version});
    put_floats(R, {t.anchor_x, t.anchor_y, t.height, t.angle, t.spacing_factor, t.compression_factor, t.slant_angle,
                   t.base_angle, t.up_angle, t.vertical_affinity, t.horizontal_affinity, t.affinity_space,
                   t.matrix[0], t.matrix[1], t.matrix[2], t.matrix[3]});
  }
  return d;
}

// A new primitive of the data, with its attribute set and role; null when
// the data do not make it.
CATGraphicPrimitive* gp_of(const Data& d, CATGraphicAttributeSet& a, int& role) {
  Reader in{d.ints, d.reals};
  const unsigned w0 = static_cast<unsigned>(in.take()), w1 = static_cast<unsigned>(in.take());
  a = CATGraphicAttributeSet(w0, w1);
  role = in.take();
  std::unique_ptr<CATGraphicPrimitive> made;
  const std::string& c = d.cls;
  if (c == "CAT3DFaceGP") {
    const int texture = in.take(), allocation = in.take(), nv = in.take(), nn = in.take(), nt = in.take(),
              ns = in.take(), nf = in.take();
    const std::vector<int> triangles = in.take(3LL * nt), strip_lengths = in.take(static_cast<long long>(ns));
    long long strip_total = 0, fan_total = 0;
    for (int n : strip_lengths) strip_total += n < 0 ? 0 : n;
    const std::vector<int> strips = in.take(strip_total), fan_lengths = in.take(static_cast<long long>(nf));
    for (int n : fan_lengths) fan_total += n < 0 ? 0 : n;
    const std::vector<int> fans = in.take(fan_total);
    const std::vector<float> vertices = in.floats(nv), normals = in.floats(nn);
    if (!in.ok) return nullptr;
    made.reset(new CAT3DFaceGP(vertices.data(), nv, normals.data(), nn, triangles.data(), nt, strips.data(), ns,
                               strip_lengths.data(), fans.data(), nf, fan_lengths.data(), nullptr, texture,
                               allocation));
  } else if (c == "CAT3DCylinderGP") {
    const int sides = in.take();
    const std::vector<float> v = in.floats(7);
    if (!in.ok) return nullptr;
    made.reset(new CAT3DCylinderGP(CATMathPointf(v[0], v[1], v[2]), CATMathPointf(v[3], v[4], v[5]), v[6], sides));
  } else if (c == "CAT3DCurvedPipeGP") {
    const int sides = in.take();
    const float radius = in.f();
    const std::vector<float> p = in.rest_floats();
    if (!in.ok || p.size() % 3 != 0) return nullptr;
    made.reset(new CAT3DCurvedPipeGP(p.data(), static_cast<int>(p.size() / 3), radius, sides));
  } else if (c == "CAT3DLineGP" || c == "CAT3DMarkerGP") {
    const int kind = in.take();
    const std::vector<float> p = in.rest_floats();
    if (!in.ok || p.size() % 3 != 0) return nullptr;
    const int n = static_cast<int>(p.size() / 3);
    if (c == "CAT3DLineGP")
      made.reset(new CAT3DLineGP(p.data(), n, kind));
    else
      made.reset(new CAT3DMarkerGP(p.data(), n, kind));
  } else if (c == "CAT2DLineGP") {
    const int type = in.take();
    const std::vector<float> p = in.rest_floats();
    if (!in.ok || p.size() % 2 != 0) return nullptr;
    made.reset(new CAT2DLineGP(p.data(), static_cast<int>(p.size() / 2), type));
  } else if (c == "CAT2DArcCircleGP") {
    const int fill = in.take();
    const std::vector<float> v = in.floats(5);
    if (!in.ok) return nullptr;
    made.reset(new CAT2DArcCircleGP(CATMathPoint2Df(v[0], v[1]), v[2], v[3], v[4], fill));
  } else if (c == "CAT2DArcEllipseGP") {
    const int fill = in.take();
    const std::vector<float> v = in.floats(7);
    if (!in.ok) return nullptr;
    made.reset(new CAT2DArcEllipseGP(CATMathPoint2Df(v[0], v[1]), v[2], v[3], v[4], v[5], v[6], fill));
  } else if (c == "CAT2DPolygonGP") {
    const int fill = in.take(), groups = in.take();
    const std::vector<int> types = in.take(static_cast<long long>(groups)), counts = in.take(static_cast<long long>(groups));
    long long total = 0;
    for (int n : counts) total += n < 0 ? 0 : n;
    const std::vector<int> indices = in.take(total);
    const std::vector<float> p = in.rest_floats();
    if (!in.ok || p.size() % 2 != 0) return nullptr;
    made.reset(new CAT2DPolygonGP(p.data(), static_cast<int>(p.size() / 2), fill, groups, types.data(), counts.data(),
                                  indices.data()));
  } else if (c == "CAT2DRectangleGP") {
    const int fill = in.take();
    const std::vector<float> v = in.floats(4);
    if (!in.ok) return nullptr;
    made.reset(new CAT2DRectangleGP(CATMathPoint2Df(v[0], v[1]), CATMathPoint2Df(v[2], v[3]), fill));
  } else if (c == "CAT2DSymbolGP") {
    const int type = in.take();
    const std::vector<float> v = in.floats(3);
    if (!in.ok) return nullptr;
    made.reset(new CAT2DSymbolGP(CATMathPoint2Df(v[0], v[1]), type, v[2]));
  } else if (c == "CAT2DArrowSymbolGP") {
    const int type = in.take(), flag = in.take();
    const std::vector<float> v = in.floats(6);
    if (!in.ok) return nullptr;
    made.reset(new CAT2DArrowSymbolGP(CATMathPoint2Df(v[0], v[1]), CATMathVector2Df(v[2], v[3]), v[4], v[5], type, flag));
  } else if (c == "CAT2DAnnotationTextGP") {
    const int anchor = in.take();
    const std::vector<float> v = in.floats(3);
    CATUnicodeString text;
    if (!in.ok || FAILED(text.BuildFromUTF8(d.text.data(), d.text.size()))) return nullptr;
    made.reset(new CAT2DAnnotationTextGP(CATMathPoint2Df(v[0], v[1]), text, anchor, v[2]));
  } else if (c == "CAT2DGeometricTextGP") {
    const std::vector<int> k = in.take(7LL);
    const std::vector<float> v = in.floats(16);
    std::wstring text;
    if (!in.ok || !wide_of(d.text, text)) return nullptr;
    CAT2DGeomTextAttributes t;
    t.horizontal_justification = k[1], t.vertical_justification = k[2], t.pitch = k[3], t.path = k[4];
    t.kerning = k[5], t.version = k[6];
    t.anchor_x = v[0], t.anchor_y = v[1], t.height = v[2], t.angle = v[3], t.spacing_factor = v[4];
    t.compression_factor = v[5], t.slant_angle = v[6], t.base_angle = v[7], t.up_angle = v[8];
    t.vertical_affinity = v[9], t.horizontal_affinity = v[10], t.affinity_space = v[11];
    for (int m = 0; m < 4; ++m) t.matrix[m] = v[12 + static_cast<std::size_t>(m)];
    made.reset(new CAT2DGeometricTextGP(text.c_str(), static_cast<int>(text.size()), CATFont::of_index(k[0]), t));
  } else {
    return nullptr;
  }
  if (!in.ok || made->IsInvalid()) return nullptr;
  return made.release();
}

// ---------------------------------------------------------------- trees in a store

Store_object object_of(int type, std::vector<Store_property> properties) {
  Store_object o;
  o.type = type;
  o.properties = std::move(properties);
  return o;
}

int put_tree(Store& store, const CATRep& rep, int parent, int feature, int depth) {
  if (depth > max_depth) return 0;
  const Data d = rep_data(rep);
  const int tag = store_insert(store, object_of(caa_rep, {store_ints_property({parent, feature}, Store_kind::links),
                                                          store_text_property(d.cls), store_ints_property(d.ints),
                                                          store_reals_property(d.reals)}));
  if (tag == 0) return 0;
  auto put_gp = [&](const CATGraphicPrimitive* gp, const CATGraphicAttributeSet& a, int role) {
    const Data g = gp_data(*gp, a, role);
    return store_insert(store, object_of(caa_gp, {store_ints_property({tag}, Store_kind::links),
                                                  store_text_property(g.cls), store_text_property(g.text),
                                                  store_ints_property(g.ints), store_reals_property(g.reals)})) != 0;
  };
  CATGraphicAttributeSet a;
  if (rep.IsAKindOf("CATSurfacicRep")) {
    const auto& s = static_cast<const CATSurfacicRep&>(rep);
    for (int i = 0; i < s.GeomNumberOfFaces(); ++i)
      if (s.GetGeomFaceAttribut(i, a) == S_OK && !put_gp(s.made_face(i), a, 0)) return 0;
    for (int i = 0; i < s.GeomNumberOfEdges(); ++i)
      if (s.GetGeomEdgeAttribut(i, a) == S_OK && !put_gp(s.GeomEdge(i), a, 1)) return 0;
  } else if (rep.IsAKindOf("CAT3DCustomRep")) {
    const auto& c = static_cast<const CAT3DCustomRep&>(rep);
    for (int i = 0; i < c.GetGPSize(); ++i)
      if (c.GetGPAttribut(i, a) == S_OK && !put_gp(c.GetGP(i), a, 0)) return 0;
  } else if (rep.IsAKindOf("CAT2DCustomRep")) {
    const auto& c = static_cast<const CAT2DCustomRep&>(rep);
    for (int i = 0; i < c.GetGPSize(); ++i)
      if (c.GetGPAttribut(i, a) == S_OK && !put_gp(c.GetGP(i), a, 0)) return 0;
  }
  if (rep.IsAKindOf("CAT3DLodRep")) {
    const auto& l = static_cast<const CAT3DLodRep&>(rep);
    for (int k = 0; k < l.GetNbLod(); ++k)
      if (put_tree(store, *l.GetLod(k), tag, 0, depth + 1) == 0) return 0;
  } else if (const CATRepList* children = rep.GetChildren()) {
    for (const CATRep* c : *children)
      if (put_tree(store, *c, tag, 0, depth + 1) == 0) return 0;
  }
  return tag;
}

// The objects of a type that link to the tag by their first link.
std::vector<int> under(const Store& store, int tag, int type) {
  std::vector<int> tags;
  for (int user : store_users(store, tag)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == type && o->properties[0].ints[0] == tag) tags.push_back(user);
  }
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

Data data_of(const Store_object& o) {
  Data d;
  if (o.type == caa_rep) {
    d.cls = o.properties[rp_class].text;
    d.ints = o.properties[rp_ints].ints;
    d.reals = o.properties[rp_reals].reals;
  } else {
    d.cls = o.properties[gp_class].text;
    d.text = o.properties[gp_text].text;
    d.ints = o.properties[gp_ints].ints;
    d.reals = o.properties[gp_reals].reals;
  }
  return d;
}

CATRep* build_tree(const Store& store, int tag, int depth) {
  const Store_object* o = store_find(store, tag);
  if (!o || o->type != caa_rep || depth > max_depth) return nullptr;
  std::vector<float> sags;
  CATRep* rep = rep_of(data_of(*o), sags);
  if (!rep) return nullptr;
  bool ok = true;
  for (int g : under(store, tag, caa_gp)) {
    CATGraphicAttributeSet a;
    int role = 0;
    CATGraphicPrimitive* gp = gp_of(data_of(*store_find(store, g)), a, role);
    HRESULT rc = E_INVALIDARG;
    if (gp && rep->IsAKindOf("CATSurfacicRep") && role == 0 && gp->IsAKindOf("CAT3DFaceGP"))
      rc = static_cast<CATSurfacicRep*>(rep)->AddGeomFace(static_cast<CAT3DFaceGP*>(gp), a);
    else if (gp && rep->IsAKindOf("CATSurfacicRep") && role == 1 && gp->IsAKindOf("CAT3DLineGP"))
      rc = static_cast<CATSurfacicRep*>(rep)->AddGeomEdge(static_cast<CAT3DLineGP*>(gp), a);
    else if (gp && rep->IsAKindOf("CAT3DCustomRep") && role == 0)
      rc = static_cast<CAT3DCustomRep*>(rep)->AddGP(gp, a);
    else if (gp && rep->IsAKindOf("CAT2DCustomRep") && role == 0)
      rc = static_cast<CAT2DCustomRep*>(rep)->AddGP(gp, a);
    if (FAILED(rc)) {
      delete gp;
      ok = false;
    }
  }
  std::size_t level = 0;
  for (int c : under(store, tag, caa_rep)) {
    CATRep* child = ok ? build_tree(store, c, depth + 1) : nullptr;
    HRESULT rc = E_INVALIDARG;
    if (child && rep->IsAKindOf("CAT3DLodRep") && child->IsAKindOf("CAT3DRep") && level < sags.size())
      rc = static_cast<CAT3DLodRep*>(rep)->AddLod(*static_cast<CAT3DRep*>(child), sags[level++]);
    else if (child && rep->IsAKindOf("CAT3DBagRep"))
      rc = static_cast<CAT3DBagRep*>(rep)->AddChild(*child);
    else if (child && rep->IsAKindOf("CAT2DBagRep"))
      rc = static_cast<CAT2DBagRep*>(rep)->AddChild(*child);
    if (child) child->Destroy();
    if (FAILED(rc)) ok = false;
  }
  if (rep->IsAKindOf("CAT3DLodRep") && level != sags.size()) ok = false;
  if (!ok) {
    rep->Destroy();
    return nullptr;
  }
  return rep;
}

// The representation types that hold children of a kind, and primitives.
bool holds_children(const std::string& cls, bool child_3d) {
  if (cls == "CAT3DBagRep" || cls == "CAT3DLodRep") return child_3d;
  return (cls == "CAT2DTo3DRep" || cls == "CAT2DBagRep") && !child_3d;
}

bool is_3d_class(const std::string& cls) {
  return cls == "CAT3DBagRep" || cls == "CAT2DTo3DRep" || cls == "CATSurfacicRep" || cls == "CAT3DCustomRep" ||
         cls == "CAT3DLodRep" || cls == "CAT3DAxisRep";
}

int validate_rep(const Store& store, int tag, const Store_object& o) {
  const auto& links = o.properties[rp_links].ints;
  if (links.size() != 2) return -1;
  const std::string& cls = o.properties[rp_class].text;
  const Store_object* parent = store_find(store, links[0]);
  const Store_object* feature = store_find(store, links[1]);
  if (links[0] != 0 && (!parent || parent->type != caa_rep || links[1] != 0)) return -1;
  // Hung on a feature, or on a product (an arrangement object's).
  if (links[1] != 0 && (!feature || (feature->type != caa_feature && feature->type != caa_instance &&
                                     feature->type != caa_product)))
    return -1;
  const auto type = store.settings.find("type");
  const bool cgr = type != store.settings.end() && type->second.text == "cgr";
  if (links[0] == 0) {
    // A top: 3D, alone in a CGR, hung on a feature of a part, one a feature.
    if (!is_3d_class(cls) || cgr == (links[1] != 0)) return -1;
    for (const auto& [other, p] : store.objects)
      if (other < tag && p.type == caa_rep && p.properties[rp_links].ints.size() == 2 &&
          p.properties[rp_links].ints[0] == 0 && p.properties[rp_links].ints[1] == links[1])
        return -1;
  } else {
    if (!holds_children(parent->properties[rp_class].text, is_3d_class(cls))) return -1;
    // Its own ancestor: the walk up comes back, or does not end.
    int up = links[0];
    for (std::size_t steps = 0; up != 0; ++steps) {
      if (up == tag || steps > store.objects.size()) return -1;
      const Store_object* u = store_find(store, up);
      up = u && u->type == caa_rep && u->properties[rp_links].ints.size() == 2 ? u->properties[rp_links].ints[0] : 0;
    }
  }
  std::vector<float> sags;
  CATRep* rep = rep_of(data_of(o), sags);
  if (!rep) return -1;
  // The values made again; a level of detail's sags are its levels'.
  const Data again = rep_data(*rep);
  const bool lod = rep->IsAKindOf("CAT3DLodRep") != 0;
  rep->Destroy();
  std::vector<double> reals = again.reals;
  for (float sag : sags) {
    if (!(sag >= 0) || !std::isfinite(sag)) return -1;
    reals.push_back(sag);
  }
  if (lod && sags.size() != under(store, tag, caa_rep).size()) return -1;
  return again.ints == o.properties[rp_ints].ints && reals == o.properties[rp_reals].reals ? 0 : -1;
}

int validate_gp(const Store& store, const Store_object& o) {
  const auto& links = o.properties[gp_rep].ints;
  if (links.size() != 1) return -1;
  const Store_object* rep = store_find(store, links[0]);
  if (!rep || rep->type != caa_rep) return -1;
  CATGraphicAttributeSet a;
  int role = 0;
  CATGraphicPrimitive* gp = gp_of(data_of(o), a, role);
  if (!gp) return -1;
  const std::string& holder = rep->properties[rp_class].text;
  const bool fits = (holder == "CATSurfacicRep" && role == 0 && gp->ClassName() == std::string("CAT3DFaceGP")) ||
                    (holder == "CATSurfacicRep" && role == 1 && gp->IsAKindOf("CAT3DLineGP")) ||
                    (holder == "CAT3DCustomRep" && role == 0 && caa_gp_is_3d(*gp)) ||
                    (holder == "CAT2DCustomRep" && role == 0 && !caa_gp_is_3d(*gp));
  const bool same = gp_data(*gp, a, role) == data_of(o);
  delete gp;
  return fits && same ? 0 : -1;
}

std::string whole_file(const char* path, bool& read) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  read = static_cast<bool>(in) || in.eof();
  return bytes;
}

}  // namespace

// ---------------------------------------------------------------- the layer's

int caa_vis_validate(const Store& store, int tag, const Store_object& o) {
  return o.type == caa_rep ? validate_rep(store, tag, o) : validate_gp(store, o);
}

int caa_put_rep_tree(Store& store, const CATRep& tree, int feature) { return put_tree(store, tree, 0, feature, 0); }

CATRep* caa_build_rep_tree(const Store& store, int top) { return build_tree(store, top, 0); }

int caa_hung_rep_tree(const Store& store, int feature) {
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_rep && o->properties[rp_links].ints[0] == 0 && o->properties[rp_links].ints[1] == feature)
      return user;
  }
  return 0;
}

void caa_erase_rep_tree(Store& store, int top) {
  std::vector<int> order{top};
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (int g : under(store, order[i], caa_gp)) order.push_back(g);
    for (int c : under(store, order[i], caa_rep)) order.push_back(c);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) store_erase(store, *it);
}

HRESULT caa_cgr_text(const CAT3DRep& tree, std::string& text) {
  Store store;
  caa_reset_document_store(store, cgr_identifier, "cgr");
  if (caa_put_rep_tree(store, tree, 0) == 0)
    return caa_fail(E_INVALIDARG, "caa_cgr_text", "a tree too deep to write");
  text = caa_document_file_text(store);
  return S_OK;
}

// ---------------------------------------------------------------- CGR files

int CATWriteCgr(CAT3DRep* rep, const char* path, int settings, CATColorMap*, int access_mode) {
  static const char* const routine = "CATWriteCgr";
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) {
    caa_fail(rc, routine, "fault");
    return rc;
  }
  if (!rep || !path || !*path || settings < 0 || settings > 7 || access_mode != 32) {
    caa_fail(E_INVALIDARG, routine, "a null tree or path, settings outside 0 to 7 or an access mode other than 32");
    return 2;
  }
  std::string text;
  try {
    if (FAILED(caa_cgr_text(*rep, text))) return 2;
  } catch (const std::bad_alloc&) {
    caa_fail(E_OUTOFMEMORY, routine, "no memory for the text");
    return 20;
  }
  if (os_output_write_whole(path, text.data(), text.size()) != OS_OK) {
    caa_fail(CAA_E_WRITE, routine, std::string("cannot write ") + path);
    return 1;
  }
  return 0;
}

CAT3DRep* CATReadCgr(const char* path, int settings, int access_mode) {
  static const char* const routine = "CATReadCgr";
  if (!path || !*path || settings < 0 || settings > 7 || access_mode != 32) {
    caa_fail(E_INVALIDARG, routine, "a null path, settings outside 0 to 7 or an access mode other than 32");
    return nullptr;
  }
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) {
    caa_fail(rc, routine, "fault");
    return nullptr;
  }
  std::ifstream probe(path, std::ios::binary);
  if (!probe) {
    caa_fail(CAA_E_NOT_FOUND, routine, std::string("no file ") + path);
    return nullptr;
  }
  probe.close();
  bool read = false;
  const std::string bytes = whole_file(path, read);
  Store store;
  caa_reset_document_store(store, "", "cgr");
  std::string why;
  if (!read) why = std::string("cannot read ") + path;
  if (read && caa_load_document_file_text(bytes, store, path, why) == 0) {
    if (store.settings["type"].text != "cgr") why = std::string(path) + " is not a CGR file";
  }
  if (!why.empty()) {
    caa_fail(CAA_E_BAD_FILE, routine, why);
    return nullptr;
  }
  int top = 0;
  for (const auto& [tag, o] : store.objects)
    if (o.type == caa_rep && o.properties[rp_links].ints[0] == 0 && (top == 0 || tag < top)) top = tag;
  if (top == 0) {
    caa_fail(CAA_E_BAD_FILE, routine, std::string(path) + " holds no representation");
    return nullptr;
  }
  CATRep* tree = caa_build_rep_tree(store, top);
  if (!tree) {
    caa_fail(CAA_E_BAD_FILE, routine, std::string("the tree of ") + path + " does not build");
    return nullptr;
  }
  return static_cast<CAT3DRep*>(tree);
}
