#include "tests/support/jt/jt_sample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/jt/jtk_entities.h"
#include "platform/jt/jtk_export.h"
#include "platform/jt/jtk_layers.h"
#include "platform/jt/jtk_motion.h"
#include "platform/jt/jtk_pmi.h"
#include "platform/jt/jtk_shapes.h"
#include "platform/jt/jtk_topology.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

JtkTransform* moved(float x, float y, float z, float scale = 1) {
  const float m[16] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, x, y, z, 1};
  return JtkEntityFactory::createTransform(m);
}

void text(JtkPropertied* on, const char* key, const char* value, int late = 0) {
  on->addProp(JtkEntityFactory::createProperty(key, JtkString(value), late, 1));
}

}  // namespace

JtkAssembly* jt_sample_tree() {
  JtkAssembly* root = JtkEntityFactory::createAssembly("sample", 0, 0);
  JtkAssembly* bracket = JtkEntityFactory::createAssembly("bracket", 3, 10);
  JtkPart* bolt = JtkEntityFactory::createPart("bolt", 1, 11);
  JtkPart* plate = JtkEntityFactory::createPart("plate", 0, 12);
  JtkPart* base = JtkEntityFactory::createPart("base", 0, 30);
  if (!root || !bracket || !bolt || !plate || !base) return nullptr;
  root->setUnits(2);
  text(root, "CAD_SOURCE", "GCO");
  text(root, "JT_PROP_MEASUREMENT_UNITS", "millimeters");

  bracket->setTransform(moved(10, 0, 0));
  bolt->setTransform(moved(0, 5, 0));
  text(bolt, "MATERIAL_NAME", "steel", 1);
  JtkProperty* hidden = JtkEntityFactory::createProperty("SUBNODE", JtkString("1"), 0, 1);
  hidden->setVisibility(JtkHIDDEN_SHARED);
  bolt->addProp(hidden);
  bolt->addProp(JtkEntityFactory::createProperty("COUNT", 4, 0, 1));
  bolt->addProp(JtkEntityFactory::createProperty("MASS", 0.125f, 0, 1));
  bolt->addProp(JtkEntityFactory::createProperty("CREATED", JtkDate{2024, 5, 17, 8, 30, 0}, 0, 1));
  bracket->addChild(bolt);
  bracket->addChild(plate);
  root->addChild(bracket);

  JtkInstance* again = JtkEntityFactory::createInstance(bracket, 20);
  again->setTransform(moved(0, 40, 0, 2));
  root->addChild(again);

  const float blue[4] = {0.2f, 0.4f, 0.6f, 1}, grey[4] = {0.1f, 0.1f, 0.1f, 1}, none[4] = {0, 0, 0, 1};
  JtkMaterial* own = JtkEntityFactory::createMaterial(grey, blue, none, none, 30);
  text(own, "GUMID", "GM-0042", 1);
  base->addAttrib(own);
  root->addChild(base);

  const float red[4] = {1, 0, 0, 1};
  JtkMaterial* paint = JtkEntityFactory::createMaterial();
  paint->setDiffuseColor(red);
  paint->setShininess(12.5f);
  JtkEntityList* path = JtkEntityFactory::createEntityList();
  path->append(bracket);
  path->append(plate);
  paint->setOverride(path);
  root->addAttrib(paint);
  return root;
}

int jt_structure_option(const std::string& word) {
  if (word == "per_part") return JtkPER_PART;
  if (word == "full_shatter") return JtkFULL_SHATTER;
  if (word == "monolithic") return JtkMONOLITHIC;
  if (word == "custom") return JtkCUSTOM;
  return 0;
}

int jt_write_sample(const std::string& dir, int structure) {
  int rc = JtkEntityFactory::init(1, 0, nullptr);
  if (rc != Jtk_OK) return rc;
  JtkAssembly* root = jt_sample_tree();
  JtkCADExporter* exporter = JtkEntityFactory::createCADExporter();
  if (!root || !exporter) return jtk_last_error();
  exporter->ref();
  if ((rc = exporter->setExportOption(structure)) != Jtk_OK) return rc;
  if ((rc = exporter->setExportPath(dir.c_str())) != Jtk_OK) return rc;
  rc = exporter->exportJt(root);
  exporter->unref();
  return rc;
}

JtkPart* jt_shapes_part() {
  kernel_session_start(KERNEL_STANDALONE);
  JtkPart* part = JtkEntityFactory::createPart("shapes", 0, 40);
  if (!part || part->setUnits(5) != Jtk_OK || JtkXTEntityFactory::setUnits(5) != Jtk_OK) return nullptr;
  bool ok = true;

  JtkTriStripSet* strips = JtkEntityFactory::createTriStripSet(JtkShape::JtkVERTEX, JtkShape::JtkFACET, JtkShape::JtkNONE);
  const float one[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0}, up[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1}, red[3] = {1, 0, 0};
  const float four[18] = {0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 2, 0, 1, 2, 1, 1};
  float ups[18], greens[12];
  for (int i = 0; i < 18; ++i) ups[i] = i % 3 == 2 ? 1.0f : 0.0f;
  for (int i = 0; i < 12; ++i) greens[i] = i % 3 == 1 ? 1.0f : 0.25f;
  ok = ok && strips && strips->addPrim(one, 3, up, 3, red, 1, nullptr, 0) == Jtk_OK &&
       strips->addPrim(four, 6, ups, 6, greens, 4, nullptr, 0) == Jtk_OK && part->addPolyShape(strips, 0) == Jtk_OK;

  JtkLineStripSet* lines = JtkEntityFactory::createLineStripSet(JtkShape::JtkNONE, JtkShape::JtkPRIM, JtkShape::JtkNONE);
  const float line[9] = {0, 0, 3, 1, 0, 3, 1, 1, 3}, blue[3] = {0, 0, 1};
  ok = ok && lines && lines->addPrim(line, 3, nullptr, 0, blue, 1, nullptr, 0) == Jtk_OK &&
       lines->setDrawStyle(1, 2) == Jtk_OK && part->addPolyShape(lines, 0) == Jtk_OK;

  JtkPointSet* points = JtkEntityFactory::createPointSet(JtkShape::JtkNONE, JtkShape::JtkVERTEX);
  const float dots[6] = {3, 0, 0, 3, 1, 0}, dot_colours[6] = {1, 1, 0, 0, 1, 1};
  ok = ok && points && points->addPrim(dots, 2, nullptr, 0, dot_colours, 2, nullptr, 0) == Jtk_OK &&
       part->addPolyShape(points, 0) == Jtk_OK;

  JtkPolygonSet* polygons = JtkEntityFactory::createPolygonSet(JtkShape::JtkFACET, JtkShape::JtkVERTEX, JtkShape::JtkNONE);
  const float square[12] = {0, 0, -1, 1, 0, -1, 1, 1, -1, 0, 1, -1}, down[3] = {0, 0, -1};
  const float square_colours[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
  ok = ok && polygons && polygons->addPrim(square, 4, down, 1, square_colours, 4, nullptr, 0) == Jtk_OK &&
       part->addPolyShape(polygons, 0) == Jtk_OK;

  JtkCylinderSet* cylinders = JtkEntityFactory::createCylinderSet(JtkPrim::JtkVERTEX, JtkPrim::JtkNONE);
  const float origins[6] = {5, 0, 0, 8, 0, 0}, parameters[10] = {0, 0, 2, 0.5f, 0.5f, 0, 0, 1, 1, 0.5f};
  const float cylinder_colours[6] = {0.5f, 0.5f, 0.5f, 0.8f, 0.2f, 0.2f};
  ok = ok && cylinders && cylinders->addSet(origins, 6, parameters, 10, cylinder_colours, 6) == Jtk_OK &&
       part->addPrimShape(cylinders, 0) == Jtk_OK;

  const kernel_bodies::Made cube = kernel_bodies::cube(2);
  ok = ok && cube.ok() && part->setBrep(cube.body) == Jtk_OK;
  return ok ? part : nullptr;
}

int jt_write_shapes(const std::string& dir) {
  int rc = JtkEntityFactory::init(1, 0, nullptr);
  if (rc != Jtk_OK) return rc;
  JtkPart* part = jt_shapes_part();
  JtkCADExporter* exporter = JtkEntityFactory::createCADExporter();
  if (!part || !exporter) return part ? jtk_last_error() : Jtk_ERROR;
  exporter->ref();
  if ((rc = exporter->setExportOption(JtkMONOLITHIC)) != Jtk_OK) return rc;
  if ((rc = exporter->setExportPath(dir.c_str())) != Jtk_OK) return rc;
  rc = exporter->exportJt(part);
  exporter->unref();
  return rc;
}

namespace {

// A curve or surface of the factory with its knots and control points, or
// null.
JtkXYZCurve* xyz_curve(int degree, const std::vector<double>& knots, const std::vector<double>& points, int dimension,
                       int type) {
  const int count = static_cast<int>(points.size()) / dimension;
  JtkXYZCurve* c = JtkEntityFactory::createXYZCurve(degree, count);
  const bool ok = c && c->setKnots(knots.data(), static_cast<int>(knots.size())) == Jtk_OK &&
                  c->setControlPoints(points.data(), dimension) == Jtk_OK && c->setType(type) == Jtk_OK;
  return ok ? c : nullptr;
}

JtkUVCurve* uv_curve(int degree, const std::vector<double>& knots, const std::vector<double>& points) {
  JtkUVCurve* c = JtkEntityFactory::createUVCurve(degree, static_cast<int>(points.size()) / 3);
  const bool ok = c && c->setKnots(knots.data(), static_cast<int>(knots.size())) == Jtk_OK &&
                  c->setControlPoints(points.data(), 3) == Jtk_OK;
  return ok ? c : nullptr;
}

const std::vector<double> circle_knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
const std::vector<double> line_knots = {0, 0, 1, 1};

// The nine poles of the unit circle as a rational quadratic: x y weight.
std::vector<double> circle_poles() {
  const double s = std::sqrt(0.5);
  const double xy[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  std::vector<double> p;
  for (int i = 0; i < 9; ++i) p.insert(p.end(), {xy[i][0], xy[i][1], i % 2 ? s : 1.0});
  return p;
}

// The circle of radius 1 at height z, homogeneous.
JtkXYZCurve* circle_at(double z) {
  std::vector<double> p;
  const std::vector<double> c = circle_poles();
  for (int i = 0; i < 9; ++i) {
    const double w = c[3 * i + 2];
    p.insert(p.end(), {c[3 * i] * w, c[3 * i + 1] * w, z * w, w});
  }
  return xyz_curve(2, circle_knots, p, 4, JtkCurve::CIRCULAR_ARC);
}

JtkCoedge* coedge_on(JtkEdge* edge, int sense, JtkUVCurve* uv) {
  JtkCoedge* c = JtkEntityFactory::createCoedge(-1);
  const bool ok = c && edge && uv && c->setEdge(edge) == Jtk_OK && c->setEdgeDirection(sense) == Jtk_OK &&
                  c->setCurve(uv) == Jtk_OK;
  return ok ? c : nullptr;
}

JtkFace* face_of(int id, JtkNURBSSurface* surface, const std::vector<JtkCoedge*>& coedges, bool reversed) {
  JtkFace* f = JtkEntityFactory::createFace(id);
  JtkLoop* loop = JtkEntityFactory::createLoop(-1);
  bool ok = f && loop && surface && f->setSurface(surface) == Jtk_OK && loop->setHoleType(JtkLoop::Jtk_ANTIHOLE) == Jtk_OK;
  for (JtkCoedge* c : coedges) ok = ok && c && loop->addChild(c) == Jtk_OK;
  ok = ok && f->addChild(loop) == Jtk_OK && (!reversed || f->reverseNormals() == Jtk_OK);
  return ok ? f : nullptr;
}

// A cylinder of radius 1 from z 0 to 2: its side on a rational surface of
// degrees 2 by 1, its ends on bilinear planes trimmed by the circles.
JtkBrep* cylinder_brep() {
  JtkEdge* bottom = JtkEntityFactory::createEdge(71);
  JtkEdge* top = JtkEntityFactory::createEdge(72);
  JtkEdge* seam = JtkEntityFactory::createEdge(73);
  if (!bottom || !top || !seam) return nullptr;
  JtkXYZCurve* seam_line = xyz_curve(1, line_knots, {1, 0, 0, 1, 0, 2}, 3, JtkCurve::STRAIGHT);
  if (!seam_line || bottom->setCurve(circle_at(0)) != Jtk_OK || top->setCurve(circle_at(2)) != Jtk_OK ||
      seam->setCurve(seam_line) != Jtk_OK)
    return nullptr;

  std::vector<double> side_points;
  const std::vector<double> c = circle_poles();
  for (double z : {0.0, 2.0})
    for (int i = 0; i < 9; ++i) {
      const double w = c[3 * i + 2];
      side_points.insert(side_points.end(), {c[3 * i] * w, c[3 * i + 1] * w, z * w, w});
    }
  JtkNURBSSurface* side = JtkEntityFactory::createNURBSSurface(2, 1, 9, 2);
  if (!side || side->setKnots(circle_knots.data(), 12, line_knots.data(), 4) != Jtk_OK ||
      side->setControlPoints(side_points.data(), 4) != Jtk_OK)
    return nullptr;
  auto uv_line = [](double u0, double v0, double u1, double v1) { return uv_curve(1, line_knots, {u0, v0, 1, u1, v1, 1}); };
  JtkFace* side_face = face_of(61, side,
                               {coedge_on(bottom, 1, uv_line(0, 0, 1, 0)), coedge_on(seam, 1, uv_line(1, 0, 1, 1)),
                                coedge_on(top, -1, uv_line(1, 1, 0, 1)), coedge_on(seam, -1, uv_line(0, 1, 0, 0))},
                               false);

  // The ends: planes over [-1, 1]^2, the circle within their [0, 1]^2.
  std::vector<double> disc_circle;
  for (int i = 0; i < 9; ++i) disc_circle.insert(disc_circle.end(), {0.5 + 0.5 * c[3 * i], 0.5 + 0.5 * c[3 * i + 1], c[3 * i + 2]});
  auto plane_at = [](double z) {
    JtkNURBSSurface* s = JtkEntityFactory::createNURBSSurface(1, 1, 2, 2);
    const double p[12] = {-1, -1, z, 1, -1, z, -1, 1, z, 1, 1, z};
    const bool ok = s && s->setKnots(line_knots.data(), 4, line_knots.data(), 4) == Jtk_OK &&
                    s->setControlPoints(p, 3) == Jtk_OK;
    return ok ? s : nullptr;
  };
  // The bottom's loop runs against its circle: its UV curve the circle reversed.
  std::vector<double> reversed_circle;
  for (int i = 8; i >= 0; --i) reversed_circle.insert(reversed_circle.end(), disc_circle.begin() + 3 * i, disc_circle.begin() + 3 * i + 3);
  JtkFace* bottom_face = face_of(62, plane_at(0), {coedge_on(bottom, -1, uv_curve(2, circle_knots, reversed_circle))}, true);
  JtkFace* top_face = face_of(63, plane_at(2), {coedge_on(top, 1, uv_curve(2, circle_knots, disc_circle))}, false);

  JtkBrep* brep = JtkEntityFactory::createBrep(-1);
  JtkRegion* region = JtkEntityFactory::createRegion(-1);
  JtkShell* shell = JtkEntityFactory::createShell(-1);
  bool ok = brep && region && shell && brep->addChild(region) == Jtk_OK && region->addChild(shell) == Jtk_OK;
  for (JtkFace* f : {side_face, bottom_face, top_face}) ok = ok && f && shell->addChild(f) == Jtk_OK;
  return ok ? brep : nullptr;
}

}  // namespace

JtkAssembly* jt_brep_tree() {
  kernel_session_start(KERNEL_STANDALONE);
  if (JtkXTEntityFactory::setUnits(5) != Jtk_OK) return nullptr;
  JtkAssembly* root = JtkEntityFactory::createAssembly("brep", 0, 50);
  JtkPart* cube_part = JtkEntityFactory::createPart("xt_cube", 0, 51);
  const kernel_bodies::Made cube = kernel_bodies::cube(2);
  const bool ok = root && cube_part && root->setUnits(5) == Jtk_OK && cube_part->setUnits(5) == Jtk_OK && cube.ok() &&
                  cube_part->setBrep(cube.body) == Jtk_OK && root->addChild(cube_part) == Jtk_OK;
  JtkPart* cylinder_part = JtkEntityFactory::createPart("jt_cylinder", 0, 60);
  JtkBrep* cylinder = cylinder_brep();
  const bool made = ok && cylinder_part && cylinder && cylinder_part->setUnits(5) == Jtk_OK &&
                    cylinder_part->setBrep(cylinder) == Jtk_OK && root->addChild(cylinder_part) == Jtk_OK;
  return made ? root : nullptr;
}

int jt_write_brep(const std::string& dir) {
  int rc = JtkEntityFactory::init(1, 0, nullptr);
  if (rc != Jtk_OK) return rc;
  JtkAssembly* root = jt_brep_tree();
  JtkCADExporter* exporter = JtkEntityFactory::createCADExporter();
  if (!root || !exporter) return root ? jtk_last_error() : Jtk_ERROR;
  exporter->ref();
  if ((rc = exporter->setExportOption(JtkMONOLITHIC)) != Jtk_OK) return rc;
  if ((rc = exporter->setExportPath(dir.c_str())) != Jtk_OK) return rc;
  rc = exporter->exportJt(root);
  exporter->unref();
  return rc;
}

PMIAttrGeneric jt_sample_dimension_record() {
  PMIAttrGeneric r;
  r.name = "Dim_1";
  r.textHeight = 3.5f;
  r.polylineVertices = {0, 0, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0.5f, 1, 0};
  r.polylineStarts = {0, 3, 5};
  r.groups = {2, 0};
  r.polygonVertices = {0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0};
  r.triangleIndices = {0, 1, 2};
  r.triangleStarts = {0, 3};
  r.properties = {{"PMITextForegroundColor", "0x00FF0000", 0}, {"PMIGeometryColor", "0x00FF0000", 0}};
  r.typeName = "Generic Dim";
  r.typeCode = 130;
  return r;
}

namespace {

bool sample_pmi(JtkAssembly* root, JtkPart* part) {
  bool ok = part->AddPMIDataGeneric(jt_sample_dimension_record(), 1) == Jtk_OK;
  // Ten setters decorate the dimension.
  JtkPMIEntity* made = nullptr;
  ok = ok && part->getPMI(0, made, JtkPMI_DIMENSION) == Jtk_OK;
  auto* dim = static_cast<JtkPMIDimension*>(made);
  ok = ok && dim->setBlanked(0) == Jtk_OK && dim->setBold(0) == Jtk_OK && dim->setItalic(0) == Jtk_OK &&
       dim->setAccountabilityId(10) == Jtk_OK && dim->setFont("blockfont") == Jtk_OK && dim->setBasic(0) == Jtk_OK &&
       dim->setValue(25.4f) == Jtk_OK && dim->setLowerDelta(-0.1f) == Jtk_OK && dim->setUpperDelta(0.1f) == Jtk_OK &&
       dim->setType(1) == Jtk_OK;
  PMIAttrGeneric note;
  note.name = "Note_2";
  note.polylineVertices = {0, 2, 0, 1, 2, 0};
  note.polylineStarts = {0, 2};
  note.typeName = "Generic Note";
  note.typeCode = 256;
  ok = ok && part->AddPMIDataGeneric(note, 2) == Jtk_OK;
  auto* cs = static_cast<JtkPMICoordinateSystem*>(JtkEntityFactory::createPMI(JtkPMI_COORDINATE_SYSTEM, part));
  const float origin[3] = {0, 0, 1}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  ok = ok && cs && cs->setId(3) == Jtk_OK && cs->setName("Axis_3") == Jtk_OK &&
       cs->setCoordinateFrame(origin, x, y) == Jtk_OK;
  auto* set = static_cast<JtkPMIViewSet*>(JtkEntityFactory::createPMI(JtkPMI_VIEW_SET, part));
  ok = ok && set && set->setName("SavedViews") == Jtk_OK;
  PMIAttrModelView camera;
  const float eye[3] = {0, -10, 1}, direction[4] = {0, 1, 0, 0};
  std::copy(eye, eye + 3, camera.eyePos);
  std::copy(direction, direction + 4, camera.eyeDir);
  camera.targetPt[2] = 1;
  camera.viewAngle = 0.5f;
  camera.viewportDiameter = 4;
  camera.viewId = 5;
  camera.viewName = "Front";
  ok = ok && part->AddPMIModelView(camera, 5) == Jtk_OK && set->addModelView(5, JtkPMI_ALL, -1) == Jtk_OK;
  auto* section = static_cast<JtkPMISection*>(JtkEntityFactory::createPMI(JtkPMI_SECTION, part));
  const float at[3] = {0, 0, 1}, normal[3] = {0, 0, 1};
  ok = ok && section && section->setId(6) == Jtk_OK && section->setName("Front-Section") == Jtk_OK &&
       section->setPosition(at) == Jtk_OK && section->setNormal(normal) == Jtk_OK;
  JtkPMIEntity* view = nullptr;
  ok = ok && part->getPMI(0, view, JtkPMI_MODEL_VIEW) == Jtk_OK;
  auto* front = static_cast<JtkPMIModelView*>(view);
  ok = ok && front->addMember(6, JtkPMI_SECTION, "", 10) == Jtk_OK && front->addMember(1, JtkPMI_DIMENSION, "", 10) == Jtk_OK;
  JtkPMIEntity* group = nullptr;
  ok = ok && part->AddPMIDesignGroup(PMIAttrDesignGroup{{1, 1}, "Front"}, 7) == Jtk_OK &&
       part->getPMI(0, group, JtkPMI_DESIGN_GROUP) == Jtk_OK;
  auto* g = static_cast<JtkPMIDesignGroup*>(group);
  ok = ok && g->addEntity(61, JtkPMI_GEOM_FACE, "", 14) == Jtk_OK && g->addEntity(62, JtkPMI_GEOM_FACE, "", 14) == Jtk_OK;
  ok = ok && part->AddPMIAssociation(PMIAttrAssociation{91, 99, 1, 10, 91, 49, 61}) == Jtk_OK &&
       part->AddPMIAssociation(PMIAttrAssociation{91, 31, 7, 10, 91, 98, 5}) == Jtk_OK;
  // Two layers, a filter of the root, mass values.
  JtkLayerManager* layers = JtkEntityFactory::getLayerManager();
  JtkLayer* l10 = layers ? layers->createLayer(10) : nullptr;
  JtkLayer* l11 = layers ? layers->createLayer(11) : nullptr;
  JtkLayerFilter* filter = layers ? layers->createLayerFilter("bracket", root) : nullptr;
  ok = ok && l10 && l11 && filter && l10->add(part) == Jtk_OK && l11->add(root) == Jtk_OK && filter->add(l10) == Jtk_OK &&
       filter->add(l11) == Jtk_OK && filter->setDefault(1) == Jtk_OK;
  ok = ok && part->AddPMITextData("MATERIAL_NOTE", "steel") == Jtk_OK;
  ok = ok && part->setVolume(6.2831855f) == Jtk_OK && part->setMassUnits(4) == Jtk_OK && part->setMass(49.3f) == Jtk_OK;
  return ok;
}

}  // namespace

JtkAssembly* jt_pmi_tree() {
  kernel_session_start(KERNEL_STANDALONE);
  if (JtkXTEntityFactory::setUnits(5) != Jtk_OK) return nullptr;
  JtkAssembly* root = JtkEntityFactory::createAssembly("pmi", 0, 90);
  JtkPart* part = JtkEntityFactory::createPart("bracket", 0, 91);
  JtkBrep* brep = cylinder_brep();
  const bool ok = root && part && brep && root->setUnits(5) == Jtk_OK && part->setUnits(5) == Jtk_OK &&
                  part->setBrep(brep) == Jtk_OK && root->addChild(part) == Jtk_OK;
  return ok && sample_pmi(root, part) ? root : nullptr;
}

int jt_write_pmi(const std::string& dir) {
  int rc = JtkEntityFactory::init(1, 0, nullptr);
  if (rc != Jtk_OK) return rc;
  JtkAssembly* root = jt_pmi_tree();
  JtkCADExporter* exporter = JtkEntityFactory::createCADExporter();
  JtkMotionExporter* motion = JtkEntityFactory::createMotionExporter();
  if (!root || !exporter || !motion) return root ? jtk_last_error() : Jtk_ERROR;
  exporter->ref();
  if ((rc = exporter->setExportOption(JtkMONOLITHIC)) != Jtk_OK) return rc;
  if ((rc = exporter->setExportPath(dir.c_str())) != Jtk_OK) return rc;
  rc = exporter->exportJt(root);
  exporter->unref();
  if (rc != Jtk_OK) return rc;
  // The part turns about z in three frames.
  JtkHierarchy* part = nullptr;
  root->child(0, part);
  std::vector<JtkTransform*> frames;
  for (int f = 0; f < 3; ++f) {
    const float a = 0.25f * static_cast<float>(f);
    const float c = std::cos(a), s = std::sin(a);
    const float m[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0.5f * static_cast<float>(f), 1};
    frames.push_back(JtkEntityFactory::createTransform(m));
  }
  motion->ref();
  if ((rc = motion->setCurrentAssembly(root)) != Jtk_OK || (rc = motion->setExportPath(dir.c_str())) != Jtk_OK ||
      (rc = motion->initAnimation("open")) != Jtk_OK || (rc = motion->resetMotionList(part)) != Jtk_OK ||
      (rc = motion->addFrames(part, frames.data(), 3)) != Jtk_OK)
    return rc;
  rc = motion->exportMotion(0, "");
  motion->unref();
  return rc;
}
