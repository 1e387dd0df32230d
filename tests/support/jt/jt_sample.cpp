#include "tests/support/jt/jt_sample.h"

#include "platform/jt/jtk_entities.h"
#include "platform/jt/jtk_export.h"
#include "platform/jt/jtk_shapes.h"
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

JtkAssembly* jt_brep_tree() {
  kernel_session_start(KERNEL_STANDALONE);
  if (JtkXTEntityFactory::setUnits(5) != Jtk_OK) return nullptr;
  JtkAssembly* root = JtkEntityFactory::createAssembly("brep", 0, 50);
  JtkPart* cube_part = JtkEntityFactory::createPart("xt_cube", 0, 51);
  const kernel_bodies::Made cube = kernel_bodies::cube(2);
  const bool ok = root && cube_part && root->setUnits(5) == Jtk_OK && cube_part->setUnits(5) == Jtk_OK && cube.ok() &&
                  cube_part->setBrep(cube.body) == Jtk_OK && root->addChild(cube_part) == Jtk_OK;
  return ok ? root : nullptr;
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
