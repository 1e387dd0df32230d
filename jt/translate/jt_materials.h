#pragma once
// Materials of JT nodes, parts and faces from the GCO appearance
// attributes (COLOUR, the four packed material colours, shininess,
// opacities and the material name looked up for a GUMID), and the
// overriding materials of the root kept valid under instances.

#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "platform/jt/jtk_export.h"

// Codes of the appearance attributes.
enum {
  ATTR_AMBIENT = 99991001,
  ATTR_DIFFUSE = 99991002,
  ATTR_SPECULAR = 99991003,
  ATTR_EMISSION = 99991004,
  ATTR_SHININESS = 99991005,
  ATTR_OPACITY = 99991006,
  ATTR_AMBIENT_OPACITY = 99991007,
  ATTR_DIFFUSE_OPACITY = 99991008,
  ATTR_SPECULAR_OPACITY = 99991009,
  ATTR_MATERIAL_NAME = 60000,
};

// The two ints of the 'i' attribute 99991000 + kind (kind 1 to 4; any
// other kind: COLOUR, 1002): 0, or -1 when the entity has none.
int get_colour_attribute_kind(HEntity_definition* slots, int id, int& first, int& second, int kind);
// The second value of the 'd' attribute of the code (shininess in percent
// turned into 0..128): 0, or -1 when the entity has none.
int get_material_real_attribute(HEntity_definition* slots, int id, double& value, int code);
// A new material with the colours, shininess and GUMID properties of the
// material (null for null).
JtkMaterial* copy_jt_material(JtkMaterial* material);
