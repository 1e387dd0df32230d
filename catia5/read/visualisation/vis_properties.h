#pragma once
// The display attributes of the CATIA V5 objects the read leg turns into
// GCO entities: show state, layer, colour, opacity, line font and width and
// point symbol, asked of each object's visual properties (CATIVisProperties)
// and handed back as plain integers for the entity readers to store.
//
// Colours are packed red * 65536 + green * 256 + blue.  The found flag of
// a colour: 1 read (the object's own or the standard one), 2 the default
// colour 0xC8C8DC used, 0 nothing usable (for the assembly kind also: the
// colour read is white).  Show: 1 shown, 0 hidden.  Geometry kinds are the
// layer's CATVisGeomType.  Bit 0x80 of the debug value logs every value
// read; without it only errors, warnings and the aggregated-body lines are
// written.
#include <cstdio>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_body.h"

constexpr unsigned int CATIA5_VIS_DEFAULT_COLOUR = 0xC8C8DC;
constexpr unsigned int CATIA5_VIS_WHITE = 0xFFFFFF;
constexpr int CATIA5_VIS_VERBOSE = 0x80;
// The opacity value that marks one not read.
constexpr unsigned int CATIA5_VIS_OPACITY_UNSET = 256;

// The standard colour of the kind (found 1), else the default (found 2).
unsigned int rd_vis_standard_colour_CATIA5(std::FILE* progress, int debug, CATIVisProperties* vis,
                                           CATVisGeomType geometry, int& found);
// The colour of the kind, the standard one when the object holds none,
// else the default; nothing changes when found is non-zero on entry.  For
// the assembly kind a white result sets found back to 0.
void rd_vis_colour_CATIA5(std::FILE* progress, int debug, CATIVisProperties* vis, CATVisGeomType geometry, int& found,
                          unsigned int& colour);
// The opacity of the faces (of the assembly with the flag); the caller's
// value stays when none is read.
void rd_vis_opacity_CATIA5(std::FILE* progress, int debug, CATIVisProperties* vis, unsigned int& opacity,
                           int assembly);
// The colour of an annotation view (its whole object's colour); unchanged
// when none is read.
void rd_vis_view_colour_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* view, unsigned int& colour);

// The object readers: show, layer, colour (faces, or the assembly with the
// assembly flag) and the line colour (lines) or edge colour (edges), and
// the opacity.  With the check flag a shown object is also asked through
// CATIMechanicalVisu (and, in rd_vis_properties_CATIA5, a body used up by
// a boolean takes its colour from the boolean's navigation tree, unless
// VX_AGRGATED_BODY_COLOUR is set).  With the parent flag a "Solid" whose
// father is not a "MechanicalTool" is read through its father.
void rd_vis_properties_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object, int& show, unsigned int& layer,
                              unsigned int& colour, unsigned int& line_colour, unsigned int& opacity, int check,
                              int assembly);
void rd_entity_vis_attributes_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object, int parent, int& show,
                                     unsigned int& layer, unsigned int& colour, unsigned int& edge_colour,
                                     unsigned int& opacity, int check, int assembly);
// Show, layer and the assembly colour: 1 a colour read, 2 the default, 0
// white or no visual properties (colour 0; show and layer then as given).
int rd_vis_colour_layer_show_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object, int& show,
                                    unsigned int& layer, unsigned int& colour);

// Single properties.
int rd_vis_show_state_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object);
unsigned int rd_vis_line_colour_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object);
unsigned int rd_vis_point_colour_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object);
int rd_vis_line_type_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object);
int rd_vis_line_width_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object);
int rd_vis_symbol_type_CATIA5(std::FILE* progress, int debug, CATBaseUnknown* object, int& sub_type);

// The same of visual properties asked for once (null: the object has none,
// answered as above), for a reader that reads several of one object: the
// object's visual properties, then each single property.  Layer: the
// default without visual properties.
CATVar<CATIVisProperties> rd_vis_of_CATIA5(CATBaseUnknown* object);
int rd_vis_show_of_CATIA5(int debug, CATIVisProperties* vis);
unsigned int rd_vis_layer_of_CATIA5(CATIVisProperties* vis, unsigned int default_layer);
unsigned int rd_vis_line_colour_of_CATIA5(std::FILE* progress, int debug, CATIVisProperties* vis);
unsigned int rd_vis_point_colour_of_CATIA5(std::FILE* progress, int debug, CATIVisProperties* vis);
int rd_vis_line_type_of_CATIA5(int debug, CATIVisProperties* vis);
int rd_vis_line_width_of_CATIA5(int debug, CATIVisProperties* vis);
int rd_vis_symbol_type_of_CATIA5(int debug, CATIVisProperties* vis, int& sub_type);

// The maps: the show attribute to the show flag, the CATIA line type to
// the GCO line font, the CATIA symbol type to the GCO symbol and sub-type
// (-1 for a type without one).
int map_show_attribute_CATIA5(int show_attribute);
int map_line_type_CATIA5(int line_type);
int map_symbol_type_CATIA5(int symbol_type, int& sub_type);

// B-rep cells of a body's geometric element.  Show: 1 when the cell
// cannot be decoded.  Layer: the default when it cannot be decoded or has
// no visual properties.  Attributes: for kind 2 the cell's colour of the
// geometry kind, with the opacity flag its opacity; a CATError raised on
// the way is a warning and the values stay.
// The cell's visual properties (null when it cannot be decoded or has
// none) serve several questions through the single readers above.
CATVar<CATIVisProperties> rd_brep_vis_of_CATIA5(CATIGeometricalElement* element, const CATCell& cell);
int rd_brep_show_state_CATIA5(std::FILE* progress, int debug, CATIGeometricalElement* element, const CATCell& cell);
unsigned int rd_brep_layer_CATIA5(std::FILE* progress, int debug, CATIGeometricalElement* element,
                                  const CATCell& cell, unsigned int default_layer);
void rd_brep_vis_attributes_CATIA5(std::FILE* progress, int debug, int kind, int opacity_flag,
                                   CATIGeometricalElement* element, const CATCell& cell, CATVisGeomType geometry,
                                   unsigned int& opacity, unsigned int& colour);

// The first feature under start (depth first) that is the identity object
// or whose super type, type, display name and alias are the four texts; a
// start without children is itself the result, without an identity, when
// it is a "GeometricalElement3D".  A new reference, or null.
CATISpecObject* find_navigation_instance_CATIA5(const CATUnicodeString& alias, const CATUnicodeString& type,
                                                const CATUnicodeString& display_name,
                                                const CATUnicodeString& super_type, CATBaseUnknown* identity,
                                                CATISpecObject* start);
