// The captures, toleranced features, construction geometry and threads of
// the part of every kind of 3D annotation (caa_capture_fixture.h).
#include "tests/support/caa/caa_capture_fixture.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_captures.h"
#include "platform/caa/annotations/caa_tps_ttrs.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_body.h"
#include "tests/support/caa/caa_spec_fixture.h"

namespace {

CATUnicodeString u(const char* text) { return CATUnicodeString::from_utf8(text); }

CATMathPoint point(const double p[3]) { return CATMathPoint(p[0], p[1], p[2]); }
CATMathVector vector(const double v[3]) { return CATMathVector(v[0], v[1], v[2]); }

// The cube's solid and its cells.
struct Cube {
  CATISpecObject_var solid, body;
  // Cells of the cube by dimension 2, 1 and 0. They outlive the body they were read from, so
  // whoever holds a Cube drops it before releasing the document.
  std::vector<CATCell> faces, edges, vertices;
};

// Takes the first Solid and the first MechanicalTool under the part, then reads the cells from the
// solid's result. Anything but six faces fails, so this suits only a part whose first solid is
// still a plain cube.
HRESULT cube_of(CATDocument& document, Cube& cube) {
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(&document)};
  CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var();
  CATVar<CATIDescendants> descendants(part);
  CATListValCATBaseUnknown_var solids, bodies;
  // These lists count from 1, so both sizes are checked before element 1 is read.
  if (!descendants || FAILED(descendants->GetAllChildren("Solid", solids)) || solids.Size() < 1 ||
      FAILED(descendants->GetAllChildren("MechanicalTool", bodies)) || bodies.Size() < 1)
    return E_FAIL;
  cube.solid = CATISpecObject_var(solids[1]);
  cube.body = CATISpecObject_var(bodies[1]);
  CATVar<CATIGeometricalElement> element(solids[1]);
  CATBody* result = element ? element->GetBodyResult() : nullptr;
  if (!result) return E_FAIL;
  result->GetAllCells(cube.faces, 2);
  result->GetAllCells(cube.edges, 1);
  result->GetAllCells(cube.vertices, 0);
  // The result body is this function's to delete, on the success path as on the failing one below;
  // the cell lists stay in use after it.
  delete result;
  return cube.faces.size() == 6 && !cube.edges.empty() && !cube.vertices.empty() ? S_OK : E_FAIL;
}

// The cube's face whose plane has the normal given, through the origin's
// coordinate given along it.
CATCell face_at(const Cube& cube, int axis, double at) {
  // For example axis 0 and at 10 finds the face x = 10, whether its normal is (1, 0, 0) or (-1, 0,
  // 0). Faces without a plane are passed over.
  for (const CATCell& f : cube.faces) {
    CATMathPlane plane;
    if (FAILED(f.GetPlane(plane))) continue;
    CATMathVector n;
    plane.GetNormal(n);
    const CATMathPoint o = plane.GetOrigin();
    const double nv[3] = {n.GetX(), n.GetY(), n.GetZ()}, ov[3] = {o.GetX(), o.GetY(), o.GetZ()};
    // The normal is of unit length, so one component of size 1 means the other two are zero. Any
    // origin on such a plane has the same coordinate along that axis, so it does not matter where
    // on the face the origin lies.
    if (std::fabs(std::fabs(nv[axis]) - 1) < 1e-9 && std::fabs(ov[axis] - at) < 1e-9) return f;
  }
  // An empty cell stands for no match.
  return CATCell();
}

// The handle wants a non-const pointer; the cast is kept here so that callers such as link can
// hold a const TTRS.
CATBaseUnknown_var as_base(const CATBaseUnknown* h) { return CATBaseUnknown_var(const_cast<CATBaseUnknown*>(h)); }

// A TTRS of the class on one RGE of the cells.
HRESULT ttrs_on(const CATBaseUnknown_var& set, const char* ttrs_name, int ttrs_class, const char* rge_name,
                const std::vector<CATCell>& cells, CATVar<CATITTRS>& ttrs) {
  // The TTRS is made before its RGE and joined to it last. A failure part way leaves what was
  // already made in the set.
  CATVar<CATIRGE> rge;
  HRESULT rc = caa_tps_create_ttrs(set, u(ttrs_name), ttrs_class, ttrs);
  if (SUCCEEDED(rc)) rc = caa_tps_create_rge(set, u(rge_name), cells, rge);
  if (SUCCEEDED(rc)) rc = ttrs->AddComponent(as_base(rge.get()));
  return rc;
}

HRESULT link(const CATBaseUnknown_var& annotation, const CATITTRS* ttrs) {
  CATVar<CATITPSGeometryLink> geometry(annotation);
  return geometry ? geometry->AddTTRS(as_base(ttrs)) : E_NOINTERFACE;
}

// The pointer is into the static table of caa_pmi_cameras, so it stays good after the call; null
// means the capture has no entry.
const Caa_pmi_camera* camera_of(const std::string& capture) {
  for (const Caa_pmi_camera& c : caa_pmi_cameras())
    if (c.capture == capture) return &c;
  return nullptr;
}

HRESULT give_camera(CATITPSCapture& capture, const std::string& name) {
  const Caa_pmi_camera* c = camera_of(name);
  // Having no camera is a valid case, not a failure: Capture.4 passes through here unchanged.
  if (!c) return S_OK;
  CATVar<CATITPSCamera> camera;
  return capture.SetCamera(u(("Camera of " + name).c_str()), c->type, point(c->eye), vector(c->sight), vector(c->up),
                           point(c->target), c->angle, c->zoom, camera);
}

// The sketch of three lines, made on the section plane and put under the
// extraction view.
HRESULT section_sketch(CATDocument& document, CATITPSView& view) {
  CATVar<CATISketchFactory> factory{CATBaseUnknown_var(&document)};
  if (!factory) return E_NOINTERFACE;
  // The same plane as `section` in add_captures, and the two must change together. A sketch point
  // (u, v) lies at (5, u, v) in the part, so the line (4, 0)-(4, 3) runs from (5, 4, 0) to (5, 4,
  // 3).
  const double origin[3] = {5, 0, 0}, first[3] = {0, 1, 0}, second[3] = {0, 0, 1};
  CATISpecObject_var sketch = factory->CreateSketch(origin, first, second);
  CATVar<CATISketch> edition(sketch);
  CATVar<CATI2DWFFactory> lines(sketch);
  // Lines are drawn only between OpenEdition and CloseEdition; the handles are tested first so
  // that OpenEdition is not called through an empty one.
  if (!sketch || !edition || !lines || FAILED(edition->OpenEdition())) return E_FAIL;
  for (const std::vector<double>& l : caa_pmi_section_lines()) {
    const double start[2] = {l[0], l[1]}, end[2] = {l[2], l[3]};
    if (!lines->CreateLine(start, end)) return E_FAIL;
  }
  if (FAILED(edition->CloseEdition())) return E_FAIL;
  // Read before the sketch is moved under the view, since afterwards its father is no longer the
  // body that has to be updated below.
  CATISpecObject_var father = CATISpecObject_var::adopt(sketch->GetFather());
  if (!father) return E_FAIL;
  if (const HRESULT rc = caa_tps_take_section_sketch(CATBaseUnknown_var(&view), CATBaseUnknown_var(sketch)); FAILED(rc))
    return rc;
  // The body the sketch was made in is as it was before.
  return father->Update() == 0 ? S_OK : E_FAIL;
}

// Makes TTRS.4 and hangs both construction items on it. It has to run before add_captures, which
// looks up Axis.1 in `made`.
HRESULT add_geometry(const CATBaseUnknown_var& set, const Cube& cube, std::map<std::string, CATBaseUnknown_var>& made) {
  CATVar<CATITTRS> t4;
  CATVar<CATIRGE> edge, vertex;
  HRESULT rc = caa_tps_create_ttrs(set, u("TTRS.4"), 1, t4);
  // Which edge and vertex are taken does not matter to the code; cube_of has already refused empty
  // lists, so front() is defined.
  if (SUCCEEDED(rc)) rc = caa_tps_create_rge(set, u("RGE.3"), {cube.edges.front()}, edge);
  if (SUCCEEDED(rc)) rc = caa_tps_create_rge(set, u("RGE.4"), {cube.vertices.front()}, vertex);
  if (SUCCEEDED(rc)) rc = t4->AddComponent(as_base(edge.get()));
  if (SUCCEEDED(rc)) rc = t4->AddComponent(as_base(vertex.get()));
  CATVar<CATITPSGeometry> axis, thread;
  if (SUCCEEDED(rc)) rc = caa_tps_create_geometry(set, u("Axis.1"), 7, 1, axis);
  if (SUCCEEDED(rc)) rc = axis->AddTTRS(1, as_base(t4.get()));
  if (SUCCEEDED(rc)) rc = caa_tps_create_geometry(set, u("Thread.1"), 23, 1, thread);
  const Caa_pmi_thread& t = caa_pmi_thread();
  if (SUCCEEDED(rc))
    rc = caa_tps_make_thread(as_base(thread.get()), t.diameter, point(t.position), point(t.start), point(t.end),
                             as_base(t4.get()));
  CATVar<CATITPSThread> threads{as_base(thread.get())};
  // The handle is tested only while rc is good, so an earlier failure is returned rather than
  // hidden by E_NOINTERFACE.
  if (SUCCEEDED(rc) && !threads) rc = E_NOINTERFACE;
  for (int k = 0; k < 2 && SUCCEEDED(rc); ++k) {
    CATMathPoint points[5];
    for (int i = 0; i < 5; ++i) points[i] = point(t.planes[k][i]);
    rc = threads->SetPlane(k, points, t.angles[k]);
  }
  CATVar<CATIAlias> axis_alias{as_base(axis.get())}, thread_alias{as_base(thread.get())};
  // Both aliases are tested before the first is set, which lets the next line use thread_alias
  // without a test of its own.
  if (SUCCEEDED(rc)) rc = axis_alias && thread_alias ? axis_alias->SetAlias(u("Axis.1")) : E_NOINTERFACE;
  if (SUCCEEDED(rc)) rc = thread_alias->SetAlias(u("Thread.1"));
  made["Axis.1"] = as_base(axis.get());
  return rc;
}

// Needs the annotations and Axis.1 in `made`, and at least one view in the set. All four captures
// exist before any is filled, and each gets its camera by name.
HRESULT add_captures(CATDocument& document, const CATBaseUnknown_var& set, const Cube& cube,
                     std::map<std::string, CATBaseUnknown_var>& made) {
  CATVar<CATITPSSet> s(set);
  CATListValCATBaseUnknown_var views;
  if (!s || FAILED(s->GetViews(views)) || views.Size() < 1) return E_FAIL;
  const CATBaseUnknown_var front = views[1];
  CATVar<CATITPSCapture> c1, c2, c3, c4;
  HRESULT rc = caa_tps_create_capture(set, u("Capture.1"), u("Front capture"), c1);
  if (SUCCEEDED(rc)) rc = caa_tps_create_capture(set, u("Capture.2"), CATUnicodeString(), c2);
  if (SUCCEEDED(rc)) rc = caa_tps_create_capture(set, u("Capture.3"), u("Section capture"), c3);
  if (SUCCEEDED(rc)) rc = caa_tps_create_capture(set, u("Capture.4"), u("No camera"), c4);
  if (FAILED(rc)) return rc;
  const std::pair<CATITPSCapture*, const char*> all[] = {
      {c1.get(), "Capture.1"}, {c2.get(), "Capture.2"}, {c3.get(), "Capture.3"}, {c4.get(), "Capture.4"}};
  for (const auto& [capture, name] : all)
    if (const HRESULT r = give_camera(*capture, name); FAILED(r)) return r;
  rc = c1->SetCurrent(TRUE_CAA);
  // made.at throws std::out_of_range for a missing name instead of giving an HRESULT, so the part
  // must already hold the annotations named here.
  if (SUCCEEDED(rc)) rc = c1->AddAnnotation(made.at("Linear Dimension.1"));
  if (SUCCEEDED(rc)) rc = c1->AddAnnotation(made.at("Datum.1"));
  if (SUCCEEDED(rc)) rc = c1->SetActiveView(front);
  if (SUCCEEDED(rc)) rc = c1->SetActiveViewState(TRUE_CAA);
  if (SUCCEEDED(rc)) rc = c1->SetViewpointState(TRUE_CAA);
  if (SUCCEEDED(rc)) rc = c1->SetHideShowManaged(TRUE_CAA);
  if (SUCCEEDED(rc)) rc = c1->Set3DState(TRUE_CAA);
  if (SUCCEEDED(rc)) rc = c1->AddConstructedGeometry(made.at("Axis.1"));
  if (SUCCEEDED(rc)) rc = c1->AddPartInstanceOrBody(CATBaseUnknown_var(cube.body));
  if (SUCCEEDED(rc)) rc = c2->AddAnnotation(made.at("Text.1"));
  if (SUCCEEDED(rc)) rc = c3->AddAnnotation(made.at("Position.1"));
  CATVar<CATITPSView> extraction;
  // The normal is first axis times second, (0, 1, 0) x (0, 0, 1) = (1, 0, 0), which makes this the
  // plane x = 5.
  const CATMathPlane section(CATMathPoint(5, 0, 0), CATMathVector(0, 1, 0), CATMathVector(0, 0, 1));
  if (SUCCEEDED(rc)) rc = c3->CreateExtractionView(u("Extraction.1"), section, extraction);
  // The view must exist before the sketch can be put under it; the rc test also guards the
  // dereference.
  if (SUCCEEDED(rc)) rc = section_sketch(document, *extraction.get());
  if (SUCCEEDED(rc)) rc = caa_tps_set_view_states(as_base(extraction.get()), TRUE_CAA, TRUE_CAA);
  if (SUCCEEDED(rc)) rc = c3->SetActiveView(as_base(extraction.get()));
  if (SUCCEEDED(rc)) rc = c4->AddAnnotation(made.at("Position.1"));
  return rc;
}

}  // namespace

const std::vector<Caa_pmi_camera>& caa_pmi_cameras() {
  // Sight and up are unit vectors at right angles, in Capture.3 too: 0.6 * -0.8 + 0.8 * 0.6 = 0.
  // There the sight is not the direction from eye to target, which would be (0, 1, 0), so the
  // sight cannot be worked out from those two points. The first angle is pi/6 radians.
  static const std::vector<Caa_pmi_camera> all = {
      {"Capture.1", 0, {5, 5, 110}, {0, 0, -1}, {0, 1, 0}, {5, 5, 5}, 0.5235987755982988, 1.25},
      {"Capture.2", 1, {-95.5, 5, 5}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}, 0, 2},
      {"Capture.3", 3, {5, -100, 5}, {0, 0.6, 0.8}, {0, -0.8, 0.6}, {5, 5, 5}, 0.1, 0.75},
  };
  return all;
}

const Caa_pmi_thread& caa_pmi_thread() {
  // The values agree with each other: the axis runs 8 down from z = 10 to z = 2, and each plane
  // lists its centre first, then points at x = 5 - 3 and 5 + 3, where 3 is half the diameter. The
  // second angle is pi/2. Keep them in step when changing one.
  static const Caa_pmi_thread thread = {
      6,
      {5, 5, 10},
      {5, 5, 10},
      {5, 5, 2},
      {{{5, 5, 10}, {2, 5, 10}, {2, 8, 10}, {8, 5, 10}, {8, 8, 10}}, {{5, 5, 2}, {2, 5, 2}, {2, 8, 2}, {8, 5, 2}, {8, 8, 2}}},
      {0, 1.5707963267948966},
  };
  return thread;
}

const std::vector<std::vector<double>>& caa_pmi_section_lines() {
  // Each line starts where the one before ends, at (4, 0) and then (4, 3), which keeps the three
  // connected.
  static const std::vector<std::vector<double>> lines = {{0, 0, 4, 0}, {4, 0, 4, 3}, {4, 3, 8, 3}};
  return lines;
}

// Works on the first annotation set and stops at the first failure without undoing earlier steps.
// The order matters: TTRSs before the links and composites that use them, geometry before
// captures.
HRESULT caa_add_pmi_captures(CATDocument& document) {
  Cube cube;
  if (const HRESULT rc = cube_of(document, cube); FAILED(rc)) return rc;
  CATVar<CATITPSDocument> root{CATBaseUnknown_var(&document)};
  CATListValCATBaseUnknown_var sets;
  if (!root || FAILED(root->GetSets(sets)) || sets.Size() < 1) return E_FAIL;
  const CATBaseUnknown_var set = sets[1];
  CATVar<CATITPSSet> first(set);
  CATListValCATBaseUnknown_var annotations;
  if (!first || FAILED(first->GetTPSs(annotations))) return E_FAIL;
  std::map<std::string, CATBaseUnknown_var> made;
  // Keyed by feature name; if two annotations shared a name, the later one would win.
  for (int i = 1; i <= annotations.Size(); ++i) made[CATISpecObject_var(annotations[i])->GetName().utf8()] = annotations[i];
  CATVar<CATITTRS> t1, t2, t3;
  HRESULT rc = ttrs_on(set, "TTRS.1", 3, "RGE.1", {face_at(cube, 0, 0), face_at(cube, 0, 10)}, t1);
  if (SUCCEEDED(rc)) rc = ttrs_on(set, "TTRS.2", 2, "RGE.2", {face_at(cube, 2, 0)}, t2);
  // TTRS.3 has no RGE of its own: its geometry comes only through its two components.
  if (SUCCEEDED(rc)) rc = caa_tps_create_ttrs(set, u("TTRS.3"), 5, t3);
  if (SUCCEEDED(rc)) rc = t3->AddComponent(as_base(t1.get()));
  if (SUCCEEDED(rc)) rc = t3->AddComponent(as_base(t2.get()));
  if (SUCCEEDED(rc)) rc = link(made.at("Linear Dimension.1"), t1.get());
  if (SUCCEEDED(rc)) rc = link(made.at("Datum.1"), t2.get());
  if (SUCCEEDED(rc)) rc = link(made.at("Position.1"), t3.get());
  if (SUCCEEDED(rc)) rc = add_geometry(set, cube, made);
  if (SUCCEEDED(rc)) rc = add_captures(document, set, cube, made);
  return rc;
}

// Works in two stages on one file: a sound part is built and saved through the document layer,
// then its saved text is edited so that TTRS.1 names itself.
HRESULT caa_build_ttrs_cycle_part(const std::string& file) {
  if (const HRESULT rc = caa_build_cube_part(file); FAILED(rc)) return rc;
  CATDocument* document = nullptr;
  if (const HRESULT rc = CATDocumentServices::Open(u(file.c_str()), document, FALSE_CAA); FAILED(rc)) return rc;
  Cube cube;
  CATVar<CATITPSDocument> root{CATBaseUnknown_var(document)};
  CATVar<CATITPSSet> set;
  CATVar<CATITTRS> t1, t2;
  // From here to Release there is no early return: failures travel in rc, so the document is
  // released on every path.
  HRESULT rc = cube_of(*document, cube);
  if (SUCCEEDED(rc)) rc = root ? root->CreateSet(u("Annotation Set.1"), set) : E_NOINTERFACE;
  if (SUCCEEDED(rc)) rc = caa_tps_create_ttrs(as_base(set.get()), u("TTRS.1"), 5, t1);
  if (SUCCEEDED(rc)) rc = ttrs_on(as_base(set.get()), "TTRS.2", 2, "RGE.1", {face_at(cube, 2, 0)}, t2);
  if (SUCCEEDED(rc)) rc = t1->AddComponent(as_base(t2.get()));
  // An undefined construction item of TTRS.1 leads a reader to it.
  CATVar<CATITPSGeometry> item;
  if (SUCCEEDED(rc)) rc = caa_tps_create_geometry(as_base(set.get()), u("Geometry.1"), 100, 1, item);
  if (SUCCEEDED(rc)) rc = item->AddTTRS(1, as_base(t1.get()));
  item = CATVar<CATITPSGeometry>();
  // The tags identify both TTRSs in the saved text and must be read while the handles still hold
  // them.
  const int own = SUCCEEDED(rc) ? t1->ref().tag : 0, other = SUCCEEDED(rc) ? t2->ref().tag : 0;
  // All handles and cells into the document are dropped before it is released.
  set = CATVar<CATITPSSet>();
  t1 = CATVar<CATITTRS>();
  t2 = CATVar<CATITTRS>();
  cube = Cube();
  if (SUCCEEDED(rc)) rc = CATDocumentServices::SaveAs(*document, u(file.c_str()));
  document->Release();
  if (FAILED(rc)) return rc;
  // The damage: TTRS.1's components name TTRS.1 first.
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string was = " attribute l1 " + std::to_string(own) + " t14:TTRSComponents ";
  const std::size_t at = text.find(was);
  const std::size_t end = at == std::string::npos ? at : text.find('\n', at);
  const std::string tail = " l1 " + std::to_string(other);
  // The record must end in a list of exactly one item, TTRS.2. The size test comes first because
  // end - tail.size() is unsigned and would wrap. On a mismatch the saved file is left as it was.
  if (at == std::string::npos || end == std::string::npos || end < tail.size() ||
      text.compare(end - tail.size(), tail.size(), tail) != 0)
    return E_FAIL;
  // With tags 40 and 41, say, the ending " l1 41" becomes " l2 40 41": the count goes from one to
  // two and TTRS.1 itself comes first.
  text.replace(end - tail.size(), tail.size(), " l2 " + std::to_string(own) + " " + std::to_string(other));
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return out ? S_OK : E_FAIL;
}
