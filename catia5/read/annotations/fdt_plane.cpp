// The annotation plane written into a text item, the associative
// orientation and position of an annotation and the display attributes of
// an associated feature.
#include <cstdio>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "gco/records/point_conic_string.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

// Positions of the read arguments this code asks get_read_arg for.
enum : int { arg_debug = 0, arg_print_info = 23, arg_utf8 = 107 };
constexpr int annotation_debug = 64;

// The name is what gets written to the model as an attribute; the description appears only in the
// debug log.
struct Mode {
  const char* name;
  const char* description;
};
// The place in this table is the mode number, so the order must stay as it is: mode 0 is
// Ass_Contour and mode 8 is Ass_AlignedOnDimensionLine. The two lookup functions below carry the
// upper limit 8 as a literal, so a new entry needs both of them changed.
constexpr Mode modes[] = {
    {"Ass_Contour", "Text boundary box is take account for the associativity."},
    {"Ass_Region", "Do not used: Internal value."},
    {"Ass_HotPoints", "Do not used: Internal value."},
    {"Ass_ExtensionLine", "Extension line is the sub part take account for associativity."},
    {"Ass_DimensionLine", "Dimension line is the sub part take account for associativity."},
    {"Ass_DimensionValue", "Dimension value is the sub part take account for associativity."},
    {"Ass_OnDimensionLine", "Do not used: Internal value."},
    {"Ass_OnDimensionLineTwoPart", "Do not used: Internal value."},
    {"Ass_AlignedOnDimensionLine",
     "Dimension line is the sub part take account for associativity. Alignment will be preserve when dimension line "
     "will be moved."},
};

// The frame of a plane into the item, with the debug lines in `form`.
void write_plane(const CATMathPlane& plane, Gco_char_block2* item, int debug, const char* form) {
  // `form` is a printf format and must take one string followed by three doubles, as each of the
  // four log lines passes just that.
  CATMathVector first, second;
  plane.GetDirections(first, second);
  const CATMathVector normal = plane.GetNormal();
  const CATMathPoint origin = plane.GetOrigin();
  double o[3], x[3], y[3], n[3];
  origin.GetCoord(o[0], o[1], o[2]);
  first.GetCoord(x);
  second.GetCoord(y);
  normal.GetCoord(n);
  // Logged before the item is looked at, so the plane can be traced even when there is no item to
  // fill.
  if (debug & annotation_debug) {
    log_info(form, "  View Origin:", o[0], o[1], o[2]);
    log_info(form, "  View Dir 1:", x[0], x[1], x[2]);
    log_info(form, "  View Dir 2:", y[0], y[1], y[2]);
    log_info(form, "  Normal:", n[0], n[1], n[2]);
  }
  double local[3], orient[3][3];
  // The item is written only after make_axis_system has answered 0. On any other answer it keeps
  // its former orientation and origin, and is never left half changed.
  if (!item || make_axis_system(o, x, y, local, orient) != 0) return;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) item->orient[r][c] = orient[r][c];
  // The origin comes from the result of make_axis_system, not from the plane's own point in `o`,
  // so it goes together with the orientation stored just above.
  item->origin.x = local[0];
  item->origin.y = local[1];
  item->origin.z = local[2];
}

}  // namespace

// Both args and plane may be null: without args nothing is logged, and without a plane the item
// stays as it is. The offset is reported in the log and not added to the item's origin.
void VXC_RD_CATIA5_plane_coords(std::FILE*, catia5_read_args*& args, const CATMathPlane* plane, Gco_char_block2* item,
                                double z_offset) {
  const int debug = args ? args->get_read_arg(arg_debug) : 0;
  if (plane) write_plane(*plane, item, debug, "%-32sX%f Y%f z%f\n");
  if (debug & annotation_debug) log_info("Info: %-32s%g\n", "  Annotation Plane Z Offset:", z_offset);
}

// Answers 0 in every case, so the result does not tell whether a plane was found. An object that
// is no CATITPSView, or one whose GetPlane fails, leaves the item unchanged.
int VXC_RD_CATIA5_FDT_view_coords(std::FILE*, catia5_read_args*& args, void* view, Gco_char_block2* item) {
  const int debug = args ? args->get_read_arg(arg_debug) : 0;
  CATVar<CATITPSView> tps_view = fdt_as<CATITPSView>(view);
  CATMathPlane plane;
  if (tps_view && SUCCEEDED(tps_view->GetPlane(plane))) write_plane(plane, item, debug, "%-32s%f, %f, %f\n");
  return 0;
}

// A mode outside the table gives an empty string, not null, so callers can pass the result
// straight on as text: 2 gives "Ass_HotPoints", 9 and -1 give "".
const char* fdt_association_mode_name(int mode) { return mode >= 0 && mode <= 8 ? modes[mode].name : ""; }
const char* fdt_association_mode_description(int mode) {
  return mode >= 0 && mode <= 8 ? modes[mode].description : "";
}

// Writes two text attributes on the entity gco_id, first the kind of association and then the
// feature it refers to. `position` picks the pair of titles, position or orientation. A feature
// that is no CATISpecObject, or a null block, writes neither of them.
void fdt_record_association(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int gco_id,
                            bool position, void* feature, int mode) {
  CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(feature);
  if (!spec || !block) return;
  const int debug = args.get_read_arg(arg_debug);
  const int utf8 = args.get_read_arg(arg_utf8);
  const int print_info = args.get_read_arg(arg_print_info);
  // Empty for a mode outside the table; the type attribute is asked for all the same, with an
  // empty value.
  const char* name = fdt_association_mode_name(mode);
  VXC_add_text_attribute(progress, 0, utf8, print_info, block->gco_data, gco_id,
                         position ? "ASSOCIATIVE_POSITION_TYPE" : "ASSOCIATIVE_ORIENTATION_TYPE",
                         CATUnicodeString::from_utf8(name));
  CATVar<CATIAlias> alias = fdt_as<CATIAlias>(feature);
  const CATUnicodeString display = spec->GetDisplayName();
  // The layer's alias reads the name when none is set: that is no alias.
  CATUnicodeString alias_text;
  if (alias) alias_text = alias->GetAlias();
  // Emptying the text here is what makes the reference below fall back on the display name. With
  // name "Plane.1", an alias "Plane.1" is dropped and the display name written, while an alias
  // "Base face" is kept and written. A feature without the alias interface ends the same way as a
  // dropped alias.
  if (alias_text == spec->GetName()) alias_text = CATUnicodeString();
  // The line needs an alias interface as well as the debug bit. The value it prints as the name is
  // the display name, not the result of GetName.
  if ((debug & annotation_debug) && alias)
    log_info(position ? "Info:  AssociativePosition Alias %s name %s type %s Supertype %s\n%s : %s\n"
                      : "Info:  AssociativeOrientation Alias %s name %s type %s Supertype %s\n%s : %s\n",
             alias_text.utf8().c_str(), display.utf8().c_str(), spec->GetType().utf8().c_str(),
             spec->GetSuperType().utf8().c_str(), name, fdt_association_mode_description(mode));
  VXC_add_text_attribute(progress, 0, utf8, print_info, block->gco_data, gco_id,
                         position ? "ASSOCIATIVE_POSITION_REF" : "ASSOCIATIVE_ORIENTATION_REF",
                         alias_text.IsNull() ? display : alias_text);
}

void VXC_RD_CATIA5_FDT_Associative_Orientation_and_Position(std::FILE*, catia5_read_args*&, GCO_block_struct*,
                                                            void* drafting_annotation, int) {
  // The layer's drafting annotations keep no associative references yet:
  // there is nothing to record (fdt_record_association writes one).
  if (!drafting_annotation) return;
}

void VXC_RD_CATIA5_FDT_entity_attributes(std::FILE* progress, catia5_read_args*& args, void* feature, int solid,
                                         int& visible, unsigned int& layer, int& colour, unsigned int& line_style,
                                         int trailing) {
  const int debug = args ? args->get_read_arg(arg_debug) : 0;
  // The reader takes the colour as unsigned while the caller holds an int, so it goes through a
  // local. It starts from the caller's value, so a colour the reader does not touch comes back
  // unchanged. The edge value is needed only for the call and is not handed on.
  unsigned int packed = static_cast<unsigned int>(colour), edge = 0;
  // The cast from void* is unchecked, so `feature` must have been a CATBaseUnknown pointer when it
  // was turned into void*; a pointer to some other interface of the object would not do.
  rd_entity_vis_attributes_CATIA5(progress, debug, static_cast<CATBaseUnknown*>(feature), solid, visible, layer, packed,
                                  edge, line_style, trailing, 0);
  // Copied back after the call, whatever the reader did. The other results need no such step,
  // since visible, layer and line_style are passed on directly.
  colour = static_cast<int>(packed);
}
