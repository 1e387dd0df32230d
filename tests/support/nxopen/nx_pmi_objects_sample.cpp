// The PMI objects sample (nx_pmi_objects_sample.h).
#include "tests/support/nxopen/nx_pmi_objects_sample.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_pmi.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "tests/support/nxopen/nx_pmi_sample_parts.h"

namespace {

using namespace nx_pmi_sample;

// Builds one part with a cylinder that carries many kinds of PMI, then an assembly that shows one
// of them again. Small helpers each make one object and hand back a status, and the builder calls
// them in sequence, returning at the first nonzero one. Tags made early feed later steps: the
// faces carry datums, targets, notes and regions, datum A goes into the control frame, and the
// frame's display instance is what the assembly inherits. Faces are picked by index, 0 for the
// side, 1 for the top and 2 for the bottom.
int instance(int type, tag_t object, tag_t view, const double at[3], const char* name, tag_t* made) {
  const double attach[3] = {0, 0, 0};
  return named(UF_GDT_create_instance(type, object, view, NULL_TAG, at, attach, made), made, name);
}

// A GD&T symbol of one line without leader.
int symbol(const char* line, const double at[3], tag_t* made) {
  // The symbol call takes char pointers, so the line is copied into a string whose writable buffer
  // lives until the call returns.
  std::string text = line;
  char* lines[1] = {text.data()};
  UF_DRF_object_t none{};
  const double model[3] = {at[0], at[1], at[2]};
  // Without a leader nothing is pointed at: the object record stays zeroed and the model point
  // repeats the origin.
  return UF_DRF_create_gdt_symbol(1, lines, at, UF_DRF_no_leader, UF_DRF_leader_attach_screen, &none, model, 0, made);
}

// Takes its end points as arrays of three so that polygon can pass its corners' data directly.
int line(const double a[3], const double b[3], tag_t* t) {
  UF_CURVE_line_t l = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
  return UF_CURVE_create_line(&l, t);
}

// A full circle about the Z axis direction at the centre.
int circle(double x, double y, double z, double r, tag_t* t) {
  // The arc's plane comes from a matrix object. The identity puts it parallel to XY at height z,
  // with angle 0 along X.
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t matrix = NULL_TAG;
  if (int s = UF_CSYS_create_matrix(identity, &matrix)) return s;
  UF_CURVE_arc_t arc = {matrix, 0, 6.283185307179586, {x, y, z}, r};
  return UF_CURVE_create_arc(&arc, t);
}

// The lines of a closed polygon, in order.
int polygon(const std::vector<std::array<double, 3>>& corners, std::vector<tag_t>& out) {
  // The modulo closes the loop: with three corners, k = 2 joins corner 2 back to corner 0. Two
  // corners therefore give two lines, there and back.
  for (std::size_t k = 0; k < corners.size(); ++k) {
    tag_t t = NULL_TAG;
    if (int s = line(corners[k].data(), corners[(k + 1) % corners.size()].data(), &t)) return s;
    // Appending lets one list hold several loops one after the other, an outline and then its
    // hole.
    out.push_back(t);
  }
  return 0;
}

// A line in the plane z = 0, for the box drawn round the control frame's text.
int frame_line(double x0, double y0, double x1, double y1, tag_t* t) {
  UF_CURVE_line_t l = {{x0, y0, 0}, {x1, y1, 0}};
  return UF_CURVE_create_line(&l, t);
}

// One value data: a title and its strings.
struct Dat {
  std::string title;
  std::vector<std::string> strings;
};

// A product definition with a block of the type named `name` (no block
// when `name` is null) on the references, one attribute of the type with
// the value items and value data, and its smart PMI object.
int smart_pmi(const char* name, int type, const char* symbol, std::vector<tag_t> refs,
              std::vector<UF_PD_value_item_t> items, std::vector<Dat> dats, int subtype, const char* object_name) {
  // The API records hold char pointers, so each text is copied into a local string that outlives
  // the calls below. A null name becomes an empty string only so that these can be built; the
  // block is then not passed.
  std::string group = "PMI", title = "Text", text = name ? name : "";
  UF_PD_text_t block_text = {title.data(), text.data()};
  std::string block_name = name ? name : "", symbol_disp = symbol;
  // The name is used twice, as the block's name and as its one text under the title "Text".
  UF_PD_attribute_block_t block = {type, group.data(), block_name.data(), symbol_disp.data(), 1, &block_text};
  tag_t pd = NULL_TAG;
  if (int s = UF_PD_create_product_definition(name ? &block : nullptr, static_cast<int>(refs.size()), refs.data(), &pd))
    return s;
  // An attribute is added only when there is something to put in it, so a call with both lists
  // empty keeps a bare definition.
  if (!items.empty() || !dats.empty()) {
    // Holds the pointer arrays that value_dats refers to. It is filled completely before the
    // second loop takes any data() pointer, so no array changes after its address has been taken.
    std::vector<std::vector<char*>> lists;
    std::vector<UF_PD_value_dat_t> value_dats;
    // The loop must go by reference: a copy's strings would end with each turn and leave dangling
    // pointers in lists.
    for (Dat& d : dats) {
      lists.emplace_back();
      for (std::string& v : d.strings) lists.back().push_back(v.data());
    }
    // An entry without strings passes the count 0; the general note's "Text" entry passes 2.
    for (std::size_t k = 0; k < dats.size(); ++k)
      value_dats.push_back({dats[k].title.data(), {static_cast<int>(lists[k].size()), lists[k].data()}});
    std::string type_name = type == UF_PD_COORDINATE_NOTE ? "Coordinate Note" : "PMI Attribute";
    // The attribute takes the title of the smart PMI object, not of the definition: for the note
    // that is "PMI_NOTE", while its block is "NOTE_1".
    std::string attribute_title = object_name;
    UF_PD_attribute_data_t data = {type,
                                   type_name.data(),
                                   attribute_title.data(),
                                   static_cast<int>(items.size()),
                                   items.data(),
                                   static_cast<int>(value_dats.size()),
                                   value_dats.data()};
    tag_t attribute = NULL_TAG;
    if (int s = UF_PD_add_product_attribute(pd, &data, &attribute)) return s;
  }
  tag_t made = NULL_TAG;
  return named(UF_PD_create_smart_pmi(pd, subtype, &made), &made, object_name);
}

}  // namespace

// The order follows what each step refers to: faces first, datums before the frame and the targets
// that name them, and the saved part before the assembly that adds it by file name. A step that
// fails ends the build with its own status.
int nx_make_pmi_objects_sample(const std::string& folder) {
  const std::string file = folder + "/objects.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  if (int s = UF_GDT_set_instance_display_information(1)) return s;
  std::vector<tag_t> faces;
  if (int s = cylinder_faces(faces)) return s;
  // view_tag hands back no status, so an unknown view name would show only in the calls that take
  // these tags.
  const tag_t top = view_tag("TOP"), front = view_tag("FRONT");

  tag_t a = NULL_TAG, b = NULL_TAG;
  if (int s = named(datum(&faces[1], "A", &a), &a, "DATUM_A")) return s;
  if (int s = named(datum(&faces[2], "B", &b), &b, "DATUM_B")) return s;

  // The frame on the side against A.
  UF_GDT_feature_t side = feature_on(&faces[0], "SIDE");
  UF_GDT_fcf_t fcf;
  UF_GDT_init(UF_GDT_FCF_RECORD, &fcf);
  fcf.tolerance_type = 7;
  // With one frame only frames[0] is filled in; the rest keeps what UF_GDT_init set.
  fcf.num_frames = 1;
  fcf.frames[0].tolerance.value = 0.1;
  fcf.frames[0].primary.datum = a;
  tag_t feature = NULL_TAG, frame = NULL_TAG;
  if (int s = UF_GDT_create_fcf(&side, &fcf, &feature, &frame)) return s;
  if (int s = UF_OBJ_set_name(feature, "FCF_SIDE")) return s;
  if (int s = UF_OBJ_set_name(frame, "FRAME_SIDE")) return s;
  tag_t shown = NULL_TAG;
  const double at[3] = {10, 0, 25};
  // What is shown is the frame, not the feature that the same call returned beside it.
  if (int s = instance(5, frame, top, at, "SHOW_FCF", &shown)) return s;
  // One instance serves both views: it is made in TOP and FRONT is added to it, instead of a
  // second instance being made.
  if (int s = UF_GDT_add_instance_view(shown, front)) return s;
  tag_t box[4];
  // The first corner is repeated at the end so that k and k + 1 give all four sides: k = 3 runs
  // from (10, 6) back to (10, 0).
  const double c[5][2] = {{10, 0}, {30, 0}, {30, 6}, {10, 6}, {10, 0}};
  for (int k = 0; k < 4; ++k)
    if (int s = frame_line(c[k][0], c[k][1], c[k + 1][0], c[k + 1][1], &box[k])) return s;
  const double note_at[3] = {12, 2, 0};
  tag_t note = NULL_TAG;
  if (int s = named(symbol("0.1 A", note_at, &note), &note, "FCF_TEXT")) return s;
  // The four lines and the symbol exist as objects of their own first; this call makes them the
  // instance's graphics.
  if (int s = UF_GDT_set_instance_graphics(shown, 4, box, 1, &note)) return s;
  tag_t show_a = NULL_TAG, a_symbol = NULL_TAG;
  const double a_at[3] = {0, 8, 20};
  if (int s = instance(3, a, front, a_at, "SHOW_A", &show_a)) return s;
  if (int s = named(symbol("A", a_at, &a_symbol), &a_symbol, "A_TEXT")) return s;
  // The datum is drawn by its symbol alone, hence no curves and a null array.
  if (int s = UF_GDT_set_instance_graphics(show_a, 0, nullptr, 1, &a_symbol)) return s;

  // Two hatched target areas of B.
  tag_t centre_rect, centre_dia, rect = NULL_TAG, dia = NULL_TAG;
  // Both centres are smart points under the bottom face, 2 to either side of the axis and so well
  // within the radius of 5.
  if (int s = smart_point(faces[2], 2, 0, 0, &centre_rect)) return s;
  if (int s = smart_point(faces[2], -2, 0, 0, &centre_dia)) return s;
  UF_GDT_target_rect_t r;
  // The record is initialised before its fields are set; the other way round the values could be
  // overwritten.
  UF_GDT_init(UF_GDT_TARGET_RECT_RECORD, &r);
  r.datum = b;
  // The numbers 1 and 2 have to agree with the names "B1" and "B2", which are written out by hand.
  r.number = 1;
  r.centre = centre_rect;
  r.length = 2;
  r.width = 1;
  if (int s = named(UF_GDT_create_target_rect_area(&r, &rect), &rect, "B1")) return s;
  UF_GDT_target_dia_t d;
  UF_GDT_init(UF_GDT_TARGET_DIA_RECORD, &d);
  d.datum = b;
  d.number = 2;
  d.centre = centre_dia;
  d.diameter = 1.5;
  if (int s = named(UF_GDT_create_target_dia_area(&d, &dia), &dia, "B2")) return s;
  // The hatches come from the header's constants, so a test can compare against the same numbers.
  // All four values differ (2.5 at 45, 1.25 at 135), so swapped areas or swapped values would be
  // noticed.
  if (int s = UF_GDT_set_target_area_xhatch(rect, nx_pmi_rect_hatch[0], nx_pmi_rect_hatch[1])) return s;
  if (int s = UF_GDT_set_target_area_xhatch(dia, nx_pmi_dia_hatch[0], nx_pmi_dia_hatch[1])) return s;
  tag_t show_rect, show_dia;
  const double r_at[3] = {2, -10, 0}, d_at[3] = {-2, -10, 0};
  if (int s = instance(3, rect, front, r_at, "SHOW_RECT", &show_rect)) return s;
  if (int s = instance(3, dia, front, d_at, "SHOW_DIA", &show_dia)) return s;

  // Smart PMI of each kind, with the attribute value kinds.
  tag_t p1 = NULL_TAG;
  const double p1_at[3] = {0, 5, 10};
  if (int s = UF_CURVE_create_point(p1_at, &p1)) return s;
  // Three titles without strings come before "Text", whose two strings are the rows of the note.
  const std::vector<Dat> general = {{"Title", {}}, {"Sub", {}}, {"Lead", {}}, {"Text", {"MACHINE ALL OVER", "BREAK EDGES"}}};
  if (int s = smart_pmi("NOTE_1", UF_PD_GENERAL_NOTE, "", {faces[0], p1}, {}, general, 0, "PMI_NOTE")) return s;
  {
    // The note's leaders to the side and to the point.
    tag_t note_pmi = NULL_TAG;
    // smart_pmi does not hand out the tag it makes, so the note is looked up by name and type.
    // Starting from NULL_TAG begins the search at the first match.
    if (int s = UF_OBJ_cycle_by_name_and_type(part, "PMI_NOTE", UF_smart_pmi_type, false, &note_pmi)) return s;
    const tag_t to[2] = {faces[0], p1};
    // Three coordinates per leader, in the order of `to`: (5, 0, 10) lies on the side at radius 5,
    // and (0, 5, 10) is p1 itself.
    const double arrows[6] = {5, 0, 10, 0, 5, 10};
    if (int s = UF_PD_set_smart_pmi_leaders(note_pmi, 2, to, arrows)) return s;
  }
  // The entries with empty titles fill places two to four, so that "Text" comes fifth.
  const std::vector<Dat> balloon = {{"Shape", {"Circle"}}, {"", {}}, {"", {}}, {"", {}}, {"Text", {"7"}}};
  if (int s = smart_pmi("BALLOON_1", UF_PD_BALLOON, "", {faces[0]}, {}, balloon, 1, "PMI_BALLOON")) return s;
  const std::vector<Dat> finish = {{"Ra", {"3.2"}}, {"Process", {"MILL"}}};
  if (int s = smart_pmi("FINISH_1", UF_PD_SURFACE_FINISH, "ISO 1302 Ra 3.2", {faces[1]}, {}, finish, 2, "PMI_FINISH"))
    return s;
  const std::vector<Dat> locator = {{"", {}}, {"Zone", {"A1"}}, {"Row", {"X"}}, {"Col", {"Y"}}};
  if (int s = smart_pmi("LOCATOR_1", UF_PD_LOCATOR_DESIGNATOR, "", {}, {}, locator, 0, "PMI_LOCATOR")) return s;
  if (int s = smart_pmi("ATTR_INTEGER", UF_PD_INTEGER, "", {}, {item(UF_PD_VALUE_INTEGER, "Count", 42, 0, "")}, {}, 0,
                        "PMI_INTEGER"))
    return s;
  // 12.123456 has six decimals, so a reader that rounds to fewer would change it.
  if (int s = smart_pmi("ATTR_NUMBER", UF_PD_NUMBER, "", {},
                        {item(UF_PD_VALUE_NUMBER, "Depth", 0, 12.5, ""), item(UF_PD_VALUE_NUMBER, "Fit", 0, 12.123456, "")},
                        {}, 0, "PMI_NUMBER"))
    return s;
  if (int s = smart_pmi("ATTR_STRING", UF_PD_STRING, "", {}, {item(UF_PD_VALUE_STRING, "Finish", 0, 0, "ANODISED")}, {},
                        0, "PMI_STRING"))
    return s;
  if (int s = smart_pmi("ATTR_URL", UF_PD_NUMBER_OR_STRING, "", {},
                        {item(UF_PD_VALUE_URL, "Spec", 0, 0, "https://example.com/spec")}, {}, 0, "PMI_URL"))
    return s;
  // A definition without block or attributes.
  if (int s = smart_pmi(nullptr, 0, "", {}, {}, {}, 0, "PMI_BARE")) return s;

  // A label made PMI.
  {
    std::string text = "SEE NOTE";
    char* label_lines[1] = {text.data()};
    const double label_at[3] = {30, 30, 0}, pointed[3] = {5, 0, 10};
    UF_DRF_object_t object{};
    tag_t label = NULL_TAG, pmi = NULL_TAG;
    if (int s = named(UF_DRF_create_label(1, label_lines, label_at, UF_DRF_leader_attach_screen, &object, pointed, &label),
                      &label, "PMI_LABEL"))
      return s;
    // The name "PMI_LABEL" was given to the label before this call, not to the tag returned here.
    if (int s = UF_PMI_create_pmi(label, &pmi)) return s;
  }

  // Regions of the three kinds, each with a hole loop: a rectangle on the
  // top end around a circle, a band of the side between two circles with
  // a circle inside it, a triangle on the bottom end around a smaller one.
  std::vector<tag_t> top_loop, top_hatch, side_loop, side_hatch, bottom_loop, bottom_hatch;
  if (int s = polygon({{{-4, -3, 20}}, {{4, -3, 20}}, {{4, 3, 20}}, {{-4, 3, 20}}}, top_loop)) return s;
  tag_t t = NULL_TAG;
  if (int s = circle(0, 0, 20, 1, &t)) return s;
  // The hole follows the outline in the same list, four lines and then the circle, with no mark
  // between them.
  top_loop.push_back(t);
  if (int s = polygon({{{-4, -3, 20}}, {{4, 3, 20}}}, top_hatch)) return s;
  // For two corners polygon also made the line back, which leaves the list here; the curve itself
  // is not deleted.
  top_hatch.pop_back();  // one diagonal
  // Full circles of the cylinder's own radius at heights 5 and 15 bound the band, so its middle is
  // at height 10, where the hole and the origin are put.
  for (double z : {5.0, 15.0}) {
    if (int s = circle(0, 0, z, 5, &t)) return s;
    side_loop.push_back(t);
  }
  if (int s = circle(5, 0, 10, 1, &t)) return s;
  side_loop.push_back(t);
  // The hatch line runs straight up the side at x = 5, from the lower bounding circle to the upper
  // one.
  const double h0[3] = {5, 0, 5}, h1[3] = {5, 0, 15};
  if (int s = line(h0, h1, &t)) return s;
  side_hatch.push_back(t);
  if (int s = polygon({{{-4, -2, 0}}, {{4, -2, 0}}, {{0, 4, 0}}}, bottom_loop)) return s;
  if (int s = polygon({{{-1, -1, 0}}, {{1, -1, 0}}, {{0, 1, 0}}}, bottom_loop)) return s;
  // `down` is a half turn about X: Y and Z both change sign, which keeps the matrix right-handed,
  // and its third row (0, 0, -1) points out of the bottom end.
  const NXOpen::Matrix3x3 up{1, 0, 0, 0, 1, 0, 0, 0, 1}, down{1, 0, 0, 0, -1, 0, 0, 0, -1};
  const NXOpen::Point3d top_origin{0, 0, 20};
  if (int s = region(UF_PMI_REGION_RECTANGULAR, &top_origin, {0, 0, 20}, up, top_loop, top_hatch, faces[1],
                     "REGION_TOP"))
    return s;
  const NXOpen::Point3d side_origin{5, 0, 10};
  if (int s = region(UF_PMI_REGION_CYLINDRICAL, &side_origin, {5, 0, 10}, up, side_loop, side_hatch, faces[0],
                     "REGION_SIDE"))
    return s;
  // The null origin makes region skip SetOrigin, and bottom_hatch is still empty, so no hatch
  // curve is added.
  if (int s = region(UF_PMI_REGION_ARBITRARY, nullptr, {0, 0, 0}, down, bottom_loop, bottom_hatch, faces[2],
                     "REGION_BOTTOM"))
    return s;

  if (int s = UF_PART_save()) return s;

  // The assembly beside it: the part as its component, whose frame it
  // shows as inherited PMI.
  const std::string assembly = folder + "/objects_assembly.prt";
  tag_t parent = NULL_TAG, child = NULL_TAG;
  if (int s = UF_PART_new(assembly.c_str(), UF_PART_METRIC, &parent)) return s;
  const double origin[3] = {0, 0, 0}, axes[6] = {1, 0, 0, 0, 1, 0};
  UF_PART_load_status_t load{};
  // The status is kept rather than returned at once, so that the load status is freed on failure
  // too.
  const int added = UF_ASSEM_add_part_to_assembly(parent, file.c_str(), "", "OBJECTS", origin, axes, -1, &child, &load);
  UF_PART_free_load_status(&load);
  if (added) return added;
  tag_t inherited = NULL_TAG;
  // The view has to be asked for again: `top` belongs to objects.prt, while the new assembly is
  // now the work part and has a TOP of its own.
  if (int s = named(UF_GDT_create_inherited_instance(shown, view_tag("TOP"), &inherited), &inherited,
                    "INHERITED_FCF"))
    return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close_all();
}
