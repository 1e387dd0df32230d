// Entity colour, show state and material colours.
#include "catia5/helper_library/colours.h"

#include "gco/model/attributes.h"

namespace {

int packed(const CATVisPropertiesValues& values, bool& ok) {
  unsigned int red = 0, green = 0, blue = 0;
  ok = SUCCEEDED(values.GetColor(red, green, blue));
  return static_cast<int>((red << 16) + (green << 8) + blue);
}

// One search of the colour for a geometry kind: true when it ended with a
// colour (in `colour`); false when kind 5 gave white and kind 1 is to be
// asked.
bool colour_for_kind(CATIVisProperties* properties, CATVisGeomType kind, int& colour) {
  CATVisPropertiesValues values;
  const HRESULT first = properties->GetPropertiesAtt(values, CATVPColor, kind, 0, 0);
  bool ok = false;
  if (first == S_OK || first == CATVisInherited) {
    const int value = packed(values, ok);
    colour = ok ? value : VXC_DEFAULT_COLOUR;
    return true;
  }
  values.Reset();
  if (properties->GetStandardProperties(values, CATVPColor, kind) == CATVisInherited) {
    const int value = packed(values, ok);
    if (ok && kind == CATVPAsm && value == VXC_WHITE) return false;
    colour = ok ? value : VXC_DEFAULT_COLOUR;
    return true;
  }
  colour = VXC_DEFAULT_COLOUR;
  return true;
}

void colour_of(CATBaseUnknown* object, int& colour) {
  colour = VXC_DEFAULT_COLOUR;
  if (!object) return;
  void* out = nullptr;
  if (FAILED(object->QueryInterface(CATIVisProperties::interface_name(), &out)) || !out) return;
  auto* properties = static_cast<CATIVisProperties*>(out);
  if (colour_for_kind(properties, CATVPAsm, colour) == false) colour_for_kind(properties, CATVPMesh, colour);
  properties->Release();
}

int show_of(CATBaseUnknown* object) {
  if (!object) return 1;
  void* out = nullptr;
  if (FAILED(object->QueryInterface(CATIVisProperties::interface_name(), &out)) || !out) return 1;
  auto* properties = static_cast<CATIVisProperties*>(out);
  CATVisPropertiesValues values;
  int state = 1;
  const HRESULT rc = properties->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType, 0, 0);
  CATShowAttribut show = CATShowAttr;
  if ((rc == S_OK || rc == CATVisInherited) && SUCCEEDED(values.GetShowAttr(show)))
    state = show == CATNoShowAttr || show == CATNoShowCurrent ? 0 : 1;
  properties->Release();
  return state;
}

bool has_code(HEntity_definition* slots, int gco_id, int code) {
  const ATTRIBUTES* a = slots[gco_id].attributes;
  if (check_gco_pointer(GCO_ATTRIBUTES, &slots[gco_id].attributes) != 0) return false;
  for (int i = 0; i < a->count; ++i)
    if (a->items[i].code == code) return true;
  return false;
}

void merge(HEntity_definition* slots, int gco_id, ATTRIBUTES* record) {
  if (!record) return;
  const int mode = check_gco_pointer(GCO_ATTRIBUTES, &slots[gco_id].attributes) == 0 ? 'c' : '=';
  modify_attributes(&slots[gco_id].attributes, mode, &record);
  free_attributes(&record);
}

const char* material_name(int type) {
  switch (type) {
    case VXC_AMBIENT_COLOUR: return "AMBIENT_COLOUR";
    case VXC_DIFFUSE_COLOUR: return "DIFFUSE_COLOUR";
    case VXC_SPECULAR_COLOUR: return "SPECULAR_COLOUR";
    case VXC_EMISSIVE_COLOUR: return "EMISSIVE_COLOUR";
    case VXC_SHININESS: return "SHININESS";
    case VXC_OPACITY: return "OPACITY";
    case VXC_AMBIENT_COEFF: return "AMBIENT_COEFF";
    case VXC_DIFFUSE_COEFF: return "DIFFUSE_COEFF";
    case VXC_SPECULAR_COEFF: return "SPECULAR_COEFF";
    case VXC_TRANSPARENCY_COLOUR: return "TRANSPARENCY_COLOUR";
    default: return nullptr;
  }
}

void add_doubles(HEntity_definition* slots, int gco_id, int type, double first, double second) {
  merge(slots, gco_id, create_attributes(1900, 1, type, 'u', material_name(type), 'd', 2, first, second));
}

}  // namespace

void VXC_RD_entity_colour_CATIA5(std::FILE*, int, CATISpecObject*& object, int& colour) { colour_of(object, colour); }

void VXC_RD_entity_colour_CATIA5(std::FILE*, int, const CATISpecObject_var& object, int& colour) {
  colour_of(object.get(), colour);
}

int VXC_RD_entity_show_mode_CATIA5(CATISpecObject*& object) { return show_of(object); }

int VXC_RD_entity_show_mode_CATIA5(const CATISpecObject_var& object) {
  if (!object) return 1;
  const CATISpecObject_var spec{CATBaseUnknown_var(object.get())};  // asked for the spec object
  return show_of(spec.get());
}

int VXC_RD_entity_show_mode_check_parent_CATIA5(CATISpecObject*& object) {
  int state = show_of(object);
  if (state != 1 || !object) return state;
  CATISpecObject* father = object->GetFather();
  // Fathers are walked one at a time; each reference is given back.
  for (int guard = 0; father && guard < 100000; ++guard) {
    state = show_of(father);
    CATISpecObject* next = state == 1 ? father->GetFather() : nullptr;
    father->Release();
    father = next;
  }
  if (father) father->Release();
  return state;
}

int add_material_colours(HEntity_definition* slots, int gco_id, int given, unsigned int colour, int type,
                         double value) {
  if (!slots || gco_id < 0) return 0;
  if (has_code(slots, gco_id, type)) return -2;
  switch (type) {
    case VXC_AMBIENT_COLOUR:
    case VXC_DIFFUSE_COLOUR:
    case VXC_SPECULAR_COLOUR:
    case VXC_EMISSIVE_COLOUR:
    case VXC_TRANSPARENCY_COLOUR:
      merge(slots, gco_id,
            create_attributes(1900, 1, type, 'u', material_name(type), 'i', 2, given, static_cast<int>(colour)));
      return 0;
    case VXC_SHININESS:
    case VXC_AMBIENT_COEFF:
    case VXC_DIFFUSE_COEFF:
    case VXC_SPECULAR_COEFF:
      add_doubles(slots, gco_id, type, given, static_cast<double>(colour));
      return 0;
    case VXC_OPACITY: {
      const double q = colour / 255.0;
      double opacity = value > q ? value : q;
      if (opacity > 1.0) opacity = 1.0;
      add_doubles(slots, gco_id, type, given, opacity);
      return 0;
    }
    default:
      return 0;
  }
}

int add_material_colours(HEntity_definition* slots, int gco_id, int given, double value, int type, double) {
  if (!slots || gco_id < 0) return 0;
  if (type < VXC_SHININESS || type > VXC_SPECULAR_COEFF) return 0;
  if (has_code(slots, gco_id, type)) return -2;
  add_doubles(slots, gco_id, type, given, value);
  return 0;
}

int get_material_colours(HEntity_definition* slots, int gco_id, int type, int& first, int& second) {
  if (!slots || gco_id < 0 || check_gco_pointer(GCO_ATTRIBUTES, &slots[gco_id].attributes) != 0) return 0;
  const ATTRIBUTES* a = slots[gco_id].attributes;
  for (int i = 0; i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    if (item.code != type || item.nvalues != 2) continue;
    if (item.value_type == 'i') {
      first = item.values[0].i, second = item.values[1].i;
    } else if (item.value_type == 'd') {
      first = static_cast<int>(item.values[0].d), second = static_cast<int>(item.values[1].d);
    } else {
      continue;
    }
    return 1;
  }
  return 0;
}
