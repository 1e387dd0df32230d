// Materials of JT nodes from the GCO appearance attributes, and the
// overriding materials of instances.
#include "jt/translate/jt_materials.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "jt/config/gco_config_options.h"
#include "jt/structure/gumid_material_map.h"
#include "jt/translate/jt_tree.h"
#include "model_repair/colour_systems.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

struct Colour {
  bool set = false;
  float rgba[4] = {0, 0, 0, 1};
};

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

Colour packed(HEntity_definition* slots, int id, int kind, double alpha) {
  Colour c;
  int first = 0, value = 0;
  if (get_colour_attribute_kind(slots, id, first, value, kind) != 0) return c;
  int rgb[3];
  split_rgb(value, rgb);
  c.set = true;
  for (int k = 0; k < 3; ++k) c.rgba[k] = static_cast<float>((rgb[k] & 255) / 255.0);
  c.rgba[3] = clamp01(alpha);
  return c;
}

double real_or(HEntity_definition* slots, int id, int code, double otherwise) {
  double v = 0;
  return get_material_real_attribute(slots, id, v, code) == 0 ? v : otherwise;
}

const char* node_name(JtkHierarchy* node, std::string& keep, const char* not_utf8) {
  const JtkString name = node ? node->name() : JtkString();
  if (!name.isUTF8Encoded()) log_info(own_text, not_utf8);
  keep = name.str();
  return keep.c_str();
}

int packed_colour(const float rgba[4]) {
  return (static_cast<int>(rgba[0] * 255) * 256 + static_cast<int>(rgba[1] * 255)) * 256 +
         static_cast<int>(rgba[2] * 255);
}

}  // namespace

int get_colour_attribute_kind(HEntity_definition* slots, int id, int& first, int& second, int kind) {
  if (id < 0 || !slots[id].attributes) return -1;
  const int code = kind >= 1 && kind <= 4 ? 99991000 + kind : 1002;
  const ATTRIBUTE_ITEM* item = first_attribute_item(slots, id, code, 'i');
  if (!item || item->nvalues < 2) return -1;
  first = item->values[0].i;
  second = item->values[1].i;
  return 0;
}

int get_material_real_attribute(HEntity_definition* slots, int id, double& value, int code) {
  if (id < 0 || !slots[id].attributes) return -1;
  const ATTRIBUTE_ITEM* item = first_attribute_item(slots, id, code, 'd');
  if (!item || item->nvalues < 2) return -1;
  value = item->values[1].d;
  if (code == ATTR_SHININESS) value = value / 100.0 * 128.0;
  return 0;
}

int create_jt_material(HEntity_definition* slots, int id, JtkMaterial*& material, int default_system,
                       int default_value, const FACE* face) {
  material = nullptr;
  if (!slots || id < 0) return 0;
  const Jt_writer_settings& J = run_settings.jt;
  // 1: the GUMID of the material name.
  std::string gumid;
  bool has_gumid = false;
  if (GumidMaterialMap* map = run_gumid_map(); map && slots[id].he_id > 0) {
    const ATTRIBUTE_ITEM* name = first_attribute_item(slots, id, ATTR_MATERIAL_NAME, 't');
    if (name && name->nvalues == 1 && name->values[0].t) {
      gumid = find_material_gumid(*map, name->values[0].t, has_gumid);
      if (has_gumid) log_debug("Found GUMID %s\n", gumid.c_str());
    }
  }
  const bool enhanced_face = face && J.enhance_colour;
  // 2: shininess.
  double shininess = enhanced_face ? (J.shine_setting >= 1 && J.shine_setting <= 128 ? J.shine_setting : 30) : 1;
  shininess = real_or(slots, id, ATTR_SHININESS, shininess);
  // 3: opacities.
  double opacity = real_or(slots, id, ATTR_OPACITY, 1.0);
  if (opacity < 0.05) {
    opacity = 0.05;
    log_info("Some data is transparent - adjusted to aid viewing !\n");
  }
  const double a1 = real_or(slots, id, ATTR_AMBIENT_OPACITY, opacity);
  const double a2 = real_or(slots, id, ATTR_DIFFUSE_OPACITY, opacity);
  const double a3 = real_or(slots, id, ATTR_SPECULAR_OPACITY, opacity);
  // 4: the base colour: the entity's, its surface's, the default.
  int system = 0, value = 0;
  bool coloured = get_colour_attribute(slots, id, &system, &value) == 0;
  if (!coloured && face) coloured = get_colour_attribute(slots, face->surfid, &system, &value) == 0;
  if (!coloured && default_value >= 1) {
    system = default_system;
    value = default_value;
    coloured = true;
  }
  Colour base;
  if (coloured) {
    double rgb[3] = {0, 0, 0};
    if (convert_colour_system(system, value, rgb) >= 0) {
      base.set = true;
      for (int k = 0; k < 3; ++k) base.rgba[k] = clamp01(rgb[k]);
      base.rgba[3] = clamp01(a2);
    }
  }
  // 5 to 8.
  const Colour ambient = packed(slots, id, 1, a1);
  const Colour diffuse = packed(slots, id, 2, a2);
  Colour specular;
  const int* s = jt_config.specular;
  if (s[0] >= 1 && s[1] >= 1 && s[2] >= 1) {
    specular.set = true;
    for (int k = 0; k < 3; ++k) specular.rgba[k] = clamp01(s[k] / 255.0);
    specular.rgba[3] = 1;
    shininess = 22.118;
  } else {
    specular = packed(slots, id, 3, a3);
  }
  const Colour emission = packed(slots, id, 4, opacity);
  // 9.
  if (!base.set && !ambient.set && !diffuse.set && !specular.set && !emission.set && !has_gumid) return 0;
  // 10.
  material = JtkEntityFactory::createMaterial();
  if (!material) {
    log_error("Error - the material of gco id %d could not be made (JT layer code %d)\n", id, jtk_last_error());
    return 0;
  }
  if (base.set) material->setDiffuseColor(base.rgba);
  if (diffuse.set) material->setDiffuseColor(diffuse.rgba);
  if (ambient.set)
    material->setAmbientColor(ambient.rgba);
  else if (enhanced_face && base.set)
    material->setAmbientColor(base.rgba);
  if (specular.set)
    material->setSpecularColor(specular.rgba);
  else if (enhanced_face && base.set)
    material->setSpecularColor(base.rgba);
  if (emission.set) material->setEmissionColor(emission.rgba);
  material->setShininess(static_cast<float>(std::clamp(shininess, 0.0, 128.0)));
  // 11.
  if (has_gumid) {
    if (JtkProperty* p = JtkEntityFactory::createProperty("GUMID", JtkString(gumid), 1, 1)) {
      p->ref();
      material->addProp(p);
    }
  }
  return 0;
}

JtkMaterial* copy_jt_material(JtkMaterial* material) {
  if (!material) return nullptr;
  JtkMaterial* copy = JtkEntityFactory::createMaterial();
  if (!copy) return nullptr;
  float c[4];
  if (material->getAmbientColor(c) == Jtk_OK) copy->setAmbientColor(c);
  if (material->getEmissionColor(c) == Jtk_OK) copy->setEmissionColor(c);
  if (material->getSpecularColor(c) == Jtk_OK) copy->setSpecularColor(c);
  if (material->getDiffuseColor(c) == Jtk_OK) copy->setDiffuseColor(c);
  const float shininess = material->getShininess();
  if (shininess >= 0) copy->setShininess(shininess);
  const int n = material->numProps();
  for (int i = 0; i < n; ++i) {
    JtkProperty* p = nullptr;
    if (material->getProp(i, p) != Jtk_OK || !p) continue;
    const JtkString key = p->key();
    if (!key.isUTF8Encoded()) log_info("Material Property Key is NOT UTF8 encoded \n");
    log_info("  Key: %s\n", key.getString());
    switch (p->getVisibility()) {
      case JtkPUBLIC_SHARED: log_info("    Visibility: JtkPUBLIC_SHARED\n"); break;
      case JtkPUBLIC_INSTANCE: log_info("    Visibility: JtkPUBLIC_INSTANCE\n"); break;
      case JtkHIDDEN_SHARED: log_info("    Visibility: JtkHIDDEN_SHARED\n"); break;
      case JtkHIDDEN_INSTANCE: log_info("    Visibility: JtkHIDDEN_INSTANCE\n"); break;
      default: log_info("    Visibility: UNKNOWN\n"); break;
    }
    if (p->valueType() != JtkSTRING_PROPERTY) continue;
    JtkString value;
    p->getValue(value);
    if (!value.isUTF8Encoded()) log_info("Property char value is NOT UTF8 encoded \n");
    if (key.str() != "GUMID") continue;
    log_info("    String Value: %s\n", value.getString());
    if (JtkProperty* q = JtkEntityFactory::createProperty(key, value, 1, 1)) {
      q->ref();
      copy->addProp(q);
    }
  }
  return copy;
}

void find_overriding_material(JtkHierarchy* instance_node, JtkEntityList* path) {
  JtkInstance* instance = dynamic_cast<JtkInstance*>(instance_node);
  JtkAssembly* root = jt_translation().root;
  if (!instance || !path || !root) return;
  JtkUnitHierarchy* original = nullptr;
  instance->original(original);
  std::string iname, oname, keep;
  node_name(instance, iname, "Name of current node is NOT UTF8 encoded \n");
  node_name(original, oname, "Name of original node is NOT UTF8 encoded \n");
  const int count = root->numAttribs(JtkMATERIAL);
  log_debug("Searching for Overriding material for Instance Node %p - %s (original %p - %s)\n",
            static_cast<void*>(instance), iname.c_str(), static_cast<void*>(original), oname.c_str());
  log_debug("Root Node %p Number of Materials %d \n", static_cast<void*>(root), count);
  for (int m = 0; m < count; ++m) {
    JtkAttrib* attribute = nullptr;
    if (root->getAttrib(m, attribute, JtkMATERIAL) != Jtk_OK) continue;
    JtkMaterial* material = dynamic_cast<JtkMaterial*>(attribute);
    if (!material) continue;
    float d[4] = {0, 0, 0, 0};
    material->getDiffuseColor(d);
    log_debug("Diffuse Colour For Material %p is %d\n", static_cast<void*>(material), packed_colour(d));
    JtkEntityList* over = nullptr;
    material->getOverride(over);
    log_debug("Overriding material Path pointer %p\n", static_cast<void*>(over));
    const int length = over ? over->length() : 0;
    for (int e = 0; e < length; ++e) {
      JtkEntity* element = nullptr;
      over->get(e, element);
      JtkHierarchy* h = dynamic_cast<JtkHierarchy*>(element);
      if (!h) continue;
      const char* name = node_name(h, keep, "Name of node is NOT UTF8 encoded \n");
      if (h->typeID() == JtkPART) {
        log_debug("Overriding material Path element %d Part %p - %s\n", e, static_cast<void*>(h), name);
      } else if (h->typeID() == JtkASSEMBLY) {
        log_debug("Overriding material Path element %d Assembly %p - %s\n", e, static_cast<void*>(h), name);
      } else if (h->typeID() == JtkINSTANCE) {
        JtkUnitHierarchy* o = nullptr;
        static_cast<JtkInstance*>(h)->original(o);
        std::string on;
        log_debug("Overriding material Path element %d Instance %p - %s (original %p : %s)\n", e,
                  static_cast<void*>(h), name, static_cast<void*>(o),
                  node_name(o, on, "Name of original node is NOT UTF8 encoded \n"));
      }
      if (h != original) continue;
      if (e == length - 1) {
        log_debug("End of path match found for Instance Node %p (original %p) - %s\n", static_cast<void*>(instance),
                  static_cast<void*>(original), iname.c_str());
        break;
      }
      JtkEntityList* list = JtkEntityFactory::createEntityList(path->length() + length - e - 1);
      if (!list) break;
      for (int k = 0; k < path->length(); ++k) {
        JtkEntity* p = nullptr;
        path->get(k, p);
        list->append(p);
      }
      for (int k = e + 1; k < length; ++k) {
        JtkEntity* p = nullptr;
        over->get(k, p);
        list->append(p);
      }
      log_debug("Creating new overriding material for Instance Node %p (original %p) - %s\n",
                static_cast<void*>(instance), static_cast<void*>(original), iname.c_str());
      JtkMaterial* copy = copy_jt_material(material);
      if (copy) {
        if (copy->setOverride(list) != Jtk_OK)
          log_debug("ERROR setting override for Instance Node %p (original %p) - %s\n", static_cast<void*>(instance),
                    static_cast<void*>(original), iname.c_str());
        root->addAttrib(copy);
      }
      break;
    }
  }
}
