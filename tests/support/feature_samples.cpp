// Sample primitive solid records for tests, and their deep comparison.

#include "tests/support/feature_samples.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/primitive_layout.h"

namespace {

// Prints as "%.16g" does in the C locale: 1/3 gives "0.3333333333333333". The longest result, with
// sign, point, 16 digits and a three-digit exponent, is 23 characters, so 32 are enough and the
// error code needs no check. to_chars writes no terminator, hence the string is built from the two
// pointers.
std::string g16(double value) {
  char buffer[32];
  const auto done =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 16);
  return std::string(buffer, done.ptr);
}

// The copy comes from the gco allocator and belongs to the caller, which here stores it in a
// record.
char* dup(const std::string& text) { return gco_strdup(text.c_str()); }

// The text of the k-th parameter of a sample: every other one is the value
// printed with "%.16g", the others are expressions.
char* sample_text(double value, int k) {
  if (k % 2 == 0) return dup(g16(value));
  // Value 2.5 with k = 3 gives "p3=2.5*0.5". The text does not evaluate to the value beside it, so
  // a text recomputed from the value, or a value from the text, shows up as a difference.
  return dup('p' + std::to_string(k) + '=' + g16(value) + "*0.5");
}

// Builds its input in local arrays and frees the block before returning, so the result is usable
// only as long as create_pthck keeps none of the pointers it is given. The callers ask for 3 faces
// and for none; with none the loop leaves the arrays unset and nothing in them may be read.
PTHCK* sample_pthck(int seed, int nfaces) {
  FEATURE_INFO* block = sample_feature_info(seed, nfaces);
  double offsets[8];
  const char* texts[8];
  std::string held[8];
  for (int i = 0; i < nfaces && i < 8; ++i) {
    offsets[i] = seed + i + 1.0 / 7.0;
    // Even faces carry their offset as text, odd ones an expression such as "t1=wall". The strings
    // sit in `held` because `texts` has bare pointers into them, which must stay valid until
    // create_pthck returns.
    held[i] = i % 2 ? 't' + std::to_string(i) + "=wall" : g16(offsets[i]);
    texts[i] = held[i].c_str();
  }
  PTHCK* made = create_pthck(GCO_PSOL_MODE, block, offsets, texts);
  free_feature_info(&block);
  return made;
}

// Fills every field of a zeroed record of the type with a value of its own.
void fill_fields(std::span<const Pfield_def> fields, void* record, int seed) {
  // Numbers follow the position in the field table: with seed 2 the first field gets 201, the
  // second 202. Two fields of one record therefore differ, and records of neighbouring seeds stay
  // apart for tables of up to 99 fields.
  int k = seed * 100;
  for (const Pfield_def& f : fields) {
    // Counted for each field whatever its kind, so neighbouring parameter pairs alternate between
    // a plain number and an expression in sample_text.
    ++k;
    switch (f.kind) {
      case Pfield::finfo:
        field_at<FEATURE_INFO*>(record, f.at) = sample_feature_info(seed);
        break;
      case Pfield::integer:
        field_at<int>(record, f.at) = k;
        break;
      case Pfield::real:
        field_at<double>(record, f.at) = k + 0.25;
        break;
      case Pfield::pair: {
        // A third has no exact binary form, so the value uses the full mantissa and a detour
        // through float or a short decimal text would change it.
        const double v = k + 1.0 / 3.0;
        field_at<double>(record, f.at) = v;
        field_at<char*>(record, f.at2) = sample_text(v, k);
        break;
      }
      case Pfield::int_pair:
        field_at<int>(record, f.at) = k;
        // Passing k + 1 turns the parity round compared with a plain pair: k = 101 gives the text
        // "101", k = 102 gives "p103=102*0.5".
        field_at<char*>(record, f.at2) = sample_text(k, k + 1);
        break;
      case Pfield::vec3:
      case Pfield::axes9:
      case Pfield::matrix12: {
        double* v = &field_at<double>(record, f.at);
        // Steps of an eighth are exact in binary and tell the elements apart: k = 205 gives 202,
        // 202.125, 202.25 and so on. The kind alone fixes how many doubles lie in the record.
        for (int i = 0; i < inline_doubles(f.kind); ++i) v[i] = k + i * 0.125 - 3.0;
        break;
      }
      case Pfield::unit_vec3: {
        double* v = &field_at<double>(record, f.at);
        // This kind gets a true unit vector instead of the numbered pattern. Its components are
        // exact, so normalising it again would return the same bits; the seed's parity picks the
        // sign.
        v[0] = 0.0;
        v[1] = seed % 2 ? -1.0 : 1.0;
        v[2] = 0.0;
        break;
      }
      case Pfield::texts3:
        // Three text pointers lie side by side from f.at. With k = 201 they become
        // "p201=201.5*0.5", "202.5" and "p203=203.5*0.5", so a swap of two of them is noticed.
        for (int i = 0; i < 3; ++i)
          field_at<char*>(record, f.at + sizeof(char*) * static_cast<std::size_t>(i)) =
              sample_text(k + i + 0.5, k + i);
        break;
      case Pfield::int_list: {
        // The list kinds keep their count at f.at and their array pointer at f.at2. For k = 301
        // the ids are 301, 311 and 321.
        const int n = 3;
        int* ids = static_cast<int*>(gco_calloc(n, sizeof(int)));
        for (int i = 0; i < n; ++i) ids[i] = k + 10 * i;
        field_at<int>(record, f.at) = n;
        field_at<int*>(record, f.at2) = ids;
        break;
      }
      case Pfield::contour:
        field_at<CONT_DEF*>(record, f.at) = sample_cont_def(seed);
        break;
      case Pfield::thick_list: {
        PTHCK** thick = static_cast<PTHCK**>(gco_calloc(2, sizeof(PTHCK*)));
        // One entry with three faces and one with none, so that both a filled and an empty offset
        // list occur inside a thick_list.
        thick[0] = sample_pthck(seed + 1, 3);
        thick[1] = sample_pthck(seed + 2, 0);
        field_at<int>(record, f.at) = 2;
        field_at<PTHCK**>(record, f.at2) = thick;
        break;
      }
      case Pfield::edge_list: {
        FILLET_EDGE** edges = static_cast<FILLET_EDGE**>(gco_calloc(2, sizeof(FILLET_EDGE*)));
        // Likewise one edge with two points and one without points.
        edges[0] = sample_fillet_edge(seed, 2);
        edges[1] = sample_fillet_edge(seed + 1, 0);
        field_at<int>(record, f.at) = 2;
        field_at<FILLET_EDGE**>(record, f.at2) = edges;
        break;
      }
      case Pfield::face_values: {
        // The face count is read from the block at offset 0 of the record, so the finfo field must
        // come before this one in the table. On a zeroed record whose block is not yet filled this
        // would dereference null.
        const FEATURE_INFO* block = field_at<FEATURE_INFO*>(record, 0);
        const int n = block->nfaces;
        double* offsets = static_cast<double*>(gco_calloc(n, sizeof(double)));
        char** texts = static_cast<char**>(gco_calloc(n, sizeof(char*)));
        for (int i = 0; i < n; ++i) {
          offsets[i] = k + i + 0.75;
          texts[i] = sample_text(offsets[i], k + i);
        }
        field_at<double*>(record, f.at) = offsets;
        field_at<char**>(record, f.at2) = texts;
        break;
      }
    }
  }
}

}  // namespace

// The create of each type, called with the fields of `w` as its arguments.
void* create_with_fields(int prim_type, const void* w) {
  // `w` must really be the record that belongs to prim_type, as the cast is unchecked.
  // Neighbouring parameters often share a type (double, text, double, text), so the compiler
  // accepts a swapped pair; sample_primitive finds it by comparing the result with `w` field by
  // field.
  switch (prim_type) {
    case PSOL_SPHERE:
    case PSOL_CYLINDER:
    case PSOL_CONE:
    case PSOL_TORUS: {
      const PROT& r = *static_cast<const PROT*>(w);
      return create_prot(GCO_PSOL_MODE, r.finfo, r.origin, r.axis, r.value1, r.value1_expr,
                         r.value2, r.value2_expr, r.value3, r.value3_expr);
    }
    case PSOL_PPIPED: {
      // Lengths and their texts go over as whole arrays here, unlike the separate value and text
      // arguments of most other types.
      const PPIPD& r = *static_cast<const PPIPD*>(w);
      return create_ppipd(GCO_PSOL_MODE, r.finfo, r.origin, r.x_axis, r.y_axis, r.z_axis,
                          r.lengths, r.length_exprs, r.value4, r.value4_expr);
    }
    case PSOL_VASE: {
      const PRSWP& r = *static_cast<const PRSWP*>(w);
      return create_prswp(GCO_PSOL_MODE, r.finfo, r.contour, r.axis_point, r.axis_dir,
                          r.angle1, r.angle1_expr, r.angle2, r.angle2_expr, r.offset1,
                          r.offset1_expr, r.offset2, r.offset2_expr);
    }
    case PSOL_PIPE: {
      const PPIPE& r = *static_cast<const PPIPE*>(w);
      return create_ppipe(GCO_PSOL_MODE, r.finfo, r.ncurves, r.curve_ids, r.outer_radius,
                          r.outer_radius_expr, r.inner_radius, r.inner_radius_expr,
                          r.pipe_value);
    }
    case PSOL_PRISM: {
      const PLSWP& r = *static_cast<const PLSWP*>(w);
      return create_plswp(GCO_PSOL_MODE, r.finfo, r.contour, r.direction, r.limit_flag,
                          r.limit1, r.limit1_expr, r.limit2, r.limit2_expr, r.frame1,
                          r.frame2, r.offset1, r.offset1_expr, r.offset2, r.offset2_expr,
                          r.taper_angle, r.taper_angle_expr, r.end_flag);
    }
    case PSOL_PYRAMID: {
      const PRMD& r = *static_cast<const PRMD*>(w);
      return create_prmd(GCO_PSOL_MODE, r.finfo, r.ncurves, r.curve_ids, r.apex,
                         r.contour_axes);
    }
    case PSOL_CLOSE: {
      const PCLOS& r = *static_cast<const PCLOS*>(w);
      return create_pclos(GCO_PSOL_MODE, r.finfo, r.surface_id);
    }
    case PSOL_OFFSET: {
      const POFST& r = *static_cast<const POFST*>(w);
      return create_pofst(GCO_PSOL_MODE, r.finfo, r.surface_id, r.offset1, r.offset1_expr,
                          r.offset2, r.offset2_expr);
    }
    case PSOL_PROJECT: {
      const PPROJ& r = *static_cast<const PPROJ*>(w);
      return create_pproj(GCO_PSOL_MODE, r.finfo, r.surface_id, r.direction, r.axes);
    }
    case PSOL_HOLE: {
      const PHOLE& r = *static_cast<const PHOLE*>(w);
      return create_phole(GCO_PSOL_MODE, r.finfo, r.drill_type, r.diameter, r.diameter_expr,
                          r.depth, r.depth_expr, r.tip_angle, r.tip_angle_expr,
                          r.through_flag, r.csink_diameter, r.csink_diameter_expr,
                          r.cbore_diameter, r.cbore_diameter_expr, r.cbore_depth,
                          r.cbore_depth_expr, r.csink_angle, r.csink_angle_expr);
    }
    case PSOL_SLOT: {
      const PSLOT& r = *static_cast<const PSLOT*>(w);
      return create_pslot(GCO_PSOL_MODE, r.finfo, r.slot_type, r.width, r.width_expr,
                          r.depth, r.depth_expr, r.distance, r.distance_expr, r.through_flag,
                          r.bottom_width, r.bottom_width_expr, r.bottom_depth,
                          r.bottom_depth_expr, r.radius, r.radius_expr, r.angle,
                          r.angle_expr);
    }
    case PSOL_GROOVE: {
      const PGRVE& r = *static_cast<const PGRVE*>(w);
      return create_pgrve(GCO_PSOL_MODE, r.finfo, r.groove_type, r.diameter, r.diameter_expr,
                          r.width, r.width_expr, r.radius, r.radius_expr);
    }
    case PSOL_POCKET: {
      const PPOCK& r = *static_cast<const PPOCK*>(w);
      return create_ppock(GCO_PSOL_MODE, r.finfo, r.pocket_type, r.diameter, r.diameter_expr,
                          r.length, r.length_expr, r.width, r.width_expr, r.depth,
                          r.depth_expr, r.floor_radius, r.floor_radius_expr,
                          r.corner_radius, r.corner_radius_expr, r.taper_angle,
                          r.taper_angle_expr);
    }
    case PSOL_BOSS: {
      const PBOSS& r = *static_cast<const PBOSS*>(w);
      return create_pboss(GCO_PSOL_MODE, r.finfo, r.diameter, r.diameter_expr, r.height,
                          r.height_expr, r.taper_angle, r.taper_angle_expr);
    }
    case PSOL_PAD: {
      const PPAD& r = *static_cast<const PPAD*>(w);
      return create_ppad(GCO_PSOL_MODE, r.finfo, r.pad_type, r.length, r.length_expr,
                         r.width, r.width_expr, r.height, r.height_expr, r.corner_radius,
                         r.corner_radius_expr, r.taper_angle, r.taper_angle_expr);
    }
    case PSOL_USER: {
      const PUSER& r = *static_cast<const PUSER*>(w);
      return create_puser(GCO_PSOL_MODE, r.finfo, r.user_value);
    }
    case PSOL_FILLET: {
      const PFILL& r = *static_cast<const PFILL*>(w);
      return create_pfill(GCO_PSOL_MODE, r.finfo, r.radius, r.radius_expr);
    }
    case PSOL_DRAFT: {
      const PDRFT& r = *static_cast<const PDRFT*>(w);
      return create_pdrft(GCO_PSOL_MODE, r.finfo, r.angle, r.angle_expr);
    }
    case PSOL_CHAMFER: {
      const PCHMF& r = *static_cast<const PCHMF*>(w);
      return create_pchmf(GCO_PSOL_MODE, r.finfo, r.chamfer_type, r.offset1, r.offset1_expr,
                          r.offset2, r.offset2_expr, r.angle, r.angle_expr);
    }
    case PSOL_SHELL: {
      const PSHLL& r = *static_cast<const PSHLL*>(w);
      return create_pshll(GCO_PSOL_MODE, r.finfo, r.thickness1, r.thickness1_expr,
                          r.thickness2, r.thickness2_expr, r.nthick, r.thick);
    }
    case PSOL_SWEEP_GUIDE: {
      const PSWGD& r = *static_cast<const PSWGD*>(w);
      return create_pswgd(GCO_PSOL_MODE, r.finfo, r.contour, r.offset1, r.offset1_expr,
                          r.offset2, r.offset2_expr, r.value3, r.value3_expr, r.nguides,
                          r.guide_ids, r.ref_plane_id, r.axis_id);
    }
    case PSOL_INSTANCE: {
      const PINST& r = *static_cast<const PINST*>(w);
      return create_pinst(GCO_PSOL_MODE, r.finfo, r.inst_type, r.count, r.count_expr,
                          r.x_count, r.x_count_expr, r.y_count, r.y_count_expr, r.radius,
                          r.radius_expr, r.angle, r.angle_expr, r.x_offset, r.x_offset_expr,
                          r.y_offset, r.y_offset_expr);
    }
    case PSOL_TRANSFORM: {
      const PTRANSF& r = *static_cast<const PTRANSF*>(w);
      return create_ptransf(GCO_PSOL_MODE, r.finfo, r.transform_type, r.count, r.count_expr,
                            r.scale, r.scale_expr, r.matrix);
    }
    case PSOL_VARIABLE_FILLET: {
      const PVFLL& r = *static_cast<const PVFLL*>(w);
      return create_pvfll(GCO_PSOL_MODE, r.finfo, r.option1, r.option2, r.option3,
                          r.option4, r.option5, r.blend_tolerance, r.nedges, r.edges);
    }
    case PSOL_THICKNESS: {
      // No count is passed: the number of offsets and texts is the nfaces of the block in r.finfo,
      // the same count that the face_values field uses.
      const PTHCK& r = *static_cast<const PTHCK*>(w);
      return create_pthck(GCO_PSOL_MODE, r.finfo, r.offsets, r.offset_exprs);
    }
    // A type that has a descriptor but no case above ends here, and sample_primitive then reports
    // the null result as a difference in "record".
    default:
      return nullptr;
  }
}

// Passes nothing but the mode, so the other parameters take their defaults. It lists the same
// types as create_with_fields; a new type needs a case in both.
void* create_in_mode(int prim_type, int mode) {
  switch (prim_type) {
    case PSOL_SPHERE:
    case PSOL_CYLINDER:
    case PSOL_CONE:
    case PSOL_TORUS:
      return create_prot(mode);
    case PSOL_PPIPED:
      return create_ppipd(mode);
    case PSOL_VASE:
      return create_prswp(mode);
    case PSOL_PIPE:
      return create_ppipe(mode);
    case PSOL_PRISM:
      return create_plswp(mode);
    case PSOL_PYRAMID:
      return create_prmd(mode);
    case PSOL_CLOSE:
      return create_pclos(mode);
    case PSOL_OFFSET:
      return create_pofst(mode);
    case PSOL_PROJECT:
      return create_pproj(mode);
    case PSOL_HOLE:
      return create_phole(mode);
    case PSOL_SLOT:
      return create_pslot(mode);
    case PSOL_GROOVE:
      return create_pgrve(mode);
    case PSOL_POCKET:
      return create_ppock(mode);
    case PSOL_BOSS:
      return create_pboss(mode);
    case PSOL_PAD:
      return create_ppad(mode);
    case PSOL_USER:
      return create_puser(mode);
    case PSOL_FILLET:
      return create_pfill(mode);
    case PSOL_DRAFT:
      return create_pdrft(mode);
    case PSOL_CHAMFER:
      return create_pchmf(mode);
    case PSOL_SHELL:
      return create_pshll(mode);
    case PSOL_SWEEP_GUIDE:
      return create_pswgd(mode);
    case PSOL_INSTANCE:
      return create_pinst(mode);
    case PSOL_TRANSFORM:
      return create_ptransf(mode);
    case PSOL_VARIABLE_FILLET:
      return create_pvfll(mode);
    case PSOL_THICKNESS:
      return create_pthck(mode);
    default:
      return nullptr;
  }
}

// Fills the record straight from the field table without the type's own create function, which
// makes it an independent reference for checking that function. The caller releases it with
// free_primitive_record; a type without a descriptor gives null.
void* sample_fields_record(int prim_type, int seed) {
  const Primitive_desc* desc = primitive_desc_of(prim_type);
  if (!desc) return nullptr;
  void* record = gco_calloc(1, desc->size);
  fill_fields(desc->fields, record, seed);
  return record;
}

// The descriptor tells release_primitive what the record holds, so prim_type must be the one it
// was made with. For a type without a descriptor nothing is released.
void free_primitive_record(int prim_type, void* record) {
  if (const Primitive_desc* desc = primitive_desc_of(prim_type))
    release_primitive(*desc, record);
}

namespace {

// ---- comparison ---------------------------------------------------------------

bool same_text(const char* a, const char* b, const Compare_options& o) {
  // Without this option a null text and an empty one count as different; with it they match.
  if (o.null_text_is_empty) {
    a = a ? a : "";
    b = b ? b : "";
  }
  // With at least one null, the pointers are equal just when both are null.
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

bool same_ints(const int* a, const int* b, int n) {
  // The count is tested before the pointers, so for an empty list a null array equals an allocated
  // one. It also keeps a negative count from turning into a huge size below.
  if (n < 1) return true;
  if (!a || !b) return a == b;
  return std::memcmp(a, b, sizeof(int) * static_cast<std::size_t>(n)) == 0;
}

bool same_doubles(const double* a, const double* b, int n) {
  if (n < 1) return true;
  if (!a || !b) return a == b;
  // Exact comparison without tolerance. A NaN differs from everything, itself included, while 0.0
  // and -0.0 match; memcmp would judge both cases the other way.
  for (int i = 0; i < n; ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

// Compared in place of a null block or contour when null_block_is_empty is set. They have static
// lifetime and are const, so pointers to them may be used freely but must not be released.
const FEATURE_INFO empty_block{};
const CONT_DEF empty_contour{};

// Declared ahead because the two functions call each other: a thick_list field holds whole PTHCK
// records, which are compared through their own field table.
std::string fields_difference(std::span<const Pfield_def> fields, const void* a,
                              const void* b, const Compare_options& o);

std::string field_difference(const Pfield_def& f, const void* a, const void* b,
                             const Compare_options& o, int index) {
  // The index is the position in the field table, from 0, and it starts again at 0 inside a nested
  // record. An empty result means that the field matches.
  const std::string where = "field " + std::to_string(index);
  switch (f.kind) {
    case Pfield::finfo: {
      const FEATURE_INFO* x = field_at<FEATURE_INFO*>(a, f.at);
      const FEATURE_INFO* y = field_at<FEATURE_INFO*>(b, f.at);
      // Both sides are replaced, so a null block matches a real one whose contents are those of a
      // value-initialised block. One with a negative count still differs.
      if (o.null_block_is_empty) {
        x = x ? x : &empty_block;
        y = y ? y : &empty_block;
      }
      const std::string d = feature_info_difference(x, y);
      return d.empty() ? d : "finfo: " + d;
    }
    case Pfield::integer:
      return field_at<int>(a, f.at) == field_at<int>(b, f.at) ? "" : where + " (int)";
    case Pfield::real:
      return field_at<double>(a, f.at) == field_at<double>(b, f.at) ? "" : where + " (double)";
    case Pfield::pair:
      // The value is tested before the text, so where both differ the message names the value.
      // Written as !(x == y), the test also reports a NaN.
      if (!(field_at<double>(a, f.at) == field_at<double>(b, f.at))) return where + " value";
      return same_text(field_at<char*>(a, f.at2), field_at<char*>(b, f.at2), o)
                 ? ""
                 : where + " text";
    case Pfield::int_pair:
      if (field_at<int>(a, f.at) != field_at<int>(b, f.at)) return where + " value";
      return same_text(field_at<char*>(a, f.at2), field_at<char*>(b, f.at2), o)
                 ? ""
                 : where + " text";
    case Pfield::vec3:
    case Pfield::unit_vec3:
    case Pfield::axes9:
    case Pfield::matrix12:
      return same_doubles(&field_at<double>(a, f.at), &field_at<double>(b, f.at),
                          inline_doubles(f.kind))
                 ? ""
                 : where + " (doubles)";
    case Pfield::texts3:
      for (int i = 0; i < 3; ++i) {
        const std::size_t at = f.at + sizeof(char*) * static_cast<std::size_t>(i);
        if (!same_text(field_at<char*>(a, at), field_at<char*>(b, at), o))
          return where + " text " + std::to_string(i);
      }
      return "";
    case Pfield::int_list: {
      const int n = field_at<int>(a, f.at);
      // The counts must agree before the arrays are looked at, because same_ints reads n elements
      // from both sides.
      if (n != field_at<int>(b, f.at)) return where + " count";
      return same_ints(field_at<int*>(a, f.at2), field_at<int*>(b, f.at2), n)
                 ? ""
                 : where + " ids";
    }
    case Pfield::contour: {
      const CONT_DEF* x = field_at<CONT_DEF*>(a, f.at);
      const CONT_DEF* y = field_at<CONT_DEF*>(b, f.at);
      if (o.null_block_is_empty) {
        x = x ? x : &empty_contour;
        y = y ? y : &empty_contour;
      }
      const std::string d = cont_def_difference(x, y);
      return d.empty() ? d : "contour: " + d;
    }
    case Pfield::thick_list: {
      const int n = field_at<int>(a, f.at);
      if (n != field_at<int>(b, f.at)) return where + " count";
      PTHCK* const* x = field_at<PTHCK**>(a, f.at2);
      PTHCK* const* y = field_at<PTHCK**>(b, f.at2);
      for (int i = 0; i < n; ++i) {
        // The options are handed down, so null blocks and texts inside a thickness are treated as
        // in the outer record. A message may read "thickness 1: finfo: flag".
        const std::string d = fields_difference(pthck_desc.fields, x[i], y[i], o);
        if (!d.empty()) return "thickness " + std::to_string(i) + ": " + d;
      }
      return "";
    }
    case Pfield::edge_list: {
      const int n = field_at<int>(a, f.at);
      if (n != field_at<int>(b, f.at)) return where + " count";
      FILLET_EDGE* const* x = field_at<FILLET_EDGE**>(a, f.at2);
      FILLET_EDGE* const* y = field_at<FILLET_EDGE**>(b, f.at2);
      for (int i = 0; i < n; ++i) {
        // No options go down here: the texts of fillet edges and their points are compared
        // strictly, null against empty being a difference even with null_text_is_empty.
        const std::string d = fillet_edge_difference(x[i], y[i]);
        if (!d.empty()) return "fillet edge " + std::to_string(i) + ": " + d;
      }
      return "";
    }
    case Pfield::face_values: {
      // The count is taken from the first record alone. It holds for the second too because the
      // finfo field, placed earlier in the table, has already been compared and fields_difference
      // stops at the first difference. A null block counts as no faces.
      const FEATURE_INFO* block = field_at<FEATURE_INFO*>(a, 0);
      const int n = block ? block->nfaces : 0;
      if (!same_doubles(field_at<double*>(a, f.at), field_at<double*>(b, f.at), n))
        return "offsets";
      char* const* x = field_at<char**>(a, f.at2);
      char* const* y = field_at<char**>(b, f.at2);
      // Without faces there are no texts to read, but a missing text array still differs from one
      // that is present. The offsets get no such test, since same_doubles accepts any two pointers
      // for a count of 0.
      if (n < 1) return (x == nullptr) == (y == nullptr) ? "" : "offset texts";
      for (int i = 0; i < n; ++i)
        if (!same_text(x[i], y[i], o)) return "offset text " + std::to_string(i);
      return "";
    }
  }
  return "";
}

std::string fields_difference(std::span<const Pfield_def> fields, const void* a,
                              const void* b, const Compare_options& o) {
  // Two null records are equal, one null record is a difference called "record". Past this line
  // both may be dereferenced.
  if (!a || !b) return a == b ? "" : "record";
  int index = 0;
  for (const Pfield_def& f : fields) {
    // Stops at the first difference. Later fields rely on this, as their counts may have been
    // checked by an earlier one.
    const std::string d = field_difference(f, a, b, o, index++);
    if (!d.empty()) return d;
  }
  return "";
}

}  // namespace

FEATURE_INFO* sample_feature_info(int seed, int nfaces) {
  // The id lists start at seed + 1, + 20, + 40 and + 50, so for small lists no id occurs in two of
  // them and a mix-up of lists is visible. Seed 3 gives edges 4 and 5, and faces from 23.
  const int edges[] = {seed + 1, seed + 2};
  int faces[8];
  int data[8];
  for (int i = 0; i < nfaces && i < 8; ++i) {
    faces[i] = seed + 20 + i;
    // Runs 0, -1, -2, so the data cover zero and negative numbers.
    data[i] = -i;
  }
  const int extra1[] = {seed + 40};
  const int extra2[] = {seed + 50, seed + 51, seed + 52};
  const double location[] = {seed + 0.5, -1.25, 3.0};
  const double x_dir[] = {1.0, 0.0, 0.0};
  // Not of unit length (about 0.745), so normalising it anywhere on the way would show as a
  // difference.
  const double y_dir[] = {0.0, 1.0 / 3.0, 2.0 / 3.0};
  return create_feature_info(GCO_PSOL_MODE, seed % 5, 2, edges, nfaces, faces, data,
                             location, x_dir, y_dir, 1, extra1, 3, extra2);
}

CONT_DEF* sample_cont_def(int seed) {
  const int ids3[] = {seed + 1, seed + 2, seed + 3};
  const double values3[] = {0.0, 1.5, 1.0 / 3.0};
  const std::string third = g16(1.0 / 3.0);
  // "0.0" is not how g16 would print the value 0, and "r=1.5" is no plain number, so texts
  // regenerated from the values are noticed. `third` needs a name so that its characters outlive
  // this line.
  const char* texts3[] = {"0.0", "r=1.5", third.c_str()};
  const int ids1[] = {seed + 7};
  const double values1[] = {2.0};
  const char* texts1[] = {"2"};
  CONT_DOM* doms[] = {create_cont_dom(GCO_PSOL_MODE, 3, ids3, values3, texts3),
                      create_cont_dom(GCO_PSOL_MODE, 1, ids1, values1, texts1)};
  // The first contour solid has two domains, of three curves and of one, and is closed; the second
  // has none and is open, which covers the empty list.
  CONT_SOL* csols[] = {create_cont_sol(GCO_PSOL_MODE, 2, doms, 1),
                       create_cont_sol(GCO_PSOL_MODE, 0, nullptr, 0)};
  const double axes[9] = {seed + 0.0, 1, 2, 1, 0, 0, 0, 1, 0};
  CONT_DEF* made = create_cont_def(GCO_PSOL_MODE, 2, csols, axes);
  // The parts are built separately and freed once the definition is made, so `made` must not share
  // them. The loops take references because the free functions want the address of the pointer.
  for (CONT_SOL*& s : csols) free_cont_sol(&s);
  for (CONT_DOM*& d : doms) free_cont_dom(&d);
  return made;
}

FILLET_EDGE* sample_fillet_edge(int seed, int npoints) {
  // Starts as four nulls. The loop at the end runs over all four, so free_fillet_point also meets
  // entries that were not created.
  FILLET_POINT* points[4] = {};
  for (int i = 0; i < npoints && i < 4; ++i) {
    const double radius = seed + i + 0.1;
    // The point number varies the fields: point 0 gets parameter 0, tangency type 1 and value 0;
    // point 1 gets 0.5, 2 and -0.25. The text is the radius as printed, such as "1.1" for seed 1.
    points[i] = create_fillet_point(GCO_PSOL_MODE, radius, g16(radius).c_str(), i * 0.5,
                                    i + 1, -0.25 * i);
  }
  FILLET_EDGE* made =
      create_fillet_edge(GCO_PSOL_MODE, 4, seed + 3, -1, 2.5, "2.5", 1.0 / 3.0, "v2=k*3",
                         npoints, npoints ? points : nullptr);
  for (FILLET_POINT*& p : points) free_fillet_point(&p);
  return made;
}

bool has_primitive_record(int prim_type) { return primitive_desc_of(prim_type) != nullptr; }

void* sample_primitive(int prim_type, int seed) {
  const Primitive_desc* desc = primitive_desc_of(prim_type);
  if (!desc) return nullptr;
  // `want` is filled by the field table and `made` by the type's create function from the same
  // values. Comparing them with default options finds an argument stored in the wrong field.
  void* want = sample_fields_record(prim_type, seed);
  void* made = create_with_fields(prim_type, want);
  const std::string d = fields_difference(desc->fields, made, want, {});
  // ADD_FAILURE marks the running test as failed but does not leave the function, so `want` is
  // still released and `made` still goes to the caller, who must free it.
  if (!d.empty()) ADD_FAILURE() << "create of type " << prim_type << " misplaces " << d;
  release_primitive(*desc, want);
  return made;
}

PRIMSOL* sample_psol(int prim_type) {
  PRIMSOL* record = create_psol(GCO_PSOL_MODE, prim_type);
  // These two types refer to a solid by its id and get no primitive here, which is also how
  // psol_difference compares them.
  if (prim_type == PSOL_VOLUME || prim_type == PSOL_ISOL) {
    record->solid_id = 40 + prim_type;
    return record;
  }
  if (prim_type == PSOL_PLANE) {
    // The point fits the coefficients 0, 0, 2, -6 as a x + b y + c z = d: 2 * -3 = -6. The normal
    // has length 2, so scaling it to one would be noticed, and the two directions span the plane z
    // = -3.
    const double org[] = {1.0 / 3.0, 2, -3};
    const double uvec[] = {1, 0, 0};
    const double vvec[] = {0, 1, 0};
    record->primitive = create_plane(2500, 0.0, 0.0, 2.0, -6.0, org, uvec, vvec);
    return record;
  }
  if (!has_primitive_record(prim_type)) {
    // The PRIMSOL was made before the type was known to be unsupported, so it has to be freed
    // before null is returned.
    free_psol(&record);
    return nullptr;
  }
  // The type number serves as the seed, which gives different types different field values.
  record->primitive = sample_primitive(prim_type, prim_type);
  return record;
}

PRIMSOL* empty_primitive_psol(int prim_type) {
  const Primitive_desc* desc = primitive_desc_of(prim_type);
  // Without a descriptor the plane is the one type handled, through its own create function; for
  // the rest, null is returned before anything is allocated.
  if (!desc && prim_type != PSOL_PLANE) return nullptr;
  PRIMSOL* record = create_psol(GCO_PSOL_MODE, prim_type);
  record->primitive = desc ? build_primitive(*desc, 0, nullptr) : create_plane(0);
  return record;
}

namespace {

void block_as_loaded(FEATURE_INFO*& block) {
  // The pointer comes in by reference, so the new block is stored in the record itself and is
  // released along with it.
  if (!block) block = create_feature_info(0);
  // Clamps the four counts in place, so -1 becomes 0; the arrays are left as they are. The null
  // test must come first, since this line dereferences the block.
  for (int* n : {&block->nedges, &block->nfaces, &block->nextra1, &block->nextra2})
    if (*n < 0) *n = 0;
}

void texts_as_loaded(char*& text) {
  // Stores an allocated copy and not a literal, as the record owns its texts.
  if (!text) text = gco_strdup("");
}

void fields_as_loaded(std::span<const Pfield_def> fields, void* record) {
  for (const Pfield_def& f : fields) {
    // Brings a record to the form it has after a round trip, changing it in place. Kinds holding
    // plain numbers fall to the default and stay as they are.
    switch (f.kind) {
      case Pfield::finfo:
        block_as_loaded(field_at<FEATURE_INFO*>(record, f.at));
        break;
      case Pfield::pair:
      case Pfield::int_pair:
        texts_as_loaded(field_at<char*>(record, f.at2));
        break;
      case Pfield::texts3:
        for (int i = 0; i < 3; ++i)
          texts_as_loaded(
              field_at<char*>(record, f.at + sizeof(char*) * static_cast<std::size_t>(i)));
        break;
      case Pfield::contour:
        if (!field_at<CONT_DEF*>(record, f.at)) field_at<CONT_DEF*>(record, f.at) = create_cont_def(0);
        break;
      case Pfield::int_list:
      case Pfield::thick_list:
      case Pfield::edge_list:
        // Only the count changes; a list that had a negative count is then treated as empty.
        if (field_at<int>(record, f.at) < 0) field_at<int>(record, f.at) = 0;
        // Thicknesses are whole records with blocks and texts of their own, so they go through the
        // same treatment. Fillet edges do not.
        if (f.kind == Pfield::thick_list)
          for (int i = 0; i < field_at<int>(record, f.at); ++i)
            fields_as_loaded(pthck_desc.fields, field_at<PTHCK**>(record, f.at2)[i]);
        break;
      case Pfield::face_values: {
        const FEATURE_INFO* block = field_at<FEATURE_INFO*>(record, 0);
        char** texts = field_at<char**>(record, f.at2);
        // Uses block->nfaces without a null test: the finfo field, handled earlier in the table,
        // has put a block there and made its count non-negative. A missing text array stays
        // missing.
        for (int i = 0; texts && i < block->nfaces; ++i) texts_as_loaded(texts[i]);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace

void as_loaded(PRIMSOL* record) {
  const Primitive_desc* desc = primitive_desc_of(record->prim_type);
  const bool by_id = record->prim_type == PSOL_VOLUME || record->prim_type == PSOL_ISOL;
  const bool has_record = desc || record->prim_type == PSOL_PLANE;
  // A type that should hold a primitive but has none becomes type 0, so a PSOL_HOLE with a null
  // primitive is expected back as type 0. Types that go by id are exempt, since a null primitive
  // is normal for them.
  if (record->prim_type != 0 && !by_id && !(has_record && record->primitive)) {
    record->prim_type = 0;  // it had no primitive to lose
    return;
  }
  if (desc) fields_as_loaded(desc->fields, record->primitive);
}

std::string psol_difference(const PRIMSOL* a, const PRIMSOL* b, Compare_options options) {
  if (!a || !b) return a == b ? "" : "PRIMSOL record";
  if (a->record_type != b->record_type) return "record_type";
  if (a->prim_type != b->prim_type) return "prim_type";
  // The id decides alone for these types; the primitive pointer is not looked at.
  if (a->prim_type == PSOL_VOLUME || a->prim_type == PSOL_ISOL)
    return a->solid_id == b->solid_id ? "" : "solid_id";
  if (a->prim_type == PSOL_PLANE) {
    const PLANE* x = static_cast<const PLANE*>(a->primitive);
    const PLANE* y = static_cast<const PLANE*>(b->primitive);
    // The options do not reach planes: a null plane differs from a present one whatever they say.
    if (!x || !y) return x == y ? "" : "plane";
    const bool same = x->record_type == y->record_type && x->a == y->a && x->b == y->b &&
                      x->c == y->c && x->d == y->d && same_doubles(x->org, y->org, 3) &&
                      same_doubles(x->uvec, y->uvec, 3) && same_doubles(x->vvec, y->vvec, 3);
    return same ? "" : "plane";
  }
  return primitive_difference(a->prim_type, a->primitive, b->primitive, options);
}

std::string primitive_difference(int prim_type, const void* a, const void* b,
                                 Compare_options options) {
  const Primitive_desc* desc = primitive_desc_of(prim_type);
  // With no field table the contents are unknown, so the addresses are compared: two separate
  // records count as different even if their contents agree.
  if (!desc) return a == b ? "" : "primitive";
  return fields_difference(desc->fields, a, b, options);
}

std::string feature_info_difference(const FEATURE_INFO* a, const FEATURE_INFO* b) {
  if (!a || !b) return a == b ? "" : "block";
  if (a->flag != b->flag) return "flag";
  // The count comparison short-circuits, so the ids are read only when both lists have the same
  // length.
  if (a->nedges != b->nedges || !same_ints(a->edge_ids, b->edge_ids, a->nedges))
    return "edge_ids";
  if (a->nfaces != b->nfaces || !same_ints(a->face_ids, b->face_ids, a->nfaces))
    return "face_ids";
  // face_data has no count of its own; it shares nfaces, which the test above has found equal.
  if (!same_ints(a->face_data, b->face_data, a->nfaces)) return "face_data";
  if (!same_doubles(a->location, b->location, 3)) return "location";
  if (!same_doubles(a->x_dir, b->x_dir, 3)) return "x_dir";
  if (!same_doubles(a->y_dir, b->y_dir, 3)) return "y_dir";
  if (a->nextra1 != b->nextra1 || !same_ints(a->extra1, b->extra1, a->nextra1))
    return "extra1";
  if (a->nextra2 != b->nextra2 || !same_ints(a->extra2, b->extra2, a->nextra2))
    return "extra2";
  return "";
}

std::string cont_def_difference(const CONT_DEF* a, const CONT_DEF* b) {
  if (!a || !b) return a == b ? "" : "contour definition";
  if (a->ncsols != b->ncsols) return "ncsols";
  for (int i = 0; i < a->ncsols; ++i) {
    const CONT_SOL* x = a->csols[i];
    const CONT_SOL* y = b->csols[i];
    // Equal ndoms is what allows the inner loop to index both domain lists with one counter.
    if (x->ndoms != y->ndoms || x->closed != y->closed)
      return "contour solid " + std::to_string(i);
    for (int j = 0; j < x->ndoms; ++j) {
      const CONT_DOM* p = x->doms[j];
      const CONT_DOM* q = y->doms[j];
      const int n = p->ncurves;
      // The order matters: same_ints and same_doubles read n elements from both sides, so the
      // curve counts are compared first. `same` then also keeps the text loop from running on
      // unequal lists.
      bool same = n == q->ncurves && same_ints(p->curve_ids, q->curve_ids, n) &&
                  same_doubles(p->values, q->values, n);
      for (int k = 0; same && k < n; ++k)
        same = same_text(p->value_exprs[k], q->value_exprs[k], {});
      // Names solid and domain, so "contour domain 0.1" is the second domain of the first solid.
      if (!same) return "contour domain " + std::to_string(i) + "." + std::to_string(j);
    }
  }
  return same_doubles(a->plane_axes, b->plane_axes, 9) ? "" : "plane_axes";
}

std::string fillet_edge_difference(const FILLET_EDGE* a, const FILLET_EDGE* b) {
  if (!a || !b) return a == b ? "" : "fillet edge";
  if (a->constraint_type != b->constraint_type || a->edge_id != b->edge_id ||
      a->cliff_edge_id != b->cliff_edge_id)
    return "edge ints";
  if (!(a->value1 == b->value1) || !same_text(a->value1_expr, b->value1_expr, {}))
    return "value1";
  if (!(a->value2 == b->value2) || !same_text(a->value2_expr, b->value2_expr, {}))
    return "value2";
  // Must precede the loop, which indexes both point lists up to the first edge's count.
  if (a->npoints != b->npoints) return "npoints";
  for (int i = 0; i < a->npoints; ++i) {
    const FILLET_POINT* p = a->points[i];
    const FILLET_POINT* q = b->points[i];
    if (!(p->radius == q->radius) || !same_text(p->radius_expr, q->radius_expr, {}) ||
        !(p->parameter == q->parameter) || p->tangency_type != q->tangency_type ||
        !(p->tangency_value == q->tangency_value))
      return "fillet point " + std::to_string(i);
  }
  return "";
}
