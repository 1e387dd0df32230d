// The display attributes of CATIA V5 objects for the read leg.
#include "catia5/read/visualisation/vis_properties.h"

#include <cstdlib>

#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_boolean.h"
#include "platform/caa/features/caa_brep_visu.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "runtime/core/progress.h"

namespace {

bool verbose(int debug) { return (debug & CATIA5_VIS_VERBOSE) != 0; }

// A property query that gave a value: the object's own or an inherited one.
bool answered(HRESULT rc) { return rc == S_OK || rc == CATVisInherited; }

unsigned int pack(unsigned int red, unsigned int green, unsigned int blue) { return red * 65536 + green * 256 + blue; }

// The log line of a colour of a kind, or null for a kind without one.
const char* colour_line(CATVisGeomType geometry) {
  switch (geometry) {
    case CATVPMesh: return "Info: MESH  RGB %u %u %u %d\n";
    case CATVPEdge: return "Info: EDGE  RGB %u %u %u %d\n";
    case CATVPLine: return "Info: LINE  RGB %u %u %u %d\n";
    case CATVPPoint: return "Info: POINT RGB %u %u %u %d\n";
    case CATVPAsm: return "Info: ASM   RGB %u %u %u %d\n";
    default: return nullptr;
  }
}

// A colour line, its format one of the fixed ones above.
void log_colour(const char* line, unsigned int red, unsigned int green, unsigned int blue) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  log_info(line, red, green, blue, static_cast<int>(pack(red, green, blue)));
#pragma GCC diagnostic pop
}

int read_show(int debug, CATIVisProperties* vis) {
  CATVisPropertiesValues values;
  CATShowAttribut attribute = CATShowAttr;
  if (!answered(vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType)) || FAILED(values.GetShowAttr(attribute)))
    return 1;
  if (verbose(debug)) {
    switch (attribute) {
      case CATShowAttr: log_info("Info: In show state\n"); break;
      case CATNoShowAttr: log_info("Info: In noshow state \n"); break;
      case CATShowCurrent: log_info("Info: Always shown \n"); break;
      case CATNoShowCurrent: log_info("Info: Invisible \n"); break;
    }
  }
  return map_show_attribute_CATIA5(attribute);
}

unsigned int read_layer(CATIVisProperties* vis) {
  CATVisPropertiesValues values;
  unsigned int layer = 0;
  if (!answered(vis->GetPropertiesAtt(values, CATVPLayer, CATVPGlobalType)) || FAILED(values.GetLayer(layer))) return 0;
  return layer;
}

// The line style, width and symbol of the verbose listing.
void log_styles(CATIVisProperties* vis) {
  CATVisPropertiesValues values;
  unsigned int value = 0;
  if (answered(vis->GetPropertiesAtt(values, CATVPLineType, CATVPLine)) && SUCCEEDED(values.GetLineType(value)))
    log_info("Info: Line Style %d\n", static_cast<int>(value));
  if (answered(vis->GetPropertiesAtt(values, CATVPWidth, CATVPLine)) && SUCCEEDED(values.GetWidth(value)))
    log_info("Info: Line Width %d\n", static_cast<int>(value));
  if (answered(vis->GetPropertiesAtt(values, CATVPSymbol, CATVPPoint)) && SUCCEEDED(values.GetSymbolType(value)))
    log_info("Info: Symbol Type %d\n", static_cast<int>(value));
}

bool same_object(CATBaseUnknown* a, CATBaseUnknown* b) {
  if (!a || !b) return false;
  const Caa_ref& x = a->ref();
  const Caa_ref& y = b->ref();
  return x.kind == y.kind && x.session == y.session && x.document == y.document && x.tag == y.tag;
}

CATUnicodeString alias_of(CATBaseUnknown* object) {
  CATVar<CATIAlias> alias = CATVar<CATIAlias>(CATBaseUnknown_var(object));
  return alias ? alias->GetAlias() : CATUnicodeString();
}

CATUnicodeString super_type_of(CATBaseUnknown* object) {
  CATVar<CATISpecObject> spec = CATVar<CATISpecObject>(CATBaseUnknown_var(object));
  return spec ? spec->GetSuperType() : CATUnicodeString();
}

CATISpecObject_var father_of(CATBaseUnknown* object) {
  CATVar<CATISpecObject> spec = CATVar<CATISpecObject>(CATBaseUnknown_var(object));
  return spec ? CATISpecObject_var::adopt(spec->GetFather()) : CATISpecObject_var();
}

// The mesh colour of a node the navigation found (released here).
void colour_of_instance(std::FILE* progress, int debug, CATISpecObject* node, unsigned int& colour) {
  if (!node) return;
  CATISpecObject_var held = CATISpecObject_var::adopt(node);
  CATVar<CATIVisProperties> vis = CATVar<CATIVisProperties>(CATBaseUnknown_var(node));
  if (!vis) {
    log_error("Error: Failed to get object vis props\n");
    return;
  }
  int found = 0;
  rd_vis_colour_CATIA5(progress, debug, vis.get(), CATVPMesh, found, colour);
  log_info("Info: Instantiation for colour gave %d\n", static_cast<int>(colour));
}

// A body used up by a boolean shows the colour of its node in the
// boolean's navigation tree.
void aggregated_body_colour(std::FILE* progress, int debug, CATBaseUnknown* object, unsigned int& colour) {
  const CATUnicodeString body_super = super_type_of(object);
  if (body_super.utf8() != "GeometricalElement3D" || std::getenv("VX_AGRGATED_BODY_COLOUR")) return;
  CATISpecObject_var father = father_of(object);
  if (!father || father->GetSuperType().utf8() != "BooleanOperation") return;
  log_info("Info: Body agrevated by Boolean Operation try navigation to find try instantiation for colour\n");
  const CATUnicodeString father_alias = alias_of(father.get());
  const CATUnicodeString father_type = father->GetType();
  const CATUnicodeString father_display = father->GetDisplayName();
  CATVar<CATISpecObject> body = CATVar<CATISpecObject>(CATBaseUnknown_var(object));
  if (father_type.utf8() != "Remove") {
    // The layer's navigation lists the features themselves: the body is
    // its own reference object.
    CATUnicodeString alias = alias_of(object);
    if (alias.utf8().empty()) alias = body->GetDisplayName();
    colour_of_instance(progress, debug,
                       find_navigation_instance_CATIA5(alias, body->GetType(), body->GetDisplayName(), body_super,
                                                       object, father.get()),
                       colour);
    return;
  }
  CATISpecObject_var current = father;
  CATUnicodeString current_type = father_type;
  for (int guard = 0; current_type.utf8() == "Remove" && guard < 10000; ++guard) {
    CATVar<CATIPrtBooleanOperation> boolean = CATVar<CATIPrtBooleanOperation>(CATBaseUnknown_var(current.get()));
    if (!boolean) return;
    CATISpecObject* operand = nullptr;
    if (boolean->GetFirstOperand(operand) == S_OK && operand) {
      CATISpecObject_var held = CATISpecObject_var::adopt(operand);
      CATISpecObject_var next = CATISpecObject_var::adopt(operand->GetFather());
      if (!next) return;
      current = next;
      current_type = current->GetType();
    } else {
      current_type = CATUnicodeString("No FirstOperand");
    }
    colour_of_instance(
        progress, debug,
        find_navigation_instance_CATIA5(father_alias, current_type, father_display, body_super, nullptr, current.get()),
        colour);
  }
}

// Steps 3 to 7 of the object readers on the object whose properties count.
void read_object(std::FILE* progress, int debug, CATIVisProperties* vis, bool line_colour, int& show,
                 unsigned int& layer, unsigned int& colour, unsigned int& other_colour, unsigned int& opacity,
                 int assembly) {
  show = read_show(debug, vis);
  if (assembly) {
    int found = 0;
    rd_vis_colour_CATIA5(progress, debug, vis, CATVPAsm, found, colour);
  } else {
    int found = 0;
    rd_vis_colour_CATIA5(progress, debug, vis, CATVPMesh, found, colour);
    found = 0;
    unsigned int edge = other_colour;
    rd_vis_colour_CATIA5(progress, debug, vis, CATVPEdge, found, edge);
    if (line_colour) {
      found = 0;
      rd_vis_colour_CATIA5(progress, debug, vis, CATVPLine, found, other_colour);
    } else {
      other_colour = edge;
    }
  }
  layer = read_layer(vis);
  rd_vis_opacity_CATIA5(progress, debug, vis, opacity, assembly);
  if (verbose(debug)) log_styles(vis);
}

// The visibility of a shown object through its fathers.
void mechanical_show(CATBaseUnknown* object, int& show) {
  CATVar<CATIMechanicalVisu> visu = CATVar<CATIMechanicalVisu>(CATBaseUnknown_var(object));
  if (visu) show = visu->IsShown() == S_OK ? 1 : 0;
}

}  // namespace

int map_show_attribute_CATIA5(int show_attribute) {
  return show_attribute == CATNoShowAttr || show_attribute == CATNoShowCurrent ? 0 : 1;
}

int map_line_type_CATIA5(int line_type) {
  static const int fonts[] = {0, 1, 2, 6, 7, 3, 5, 4, 8};
  return line_type >= 1 && line_type <= 8 ? fonts[line_type] : line_type;
}

int map_symbol_type_CATIA5(int symbol_type, int& sub_type) {
  struct Symbol {
    int type, sub;
  };
  static const Symbol symbols[] = {{0, 0},  {2, 0},  {8, 0},  {4, 0},  {4, 6},   {4, 3},  {9, 3},
                                   {10, 0}, {3, 10}, {3, 0},  {11, 0}, {12, 0}, {4, 13}, {9, 13}};
  sub_type = 0;
  if (symbol_type < 0 || symbol_type >= static_cast<int>(sizeof symbols / sizeof symbols[0])) return -1;
  sub_type = symbols[symbol_type].sub;
  return symbols[symbol_type].type;
}

unsigned int rd_vis_standard_colour_CATIA5(std::FILE*, int debug, CATIVisProperties* vis, CATVisGeomType geometry,
                                           int& found) {
  CATVisPropertiesValues values;
  unsigned int red = 0, green = 0, blue = 0;
  if (vis && vis->GetStandardProperties(values, CATVPColor, geometry) == CATVisInherited &&
      SUCCEEDED(values.GetColor(red, green, blue))) {
    if (verbose(debug)) log_info("Info: Standard RGB %u %u %u %d\n", red, green, blue, static_cast<int>(pack(red, green, blue)));
    found = 1;
    return pack(red, green, blue);
  }
  found = 2;
  return CATIA5_VIS_DEFAULT_COLOUR;
}

void rd_vis_colour_CATIA5(std::FILE* progress, int debug, CATIVisProperties* vis, CATVisGeomType geometry, int& found,
                          unsigned int& colour) {
  if (found != 0) return;
  CATVisPropertiesValues values;
  unsigned int red = 0, green = 0, blue = 0;
  if (vis && answered(vis->GetPropertiesAtt(values, CATVPColor, geometry)) &&
      SUCCEEDED(values.GetColor(red, green, blue))) {
    colour = pack(red, green, blue);
    if (verbose(debug))
      if (const char* line = colour_line(geometry)) log_colour(line, red, green, blue);
    found = 1;
  } else {
    colour = rd_vis_standard_colour_CATIA5(progress, debug, vis, geometry, found);
  }
  if (geometry == CATVPAsm && found != 0 && colour == CATIA5_VIS_WHITE) found = 0;
}

void rd_vis_opacity_CATIA5(std::FILE*, int debug, CATIVisProperties* vis, unsigned int& opacity, int assembly) {
  if (!vis) return;
  CATVisPropertiesValues values;
  // The layer keeps no inheritance flag of its own: the value read counts.
  const HRESULT rc = vis->GetPropertiesAtt(values, CATVPOpacity, assembly ? CATVPAsm : CATVPMesh);
  unsigned int value = CATIA5_VIS_OPACITY_UNSET;
  if (answered(rc)) {
    values.GetOpacity(value);
    if (value != CATIA5_VIS_OPACITY_UNSET) {
      opacity = value;
      if (verbose(debug)) log_info("Info:  Opacity %u Inheritance %d\n", value, rc == CATVisInherited ? 1 : 0);
    }
    return;
  }
  values.Reset();
  if (vis->GetStandardProperties(values, CATVPOpacity, CATVPMesh) == CATVisInherited &&
      SUCCEEDED(values.GetOpacity(value))) {
    opacity = value;
    if (verbose(debug)) log_info("Info: Standard Opacity %u\n", value);
    return;
  }
  values.Reset();
  if (answered(vis->GetPropertiesAtt(values, CATVPOpacity, CATVPAsm)) && SUCCEEDED(values.GetOpacity(value)))
    opacity = value;
}

void rd_vis_view_colour_CATIA5(std::FILE*, int, CATBaseUnknown* view, unsigned int& colour) {
  CATVar<CATIVisProperties> vis = CATVar<CATIVisProperties>(CATBaseUnknown_var(view));
  if (!vis) {
    log_error("Error: Failed to get object vis props\n");
    return;
  }
  CATVisPropertiesValues values;
  unsigned int red = 0, green = 0, blue = 0;
  if (!answered(vis->GetPropertiesAtt(values, CATVPColor, CATVPGlobalType))) return;
  if (values.GetColor(red, green, blue) == E_FAIL) return;
  colour = pack(red, green, blue);
}

void rd_vis_properties_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object, int& show, unsigned int& layer,
                              unsigned int& colour, unsigned int& line_colour, unsigned int& opacity, int check,
                              int assembly) {
  show = 1;
  layer = 0;
  colour = CATIA5_VIS_DEFAULT_COLOUR;
  line_colour = CATIA5_VIS_DEFAULT_COLOUR;
  CATVar<CATIVisProperties> vis = CATVar<CATIVisProperties>(CATBaseUnknown_var(object));
  if (!vis) {
    log_error("Error: Failed to get object vis props\n");
    return;
  }
  read_object(progress, debug, vis.get(), true, show, layer, colour, line_colour, opacity, assembly);
  if (show == 1 && check) {
    aggregated_body_colour(progress, debug, object, colour);
    mechanical_show(object, show);
  }
}

void rd_entity_vis_attributes_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object, int parent, int& show,
                                     unsigned int& layer, unsigned int& colour, unsigned int& edge_colour,
                                     unsigned int& opacity, int check, int assembly) {
  show = 1;
  layer = 0;
  colour = CATIA5_VIS_DEFAULT_COLOUR;
  CATBaseUnknown* read = object;
  CATISpecObject_var father;
  if (parent) {
    CATVar<CATISpecObject> spec = CATVar<CATISpecObject>(CATBaseUnknown_var(object));
    father = father_of(object);
    if (spec && spec->GetType().utf8() == "Solid" && father && father->GetType().utf8() != "MechanicalTool")
      read = father.get();
  }
  CATVar<CATIVisProperties> vis = CATVar<CATIVisProperties>(CATBaseUnknown_var(read));
  if (!vis) {
    log_error("Error: Failed to get object vis props\n");
    return;
  }
  read_object(progress, debug, vis.get(), false, show, layer, colour, edge_colour, opacity, assembly);
  if (show == 1 && check) mechanical_show(object, show);
}

int rd_vis_colour_layer_show_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object, int& show,
                                    unsigned int& layer, unsigned int& colour) {
  colour = 0;
  CATVar<CATIVisProperties> vis = CATVar<CATIVisProperties>(CATBaseUnknown_var(object));
  if (!vis) {
    log_error("Error: Failed to get object vis props\n");
    return 0;
  }
  show = read_show(debug, vis.get());
  int found = 0;
  rd_vis_colour_CATIA5(progress, debug, vis.get(), CATVPAsm, found, colour);
  layer = read_layer(vis.get());
  return colour == CATIA5_VIS_WHITE ? 0 : found;
}

CATVar<CATIVisProperties> rd_vis_of_CATIA5(CATBaseUnknown* object) {
  return CATVar<CATIVisProperties>(CATBaseUnknown_var(object));
}

int rd_vis_show_of_CATIA5(int debug, CATIVisProperties* vis) { return vis ? read_show(debug, vis) : 1; }

unsigned int rd_vis_layer_of_CATIA5(CATIVisProperties* vis, unsigned int default_layer) {
  return vis ? read_layer(vis) : default_layer;
}

int rd_vis_show_state_CATIA5(std::FILE*, int debug, CATBaseUnknown* object) {
  return rd_vis_show_of_CATIA5(debug, rd_vis_of_CATIA5(object).get());
}

namespace {

unsigned int single_colour(std::FILE* progress, int debug, CATIVisProperties* vis, CATVisGeomType geometry) {
  if (!vis) return 0;
  int found = 0;
  unsigned int colour = CATIA5_VIS_DEFAULT_COLOUR;
  rd_vis_colour_CATIA5(progress, debug, vis, geometry, found, colour);
  return colour;
}

}  // namespace

unsigned int rd_vis_line_colour_of_CATIA5(std::FILE* progress, int debug, CATIVisProperties* vis) {
  return single_colour(progress, debug, vis, CATVPLine);
}

unsigned int rd_vis_line_colour_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object) {
  return rd_vis_line_colour_of_CATIA5(progress, debug, rd_vis_of_CATIA5(object).get());
}

unsigned int rd_vis_point_colour_of_CATIA5(std::FILE* progress, int debug, CATIVisProperties* vis) {
  return single_colour(progress, debug, vis, CATVPPoint);
}

unsigned int rd_vis_point_colour_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object) {
  return rd_vis_point_colour_of_CATIA5(progress, debug, rd_vis_of_CATIA5(object).get());
}

int rd_vis_line_type_of_CATIA5(int debug, CATIVisProperties* vis) {
  if (!vis) return 1;
  CATVisPropertiesValues values;
  unsigned int type = 0;
  if (!answered(vis->GetPropertiesAtt(values, CATVPLineType, CATVPLine)) || FAILED(values.GetLineType(type))) return 0;
  if (verbose(debug)) log_info("Info: Line Style %d\n", static_cast<int>(type));
  return map_line_type_CATIA5(static_cast<int>(type));
}

int rd_vis_line_type_CATIA5(std::FILE*, int debug, CATBaseUnknown* object) {
  return rd_vis_line_type_of_CATIA5(debug, rd_vis_of_CATIA5(object).get());
}

int rd_vis_line_width_of_CATIA5(int debug, CATIVisProperties* vis) {
  if (!vis) return 1;
  CATVisPropertiesValues values;
  unsigned int width = 0;
  if (!answered(vis->GetPropertiesAtt(values, CATVPWidth, CATVPLine)) || FAILED(values.GetWidth(width))) return 0;
  if (verbose(debug)) log_info("Info: Line Width %d\n", static_cast<int>(width));
  return static_cast<int>(width);
}

int rd_vis_line_width_CATIA5(std::FILE*, int debug, CATBaseUnknown* object) {
  return rd_vis_line_width_of_CATIA5(debug, rd_vis_of_CATIA5(object).get());
}

int rd_vis_symbol_type_of_CATIA5(int debug, CATIVisProperties* vis, int& sub_type) {
  sub_type = 0;
  if (!vis) return 0;
  CATVisPropertiesValues values;
  unsigned int symbol = 0;
  if (!answered(vis->GetPropertiesAtt(values, CATVPSymbol, CATVPPoint)) || FAILED(values.GetSymbolType(symbol)))
    return 0;
  if (verbose(debug)) log_info("Info: Symbol Type %d\n", static_cast<int>(symbol));
  return map_symbol_type_CATIA5(static_cast<int>(symbol), sub_type);
}

int rd_vis_symbol_type_CATIA5(std::FILE*, int debug, CATBaseUnknown* object, int& sub_type) {
  return rd_vis_symbol_type_of_CATIA5(debug, rd_vis_of_CATIA5(object).get(), sub_type);
}

CATVar<CATIVisProperties> rd_brep_vis_of_CATIA5(CATIGeometricalElement* element, const CATCell& cell) {
  CATIBRepAccess* access = CATBRepDecode(cell, element);
  if (!access) return CATVar<CATIVisProperties>();
  CATBaseUnknown_var held = CATBaseUnknown_var::adopt(access);
  return CATVar<CATIVisProperties>(CATBaseUnknown_var(access));
}

int rd_brep_show_state_CATIA5(std::FILE*, int debug, CATIGeometricalElement* element, const CATCell& cell) {
  return rd_vis_show_of_CATIA5(debug, rd_brep_vis_of_CATIA5(element, cell).get());
}

unsigned int rd_brep_layer_CATIA5(std::FILE*, int, CATIGeometricalElement* element, const CATCell& cell,
                                  unsigned int default_layer) {
  return rd_vis_layer_of_CATIA5(rd_brep_vis_of_CATIA5(element, cell).get(), default_layer);
}

void rd_brep_vis_attributes_CATIA5(std::FILE* progress, int debug, int kind, int opacity_flag,
                                   CATIGeometricalElement* element, const CATCell& cell, CATVisGeomType geometry,
                                   unsigned int& opacity, unsigned int& colour) {
  if (kind != 2 && !opacity_flag) return;
  CATXHContext frame;
  try {
    CATVar<CATIVisProperties> vis = rd_brep_vis_of_CATIA5(element, cell);
    if (!vis) return;
    if (kind == 2) {
      int found = 0;
      unsigned int read = colour;
      rd_vis_colour_CATIA5(progress, debug, vis.get(), geometry, found, read);
      if (found != 0) colour = read;
    }
    if (opacity_flag) rd_vis_opacity_CATIA5(progress, debug, vis.get(), opacity, 0);
  } catch (CATError* error) {
    log_warning("Warn: Getting entity attributes : %s\n", error->GetNLSMessage().utf8().c_str());
    error->Release();
  }
}

CATISpecObject* find_navigation_instance_CATIA5(const CATUnicodeString& alias, const CATUnicodeString& type,
                                                const CATUnicodeString& display_name,
                                                const CATUnicodeString& super_type, CATBaseUnknown* identity,
                                                CATISpecObject* start) {
  CATVar<CATINavigateObject> navigate = CATVar<CATINavigateObject>(CATBaseUnknown_var(start));
  if (!navigate) return nullptr;
  CATListValCATBaseUnknown_var* children = navigate->GetChildren();
  if (!children) return nullptr;
  CATISpecObject* result = nullptr;
  const int count = children->Size();
  for (int i = 1; i <= count && !result; ++i) {
    CATVar<CATISpecObject> child = CATVar<CATISpecObject>(CATBaseUnknown_var((*children)[i].get()));
    if (!child) continue;
    if (identity && same_object(child.get(), identity)) {
      child->AddRef();
      result = child.get();
    } else if (child->GetSuperType().utf8() == super_type.utf8() && child->GetType().utf8() == type.utf8() &&
               child->GetDisplayName().utf8() == display_name.utf8() && alias_of(child.get()).utf8() == alias.utf8()) {
      child->AddRef();
      result = child.get();
    } else {
      result = find_navigation_instance_CATIA5(alias, type, display_name, super_type, identity, child.get());
    }
  }
  delete children;
  if (!result && count == 0 && !identity && start->GetSuperType().utf8() == "GeometricalElement3D") {
    start->AddRef();
    result = start;
  }
  return result;
}
