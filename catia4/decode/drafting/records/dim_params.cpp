/*
 * Reads the parameters of dimensions and texts, most of them from the real (S), halfword (W) and
 * byte (B) areas that Dim_areas exposes. Positions in these areas are not fixed: a frame,
 * tolerance, dual value, prefix, suffix or leader shifts whatever is stored after it, and so do
 * the kind and the standard. Accessors therefore collect the layout into Dim_fields, call derive,
 * and sum the contributions into an index before reading. Bounds are tested after the reads, so
 * outputs count only when 0 is returned. The chain direction is the exception to this
 * independence, since it relies on a start direction kept between calls.
 */
#include "catia4/decode/drafting/records/dim_params.h"

#include <cmath>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_records.h"

namespace {

// An overrun takes precedence over rc, which lets an accessor do a whole group of reads and test
// them once.
int outside_or(const Sub_record_view& r, int rc) { return r.outside() ? ANN_OUTSIDE_RECORD : rc; }

// What most accessors of sub-record 161 derive first.
struct Dim_fields {
  Dim_layout c;
  int kind = 0, subkind = 0, standard = 0;
  int A = 0;   // 1 for ANSI
  int pq = 0;  // any side text
  int m = 0;   // lead, except for chamfers
  int X = 0;   // plot code 4 of a radius
};

// Needs the layout, kind and standard to be in place already. X is not derived here: it stays 0
// unless the caller has asked dim_data_mode_is_4 for it.
void derive(Dim_fields& f) {
  f.A = f.standard == DIM_STD_ANSI ? 1 : 0;
  f.pq = (f.c.npre > 0 || f.c.nsuf > 0) ? 1 : 0;
  f.m = f.kind != 6 ? f.c.lead : 0;
}

int read_dim_fields(int element, Dim_fields& f) {
  return read_dim_header(element, f.c, f.kind, f.subkind, f.standard);
}

// As read_dim_header, with the graphic description scanned between kind and
// standard.
int read_scanned_dim_fields(int element, Dim_fields& f, Graphic_scan& scan) {
  // The layout and the kind have to come first because the scan takes the kind, the subkind and
  // the dual flag as input.
  int rc = get_dim_layout_counts(element, f.c);
  if (rc != 0) return rc - 10;
  if (annotation_kind(element, f.kind, f.subkind) != 0) return -4;
  rc = scan_graphic_description(element, f.kind, f.subkind, f.c.dual, scan);
  if (rc != 0) return rc - 20;
  rc = get_dim_standard(element, f.standard);
  if (rc != 0) return rc - 30;
  return 0;
}

}  // namespace

// Codes outside 0 to 13 fall into class 0, the same as code 0.
int terminator_class(int s) {
  if (s == 0) return 0;
  if (s >= 5 && s <= 8) return 1;
  if (s == 1 || s == 12 || s == 13) return 2;
  if (s == 2 || s == 3 || s == 4 || (s >= 9 && s <= 11)) return 3;
  return 0;
}

// The record holds the value blocks first and then 16-byte tolerance entries, each naming the
// value it belongs to.
int get_dim_values(int element, Dim_values& v) {
  Sub_record_view r(element, 164);
  if (!r.ok()) return -2;
  v.count = r.u8(3);
  v.tolerance_count = r.u8(5);
  if (r.outside()) return ANN_OUTSIDE_RECORD;
  const int nv = v.count, nt = v.tolerance_count;
  if (nv >= 5) return -4;
  // Counts of 0, 1, 2 and 4 pass; 3 is refused.
  if (nt > 4 || (nt % 2 == 1 && nt != 1)) return -5;
  if (nv == 0) return 0;
  v.text_code = r.hw_at(8 + 22);
  // The block size must be known before any later offset, as the blocks and the tolerance entries
  // behind them are all located with it.
  const long block = v.text_code == 48 ? 40 : 32;
  for (int i = 0; i < nv; ++i) {
    const long b = 8 + block * i;
    v.value[i] = r.double_at(b);
    v.precision[i] = r.double_at(b + 8);
    v.height[i] = r.real_at(b + 16);
    int format = r.hw_at(b + 20);
    const int refinement = r.u8(b + 26);
    // For formats 6 and 8 the refinement byte decides the final format: 1, 2 and 3 become 6, 7 and
    // 8. Any other refinement leaves the format as stored.
    if ((format == 6 || format == 8) && refinement >= 1 && refinement <= 3) format = refinement + 5;
    v.format[i] = format;
    v.precision_type[i] = r.u8(b + 25);
  }
  if (r.outside()) return ANN_OUTSIDE_RECORD;
  int kind = 0, subkind = 0;
  if (annotation_kind(element, kind, subkind) != 0) {
    v.mark = v.dual_mark = 1;
    return 0;
  }
  if (get_dim_decimal_marks(element, kind, v.mark, v.dual_mark) != 0) v.mark = v.dual_mark = 1;
  // A lone tolerance entry belongs to the value it names.
  const int last_value = nt == 1 ? nv : nt / 2;
  // Two blocks of 32 bytes put the first entry at 8 + 64 = 72 and the second at 88.
  const long start = 8 + block * nv;
  for (int j = 0; j < nt; ++j) {
    const long e = start + 16L * j;
    const int h = r.hw_at(e + 2);
    const int tkind = (r.hw_at(e + 4) >> 8) & 0xFF;
    const double value = r.double_at(e + 8);
    if (r.outside()) return ANN_OUTSIDE_RECORD;
    // h is a value number from 1. It is checked before it serves as an index, so a bad entry
    // cannot write outside the arrays.
    if (h < 1 || h > last_value) return -6;
    if (tkind == 1 || tkind == 7) v.upper[h - 1] = value;
    else if (tkind == 2 || tkind == 8) v.lower[h - 1] = value;
    else return -6;
  }
  return 0;
}

// The tolerance and frame flags of the graphic description select one of four layouts. The text's
// own real is at S(6); a frame moves it by 1 and a tolerance by 4, hence S(11) with both.
int get_text_annotation_params(int element, Text_ann_params& p) {
  Dim_areas a(element);
  if (!a.ok()) return -2;
  Graphic_scan scan;
  int kind = 0, subkind = 0;
  annotation_kind(element, kind, subkind);
  int rc = scan_graphic_description(element, kind, 0, 0, scan);
  if (rc != 0) return rc - 10;
  int standard = 0;
  rc = get_dim_standard(element, standard);
  if (rc != 0) return rc - 20;
  const int t = scan.tolerance_flag, f = scan.frame_flag;
  int b = 0;
  if (t && f) {
    p.real[0] = a.S(11), p.real[1] = a.S(3), p.real[2] = a.S(2);
    p.half[0] = a.W(3), p.half[1] = a.W(0), p.half[2] = a.W(2);
    b = 13;
  } else if (t) {
    p.real[0] = a.S(10), p.real[1] = 0, p.real[2] = a.S(2);
    p.half[0] = a.W(1), p.half[1] = 0, p.half[2] = a.W(0);
    b = 10;
  } else if (f) {
    p.real[0] = a.S(7), p.real[1] = a.S(0), p.real[2] = 0;
    p.half[0] = a.W(2), p.half[1] = a.W(0), p.half[2] = 0;
    b = 12;
  } else {
    p.real[0] = a.S(6), p.real[1] = 0, p.real[2] = 0;
    p.half[0] = a.W(0), p.half[1] = 0, p.half[2] = 0;
    b = 9;
  }
  // b is the position of the first byte returned, and the others are relative to it. A framed text
  // under ANSI has b = 12 - 2 = 10, so byte[0] to byte[3] come from B(10), B(9), B(11) and B(7).
  if (standard == DIM_STD_ANSI) b -= 2;
  if (standard == DIM_STD_DIN) b += 1;
  p.byte[0] = a.B(b);
  p.byte[1] = a.B(b - 1);
  p.byte[2] = a.B(b + 1);
  p.byte[3] = a.B(b - 3);
  p.byte[4] = a.B(kind == 15 ? b + 5 : b + 4);
  return outside_or(a, 0);
}

// Computes three positions: O and Q in the real area and L in the halfword area. A plain dimension
// of kind 1, not ANSI and without optional parts, has O = 13, Q = 25 and L = 3, so its scale is
// S(13), its length S(24), its vertex angle S(25), its width S(26) and its first symbol W(3).
int get_dim_terminators(int element, Dim_terminators& t) {
  Dim_areas a(element);
  if (!a.ok()) return -2;
  Dim_fields f;
  int rc = read_dim_fields(element, f);
  if (rc != 0) return rc;
  if (!((f.kind >= 1 && f.kind <= 6) || f.kind == 15)) return -4;
  if (f.kind == 4 && dim_data_mode_is_4(element, f.X) != 0) return -5;
  derive(f);
  const Dim_layout& c = f.c;
  const int k6 = f.kind == 6 ? 1 : 0;
  const int hx = f.m + 2 * c.frame + 2 * c.dual + f.pq + c.tol;
  const int dp = c.frame + 2 * (c.npre + k6 * c.dual + (4 - f.A) * c.curv + 2 * c.tol + c.nsuf) + f.m + 5 * c.dual + f.pq;
  // Without cflag the last term takes away the lead already counted in dp; with cflag it adds four
  // more per lead.
  const int ip = 3 * c.cflag + dp + (5 * c.cflag - 1) * f.m;
  const int w2 = a.w1 == 2 ? 1 : 0;
  const int ansi = f.A;
  int O = 0, Q = 0, L = 0;
  switch (f.kind) {
    case 1: case 2: O = dp + 13; Q = ip + 25 - ansi; L = hx + 3; break;
    case 3: O = dp + 12; Q = ip + 24 - ansi; L = hx + 3; break;
    case 4:
      O = dp + 15 + 3 * w2 + 6 * f.X;
      Q = ip + 27 - ansi + 3 * w2 + 6 * f.X;
      L = hx + 3 + w2 + 2 * f.X;
      break;
    case 5:
      if (f.subkind == 6) {
        O = c.dual ? dp + 21 : dp + 19;
        Q = (c.dual ? ip + 33 : ip + 31) - ansi;
        L = hx + 4;
      } else {
        O = dp + 16 + 3 * w2;
        Q = ip + 28 + 3 * w2 - ansi;
        L = hx + 3 + w2;
      }
      break;
    case 6: O = dp + 15; Q = ip + 27 - ansi; L = hx + 3; break;
    default: O = dp + 2; Q = ip + 14 - ansi; L = hx + 3; break;  // 15
  }
  t.symbol[0] = a.W(L);
  t.symbol[1] = f.kind == 6 ? t.symbol[0] : (c.lead ? a.W(L - 3) : 0);
  t.symbol[2] = c.cflag ? a.W(L + 1) : 0;
  // The third symbol, present only with cflag, sits between the first symbol and the colour and
  // pushes the colour one halfword further.
  t.symbol_colour = t.internal_colour = c.cflag ? a.W(L + 2) : a.W(L + 1);
  t.font = 1;
  t.width = a.S(Q + 1);
  t.vertex_angle = a.S(Q);
  t.length = a.S(Q - 1);
  t.scale = a.S(O);
  // Codes above 13 are replaced before the classes are looked up, so that symbol and class agree:
  // 1 for the first two symbols, 9 for the third.
  for (int i = 0; i < 2; ++i)
    if (t.symbol[i] > 13) t.symbol[i] = 1;
  if (t.symbol[2] > 13) t.symbol[2] = 9;
  for (int i = 0; i < 3; ++i) t.symbol_class[i] = terminator_class(t.symbol[i]);
  return outside_or(a, 0);
}

// Applies only to kinds 1 and 3 with cflag set; anything else is refused before a byte is read
// from the areas.
int get_chain_display(int element, Chain_display& d) {
  Dim_areas a(element);
  if (!a.ok()) return -2;
  Dim_fields f;
  int rc = get_dim_layout_counts(element, f.c);
  if (rc != 0) return rc - 10;
  if (f.c.cflag == 0) return -3;
  rc = annotation_kind(element, f.kind, f.subkind);
  if (rc != 0) return rc - 20;
  if (f.kind != 1 && f.kind != 3) return -4;
  rc = get_dim_standard(element, f.standard);
  if (rc != 0) return rc - 30;
  derive(f);
  const Dim_layout& c = f.c;
  // The base position is 42, or 35 under ANSI. A frame adds 3 and a lead 11, so a framed dimension
  // with a lead that is not ANSI reads from 56.
  const int o = 3 * (c.frame + 2 * c.dual) + 11 * c.lead + (c.tol && c.dual ? 1 : 0) + 2 * c.nsuf + 2 * c.npre + c.tol -
                (f.A && c.dual == 1 ? 1 : 0) - 7 * f.A + 42;
  d.byte0 = a.B(o);
  d.byte1 = a.B(o + 1);
  // With a lead byte3 is 3 whatever is stored, and a byte3 of 1 in turn forces byte8 to 2.
  d.byte3 = c.lead ? 3 : a.B(o + 3);
  d.byte8 = d.byte3 == 1 ? 2 : a.B(o + 8);
  return outside_or(a, 0);
}

int get_frame_params(int element, Frame_params& p) {
  Dim_areas a(element);
  if (!a.ok()) return -2;
  Dim_fields f;
  Graphic_scan scan;
  int rc = read_scanned_dim_fields(element, f, scan);
  if (rc != 0) return rc;
  derive(f);
  // The frame kind is at B(5), or B(3) under ANSI, one further with a tolerance; the kind for the
  // dual value follows it.
  const int e = f.c.tol + (f.A ? 3 : 5);
  p.frame_byte = scan.frame_byte;
  p.frame_kind = a.B(e);
  p.dual_frame_kind = f.c.dual == 1 ? a.B(e + 1) : 0;
  p.chamfer_frame_kind = 0;
  if (f.kind == 6) {
    Sub_record_view values(element, 164);
    if (!values.ok()) return -2;
    const int code = values.hw(1);
    if (values.outside()) return ANN_OUTSIDE_RECORD;
    // A chamfer has a frame kind of its own when the values code is 4, or when it is 2 and the
    // dual value has no frame.
    if (code == 4 || (code == 2 && p.dual_frame_kind == 0)) p.chamfer_frame_kind = a.B(e + 2);
  }
  // The two leading reals of a tolerance come before that of the frame.
  p.frame_real = a.S(2 * f.c.tol);
  p.half[0] = a.W(0);
  p.half[1] = a.W(1);
  return outside_or(a, 0);
}

// The result is reset first, so a dimension without a dual value returns 0 with the default
// separator.
int get_dual_separator(int element, Dual_separator& s) {
  s = Dual_separator{};
  Dim_areas a(element);
  if (!a.ok()) return -2;
  Dim_fields f;
  int rc = get_dim_layout_counts(element, f.c);
  if (rc != 0) return rc - 10;
  const Dim_layout& c = f.c;
  if (c.dual != 1) return 0;
  rc = annotation_kind(element, f.kind, f.subkind);
  if (rc != 0) return rc - 20;
  rc = get_dim_standard(element, f.standard);
  if (rc != 0) return rc - 30;
  if (f.kind == 4) {
    rc = dim_data_mode_is_4(element, f.X);
    if (rc != 0) return rc - 40;
  }
  derive(f);
  // Finds the byte that tells the separator's form. For kind 1 without optional parts it is B(11),
  // or B(4) under ANSI; a tolerance adds 2, because the dual flag is known to be 1 here.
  int t = c.tol + (c.tol && c.dual ? 1 : 0) + 3 * c.frame + 2 * c.curv + 11;
  if (f.kind == 4) t += (f.A ? 4 : 0) - (f.X == 0 ? 2 : 0);
  if (f.kind == 5) t += 2 + (f.subkind == 6 ? 1 : 0);
  if (f.kind == 6) t += 6;
  if (f.A) t -= 7;
  const int bt = a.B(t);
  if (bt == 1) {
    s.byte = a.B(t + 2);
    // Only a second byte of 2 means that a real and a halfword are stored for the separator, so
    // their positions are computed in this branch alone.
    if (a.B(t + 1) == 2) {
      s.flag = 1;
      const int n = f.m + 5 * c.dual + 4 * c.tol + 8 * c.curv + 2 * c.nsuf + 2 * c.npre + f.pq + c.frame + 12 -
                    (f.A && c.curv == 1 ? 2 : 0);
      const int mh = f.m + 2 * c.frame + 2 * c.dual + f.pq + c.tol + 2;
      int O = n, M = mh;
      switch (f.kind) {
        case 3: O = n - 1; break;
        case 4:
          O = (a.w1 == 2 ? n + 5 : n + 2) + 6 * f.X;
          M = (a.w1 == 2 ? mh + 1 : mh) + 2 * f.X;
          break;
        case 5:
          if (f.subkind == 6) O = n + 8, M = mh + 1;
          else if (a.w1 == 2) O = n + 6, M = mh + 1;
          else O = n + 3;
          break;
        case 6: O = n + 6; break;
        default: break;
      }
      s.real = a.S(O);
      s.half = a.W(M);
    }
  } else if (bt == 2) {
    s.flag = 0;
    s.byte = 2;
  }
  return outside_or(a, 0);
}

// A type from 1 to 3 is read for the main value and, if there is one, for the dual value. Values
// outside that range are rejected, which also catches a position computed for the wrong layout.
int get_tolerance_params(int element, Tolerance_params& t) {
  Dim_areas a(element);
  if (!a.ok()) return -2;
  Dim_fields f;
  Graphic_scan scan;
  int rc = read_scanned_dim_fields(element, f, scan);
  if (rc != 0) return rc;
  if (f.kind == 4) {
    rc = dim_data_mode_is_4(element, f.X);
    if (rc != 0) return rc - 40;
  }
  derive(f);
  const Dim_layout& c = f.c;
  t.type = scan.tolerance_type;
  t.primary = f.A ? a.B(1) : a.B(3);
  // Tested ahead of the range, so that a short record is reported as such and not as a bad type.
  if (a.outside()) return ANN_OUTSIDE_RECORD;
  if (t.primary < 1 || t.primary > 3) return -5;
  t.dual = 0;
  if (c.dual == 1) {
    // A frame adds 3 and ANSI takes 6 away: a framed ANSI dimension starts from 3 - 6 + 11 = 8
    // before the correction for its kind.
    const int w = 3 * c.frame - 6 * f.A + 11;
    int add = 0;
    switch (f.kind) {
      case 2: add = f.subkind == 2 ? 2 : 0; break;
      case 5: add = f.subkind == 6 ? 3 : 2; break;
      case 6: add = 6; break;
      case 4: add = (f.A && f.subkind == 1 ? 4 : 0) - (f.X == 0 ? 2 : 0); break;
      default: add = 0; break;
    }
    t.dual = a.B(w + add);
    if (a.outside()) return ANN_OUTSIDE_RECORD;
    if (t.dual < 1 || t.dual > 3) return -6;
  }
  // Type 1 carries no tolerance, so at least one of the two values must have type 2 or 3.
  if (!(t.primary > 1 || t.dual > 1)) return -7;
  t.real[0] = a.S(0);
  t.real[1] = a.S(1);
  // A frame occupies one real and two halfwords ahead of these.
  t.real[2] = a.S(c.frame + 2);
  t.real[3] = a.S(c.frame + 3);
  t.half = a.W(2 * c.frame);
  return outside_or(a, 0);
}

// v is the position of the real and uu that of the halfword. For kind 3 without optional parts
// they are 11 and 2. The extra steps for kinds 4 and 5 depend on w1, X and the subkind.
int get_separator_line_params(int element, int& half, double& real, int& flag) {
  Dim_areas a(element);
  if (!a.ok()) return -2;
  Dim_fields f;
  int rc = read_dim_fields(element, f);
  if (rc != 0) return rc;
  if (f.kind < 1 || f.kind > 6) return -4;
  if (f.kind == 4 && dim_data_mode_is_4(element, f.X) != 0) return -6;
  derive(f);
  const Dim_layout& c = f.c;
  const int k6 = f.kind == 6 ? 1 : 0;
  const int tp = 2 * (k6 * c.dual + c.npre + (4 - f.A) * c.curv + 2 * c.tol + c.nsuf) + f.m + 5 * c.dual + f.pq + c.frame;
  const int u = (c.npre > 0 ? 1 : 0) + f.m + 2 * c.frame + 2 * c.dual + c.tol + 2;
  int v = 0, uu = u;
  switch (f.kind) {
    case 1: case 2: v = tp + 12; break;
    case 3: v = tp + 11; break;
    case 4:
      v = tp + 14 + (a.w1 == 2 ? 3 : 0) + 6 * f.X;
      uu = u + (a.w1 == 2 ? 1 : 0) + 2 * f.X;
      break;
    case 5:
      if (f.subkind == 6) v = c.dual ? tp + 20 : tp + 18, uu = u + 1;
      else if (a.w1 == 2) v = tp + 18, uu = u + 1;
      else v = tp + 15;
      break;
    default: v = tp + 14; break;  // 6
  }
  real = a.S(v);
  half = a.W(uu);
  flag = 1;
  return outside_or(a, 0);
}

// Under ANSI the two sizes are constants and only the reals are read. With a frame and a tolerance
// e0 is 11, so ANSI reads S(13) and S(15), while other standards read S(11), S(13), S(15) and
// S(17).
int get_leader_params(int element, Leader_params& l) {
  int standard = 0;
  int rc = get_dim_standard(element, standard);
  if (rc != 0) return rc - 10;
  Dim_areas a(element);
  if (!a.ok()) return -2;
  Dim_layout c;
  rc = get_dim_layout_counts(element, c);
  if (rc != 0) return rc - 20;
  const int e0 = 6 + c.frame + 4 * c.tol;
  if (standard == DIM_STD_ANSI) {
    l.size[0] = 6.096;
    l.size[1] = 8.89;
    l.real[0] = a.S(e0 + 2);
    l.real[1] = a.S(e0 + 4);
  } else {
    l.size[0] = a.S(e0);
    l.size[1] = a.S(e0 + 2);
    l.real[0] = a.S(e0 + 4);
    l.real[1] = a.S(e0 + 6);
  }
  if (a.outside()) return ANN_OUTSIDE_RECORD;
  int flag = 0;
  // The line's own parameters come from the separator accessor, so its restriction to kinds 1 to 6
  // holds here too: any other kind ends as -4 - 30 = -34.
  rc = get_separator_line_params(element, l.line_half, l.line_real, flag);
  if (rc != 0) return rc - 30;
  return 0;
}

// Four positions are built up per kind: ea, fb and cc in the real area and db in the byte area.
// Kind 1 without optional parts and not ANSI gives 7, 14, 19 and 38.
int get_value_text_params(int element, Value_text_params& p) {
  Dim_areas a(element);
  if (!a.ok()) return -2;
  Dim_fields f;
  int rc = read_dim_fields(element, f);
  if (rc != 0) return rc;
  if (f.kind < 1 || f.kind > 6) return -4;
  if (f.kind == 4 && dim_data_mode_is_4(element, f.X) != 0) return -6;
  derive(f);
  const Dim_layout& c = f.c;
  const int A = f.A, X = f.X;
  const bool w1 = a.w1 == 2;
  const int u = c.frame + 2 * ((4 - A) * c.curv + 2 * c.tol);
  const int l = (f.kind == 6 ? 1 : 0) * c.dual;
  const int v = f.m + 2 * (l + 2 * c.cflag + c.npre + c.nsuf) + f.pq + u + 5 * c.dual;
  const int w = 2 * (c.dual + f.m) + c.frame;
  const int bp = 5 * (c.lead && c.cflag ? 1 : 0) + 2 * (l + c.npre + c.nsuf + c.curv + c.cflag) + 3 * w +
                 (c.dual && c.tol ? 1 : 0) + c.tol - (A && c.dual == 1 ? 1 : 0);
  int ea = 0, fb = 0, cc = 0, db = 0;
  switch (f.kind) {
    case 1: case 2:
      ea = u + 7, fb = v + 14, cc = A ? v + 18 : v + 19, db = A ? bp + 31 : bp + 38;
      break;
    case 3:
      ea = u + 7, fb = v + 13, cc = A ? v + 17 : v + 18, db = A ? bp + 31 : bp + 38;
      break;
    case 4:
      ea = u + 9, fb = v + 16, cc = A ? v + 20 : v + 21, db = A ? bp + 33 : bp + 36;
      if (X) {
        cc += 6;
        if (!A) fb += 6, db += 2;
      }
      if (w1) {
        cc += 3, db += 1;
        if (!A) fb += 3;
        ea = u + 14 + 6 * X + 2 * c.nsuf + 5 * c.dual;
      }
      break;
    case 5:
      ea = u + 9, fb = v + 17, cc = A ? v + 21 : v + 22, db = A ? bp + 33 : bp + 40;
      if (f.subkind == 6) {
        cc += 3, fb += 3, db += 1, ea = u + 15;
        if (c.dual == 1) cc += 2, fb += 2;
      } else if (w1) {
        cc += 3, fb += 3, db += 1, ea = u + 15 + 5 * c.dual + 2 * c.nsuf;
      }
      break;
    default:  // 6
      ea = u + 7, fb = u + 16, cc = A ? v + 20 : v + 21, db = A ? bp + 24 : bp + 31;
      break;
  }
  p.a = a.S(ea);
  p.b = A ? 0.0 : a.S(fb);
  // Has to come after the line above, since a dual value overrides both the ANSI zero and the
  // stored real.
  if (c.dual != 0) p.b = 1.0;
  p.c = 0;
  // Without a lead there is no line byte to read, except for a chamfer; c is then 0 and line_byte
  // is left alone.
  if (c.lead == 0 && f.kind != 6) return outside_or(a, 0);
  int n = 0;
  rc = count_dim_line_components(element, n);
  if (rc != 0) return rc - 40;
  p.line_byte = (f.kind == 6 && n == 1) ? a.B(db - 1) : a.B(db);
  const bool two = p.line_byte == 2;
  // Picks one of several neighbouring reals from the number of line components and the line byte.
  // For kind 1 with two components and a line byte of 2, delta is 2 and the real is S(cc + 2).
  int delta = 0;
  if (f.kind == 6) delta = n == 2 ? (two ? 1 : 3) : (two ? 0 : 2);
  else delta = n == 2 ? (two ? 2 : 3) : (two ? 0 : 1);
  p.c = a.S(cc + delta);
  return outside_or(a, 0);
}

namespace {
// Unit direction of the latest first member of a chain. It survives between calls and is replaced
// only when another first member is read.
struct Chain_start {
  bool set = false;
  double x = 0, y = 0;
};
Chain_start g_chain_start;
}  // namespace

// Gives 2 for a member that runs the same way as the first member of its chain and 1 for the
// opposite way. Members must be read in order, the one at position 1 before those that are
// compared with it. Positions 0 and 4 need no comparison and give 2.
int get_chain_direction(int element, int& direction) {
  int position = 0;
  int rc = get_chain_member_position(element, position);
  if (rc != 0) return rc - 10;
  if (position == 0 || position == 4) {
    direction = 2;
    return 0;
  }
  Sub_record_view g(element, 163);
  if (!g.ok()) return -2;
  int kind = 0, subkind = 0;
  rc = annotation_kind(element, kind, subkind);
  if (rc != 0) return rc - 20;
  const int b1 = g.u8(1);
  // Kind 3 stores its direction outright, so the shared start is neither used nor changed.
  if (kind == 3) {
    if (g.outside()) return ANN_OUTSIDE_RECORD;
    if (b1 == 0) return -3;
    direction = b1;
    return 0;
  }
  double dx = g.double_at(8) - g.double_at(24);
  double dy = g.double_at(16) - g.double_at(32);
  if (g.outside()) return ANN_OUTSIDE_RECORD;
  if (b1 == 1) dx = -dx, dy = -dy;
  const double len = std::hypot(dx, dy);
  // Written as a negated comparison so that a NaN length is refused along with zero, before the
  // division.
  if (!(len > 0) || !std::isfinite(len)) return -3;
  dx /= len, dy /= len;
  if (position == 1) {
    g_chain_start = {true, dx, dy};
    direction = 2;
    return 0;
  }
  if (!g_chain_start.set) return -3;
  const double tol = 1e-4;
  // Both vectors have length 1, so the tolerance applies to each component. Against a start of (1,
  // 0), the direction (-1, 0) gives 1 and (0, 1) matches neither case and fails.
  if (std::fabs(dx - g_chain_start.x) <= tol && std::fabs(dy - g_chain_start.y) <= tol) direction = 2;
  else if (std::fabs(dx + g_chain_start.x) <= tol && std::fabs(dy + g_chain_start.y) <= tol) direction = 1;
  else return -3;
  return 0;
}

int get_chamfer_measure_type(int element, int& type) {
  int kind = 0, subkind = 0;
  if (annotation_kind(element, kind, subkind) != 0) return -2;
  if (kind != 6) return -3;
  Dim_values v;
  int rc = get_dim_values(element, v);
  if (rc != 0) return rc - 10;
  int dual = 0;
  rc = get_dual_value_flag(element, dual);
  if (rc != 0) return rc - 20;
  if (v.count == 1) type = 1;
  else if (v.count == 2 && dual) type = 1;
  else if (v.count == 2) type = is_angular_format(v.format[0]) ? 4 : (is_angular_format(v.format[1]) ? 3 : 2);
  else if (v.count == 4) type = is_angular_format(v.format[0]) ? 4 : (is_angular_format(v.format[2]) ? 3 : 2);
  return 0;
}

int get_tolerance_component_count(int element, int& count) {
  count = 0;
  int kind = 0, subkind = 0;
  if (annotation_kind(element, kind, subkind) != 0) return -2;
  Sub_record_view values(element, 164);
  if (!values.ok()) return -2;
  int dual = 0;
  if (get_dual_value_flag(element, dual) != 0) return -3;
  Graphic_scan scan;
  if (scan_graphic_description(element, kind, subkind, dual, scan) != 0) return -10;
  if (scan.tolerance_flag != 1) return 0;
  Tolerance_params t;
  const int rc = get_tolerance_params(element, t);
  if (rc != 0) return rc;
  const int p = t.primary, q = t.dual;
  // Types 2 and 3 count as one component each: a primary of 3 with a dual of 1 gives 1.
  count = ((p == 2 || p == 3) ? 1 : 0) + ((q == 2 || q == 3) ? 1 : 0);
  if (kind == 6) {
    const int code = values.hw(1);
    if (values.outside()) return ANN_OUTSIDE_RECORD;
    // A chamfer can carry the tolerance on both of its measures. With code 2 and no dual value, a
    // primary of 3 counts 1 and is doubled to 2.
    if (code == 4 || (code == 2 && ((p > 0) != (q > 0)))) count *= 2;
  }
  return 0;
}
