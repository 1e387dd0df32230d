// The part file of the NX Open layer: the store's text form (see
// platform/store/store_text.cpp) under the layer name "nxopen".  NX itself
// does not open it.  Tags in the file are the part's own store tags; a
// part opened gets fresh session tags.
//
// Settings of the part:
//   units i1                    1 millimetre, 2 inch
//   release t                   the release that wrote the part ("V10.0")
//   distance_tolerance r1       above 0, at most 1
//   angle_tolerance r1          degrees, above 0, at most 15
//   layers i256                 the status of layers 1 to 256 (1 work, 2 active,
//                               3 reference, 4 inactive); exactly one work layer
//   palette r648                red, green, blue (0 to 1) of colours 1 to 216
//   palette_names t             their names, each ended by a line feed
//   creation_defaults i3        colour, line font, width of new objects
//   type_widths i<3k>           creation widths: type, subtype (-1 every one), width
//   display_parameters i24      the display system parameters
//   layout t                    the layout of the modelling views ("L1")
//   work_view t                 the name of the work view
//   next_expression i1          the number of the next expression named "p<n>"
//
// Objects.  Every type but "attribute" begins with
//   i5 <layer> <colour> <font> <width> <blank>   and   t<n>:<name> (empty: none)
// then:
//   point       r3 x y z
//   line        r6 start, end
//   arc         l1 matrix, r6 start angle, end angle, centre, radius
//   conic       l1 matrix, i1 subtype, r8 centre, rotation, start, end, k1, k2
//   spline      i1 order, r<n+order> knots, r<4n> poles (w x, w y, w z, w), r2 trimmed range
//   plane       r6 origin, normal
//   matrix      r9 rows X, Y, Z
//   csys        l1 matrix, r3 origin
//   wcs         r12 origin, rows X, Y, Z (one per part)
//   group       l<n> members
//   expression  t right side (the name is the object's name)
//   view        r9 orientation, r3 centre, r1 scale, i6 display settings
//   attribute   l1 owner (0: the part), t title, i1 type, i<k> integer or time,
//               r<k> real, t string or reference text
// From version 2:
//   body        t the kernel's transmit text of the body (metres), l<f> its
//               faces, l<e> its edges, in the order the kernel gives them,
//               r0 or r1 its density (kg/m^3)
//   face, edge  the common two only (the body says whose they are)
//   facet_model i<f> vertex count per facet, r<3v> vertices, i<f> 1 for a
//               facet with normals, r<3n> their normals, i<v> the neighbour
//               across each facet edge (-1 none), i1 1 once edits are done;
//               from version 5 also i0 or i1 the body it facets (store
//               tag, 0 once gone), i<k> the store tags of the body's faces
//               it keeps (0 once gone), i0 or i<f> each facet's face id
//               (-1 none, else the index into those faces); a model read
//               from an older file has no body and no faces
//   instance    t the child's part file (relative to this part's folder
//               unless it begins with "/"), t its reference set (empty: the
//               entire part), r12 origin, rows X, Y, Z, i1 layer (-1 to 256);
//               the name is the instance name
//   refset      i1 subtype (0, 5 model), r12 origin, rows X, Y, Z, l<n> members
//   occurrence_edit  i<k> the store tags of the instances from this part
//               down (each in its own part), i1 the prototype's store tag in
//               the last child (0: the edit of the part occurrence of the
//               last instance); the display's colour and blank are an
//               object occurrence's; attributes linking to it are the
//               occurrence's
// Drafting (the routines of uf_drafting.h):
//   drawing     i6 size state, metric size code, English size code, units,
//               projection angle, 1 when out of date; r3 custom height,
//               width, scale.  Its name is unique; its views link to it
//   view_data   what a view keeps beyond the modelling view: l2 the view,
//               its drawing (0: a modelling view); i27 member number (-1 a
//               modelling view, 0 a sheet view), layer mask mode (0 none,
//               1, 2), front and back clipping status, 1 for a section
//               view, auto update, view status, 1 with a manual border,
//               section background and cross hatch, the 17 integers of
//               the view display record in its order; i0 or i256 the
//               layer flags; r11 drawing scale, reference point x y,
//               border x y low, x y high, front and back clipping
//               distance, angle on the sheet (degrees), display
//               tolerance; l1 the parent view of a section view (0 none).
//               No tag of its own
//   view_edit   l2 the view, the object (a part's instance: a hidden
//               component); i4 what (1 an edit, erasures being font 0 over
//               0 to 1; 2 view dependent; 3 a hidden component), colour,
//               font, width (-1 kept); r2 the range.  No tag of its own
//   pattern     t the part file placed, r13 rows X, Y, Z, origin, scale,
//               i4 auto scale, origin marker, name and boundary display
//   note        t its lines, each ended by a line feed, r3 origin, i1
//               orientation, i100 and r70 its preferences, t radius and t
//               diameter texts
//   drafting_preferences  the part's (at most one, no tag): i100, r70,
//               t radius, t diameter, r10 the legacy pair
//   font_table  t the font names, each ended by a line feed (one a part)
//   layout      l<n> its views, i2 arrangement, option, r1 scale; the
//               name is the layout's
//   camera      r7 camera position, target position, magnification, or
//               r8 with the field-of-view angle (degrees, above 0, below
//               180) when it is not the default 30; l<n> the views it is
//               applied to
//   lightweight_section  r6 origin, unit normal (one clipping plane), or
//               r26: plane 1's origin and unit normal, type (0 one plane,
//               1 two parallel planes, 2 box), clip type (0 clip, 1 slice),
//               cap colour (red, green, blue, 0 to 1), the thicknesses of
//               planes 1 to 3 (0 or more), planes 2 and 3 (origin, unit
//               normal; a box's three normals at right angles); l1 its view
// Also in version 2 (kinds added later to it):
//   feature     t kind, i4 number, place in the feature list, body (store
//               tag, 0 none), flags; l expressions, l parents, i<f> faces
//               (store tags; a suppressed feature's name no object while
//               they are put aside), r data, l inputs (nx_features.h)
//   sketch      r9 X axis, Y axis, origin, l geometry, i2 status and open
//               degrees of freedom; the name is the sketch's
//   sketch_constraint  i kind (1 dimension, 2 geometric), type and per
//               object its geometry index and two integers, l2 sketch and
//               expression (0 none), r origin and values, or the
//               help data of each geometry, then (where one has help
//               data, in later parts) each geometry's help kind
//   xform       r12 origin, rows X, Y, Z (the transform of an assembly
//               context, or a PMI region's annotation plane)
// From version 3:
//   bsurface    i4 order u, order v, poles u, poles v, r knots u, r knots v,
//               r<4 nu nv> poles (w x, w y, w z, w), u running fastest
//   datum_plane r6 origin, unit normal, l1 its feature (DATUM_PLANE)
//   datum_axis  r6 origin, unit direction, l1 its feature (DATUM_AXIS)
//   traceline   l1 its shape (a line, arc, conic or spline)
//   layer_category  t description, i256 the flags of layers 1 to 256 (0, 1);
//               the name (unique) is the category's
// From version 4:
//   section_line  l1 its parent view (a member view, which it is view
//               dependent in), l<v> its section views, l<s> its segment
//               curves (lines, arcs); i<2+2s> type (1 simple, 2 stepped,
//               3 revolved, 4 half), arrow style (1 to 3), per segment its
//               kind (1 cut, 2 bend, 3 arrow) and 1 when it carries an
//               arrow; r8 arrow length, arrow angle (degrees), arrow
//               direction, the point a revolved line turns about
//   explosion   l<n> the modelling views that show it, l<c> the instances
//               of the part whose part occurrences it moves, r<16c> a
//               transform each, row by row
// From version 5: the facet model's body, faces and face ids (above), and
//   dimension   i3 subtype (1 horizontal, 2 vertical), 1 for a reference
//               dimension, decimal places of its value (0 to 6); r6 origin, arrow size, arrowhead included angle
//               (degrees), character size; l2 the points it measures
//               between; t its text (empty: the measured value)
//               An assorted-parts dimension (subtype 15) keeps its parts in
//               the same four: i 15, 0, the counts of arcs, lines, arrows
//               and texts, the segment counts of the arcs and lines, the
//               arrowheads, the text components' line counts; r the
//               arrowhead size and angle and the character size, then the
//               arc, line, arrow and text-origin data; l0; t its text lines,
//               each ended by a line feed (nx_assorted_parts.h)
// From version 6: the dimension's inspection type (i1 0 or 1, after its
//   text); the dimensions made on associated objects (uf_drafting_dims.h)
//   keep the same properties with more integers (nx_dimensions.h), and
//   ord_origin   l1 object, l1 view, l1 second object, i4 association type,
//               modifier, quadrant, display, i1 symbol, r3 drawing
//               position, r2 the point in its plane, i1 1 in the WCS plane
//   ord_margin   l1 its origin, i1 type (1, 2), r5 point x y, unit
//               direction x y, offset (nx_dimensions.h);
//   gdt_feature, gdt_fcf, gdt_size_tolerance, gdt_datum, gdt_datum_multiple,
//   gdt_target, gdt_instance, smart_point, smart_scalar  GD&T and the smart
//               objects that place it, each record kept whole in the same
//               four properties: l its links, i its integers, r its reals,
//               t its text (uf_gdt.h; the layout of each in nx_gdt.cpp)
//   feature_state  a body state a feature can give its body again (no
//               object of the part: a load takes them into the part's
//               feature state, a save writes them after every other
//               object): l2 the feature, its body; i1 1 the body as it was
//               before the feature changed it in place, 2 the body as it
//               was when the feature's suppression rolled it back, 3 (in
//               parts saved since) the body as it was before a blend or
//               chamfer changed it in place where that body was a tool a
//               boolean has used up since: the body link is then 0 (its
//               edges are found again by their places in it when the
//               boolean is made again), 4 (in parts saved since) as 2
//               where the suppression made later features on the body
//               again (their records as they were before are the
//               session's: the part opens with the suppression kept and
//               its unsuppression refused); t the
//               kernel's transmit text of that body (metres); i<f> the
//               store tags of its faces in the kernel's order (a face no
//               longer in the part: a tag no object has), i<5f> their
//               displays, i<e> and i<5e> the same of its edges; t the
//               names of the faces, then the edges, each ended by a line
//               feed (nx_feature_states.cpp)
//   appended_text  the appended text of a dimension (untagged, removed
//               with it): l1 the dimension, i<2k> location (0 before, 1
//               after, 2 above, 3 below) and row count of each record, t
//               the rows, each ended by a line feed (nx_appended_text.h)
// Added later to version 6:
//   label, gdt_symbol  t its lines, each ended by a line feed; r9 origin,
//               model position, the association point of its object
//               record; i5 leader attach type, association type, its
//               modifier, then a label's text-above-leader setting and
//               weld flag (1 a weld symbol, else 0), a symbol's leader
//               type and frame corner; l2 the associated
//               object and view (0 none); i100 and r70 its preferences, t
//               radius and t diameter texts (nx_labels.cpp)
//   assorted_part  an assorted-parts drafting aid: its parts as an
//               assorted-parts dimension keeps them (above)
//   object_prefs  the drafting preferences a dimension or assorted-parts aid was made with
//               (untagged, removed with it; notes keep theirs in their
//               own record): l1 the object, i100 mpi, r70 mpr, t the
//               radius symbol, t the diameter symbol
// From version 7:
//   link_source the source of an associative linked body (no object of
//               the part either; saved after the feature states): l1 the
//               LINKED_BODY feature; t the source's part file (relative
//               to this part's folder unless it begins with "/"); i1 the
//               source body's store tag in that part; t the kernel's
//               transmit text of the source body when the link last
//               followed it (nx_feature_states.cpp)
//   crosshatch  l<m> its boundary curves, i<b+5> the boundary count b,
//               the b member counts, material, colour, density, the axis
//               left out of its plane coordinates, l0 or l1 its view, r3
//               angle (degrees), distance, tolerance, i<h> the segment
//               count of each hatch line, r<4s> the segments
//               (nx_crosshatch.h)
//   ud_symbol   a user-defined symbol: t its name, r6 anchor point, angle
//               (degrees), length, height, i per font entry its packed
//               anchor, point count n and n times pen status, x, y
//               (uf_drafting_symbols.h)
//   smart_pmi, product_definition, product_attribute  smart PMI objects,
//               their product definitions and attributes, each record
//               kept whole (layouts in nx_pd.cpp)
//   id_symbol   an ID symbol: i1 its shape, r5 origin, size, character
//               size, t its upper text, t its lower text
//               (uf_drafting_id_symbols.h)
//   assoc_origin  the associative origin of a note or label: l3 the
//               annotation, the annotation it is offset from, its view (0
//               for none), i2 origin type, alignment (uf_read_annotations.h)
//   centerline  a centreline or a point aid: i1 its subtype, r its
//               extension (size) and x y z of each point
//               (uf_drafting_centerlines.h, uf_drafting_point_aids.h)
//   drafting_aid2  a drafting aid of the second kind: t its lines, each
//               ended by a line feed, r4 origin, character size
//               (uf_drafting_aid2.h)
//   pmi         a PMI of the object interface: l1 what it shows (a GD&T
//               object, display instance, smart PMI object, region or
//               annotation; removed with it), i1 its sequence number
//   pmi_numbering  the part's PMI numbering (untagged, at most one): l1
//               the part's WCS, i1 the next sequence number, above
//               every PMI's
//   pmi_region  a PMI region: l its boundary curves, hatch curves and
//               associated objects, then its annotation plane (an xform:
//               r12 the annotation origin, plane rows X, Y and normal;
//               a region of a file written before regions kept it is
//               given one when loaded); i type (0 rectangular, 1
//               circular, 2 annular, 3 cylindrical, 4 arbitrary), 1 when
//               it has an origin point, the three counts; r origin,
//               annotation origin, plane rows X, Y and normal
//               (nx_pmi_regions.cpp)
//   smart_direction  a smart direction: l1 its parent, i1 update, r3 the
//               direction as given
//   pmi_builder_values  what the PMI builders of an object answer beyond
//               the object's own values (nx_pmi_builder_values.cpp)
//   annotation_matrix  the orientation matrix of a note, label or GD&T
//               symbol (untagged, at most one an annotation): l2 the
//               annotation, the matrix object (nx_annotation_matrices.cpp)
// For example, a millimetre part holding one named line:
//   gcv_store 1 nxopen 7
//   setting angle_tolerance r1 0.5
//   ...
//   1 wcs i5 1 7 1 0 0 t0: r12 0 0 0 1 0 0 0 1 0 0 0 1
//   10 line i5 1 7 1 0 0 t5:EDGE1 r6 0 0 0 10 0 0
//   end 10
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_pmi_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_appended_text.h"
#include "platform/nxopen/drafting/nx_assorted_parts.h"
#include "platform/nxopen/drafting/nx_centerlines.h"
#include "platform/nxopen/drafting/nx_crosshatch.h"
#include "platform/nxopen/drafting/nx_dimensions.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "platform/store/store_checks.h"
#include "platform/store/store_text.h"

namespace {

using K = Store_kind;

const std::vector<K> with_display(std::initializer_list<K> rest) {
  std::vector<K> layout{K::ints, K::text};
  layout.insert(layout.end(), rest);
  return layout;
}

const std::vector<Store_type> types = {
    {"point", with_display({K::reals})},
    {"line", with_display({K::reals})},
    {"arc", with_display({K::links, K::reals})},
    {"conic", with_display({K::links, K::ints, K::reals})},
    {"spline", with_display({K::ints, K::reals, K::reals, K::reals})},
    {"plane", with_display({K::reals})},
    {"matrix", with_display({K::reals})},
    {"csys", with_display({K::links, K::reals})},
    {"wcs", with_display({K::reals})},
    {"group", with_display({K::links})},
    {"expression", with_display({K::text})},
    {"view", with_display({K::reals, K::reals, K::reals, K::ints})},
    {"attribute", {K::links, K::text, K::ints, K::ints, K::reals, K::text}},
    {"body", with_display({K::text, K::links, K::links, K::reals})},
    {"face", with_display({})},
    {"edge", with_display({})},
    // Its solid, faces and face ids came with version 5.
    {"facet_model", with_display({K::ints, K::reals, K::ints, K::reals, K::ints, K::ints, K::ints, K::ints, K::ints}),
     1, {{5, nx_ints({})}, {5, nx_ints({})}, {5, nx_ints({})}}},
    {"instance", with_display({K::text, K::text, K::reals, K::ints})},
    {"refset", with_display({K::ints, K::reals, K::links})},
    {"occurrence_edit", with_display({K::ints, K::ints})},
    {"drawing", with_display({K::ints, K::reals})},
    {"view_data", with_display({K::links, K::ints, K::ints, K::reals, K::links})},
    {"view_edit", with_display({K::links, K::ints, K::reals})},
    {"pattern", with_display({K::text, K::reals, K::ints})},
    {"note", with_display({K::text, K::reals, K::ints, K::ints, K::reals, K::text, K::text})},
    {"drafting_preferences", with_display({K::ints, K::reals, K::text, K::text, K::reals})},
    {"font_table", with_display({K::text})},
    {"layout", with_display({K::links, K::ints, K::reals})},
    {"camera", with_display({K::reals, K::links})},
    {"lightweight_section", with_display({K::reals, K::links})},
    {"feature", with_display({K::text, K::ints, K::links, K::links, K::ints, K::reals, K::links}), 2},
    {"sketch", with_display({K::reals, K::links, K::ints}), 2},
    {"sketch_constraint", with_display({K::ints, K::links, K::reals}), 2},
    {"xform", with_display({K::reals}), 2},
    {"bsurface", with_display({K::ints, K::reals, K::reals, K::reals}), 3},
    {"datum_plane", with_display({K::reals, K::links}), 3},
    {"datum_axis", with_display({K::reals, K::links}), 3},
    {"traceline", with_display({K::links}), 3},
    {"layer_category", with_display({K::text, K::ints}), 3},
    {"section_line", with_display({K::links, K::links, K::links, K::ints, K::reals}), 4},
    {"explosion", with_display({K::links, K::links, K::reals}), 4},
    // Its inspection type came with version 6.
    {"dimension", with_display({K::ints, K::reals, K::links, K::text, K::ints}), 5, {{6, nx_ints({0})}}},
    {"feature_state",
     with_display({K::links, K::ints, K::text, K::ints, K::ints, K::ints, K::ints, K::text}), 6},
    {"ord_origin", with_display({K::links, K::links, K::links, K::ints, K::ints, K::reals, K::reals, K::ints}), 6},
    {"ord_margin", with_display({K::links, K::ints, K::reals}), 6},
    // Appended texts came after version 6 was first written; files without
    // them read as before.
    {"appended_text", with_display({K::links, K::ints, K::text}), 6},
    // Kinds added later to version 6.
    {"label", with_display({K::text, K::reals, K::ints, K::links, K::ints, K::reals, K::text, K::text}), 6},
    {"gdt_symbol", with_display({K::text, K::reals, K::ints, K::links, K::ints, K::reals, K::text, K::text}), 6},
    {"assorted_part", with_display({K::ints, K::reals, K::links, K::text, K::ints}), 6},
    {"object_prefs", with_display({K::links, K::ints, K::reals, K::text, K::text}), 6},
    {"link_source", with_display({K::links, K::text, K::ints, K::text}), 7},
    {"crosshatch", with_display({K::links, K::ints, K::links, K::reals, K::ints, K::reals}), 6},
    {"gdt_feature", with_display({K::links, K::ints, K::reals, K::text}), 6},
    {"gdt_fcf", with_display({K::links, K::ints, K::reals, K::text}), 6},
    {"gdt_size_tolerance", with_display({K::links, K::ints, K::reals, K::text}), 6},
    {"gdt_datum", with_display({K::links, K::ints, K::reals, K::text}), 6},
    {"gdt_datum_multiple", with_display({K::links, K::ints, K::reals, K::text}), 6},
    {"gdt_target", with_display({K::links, K::ints, K::reals, K::text}), 6},
    {"gdt_instance", with_display({K::links, K::ints, K::reals, K::text}), 6},
    {"smart_point", with_display({K::links, K::ints, K::reals, K::text}), 6},
    {"smart_scalar", with_display({K::links, K::ints, K::reals, K::text}), 6},
    {"ud_symbol", with_display({K::text, K::reals, K::ints}), 7},
    {"smart_pmi", with_display({K::links, K::ints, K::reals, K::text}), 7},
    {"product_definition", with_display({K::links, K::ints, K::reals, K::text}), 7},
    {"product_attribute", with_display({K::links, K::ints, K::reals, K::text}), 7},
    {"id_symbol", with_display({K::ints, K::reals, K::text, K::text}), 7},
    {"assoc_origin", with_display({K::links, K::ints}), 7},
    // smart container
    {"smart_container", with_display({K::ints, K::ints, K::ints}), 7},
    // Centrelines, drafting aids of the second kind.
    {"centerline", with_display({K::ints, K::reals}), 7},
    {"drafting_aid2", with_display({K::text, K::reals}), 7},
    // PMI of the object interface, the part's PMI numbering, PMI regions.
    {"pmi", with_display({K::links, K::ints}), 7},
    {"pmi_numbering", with_display({K::links, K::ints}), 7},
    {"pmi_region", with_display({K::links, K::ints, K::reals}), 7},
    // Smart directions.
    {"smart_direction", with_display({K::links, K::ints, K::reals}), 7},
    // PMI builder values.
    {"pmi_builder_values", with_display({K::links, K::ints, K::reals, K::text}), 7},
    {"annotation_matrix", with_display({K::links}), 7},
};

const std::vector<Store_setting> settings = {
    {"angle_tolerance", K::reals}, {"creation_defaults", K::ints}, {"display_parameters", K::ints},
    {"distance_tolerance", K::reals}, {"layers", K::ints}, {"layout", K::text},
    {"next_expression", K::ints}, {"palette", K::reals}, {"palette_names", K::text},
    {"release", K::text}, {"type_widths", K::ints}, {"units", K::ints}, {"work_view", K::text},
};

bool sizes(const Store_property& p, std::size_t ints, std::size_t reals) {
  return p.ints.size() == ints && p.reals.size() == reals;
}

bool finite(const std::vector<double>& values) {
  return store_finite(values.data(), values.size());
}

int link_kind(const Store& store, int link) {
  const Store_object* o = store_find(store, link);
  return o ? o->type : -1;
}

int check_attribute(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  if (p[nx_a_owner].ints.size() != 1 || p[nx_a_type].ints.size() != 1) return UF_ERR_BAD_VALUE;
  const int owner = p[nx_a_owner].ints[0];
  if (owner != 0 && link_kind(store, owner) == nx_attribute) return UF_ERR_WRONG_CLASS;
  if (int s = nx_check_name(p[nx_a_title].text, UF_ATTR_MAX_TITLE_LEN)) return s;
  const std::size_t ni = p[nx_a_ints].ints.size(), nr = p[nx_a_reals].reals.size();
  const std::size_t nt = p[nx_a_text].text.size();
  switch (p[nx_a_type].ints[0]) {
    case UF_ATTR_integer: return ni == 1 && nr == 0 && nt == 0 ? 0 : UF_ERR_BAD_VALUE;
    case UF_ATTR_real: return ni == 0 && nr == 1 && finite(p[nx_a_reals].reals) && nt == 0 ? 0 : UF_ERR_BAD_VALUE;
    case UF_ATTR_time:
      return ni == 2 && nr == 0 && nt == 0 && p[nx_a_ints].ints[1] >= 0 && p[nx_a_ints].ints[1] < 86400
                 ? 0
                 : UF_ERR_BAD_VALUE;
    case UF_ATTR_null: return ni == 0 && nr == 0 && nt == 0 ? 0 : UF_ERR_BAD_VALUE;
    case UF_ATTR_string:
    case UF_ATTR_reference:
      return ni == 0 && nr == 0 && nt <= static_cast<std::size_t>(UF_ATTR_MAX_STRING_LEN) ? 0 : UF_ERR_BAD_VALUE;
    default: return UF_ERR_BAD_VALUE;
  }
}

int validate(const Store& store, int, const Store_object& o) {
  if (o.type == nx_attribute) return check_attribute(store, o);
  const auto& p = o.properties;
  if (int s = nx_check_display(p[nx_p_display].ints)) return s;
  if (!p[nx_p_name].text.empty() || o.type == nx_expression || o.type == nx_view)
    if (int s = nx_check_name(p[nx_p_name].text, UF_OBJ_NAME_LEN)) return s;
  const Store_property& g = p[nx_p_first];
  switch (o.type) {
    case nx_point: return sizes(g, 0, 3) && finite(g.reals) ? 0 : UF_ERR_BAD_VALUE;
    case nx_line: return sizes(g, 0, 6) && finite(g.reals) ? 0 : UF_ERR_BAD_VALUE;
    case nx_arc:
      if (g.ints.size() != 1 || link_kind(store, g.ints[0]) != nx_matrix) return UF_ERR_WRONG_CLASS;
      return sizes(p[3], 0, 6) ? nx_check_arc(p[3].reals.data()) : UF_ERR_BAD_VALUE;
    case nx_conic:
      if (g.ints.size() != 1 || link_kind(store, g.ints[0]) != nx_matrix) return UF_ERR_WRONG_CLASS;
      if (p[3].ints.size() != 1 || !sizes(p[4], 0, 8)) return UF_ERR_BAD_VALUE;
      return nx_check_conic(p[3].ints[0], p[4].reals.data());
    case nx_spline: {
      if (g.ints.size() != 1 || p[5].reals.size() != 2 || p[4].reals.size() % 4 != 0) return UF_ERR_BAD_VALUE;
      const int n = static_cast<int>(p[4].reals.size() / 4), order = g.ints[0];
      if (static_cast<long long>(p[3].reals.size()) != static_cast<long long>(n) + order) return UF_ERR_KNOTS;
      if (int s = nx_check_spline(n, order, p[3].reals.data(), p[4].reals.data())) return s;
      const double a = p[5].reals[0], b = p[5].reals[1];
      const double lo = p[3].reals[order - 1], hi = p[3].reals[n];
      return finite(p[5].reals) && lo <= a && a < b && b <= hi ? 0 : UF_ERR_BAD_VALUE;
    }
    case nx_plane: return sizes(g, 0, 6) ? nx_check_plane(g.reals.data()) : UF_ERR_BAD_VALUE;
    case nx_matrix: return sizes(g, 0, 9) ? nx_check_matrix(g.reals.data()) : UF_ERR_BAD_VALUE;
    case nx_csys:
      if (g.ints.size() != 1 || link_kind(store, g.ints[0]) != nx_matrix) return UF_ERR_WRONG_CLASS;
      return sizes(p[3], 0, 3) && finite(p[3].reals) ? 0 : UF_ERR_BAD_VALUE;
    case nx_wcs:
      return sizes(g, 0, 12) && finite(g.reals) ? nx_check_matrix(g.reals.data() + 3) : UF_ERR_BAD_VALUE;
    case nx_group:
      for (int member : g.ints) {
        const int k = link_kind(store, member);
        if (k < 0 || k == nx_attribute || k == nx_wcs) return UF_ERR_WRONG_CLASS;
      }
      return 0;
    case nx_expression: return g.text.empty() ? UF_ERR_EXPRESSION : 0;
    case nx_body:
      for (int face : p[3].ints)
        if (link_kind(store, face) != nx_face) return UF_ERR_WRONG_CLASS;
      for (int edge : p[4].ints)
        if (link_kind(store, edge) != nx_edge) return UF_ERR_WRONG_CLASS;
      return p[5].reals.empty() || (p[5].reals.size() == 1 && p[5].reals[0] > 0 && std::isfinite(p[5].reals[0]))
                 ? 0
                 : UF_ERR_BAD_VALUE;
    case nx_face:
    case nx_edge: return 0;
    case nx_facet_model: return nx_check_facet_model(store, p);
    case nx_instance: return nx_check_instance(p);
    case nx_refset: return nx_check_refset(store, p);
    case nx_override: return nx_check_override(p);
    case nx_feature:
    case nx_sketch:
    case nx_sketch_constraint:
    case nx_xform: return nx_check_feature_kinds(store, o);
    case nx_bsurface:
    case nx_datum_plane:
    case nx_datum_axis:
    case nx_traceline:
    case nx_layer_category: return nx_check_read_kinds(store, o);
    case nx_section_line:
    case nx_explosion: return nx_check_view_read_kinds(store, o);
    case nx_dimension:
      return nx_is_attached_dimension(o) ? nx_check_attached_dimension(store, o) : nx_check_annotation(store, o);
    case nx_ord_origin: return nx_check_ord_origin(store, o);
    case nx_ord_margin: return nx_check_ord_margin(store, o);
    case nx_crosshatch: return nx_check_crosshatch(store, o);
    case nx_feature_state: return nx_check_feature_state(store, o);
    case nx_appended_text: return nx_check_appended_text(store, o);
    case nx_label:
    case nx_gdt_symbol: return nx_check_label(store, o);
    case nx_assorted_aid: return nx_is_assorted_parts(o) ? nx_check_annotation(store, o) : UF_ERR_BAD_VALUE;
    case nx_link_source: return nx_check_link_source(store, o);
    case nx_gdt_feature:
    case nx_gdt_fcf:
    case nx_gdt_size_tolerance:
    case nx_gdt_datum:
    case nx_gdt_datum_multiple:
    case nx_gdt_target:
    case nx_gdt_instance:
    case nx_smart_point:
    case nx_smart_scalar: return nx_check_gdt(store, o);
    case nx_ud_symbol: return nx_check_ud_symbol(o);
    case nx_smart_pmi:
    case nx_product_definition:
    case nx_product_attribute: return nx_check_pd(store, o);
    case nx_id_symbol: return nx_check_id_symbol(o);
    case nx_assoc_origin: return nx_check_assoc_origin(store, o);
    case nx_smart_container: return nx_check_smart_container(o);
    case nx_centerline: return nx_check_centerline(o);
    case nx_drafting_aid2: return nx_check_drafting_aid2(o);
    case nx_pmi:
    case nx_pmi_numbering:
    case nx_pmi_region: return nx_check_pmi(store, o);
    case nx_smart_direction: return nx_check_smart_direction(store, o);
    case nx_pmi_builder_values: return nx_check_pmi_builder_values(store, o);
    case nx_annotation_matrix: return nx_check_annotation_matrix(store, o);
    case nx_view:
      if (!sizes(g, 0, 9) || !sizes(p[3], 0, 3) || !sizes(p[4], 0, 1) || !sizes(p[5], 6, 0)) return UF_ERR_BAD_VALUE;
      if (int s = nx_check_matrix(g.reals.data())) return s;
      if (!finite(p[3].reals) || !(p[4].reals[0] > 0) || !std::isfinite(p[4].reals[0])) return UF_ERR_BAD_VALUE;
      return nx_check_view_settings(p[5].ints.data());
    case nx_drawing:
    case nx_view_data:
    case nx_view_edit:
    case nx_pattern:
    case nx_note:
    case nx_drafting_prefs:
    case nx_object_prefs:
    case nx_font_table:
    case nx_layout:
    case nx_camera:
    case nx_section: return nx_check_drafting(store, o);
    default: return UF_ERR_BAD_VALUE;
  }
}

int validate_setting(const std::string& name, const Store_property& v) {
  auto positive = [&](double high) {
    return sizes(v, 0, 1) && v.reals[0] > 0 && v.reals[0] <= high ? 0 : UF_ERR_BAD_VALUE;
  };
  if (name == "units") return sizes(v, 1, 0) && (v.ints[0] == 1 || v.ints[0] == 2) ? 0 : UF_ERR_BAD_VALUE;
  if (name == "distance_tolerance") return positive(1);
  if (name == "angle_tolerance") return positive(15);
  if (name == "layers") {
    if (!sizes(v, UF_LAYER_MAX_LAYER, 0)) return UF_ERR_BAD_VALUE;
    int work = 0;
    for (int s : v.ints) {
      if (s < 1 || s > 4) return UF_ERR_BAD_VALUE;
      work += s == UF_LAYER_WORK_LAYER;
    }
    return work == 1 ? 0 : UF_ERR_BAD_VALUE;
  }
  if (name == "palette") {
    if (!sizes(v, 0, 3 * UF_DISP_MAX_COLOR)) return UF_ERR_BAD_VALUE;
    for (double c : v.reals)
      if (!(c >= 0 && c <= 1)) return UF_ERR_BAD_VALUE;
    return 0;
  }
  if (name == "palette_names")
    return std::count(v.text.begin(), v.text.end(), '\n') == UF_DISP_MAX_COLOR && (v.text.empty() || v.text.back() == '\n')
               ? 0
               : UF_ERR_BAD_VALUE;
  if (name == "creation_defaults")
    return sizes(v, 3, 0) ? nx_check_display({1, v.ints[0], v.ints[1], v.ints[2], 0}) : UF_ERR_BAD_VALUE;
  if (name == "type_widths") {
    if (v.ints.size() % 3 != 0) return UF_ERR_BAD_VALUE;
    for (std::size_t k = 0; k < v.ints.size(); k += 3)
      if (nx_check_display({1, 1, 1, v.ints[k + 2], 0})) return UF_ERR_BAD_VALUE;
    return 0;
  }
  if (name == "display_parameters") return sizes(v, 24, 0) ? 0 : UF_ERR_BAD_VALUE;
  if (name == "layout" || name == "work_view") return nx_check_name(v.text, UF_OBJ_NAME_LEN);
  if (name == "next_expression") return sizes(v, 1, 0) && v.ints[0] >= 1 ? 0 : UF_ERR_BAD_VALUE;
  return 0;  // release
}

}  // namespace

const Store_schema nx_schema = {"nxopen", 7, 1, types, settings, validate, validate_setting};

namespace {

// Writes the part's store to the file whole, through the platform's
// outputs.
int write_store(const Store& store, const std::string& file_name) {
  const std::string text = store_save_text(store);
  return os_output_write_whole(file_name.c_str(), text.data(), text.size()) == OS_OK ? 0 : UF_ERR_FILE;
}

// The features whose inputs name an object that is gone (a face a later
// feature took away; the session keeps the link, as the face may come
// back with that feature's suppression).
std::vector<int> features_with_gone_inputs(const Nx_part& part) {
  std::vector<int> out;
  for (const auto& [tag, local] : part.kind_locals[nx_feature])
    for (int i : store_find(part.store, local)->properties[nx_f_inputs].ints)
      if (i != 0 && !store_find(part.store, i)) {
        out.push_back(local);
        break;
      }
  return out;
}

// Whether objects of the type hold links (a property of links in their
// layout).
bool type_has_links(int type) {
  static const std::vector<bool> linked = [] {
    std::vector<bool> out;
    for (const Store_type& t : nx_schema.types)
      out.push_back(std::find(t.layout.begin(), t.layout.end(), Store_kind::links) != t.layout.end());
    return out;
  }();
  return type >= 0 && static_cast<std::size_t>(type) < linked.size() && linked[static_cast<std::size_t>(type)];
}

// The other objects with a link to an object that is gone (a dimension or
// GD&T feature on an edge or face a later feature used up: NX keeps it as
// retained, its association to nothing; the session keeps the link for the
// object's return, as for the features' inputs).
std::vector<int> objects_with_gone_links(const Store& store) {
  std::vector<int> out;
  for (const auto& [tag, o] : store.objects) {
    if (o.type == nx_feature || !type_has_links(o.type)) continue;
    bool gone = false;
    for (const Store_property& p : o.properties)
      if (p.kind == Store_kind::links)
        for (int i : p.ints) gone = gone || (i != 0 && !store_find(store, i));
    if (gone) out.push_back(tag);
  }
  return out;
}

}  // namespace

int nx_save_part(Nx_part& part, const std::string& file_name) {
  if (int s = nx_bodies_to_store(part)) return s;
  nx_features_to_store(part);
  nx_facet_models_to_store(part);
  int status = 0;
  const std::vector<int> gone_inputs = features_with_gone_inputs(part);
  const std::vector<int> gone_links = objects_with_gone_links(part.store);
  if (nx_has_feature_states(part) || !gone_inputs.empty() || !gone_links.empty()) {
    // The feature states go into a copy: the part's own store holds its
    // objects only; and the text names no input or other link that is gone
    // (a link to nothing is 0).
    Store copy = part.store;
    for (int t : gone_links) {
      Store_object o = *store_find(copy, t);
      for (Store_property& p : o.properties)
        if (p.kind == Store_kind::links)
          for (int& i : p.ints)
            if (i != 0 && !store_find(copy, i)) i = 0;
      store_replace(copy, t, std::move(o));
    }
    for (int f : gone_inputs) {
      Store_object o = *store_find(copy, f);
      std::vector<int>& inputs = o.properties[nx_f_inputs].ints;
      inputs.erase(std::remove_if(inputs.begin(), inputs.end(), [&](int i) { return i != 0 && !store_find(copy, i); }),
                   inputs.end());
      store_replace(copy, f, std::move(o));
    }
    if (nx_has_feature_states(part)) status = nx_feature_states_to_store(part, copy);
    if (status == 0) status = write_store(copy, file_name);
  } else {
    status = write_store(part.store, file_name);
  }
  if (status == 0) part.modified = false;
  return status;
}

// Loads a part file into a new part under fresh tags: 0, or a status with
// the reason in the session's last open failure.  A staged file name
// (os_output_stage) is read from its staged temporary.
int nx_load_part(const std::string& file_name, Nx_part*& loaded) {
  Nx_session& s = nx_session();
  auto part = std::make_unique<Nx_part>();
  store_reset(part->store, &nx_schema);
  std::string reason;
  // A part file the run has staged is read from what the run wrote so far.
  const char* staged = os_output_staged_as(file_name.c_str());
  const int code = store_load_file(part->store, staged ? staged : file_name.c_str(), &reason);
  if (code != 0) {
    s.last_open_failure = reason;
    return code == -2 ? UF_ERR_FILE : UF_ERR_BAD_FILE;
  }
  // The body states of the features are the part's feature state, not
  // objects of it.
  std::vector<int> tags = nx_store_tags(part->store);
  std::vector<Nx_stored_state> states;
  nx_feature_states_take(part->store, 2 + part->store.settings.size(), tags, states);
  // The faces a suppressed feature keeps aside name nothing in the file:
  // their tags are never handed out to new objects.
  for (const auto& [tag, o] : part->store.objects)
    if (o.type == nx_feature)
      for (int face : o.properties[nx_f_faces].ints)
        part->store.next_tag = std::max(part->store.next_tag, static_cast<long long>(face) + 1);
  part->tag = nx_new_tag();
  if (part->tag == NULL_TAG) {
    s.last_open_failure = "the tags are used up";
    return UF_ERR_TAGS_USED_UP;
  }
  part->file_name = file_name;
  int status = nx_index_part(*part, tags, &reason);
  if (status == 0) status = nx_bodies_from_store(*part, tags, 2 + part->store.settings.size(), &reason);
  if (status == 0 && (status = nx_feature_states_from_store(*part, states, &reason)) != 0) nx_bodies_release(*part);
  if (status == 0 &&
      ((status = nx_datum_objects_complete(*part)) != 0 || (status = nx_region_planes_complete(*part)) != 0)) {
    nx_release_bodies_before(*part);
    nx_bodies_release(*part);
    reason = "the tags are used up";
  }
  if (status != 0) {
    for (const auto& [tag, local] : part->locals) s.tags.erase(tag);
    s.last_open_failure = reason;
    return status;
  }
  s.tags.set(part->tag, {part.get(), 0});
  part->modified = false;
  s.last_open_failure.clear();
  loaded = nx_keep_part(std::move(part));
  return 0;
}
