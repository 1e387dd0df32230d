/*
 * Counts the parts an annotation is drawn from by reading flags, lengths and coordinates in its
 * sub-records. Most routines first take the kind from annotation_kind, because the kind decides
 * where later fields lie. dim_side_flag and dim_data_mode_is_4 supply shifts that
 * count_dim_symbols adds up to reach its own field. Fields are usually read first and outside() is
 * tested afterwards, so a count holds only when the status is 0.
 */
#include "catia4/decode/drafting/records/annotation_counts.h"

#include <cmath>

#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/decode/drafting/records/text_items.h"
#include "catia4/decode/drafting/records/text_placement.h"
#include "catia4/decode/drafting/records/value_texts.h"
#include "runtime/core/progress.h"

int decode_annotation_type(int element, int& type, int& subtype) {
  Sub_record_view r(element, 160);
  if (!r.ok()) return -2;
  type = r.u8(4);
  subtype = r.u8(5);
  if (r.outside()) return ANN_OUTSIDE_RECORD;
  if ((type >= 1 && type <= 6) || type == 9 || type == 15) return 0;
  const char* name = "";
  switch (type) {
    case 7: name = "slope"; break;
    case 11: name = "GDT"; break;
    case 12: name = "datum feature"; break;
    case 13: name = "datum target"; break;
    case 14: name = "balloon"; break;
    default: break;
  }
  log_warning("Warning: Annotation type %d - %s not currently supported\n", type, name);
  // An unsupported kind still returns 0, so the caller has to look for kind 0; the sub-kind stays
  // as read.
  type = 0;
  return 0;
}

int ann_record160_flag(int element, int& flag) {
  Sub_record_view r(element, 160);
  if (!r.ok()) return -2;
  flag = r.u8(19) == 2 ? 1 : 0;
  return r.outside() ? ANN_OUTSIDE_RECORD : 0;
}

int dim_data_mode_is_4(int element, int& flag) {
  Sub_record_view r(element, 163);
  if (!r.ok()) return -2;
  flag = r.u8(2) == 4 ? 1 : 0;
  return r.outside() ? ANN_OUTSIDE_RECORD : 0;
}

int dim_side_flag(int element, int& flag) {
  Sub_record_view r(element, 163);
  if (!r.ok()) return -2;
  int type = 0, subtype = 0;
  int rc = annotation_kind(element, type, subtype);
  if (rc != 0) return rc - 10;
  // The side word is at half-word 24, or 32 for kind 3, and optional blocks push it on. Kind 4
  // with byte 4 equal to 2 and mode 4 has it at 24 + 12 + 8 = 44, which is byte 88.
  long w = type == 3 ? 32 : 24;
  if (type != 6 && r.u8(4) == 2) w += 12;
  if (type == 4) {
    int mode4 = 0;
    rc = dim_data_mode_is_4(element, mode4);
    if (rc != 0) return rc - 20;
    if (mode4) w += 8;
  }
  flag = r.hw(w) == 1 ? 1 : 0;
  return r.outside() ? ANN_OUTSIDE_RECORD : 0;
}

int leader_entry_total(Sub_record_view& r, int& total) {
  total = 0;
  const int n = r.hw_at(48);
  if (r.outside()) return ANN_OUTSIDE_RECORD;
  long p = 56;
  for (int i = 0; i < n; ++i) {
    // The 16-byte head has to fit before the bytes that give the record's length are read. Two
    // entries with byte 11 other than 8 make 16 + 48 + 8 = 72 bytes.
    if (!r.holds(p, 16)) return ANN_OUTSIDE_RECORD;
    const int entries = r.u8(p + 8);
    const long length = 16 + 24L * entries + (r.u8(p + 11) != 8 ? 8 : 0);
    if (!r.holds(p, length)) return ANN_OUTSIDE_RECORD;
    total += entries;
    p += length;
  }
  return 0;
}

int count_dim_symbols(int element, int& count) {
  Sub_record_view r(element, 163);
  if (!r.ok()) return -2;
  int type = 0, subtype = 0;
  int rc = annotation_kind(element, type, subtype);
  if (rc != 0) return rc - 10;
  if (type == 15) return leader_entry_total(r, count);
  int side = 0;
  rc = dim_side_flag(element, side);
  if (rc != 0) return rc - 20;
  // The count moves with the same optional blocks as the side word. Kind 4, sub-kind 2, side flag
  // 0, byte 4 equal to 2 and mode 4 give 68 + 12 + 16 + 8 = 104. get_annotation_symbol computes
  // this offset too, so the two must change together.
  long w = side ? 48 : 68;
  if (type == 3) w += 8;
  if (type != 6 && r.u8(4) == 2) w += 12;
  if (type == 2 && subtype == 2) w += 8;
  if ((type == 4 || type == 5) && subtype == 2) w += side ? 8 : 16;
  if (type == 4) {
    int mode4 = 0;
    rc = dim_data_mode_is_4(element, mode4);
    if (rc != 0) return rc - 20;
    if (mode4) w += 8;
  }
  count = r.hw(w);
  return r.outside() ? ANN_OUTSIDE_RECORD : 0;
}

int count_dim_line_components(int element, int& count) {
  Sub_record_view r(element, 163);
  if (!r.ok()) return -2;
  int type = 0, subtype = 0;
  if (annotation_kind(element, type, subtype) != 0) return -4;
  if (type == 6) {
    count = r.u8(69) == 2 ? r.u8(5) : 1;
  } else if (type == 15) {
    count = 0;
  } else if (r.u8(4) == 2) {
    // The stored signed byte is one below the number of lines: -1 means none and 1 means two.
    count = r.s8((type == 3 || (type == 2 && subtype == 2)) ? 58 : 42) + 1;
  } else {
    count = r.u8(5);
  }
  if (r.outside()) return ANN_OUTSIDE_RECORD;
  if (type == 1 || type == 3) {
    int position = 0;
    const int rc = get_chain_member_position(element, position);
    if (rc != 0) return rc - 10;
    Chain_display d;
    // A linked dimension with these display bytes has one line fewer. A chain display that cannot
    // be read leaves the count as it is instead of failing.
    if (position != 0 && get_chain_display(element, d) == 0 && (d.byte3 == 2 || d.byte3 == 3) && d.byte8 == 1)
      --count;
  }
  return 0;
}

int count_ext_line_components(int element, int& count) {
  int type = 0, subtype = 0;
  if (annotation_kind(element, type, subtype) != 0) return -4;
  if (!((type >= 1 && type <= 6) || type == 15)) return -5;
  if ((type == 4 || type == 5) && subtype == 2) {
    count = 0;
  } else {
    int side = 0;
    if (dim_side_flag(element, side) != 0) return -6;
    count = side ? 1 : 2;
  }
  int n = 0;
  if (get_chain_line_mode(element, n) != 0) return -9;
  if (n >= 1 && n <= 3) {
    int m = 0;
    if (get_link_position(element, m) != 0) return -7;
    // In mode 3 places 2 and 3 get a single extension line, in modes 1 and 2 places 1 and 2 do.
    // The remaining place gets one only when byte 1 of the chain display is 1. This can also raise
    // the 0 set above for sub-kind 2.
    const bool near = n == 3 ? (m == 2 || m == 3) : (m == 1 || m == 2);
    if (near) {
      count = 1;
    } else {
      Chain_display d;
      if (get_chain_display(element, d) == 0 && d.byte1 == 1) count = 1;
    }
  }
  Sub_record_view r(element, 163);
  if (!r.ok()) return -2;
  if (type == 15) return leader_entry_total(r, count);
  if (count != 1 && count != 2) return 0;
  double reach = 0;
  {
    Sub_record_view params(element, 161);
    if (!params.ok()) return -8;
    reach = params.double_at(24);
    if (params.outside()) return -8;
  }
  // b counts doubles: kind 3 with byte 4 equal to 2 gives 5, so its first line is measured from
  // doubles 15 and 16, at bytes 120 and 128.
  long b = (type == 3 || (type == 2 && subtype == 2)) ? 2 : 0;
  if (type != 6 && r.u8(4) == 2) b += 3;
  auto d = [&](long k) { return r.double_at(8 * k); };
  auto length = [](double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); };
  if (count == 1) {
    const bool first = r.u8(1) == 1;
    const double l = length(d(b + 10), d(b + 11), first ? d(1) : d(3), first ? d(2) : d(4));
    // A line shorter than the reach from sub-record 161 is not counted; byte 1 tells which
    // measured point the single line belongs to.
    if (l < reach) count = 0;
  } else {
    if (length(d(b + 10), d(b + 11), d(1), d(2)) < reach) --count;
    if (length(d(b + 15), d(b + 16), d(3), d(4)) < reach) --count;
  }
  return r.outside() ? ANN_OUTSIDE_RECORD : 0;
}

int count_text_frames(int element, int& count) {
  int type = 0, subtype = 0;
  if (annotation_kind(element, type, subtype) != 0) return -2;
  int dual = 0;
  if (get_dual_value_flag(element, dual) != 0) return -3;
  Graphic_scan scan;
  if (scan_graphic_description(element, type, subtype, dual, scan) != 0) return -10;
  count = 0;
  if (!scan.frame_flag) return 0;
  Frame_params f;
  const int rc = get_frame_params(element, f);
  if (rc != 0) return rc;
  const int a = f.frame_kind, b = f.dual_frame_kind, c = f.chamfer_frame_kind;
  // Dual frame kind 2 starts with 2 frames; a kind 6 dimension with code 4, chamfer frame kind 1
  // and a frame kind other than 3 triples this to 6.
  count = b == 2 ? 2 : 1;
  if (type == 6) {
    Sub_record_view values(element, 164);
    if (!values.ok()) return -2;
    const int code = values.hw(1);
    if (values.outside()) return ANN_OUTSIDE_RECORD;
    if (code == 4 || (code == 2 && b == 0)) {
      if (c == 1 && a != 3) count *= 3;
      else if (c == 1 && a == 3 && b != 1) count *= 2;
      else if (c != 1 && a != 3) count *= 2;
    }
  }
  return 0;
}

int count_text_annotation_texts(int element, int& count) {
  Sub_record_view r(element, 165);
  if (!r.ok()) return -2;
  Text_items items(r);
  Text_item item;
  count = 0;
  while (items.next(item))
    if (item.role == 9) ++count;
  return items.ended_early() ? -4 : 0;
}

// The standard alone decides, so setting VX_CATIA4_DIM_STD changes the mask count as well.
int count_masks(int element, int& count) {
  int standard = 0;
  const int rc = get_dim_standard(element, standard);
  if (rc != 0) return rc;
  count = standard == DIM_STD_ANSI ? 1 : 0;
  return 0;
}

int count_dim_texts(int element, int& count) {
  count = 0;
  Value_texts v;
  int rc = build_value_texts(element, v);
  if (rc != 0) return rc - 10;
  for (int i = 0; i < 4; ++i) count += v.piece_count[i] + v.tolerance_piece_count[i];
  int flags[12];
  rc = get_text_presence(element, flags);
  if (rc != 0) return rc - 20;
  for (int f : flags) count += f == 2;
  return 0;
}

int count_geometric_components(int element, int& count) {
  count = 0;
  Dual_separator separator;
  int rc = get_dual_separator(element, separator);
  if (rc != 0) return rc - 10;
  int arc = 0;
  rc = get_curvilinear_symbol_flag(element, arc);
  if (rc != 0) return rc - 20;
  int tolerances = 0;
  rc = get_tolerance_component_count(element, tolerances);
  if (rc != 0) return rc - 30;
  int bars = 0;
  rc = count_placed_texts(element, bars);
  if (rc != 0) return rc - 40;
  // The parts are added only once all four were read, so a failure leaves the count at 0.
  count = (separator.flag ? 1 : 0) + (arc ? 1 : 0) + tolerances + bars;
  return 0;
}
