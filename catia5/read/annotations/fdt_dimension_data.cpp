// A semantic dimension of a CATIA V5 part as one DIMENSION2: its kind, its
// value in model units with precision, unit text, tolerances and dual
// value, its value text and additional texts in the annotation plane, its
// lines and fonts through the outside steps, and the closing.  Two forms:
// with the read option "utf8" UTF-8 texts and the full set (dual values,
// decimal separator, trailing zeros), without it 8-bit texts.
//
// Choices: value texts have any length (no fixed buffer); a negative angle
// in the degree-minute forms shows its sign and takes minutes and seconds
// from the absolute value; every UTF-8 sub-text counts nchars in bytes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/helper_library/symbols.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_semantic.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/state/reader_state.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "platform/caa/core/caa_string.h"
#include "runtime/core/progress.h"

namespace {

// Option 107 picks the UTF-8 form. The options 112 and 113 take effect in that form only, and the
// debug option is a bit mask tested against value_debug.
enum : int { arg_debug = 0, arg_utf8 = 107, arg_trailing_zeros = 112, arg_decimal_separator = 113 };
constexpr int value_debug = 0x40;

// A row of the type table: the name appears in the trace output only, while dim_type goes into the
// record.
struct Dimension_kind {
  const char* name;
  int dim_type;
};

// The host's type code is the row index, so the order of the rows must not change: 4 gives Angle
// with dim_type 2, 9 gives Diameter with 1. A negative code, or one from 23 on, gives "Unknown"
// with dim_type 0, and the dimension is still read.
Dimension_kind kind_of(int code) {
  static const Dimension_kind table[] = {
      {"Distance", 0},       {"DistanceOffset", 0},   {"Length", 0},         {"LengthCurvilinear", 0},
      {"Angle", 2},          {"Radius", 1},           {"RadiusTangent", 1},  {"RadiusCylinder", 1},
      {"RadiusEdge", 1},     {"Diameter", 1},         {"DiameterTangent", 1}, {"DiameterCylinder", 1},
      {"DiameterEdge", 1},   {"DiameterCone", 1},     {"Chamfer", 0},        {"Slope", 0},
      {"GDT", 0},            {"DatumFeature", 0},     {"DatumTarget", 0},    {"Balloon", 0},
      {"NONE", 0},           {"AngleArc", 0},         {"LengthCircular", 3}};
  if (code < 0 || code >= static_cast<int>(sizeof table / sizeof table[0])) return {"Unknown", 0};
  return table[code];
}

// Frees the strings an accessor allocated.
struct Owned {
  char* text = nullptr;
  // The accessors hand a string over through the raw pointer, and the early returns of the reader
  // rely on this destructor to release it. An Owned must not be copied, since both copies would
  // free the same string.
  ~Owned() { std::free(text); }
  // Null and empty count alike as absent. Counting the slots and adding the texts both ask this
  // test, so the two agree.
  bool present() const { return text && *text; }
};

// The record holds these values by pointer, so each number gets its own heap cell; null when the
// allocation fails.
double* one_value(double v) {
  double* item = static_cast<double*>(gco_calloc(1, sizeof(double)));
  if (item) *item = v;
  return item;
}

// A text block of one sub-text for slot `index`.
Gco_char_block2* value_block() {
  // The result can be null, or a block whose nstxt is 0 when the sub-text could not be made.
  // Callers therefore test nstxt == 1 before they touch stxt[0].
  Gco_char_block2* block = create_dimension2_text(0);
  if (!block) return nullptr;
  block->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(1, sizeof(Gco_dim2_stxt*)));
  if (block->stxt) {
    block->stxt[0] = create_dimension2_stxt(0);
    block->nstxt = block->stxt[0] ? 1 : 0;
  }
  return block;
}

// A code outside 0 to 2 leaves text_orientation as the caller had it. The dual value's block calls
// this for that side effect alone and drops the name.
const char* orientation_name(int code, int& text_orientation) {
  switch (code) {
    case 0: text_orientation = 1; return "Horizontal";
    case 1: text_orientation = 2; return "Vertical";
    case 2: text_orientation = 3; return "Angle";
    default: return "Unknown";
  }
}

}  // namespace

// The stages depend on their order: values are read and text slots counted, the slot array is
// allocated, the main block is placed in the annotation plane and filled, then texts, lines and
// fonts are added around it. The record belongs to this function until fdt_close_annotation
// receives it; the exits between its creation and that call free it and return -1.
int VXC_RD_CATIA5_FDT_dimension_data(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int,
                                     void* annotation, void* dimension, void* value) {
  catia5_read_args* args_ptr = &args;
  const int debug = args.get_read_arg(arg_debug);
  const bool trace = (debug & value_debug) != 0;
  const int utf8 = args.get_read_arg(arg_utf8) ? 1 : 0;
  const bool keep_zeros = args.get_read_arg(arg_trailing_zeros) != 0;
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 0;
  // Zero means no separator was given. Of the option's text only the first byte is used.
  char separator = 0;
  if (utf8) {
    const char* option = args.get_read_arg_char(arg_decimal_separator);
    if (option && *option) separator = option[0];
  }

  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  // The extents are four corners as x, y pairs. Corners (0, 0), (10, 0), (10, 4), (0, 4) give the
  // centre (5, 2) and, from the second corner to the first, the edge (-10, 0).
  double centre[3] = {(extents[0] + extents[2] + extents[4] + extents[6]) / 4.0,
                      (extents[1] + extents[3] + extents[5] + extents[7]) / 4.0, 0.0};
  double edge[3] = {extents[0] - extents[2], extents[1] - extents[3], 0.0};

  const int type_code = VXC_read_fdt_dimension_type(dimension);
  const Dimension_kind kind = kind_of(type_code);
  record->dim_type = kind.dim_type;
  if (trace) log_info("%-32s%s\n", "  Dim Type :", kind.name);

  int status = 0;
  double v = VXC_read_fdt_dimension_value_get_value(value, &status);
  // A dimension without a value is dropped as a whole: the omission is noted and the half-made
  // record freed. The ID in the warning is the block's current entity count.
  if (status == -1) {
    log_warning("Warn: Omitting Dimension GCO ID %d - No value found.\n", block->num_ents);
    fdt_note_omission("No value found");
    free_dimension2(&record);
    return -1;
  }
  if (trace) log_info("%-32s%f\n", "  Dim Value :", v);

  Owned prefix, suffix, above, below;
  VXC_read_fdt_dimension_value_get_text(utf8, value, prefix.text, suffix.text, above.text, below.text);
  // Every block the step may add has its slot: the texts present are
  // counted rather than taken from the accessor's answer.
  int slots = prefix.present() + suffix.present() + above.present() + below.present();

  double step = 0.0;
  int angle_format = 0;
  const int unit_code = VXC_read_fdt_dimension_value_get_format(value, step, angle_format);
  // A step of zero or less gives no usable precision, so 0.1 stands in before
  // fdt_display_precision sees it.
  if (step <= 0.0) step = 0.1;
  const Fdt_unit unit = fdt_unit_of(unit_code, reader_state.read_model_scale);
  // Null when the record has no appearance, so the later writes to the display fields are guarded
  // by this pointer.
  Gco_dim2_value* first = record->appearance ? record->appearance->first_value : nullptr;
  if (!unit.known) log_warning("Warn: Unsupported Dimension Unit - Output displayed in MM\n");
  const double f = unit.factor;
  const int n = fdt_display_precision(step, unit_code);
  if (first) {
    // An unknown unit leaves the unit text with which the record was created; the precision is set
    // either way.
    if (unit.known) std::snprintf(first->units, sizeof first->units, "%s", unit.units);
    first->linear_precision = n;
    first->toler_precision = n;
  }

  CATUnicodeString tolerance_name, upper_text, lower_text;
  int display_mode = 0, tolerance_kind = -1;
  double tolerance_lower = 0.0, tolerance_upper = 0.0, U = 0.0, L = 0.0;
  if (utf8)
    VXC_read_fdt_dimension_value_get_tolerance(value, tolerance_name, display_mode, tolerance_kind, tolerance_lower,
                                               tolerance_upper);
  else
    VXC_read_fdt_dimension_value_get_tolerance(value, tolerance_name, display_mode, tolerance_kind);
  // 0 keeps the upper and lower tolerance as two separate texts, which is how the 8-bit form adds
  // them.
  if (!utf8) display_mode = 0;
  // Kind 2 carries its tolerances as text, so no numbers are stored in the record. With a display
  // mode other than 0 the lower text is joined to the upper one later and needs no slot of its
  // own.
  if (tolerance_kind == 2) {
    VXC_read_fdt_dimension_value_get_alphanumeric_tolerance(value, upper_text, lower_text);
    if (!upper_text.IsNull()) ++slots;
    if (!lower_text.IsNull() && display_mode == 0) ++slots;
  } else if (tolerance_kind != 0) {
    // Also reached with kind -1, the starting value, if the accessor leaves it. When no limits are
    // found, U and L stay 0 and the record gets no numeric tolerance.
    double upper = -1.0, lower = -1.0, nominal = -1.0;
    if (VXC_read_fdt_dimension_limits(annotation, upper, lower, nominal)) {
      record->nvals = 1;
      record->value_factor = 1.0;
      // Unit code 10 takes its limits without the factor f: from the tolerance accessor in the
      // UTF-8 form, from the limits just read otherwise.
      if (unit_code == 10) {
        U = utf8 ? tolerance_upper : upper;
        L = utf8 ? tolerance_lower : lower;
      } else {
        U = upper * f;
        L = lower * f;
      }
      record->value = one_value(nominal * f);
      record->upper_tol_value = one_value(U);
      record->lower_tol_value = one_value(L);
      record->dual_upper_tol_value = one_value(0.0);
      record->dual_lower_tol_value = one_value(0.0);
      const std::string name = tolerance_name.utf8();
      // Stays -1 when no rule fits, and the record then keeps the tolerance type it has. The tests
      // run in order, so an INC_NUM2 tolerance with both limits 0 gets type 8, not 7. Limits of
      // 0.1 and -0.1 under ANS_NUM2 sum to 0 and give type 5.
      int type = -1;
      if (name.find("TOL_RES2") != std::string::npos)
        type = 3;
      else if (name.find("INC_NUM2") != std::string::npos && U == 0.0)
        type = 8;
      else if (name.find("INC_NUM2") != std::string::npos && L == 0.0)
        type = 7;
      else if (name.find("ANS_NUM2") != std::string::npos && std::abs(L + U) < 1e-5)
        type = 5;
      if (type >= 0 && first) first->tolerance_type = type;
    }
  }
  if (first && separator) first->decimal_separator = separator;

  int has_dual = 0;
  Owned dual_texts[4];
  int dual_format = 0;
  if (utf8) {
    int dual_kind = 0, dual_unit = 0;
    double t1 = 0.0, t2 = 0.0, dual_step = 0.0;
    VXC_read_fdt_dimension_value_get_dual(value, 1, has_dual, dual_kind, t1, t2, dual_texts[0].text,
                                          dual_texts[1].text, dual_texts[2].text, dual_texts[3].text, dual_step,
                                          dual_format, dual_unit);
    if (has_dual) {
      // The dual value needs one slot for itself, one for each text that goes with it, and further
      // slots for the tolerance texts, which are repeated beside it as types 13 and 14.
      slots += 1;
      for (const Owned& t : dual_texts) slots += t.present();
      if (tolerance_kind == 2) {
        if (!upper_text.IsNull()) ++slots;
        if (!lower_text.IsNull() && display_mode == 0) ++slots;
      }
      Gco_dim2_value* dual = static_cast<Gco_dim2_value*>(gco_calloc(1, sizeof(Gco_dim2_value)));
      if (dual && record->appearance) {
        dual->value_show = 1;
        dual->linear_precision = n;
        dual->toler_precision = n;
        dual->fraction_denominator = 0;
        dual->angular_precision = 'l';
        dual->decimal_separator = separator ? separator : '.';
        dual->suppress_trailing_zeros = 'y';
        dual->tolerance_show = 'n';
        dual->tolerance_type = 0;
        dual->tolerance_site = 0;
        std::snprintf(dual->units, sizeof dual->units, "%s", "MM");
        // Releases the dual value the appearance may already hold before the pointer is replaced;
        // without an appearance the new one has no owner and is freed instead.
        gco_free(record->appearance->dual_value);
        record->appearance->dual_value = dual;
      } else {
        gco_free(dual);
      }
    }
  }

  // One slot more than the counted texts, for the main value: a prefix and a suffix give 3. The
  // array starts as null pointers, so a slot left unused can be recognised at the end.
  const int capacity = slots + 1;
  record->text = static_cast<Gco_char_block2**>(gco_calloc(static_cast<std::size_t>(capacity), sizeof(Gco_char_block2*)));
  Gco_char_block2* main = record->text ? value_block() : nullptr;
  if (!main || main->nstxt != 1) {
    // The main block is not yet in the record here, so it has to be freed on its own.
    free_dimension2_text(&main);
    free_dimension2(&record);
    return -1;
  }
  // Until the squeeze at the end, ntext is the capacity and not the number of blocks, so entries
  // may be null.
  record->ntext = capacity;
  record->text[0] = main;
  Gco_dim2_stxt* main_stxt = main->stxt[0];

  const int orientation = VXC_read_fdt_dimension_value_get_orientation(value);
  const char* orientation_text = orientation_name(orientation, main->text_orientation);
  const double text_angle = VXC_read_fdt_dimension_value_get_angle(value);
  if (trace) log_info("%-32s%f\n", "  Text Angle :", text_angle);
  const int reference = VXC_read_fdt_dimension_value_get_orientation_reference(value);
  const char* reference_text = "Unknown";
  // The host's numbering differs from the record's: 0, 1, 2 become 2, 1, 3. Another code leaves
  // the block's setting alone.
  switch (reference) {
    case 0: main->orientation_relative_to = 2; reference_text = "Screen"; break;
    case 1: main->orientation_relative_to = 1; reference_text = "View"; break;
    case 2: main->orientation_relative_to = 3; reference_text = "DimLine"; break;
    default: break;
  }
  Owned fake, fake_second;
  VXC_read_fdt_dimension_value_get_fake(value, fake.text, fake_second.text);
  double position[2] = {0.0, 0.0};
  VXC_read_fdt_dimension_value_get_position(value, position);
  if (trace) log_info("%-32sX%f Y%f\n", "  Dim Value Pos:", position[0], position[1]);

  // Has to come before the shifts below, which read main->origin to move the corners and the value
  // position into place.
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, args_ptr, annotation, main);
  for (int c = 0; c < 4; ++c) {
    extents[2 * c] += main->origin.x;
    extents[2 * c + 1] += main->origin.y;
  }
  main_stxt->nline = 1;
  main_stxt->origin.x = position[0] + main->origin.x;
  main_stxt->origin.y = position[1] + main->origin.y;
  // The UTF-8 form raises this flag only after the lines and fonts are done.
  if (!utf8) main_stxt->origin_in_use = 1;

  // The trace above printed the host's value; from here on v carries the unit factor.
  v *= f;
  std::string text;
  const bool faked = fake.present();
  char buffer[128];
  if (faked) {
    // A fake text stands in place of the measured number, and the zero trimming below passes it
    // by.
    text = fake.text;
    main->text_type = 11;
  } else if (first && first->tolerance_type == 3) {
    // Type 3 shows the two limits instead of the value, upper first: 10 with U 0.1, L -0.1 and two
    // decimals becomes 10.10 above 9.90.
    std::snprintf(buffer, sizeof buffer, "%*.*f\n%*.*f", 0, n, v + U, 0, n, v + L);
    text = buffer;
  } else {
    std::snprintf(buffer, sizeof buffer, "%*.*f", 0, n, v);
    text = buffer;
  }
  if (utf8 && !faked && first) {
    first->suppress_trailing_zeros = keep_zeros ? 'n' : 'y';
    if (!keep_zeros) text = fdt_trim_zeros(text);
  }

  // Slot 0 is taken by the main value.
  int next = 1;
  if (!utf8) {
    fdt_set_8bit_chars(main_stxt, text);
    // Codes 5 to 8 are the four radius rows of the type table. The sub type tells them from the
    // diameters, which share dim_type 1.
    if (type_code >= 5 && type_code <= 8) {
      record->dim_type = 1;
      record->sub_type = 2;
    }
    if (type_code == 3) record->sub_type = 6;
  } else {
    // The fake text arrives in 8-bit form; it replaces the value as it is.
    const std::string shown = faked ? CATUnicodeString(fake.text).utf8()
                              : record->dim_type == 2 ? fdt_angle_text(v, angle_format == 2 ? 2 : angle_format == 1 ? 1 : 0, n, text, separator)
                                                      : text;
    fdt_set_utf8_chars(main_stxt, shown);
    if (has_dual && next < capacity) {
      Gco_char_block2* dual = value_block();
      // A dual block without its sub-text is freed rather than stored; next then does not move,
      // and the following text takes the slot.
      if (dual && dual->nstxt == 1) {
        dual->text_type = 12;
        orientation_name(VXC_read_fdt_dimension_value_get_orientation(value), dual->text_orientation);
        Gco_dim2_stxt* s = dual->stxt[0];
        s->nline = 1;
        s->origin = main_stxt->origin;
        s->origin_in_use = 1;
        const std::string dual_text =
            faked ? shown
            : record->dim_type == 2 ? fdt_angle_text(v, dual_format == 3 ? 1 : dual_format == 2 ? 2 : 0, n, text, separator)
                                    : text;
        fdt_set_utf8_chars(s, dual_text);
        record->text[next++] = dual;
      } else {
        free_dimension2_text(&dual);
      }
    }
  }

  if (!utf8) {
    // Both strings are still null unless the tolerance kind is 2, so numeric tolerances add no
    // text here.
    const std::string upper = upper_text.IsNull() ? std::string() : catia5_gco_text_of_8bit(upper_text);
    const std::string lower = lower_text.IsNull() ? std::string() : catia5_gco_text_of_8bit(lower_text);
    if (!upper.empty()) add_dimension2_text(record, next, 2, upper.c_str(), 0);
    if (!lower.empty()) add_dimension2_text(record, next, 3, lower.c_str(), 0);
    if (prefix.present()) add_dimension2_text(record, next, 4, prefix.text, 0);
    if (suffix.present()) add_dimension2_text(record, next, 5, suffix.text, 0);
    if (above.present()) add_dimension2_text(record, next, 9, above.text, 0);
    if (below.present()) add_dimension2_text(record, next, 10, below.text, 0);
  } else {
    std::string upper = upper_text.utf8();
    const std::string lower = lower_text.utf8();
    // With mode 1, "+0.1" and "-0.2" become "+0.1 / -0.2"; another non-zero mode puts two spaces
    // between them. The joined text also serves the dual value below.
    if (!upper.empty() && !lower.empty() && display_mode != 0)
      upper += std::string(" ") + (display_mode == 1 ? "/" : "") + " " + lower;
    if (!upper.empty()) add_dimension2_text(record, next, 2, upper.c_str(), 1);
    if (!lower.empty() && display_mode == 0) add_dimension2_text(record, next, 3, lower.c_str(), 1);
    if (prefix.present()) add_dimension2_text(record, next, 4, prefix.text, 1);
    if (suffix.present()) add_dimension2_text(record, next, 5, suffix.text, 1);
    if (above.present()) add_dimension2_text(record, next, 9, above.text, 1);
    if (below.present()) add_dimension2_text(record, next, 10, below.text, 1);
    if (has_dual) {
      if (!upper.empty()) add_dimension2_text(record, next, 13, upper.c_str(), 1);
      if (!lower.empty() && display_mode == 0) add_dimension2_text(record, next, 14, lower.c_str(), 1);
      // The text types follow the order in which the accessor filled dual_texts, so the two arrays
      // must be changed together.
      static const int dual_types[4] = {26, 15, 19, 20};
      for (int i = 0; i < 4; ++i)
        if (dual_texts[i].present()) add_dimension2_text(record, next, dual_types[i], dual_texts[i].text, 1);
    }
  }

  // The two forms run these steps in opposite order. In the UTF-8 form the dimension line takes
  // its terminator size from the main text's height, so the text properties have to be in place
  // first.
  if (!utf8) {
    VXC_RD_CATIA5_FDT_dimension_line_wrapper(progress, args, dimension, reference, orientation, text_angle, centre,
                                             edge, record, 0);
    VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, args_ptr, annotation, record, main);
  } else {
    VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, args_ptr, annotation, record, nullptr);
    VXC_RD_CATIA5_FDT_dimension_line_wrapper(progress, args, dimension, reference, orientation, text_angle, centre,
                                             edge, record, 0);
  }
  if (trace) {
    log_info("%-32s%s%s\n", "  ", "Orientation Ref = ", reference_text);
    log_info("%-32s%s%s\n", "  ", "Orientation = ", orientation_text);
  }
  if (utf8) {
    // Moved only now, because the dimension-line step adds main->origin to the host's points; an
    // earlier move would shift the lines by the value position as well.
    main->origin.x += position[0];
    main->origin.y += position[1];
    main_stxt->origin_in_use = 1;
  }

  // The squeeze: the blocks made keep their order at the front.
  int kept = 0;
  // Each slot is cleared before its block is written back, so a block already in its place
  // survives. The slots main, null, suffix become main, suffix, null with ntext 2.
  for (int i = 0; i < capacity; ++i)
    if (Gco_char_block2* t = record->text[i]) {
      record->text[i] = nullptr;
      record->text[kept++] = t;
    }
  record->ntext = kept;

  // The corners handed over were shifted by main->origin before the UTF-8 form added the value
  // position to it, so they do not contain that position.
  return fdt_close_annotation(args, block, dimension, record, extents, "DIM_EXTENTS", true);
}
