/*
 * Reads back the annotation entries of a dimension NX has made, compares them with the DIMENSION2
 * record it came from and returns a small code for the first mismatch. Both read-back checks walk
 * the annotation data through entries_of with a mask and take the shown number from
 * parse_dim_text_value; the value may be converted between millimetres and inches before it is
 * compared. The other two decisions use the record without asking NX: one moves a text origin in
 * place, the other weighs dimension line lengths against their span. Nothing is kept between
 * calls; the unit factor and switches come from nx_write and the environment.
 */
#include "nx/writer/drafting/datums/dim_checks_ug.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nx/writer/drafting/look/dim2_text_values_ug.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_read.h"
#include "runtime/core/progress.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int plus_minus = 132;  // the GCO plus-minus sign
constexpr int value_text_form = 1;

// One entry of a created dimension's annotation data.
struct Entry {
  int cycle = 0, type = 0, form = 0, count = 0;
  double origin[2] = {0, 0};
  // Read as the radius when the entry is an arc; the trace prints it as an angle whatever the
  // type.
  double radius_angle = 0;
  std::string line;  // a text entry's line
};

// The entries the mask takes, each traced (to the debug channel, or the
// write channel) with debug on.
std::vector<Entry> entries_of(tag_t tag, const int mask[4], bool write_channel, bool with_count) {
  std::vector<Entry> out;
  const bool debug = nx_write_debug();
  int (*trace)(const char*, ...) = write_channel ? log_write : log_debug;
  // The walk's state between calls: it starts at cycle 0 and is over when cycle comes back as 0,
  // so cycle and annotation must live outside the loop.
  int cycle = 0;
  tag_t annotation = tag;
  // The guard ends the walk after 100000 entries should cycle never return to 0.
  for (int guard = 0; guard < 100000; ++guard) {
    Entry e;
    int data[10] = {};
    // A failed query ends the walk like the end of the data does; the caller gets the entries read
    // up to then.
    if (UF_DRF_ask_ann_data(&annotation, mask, &cycle, data, &e.type, &e.form, &e.count, e.origin, &e.radius_angle) != 0 ||
        cycle == 0)
      break;
    e.cycle = cycle;
    if (debug) {
      char prefix[32];
      if (out.empty())
        std::snprintf(prefix, sizeof prefix, "Dimension %d", static_cast<int>(tag));
      else
        std::snprintf(prefix, sizeof prefix, ".............");
      if (with_count)
        trace("%s Part %d Type %d Modifier %d Nlines %d\n", prefix, e.cycle, e.type, e.form, e.count);
      else
        trace("%s Part %d Type %d Modifier %d\n", prefix, e.cycle, e.type, e.form);
      trace(".............Origin X = %.6g, Y = %.6g, Angle = %.6g\n", e.origin[0], e.origin[1], e.radius_angle);
    }
    if (e.form == value_text_form && e.type == UF_DRF_ann_text) {
      char line[256] = {};
      int length = 0;
      if (uc5574(1, data, line, static_cast<int>(sizeof line), &length) == 0) {
        // The reported length is clamped to 0..255 so that the assign cannot read past the buffer.
        e.line.assign(line, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof line) - 1)));
        if (debug) trace(".............Text Line = %s (%d characters)\n", e.line.c_str(), length);
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

// Takes the characters 43 to 58, that is plus, comma, minus, point, the digits and the colon, but
// not the slash (47).
bool is_number_char(int c) { return c >= 43 && c <= 58 && c != 47; }

// The units of a value ("MM", "IN") when known, else empty.
std::string units_of(const char* units) {
  std::string u;
  // At most 8 characters are read, so the field need not end in a zero; blanks are dropped and
  // case is ignored, so "mm  " gives "MM".
  for (int k = 0; k < 8 && units[k]; ++k)
    if (units[k] != ' ') u += static_cast<char>(std::toupper(static_cast<unsigned char>(units[k])));
  return u == "MM" || u == "IN" ? u : std::string();
}

// The value in the part's units: the value given in its own units taken
// into those of the part when both are known and differ.
double in_part_units(double value, const Gco_dim2_value* first) {
  const std::string part = part_units_text(), own = units_of(first->units);
  if (part.empty() || own.empty() || part == own) return value;
  // Both units are known and different here, so an MM part means a value in inches: 2 becomes
  // 50.8, and in an IN part 50.8 becomes 2.
  return part == "MM" ? value * 25.4 : value / 25.4;
}

// A text read as a number from its beginning (0 when none).
double leading_number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

const char* part_units_text() {
  // Compared exactly: a factor that is not precisely 1.0 or 25.4 gives the empty text, and
  // in_part_units then converts nothing.
  if (nx_write.part_unit_factor == 1.0) return "MM";
  if (nx_write.part_unit_factor == 25.4) return "IN";
  return "";
}

// Works in two stages: the shown number is held against several readings of the record's value,
// and only if one of them fits is the value text compared.
int check_created_dim(const DIMENSION2* dim, tag_t tag) {
  const bool debug = nx_write_debug();
  // Tests each pointer on the way to first_value; the code below follows them only when this
  // holds.
  const bool has_values = dim->nvals > 0 && dim->value && dim->appearance && dim->appearance->first_value;
  double rounded = 0, converted = 0;
  if (has_values) {
    const Gco_dim2_value* first = dim->appearance->first_value;
    char text[64];
    // Rounding through the printed form gives the number a text of that precision would show:
    // 12.3456 with precision 2 becomes 12.35.
    std::snprintf(text, sizeof text, "%.*f", std::clamp(first->linear_precision, 0, 20), dim->value[0]);
    rounded = std::strtod(text, nullptr);
    converted = in_part_units(rounded, first);
    if (debug) {
      log_debug("<DIM_INFO> - Original dim info\n");
      log_debug("<DIM_INFO> - Dim value = %f\n", rounded);
    }
  }
  // The value NX shows: that of its last text entry.
  const int all[4] = {1, 1, 1, 1};
  double created = 0;
  std::string created_line;
  for (const Entry& e : entries_of(tag, all, false, true)) {
    if (e.form != value_text_form || e.type != UF_DRF_ann_text) continue;
    std::string line = e.line;
    // A decimal comma becomes a point before the line is parsed, and the changed line is kept for
    // the text comparison further down.
    std::replace(line.begin(), line.end(), ',', '.');
    double value = 0;
    parse_dim_text_value(line.c_str(), &value);
    if (debug) log_debug(".............Dim value = %f\n", value);
    created = value;
    created_line = line;
  }
  // Without a value in the record the walk above has served only the trace.
  if (!has_values) return 0;
  const Gco_dim2_value* first = dim->appearance->first_value;
  const int places = first->linear_precision;
  // One unit of the last shown place for precisions 1 to 3; any other precision, 0 included, gets
  // 0.0001.
  const double allowed = places == 1 ? 0.1 : places == 2 ? 0.01 : places == 3 ? 0.001 : 0.0001;
  // The value differs only when the shown number misses every reading: rounded, converted and
  // unrounded by more than 0.0001, and the first two also by more than the allowed step. With
  // 12.35 at precision 2 in the part's own units, 12.355 still passes and 12.40 returns 1.
  if (std::fabs(created - rounded) > 0.0001 && std::fabs(created - converted) > 0.0001 &&
      std::fabs(created - dim->value[0]) > 0.0001 && std::fabs(created - rounded) > allowed &&
      std::fabs(created - converted) > allowed)
    return 1;
  // The value text, where the record has one.
  for (int t = 0; t < dim->ntext; ++t) {
    const Gco_char_block2* text = dim->text[t];
    // Only texts of type 1 are compared, and the first of them that yields a number decides the
    // result.
    if (!text || text->text_type != 1) continue;
    // A value text without sub-texts has nothing to compare: the value
    // test above has decided.
    if (text->nstxt < 1 || !text->stxt || !text->stxt[0]) return 0;
    const Gco_char_string* s = text->stxt[0]->string;
    std::string number;
    for (int k = 0; s && k < s->nchars; ++k) {
      const int c = s->gco_chars[k];
      // Stopping at the plus-minus sign keeps the tolerance digits out of the value: 12,5 followed
      // by the sign and 0,1 gives 12.5.
      if (c == plus_minus) break;
      if (is_number_char(c)) number += c == ',' ? '.' : static_cast<char>(c);
    }
    // A text without number characters says nothing about the value, so the next one is tried.
    if (number.empty()) continue;
    const double text_value = std::strtod(number.c_str(), nullptr);
    double shown = leading_number(created_line);
    // A line that starts with other characters reads as 0, so it is read again from its first
    // digit or point: "R12.5" gives 0 at first and then 12.5.
    if (std::fabs(shown) < 0.0001) {
      const std::size_t at = created_line.find_first_of("0123456789.");
      shown = at == std::string::npos ? 0 : leading_number(created_line.substr(at));
    }
    if (debug) log_debug("<DIM_INFO> - Orig dim value text = '%f', created = '%f'\n", text_value, shown);
    if (std::fabs(text_value - shown) <= 0.0001) return 0;
    log_debug("<DIM_INFO> - Possible rounding error - orig dim value (%f) created value (%f)\n", text_value, shown);
    // NX may show the value with a tolerance already added: text value 10 and lower tolerance -0.1
    // agree with a shown 9.9. The tolerances are added as stored, so a lower one has to carry its
    // own minus sign.
    const bool lower = dim->lower_tol_value && std::fabs(text_value + dim->lower_tol_value[0] - shown) <= 0.0001;
    const bool upper = dim->upper_tol_value && std::fabs(text_value + dim->upper_tol_value[0] - shown) <= 0.0001;
    if (lower || upper) {
      log_debug("<DIM_INFO> - dim value + tol value match created value\n");
      return 0;
    }
    return -2;
  }
  return 0;
}

// Tests value, radius and arrows in that order and returns at the first mismatch, so a 3 means
// that neither the value nor the radius was objected to.
int check_created_angular_dim(const DIMENSION2* dim, tag_t tag, const double text_origin[3]) {
  const bool debug = nx_write_debug();
  const double value = dim->nvals > 0 && dim->value ? dim->value[0] : 0;
  // The value is taken as radians. Adding 0.001 before the cut to whole degrees catches values
  // just short of one: 0.785 gives 45.03 and so 45, where 44.98 would have been cut to 44.
  const int degrees = static_cast<int>((value + 0.001) * 180 / pi);
  // The GCO arc: the first graphic when it is an arc.
  double radius = 0;
  // The radius stays 0 when the first graphic is no arc; the radius and arrow tests below then do
  // not apply.
  if (dim->ngraphics > 0 && dim->graphics && dim->graphics[0] && dim->graphics[0]->sub_type == 1)
    radius = dim->graphics[0]->dim_graphics.dim_arc.radius;
  // The GCO arrows, moved with the text to where NX placed it.
  double shift[2] = {0, 0};
  // Without a GCO text or a text origin the shift stays 0. A text at (10, 5) placed at (12, 5)
  // moves both arrows by (2, 0).
  if (dim->ntext > 0 && dim->text && dim->text[0] && text_origin) {
    shift[0] = text_origin[0] - dim->text[0]->origin.x;
    shift[1] = text_origin[1] - dim->text[0]->origin.y;
  }
  double arrow1[2] = {0, 0}, arrow2[2] = {0, 0};
  bool any_arrow = false;
  for (int k = 0; k < dim->nsymbols; ++k) {
    const Gco_dim2_term_symbol* s = dim->term_symbols ? dim->term_symbols[k] : nullptr;
    if (!s || s->type != 1) continue;
    const double at[2] = {s->position.x + shift[0], s->position.y + shift[1]};
    // arrow1 keeps the first arrow and arrow2 ends as the last, so a single arrow fills both.
    if (!any_arrow) std::copy_n(at, 2, arrow1);
    std::copy_n(at, 2, arrow2);
    any_arrow = true;
  }
  if (debug) {
    log_debug("<DIM_INFO> - Original Angular dim info\n");
    log_debug("<DIM_INFO> - Dim value = %f\n", value);
    log_debug("<DIM_INFO> - Arc radius = %f\n", radius);
    log_debug("<DIM_INFO> - Arrow 1 pos = %f %f\n", arrow1[0], arrow1[1]);
    log_debug("<DIM_INFO> - Arrow 2 pos = %f %f\n", arrow2[0], arrow2[1]);
  }
  // The value NX shows, in degrees.
  const double converted =
      dim->appearance && dim->appearance->first_value ? in_part_units(value, dim->appearance->first_value) : value;
  // In these masks the second place takes arcs, the third texts and the fourth arrows.
  const int texts[4] = {0, 0, 1, 0};
  for (const Entry& e : entries_of(tag, texts, true, true)) {
    if (e.form != value_text_form) continue;
    std::string line = e.line;
    std::replace(line.begin(), line.end(), ',', '.');
    double shown = 0;
    parse_dim_text_value(line.c_str(), &shown);
    const double rad = shown * pi / 180;
    if (debug) log_write(".............Dim value = %f, rad_dim_value = %f\n", shown, rad);
    // The shown number may be degrees or radians, so both readings are tried: a shown 45 becomes
    // 0.785398 and fits a value of 0.785398. A value text that fits in neither reading returns 1.
    auto off = [&](double v) { return std::fabs(v - value) > 0.0001 && std::fabs(v - converted) > 0.0001; };
    if (off(shown) && off(rad)) return 1;
  }
  // The created arrows: the first and the last arrow entry.
  const int arrows[4] = {0, 0, 0, 1};
  const std::vector<Entry> made_arrows = entries_of(tag, arrows, true, false);
  double made1[2] = {0, 0}, made2[2] = {0, 0};
  if (!made_arrows.empty()) {
    std::copy_n(made_arrows.front().origin, 2, made1);
    std::copy_n(made_arrows.back().origin, 2, made2);
  }
  if (debug) {
    log_debug("<DIM_INFO> - Created Angular dim info\n");
    log_debug("<DIM_INFO> - Arrow 1 pos = %f %f\n", made1[0], made1[1]);
    log_debug("<DIM_INFO> - Arrow 2 pos = %f %f\n", made2[0], made2[1]);
  }
  // The created arc: the last arc entry's radius.
  const int arcs[4] = {0, 1, 0, 0};
  const std::vector<Entry> made_arcs = entries_of(tag, arcs, true, true);
  // A radius of 0 stands for no arc entry and switches the radius test off.
  const double made_radius = made_arcs.empty() ? 0 : made_arcs.back().radius_angle;
  if (debug) {
    log_debug("<DIM_INFO> - Arc radius = %f\n", made_radius);
    log_debug("<DIM_INFO> - Arc radius difference = %f\n", std::fabs(made_radius - radius));
  }
  // The created arrows may be listed in the opposite order, so arrow1 is paired with the nearer
  // one and arrow2 with the one left over. If arrow1 lies 30 from made1 and 0.2 from made2, arrow2
  // is measured against made1; a tie keeps the listed order.
  const double d1 = std::hypot(arrow1[0] - made1[0], arrow1[1] - made1[1]);
  const double d1a = std::hypot(arrow1[0] - made2[0], arrow1[1] - made2[1]);
  if (debug) log_debug("<DIM_INFO> - Dist1 = %f, dist1a = %f\n", d1, d1a);
  const double first = std::min(d1, d1a);
  const double* other = d1 <= d1a ? made2 : made1;
  const double second = std::hypot(arrow2[0] - other[0], arrow2[1] - other[1]);
  if (debug) {
    log_debug("<DIM_INFO> - Dist between arrow 1 = %f\n", first);
    log_debug("<DIM_INFO> - Dist between arrow 2 = %f\n", second);
  }
  // Radii: judged only when both are known.
  double radius_tolerance = 2;
  if (nx_write.qzd && std::getenv("VXL_ANGULAR_DIM_TOL")) {
    radius_tolerance = env_number("VXL_ANGULAR_DIM_TOL", 2);
    log_info("<INFO> - Angular dim tolerance set to '%f' of radius diff\n", radius_tolerance);
  }
  if (radius > 0 && made_radius > 0 &&
      std::max(radius, made_radius) / std::min(radius, made_radius) > radius_tolerance) {
    if (debug)
      log_debug("<DIM_INFO> - Error - Arc radius of created ang dim is %f times greater than original\n",
                std::max(radius, made_radius) / std::min(radius, made_radius));
    return 2;
  }
  // The tolerance is a fraction of the GCO arc radius: 0.35 at radius 20 lets an arrow lie up to 7
  // away.
  auto arrow_tolerance = [&]() {
    double tolerance = 0.35;
    if (nx_write.qzd && std::getenv("VXL_ANGULAR_DIM_ARROW_TOL")) {
      tolerance = env_number("VXL_ANGULAR_DIM_ARROW_TOL", 0.35);
      log_info("<INFO> - Angular dim arrow tolerance set to '%f' of arc radius\n", tolerance);
    }
    return tolerance;
  };
  // Arrows: judged only against a known GCO arc.
  if (!(radius > 0)) return 0;
  double tolerance = arrow_tolerance();
  // Angles that divide 360 evenly, such as 30, 45 or 90, are judged here without any switch; 50
  // leaves a remainder of 10 and is passed on. The test for degrees above 0 must come first, since
  // a remainder by 0 is undefined.
  if (degrees > 0 && 360 % degrees == 0 && (first > tolerance * radius || second > tolerance * radius)) {
    log_debug("<DIM_INFO> - Error - Arrow position differs significantly from original\n");
    return 3;
  }
  // From here the same distance test runs for any angle, but only on request through the
  // environment.
  if (!std::getenv("VXL_CHECK_ARROW_POS")) return 0;
  tolerance = arrow_tolerance();
  if (debug)
    log_debug("<DIM_INFO> - atol = %f, orig_arc_rad = %f, (product = %f)\n", tolerance, radius, tolerance * radius);
  if (first > tolerance * radius || second > tolerance * radius) {
    log_info("<DIM_INFO> - Error - Arrow position differs significantly from original\n");
    return 3;
  }
  return 0;
}

// The caller should set *distance beforehand: it is written only when an arc with a radius of at
// least 0 is found.
int adjust_angular_text_origin(const DIMENSION2* dim, double text_origin[3], double* distance) {
  const Gco_dim_graphics* arc = nullptr;
  bool leader = false;
  // The whole list is scanned because the leader may stand before or after the arc; the first arc
  // of type 0 is the one used.
  for (int k = 0; k < dim->ngraphics; ++k) {
    const Gco_dim_graphics* g = dim->graphics ? dim->graphics[k] : nullptr;
    if (!g) continue;
    if (!arc && g->type == 0 && g->sub_type == 1) arc = g;
    if (g->type == 2) leader = true;
  }
  if (!arc || arc->dim_graphics.dim_arc.radius < 0) return 0;
  const bool debug = nx_write_debug();
  const Gco_arc2d& a = arc->dim_graphics.dim_arc;
  const double dx = text_origin[0] - a.origin.x, dy = text_origin[1] - a.origin.y;
  const double d = std::hypot(dx, dy);
  *distance = d;
  if (debug) {
    log_debug("<DIM_INFO> - Text origin = %f %f\n", text_origin[0], text_origin[1]);
    log_debug("<DIM_INFO> -  Arc origin = %f %f\n", a.origin.x, a.origin.y);
    log_debug("<DIM_INFO> -  Arc radius = %f\n", a.radius);
    log_debug("<DIM_INFO> -  Text dist  = %f\n", d);
  }
  // The text stays put without a leader or within a tenth of the radius from the arc. The test for
  // d above 0 protects the divisions below.
  if (!leader || !(std::fabs(d - a.radius) > a.radius / 10) || !(d > 0)) return 0;
  // Halfway between the present distance and the radius, on the same ray from the centre: radius
  // 10 and distance 16 give 13.
  const double wanted = (d + a.radius) / 2;
  text_origin[0] = a.origin.x + dx * wanted / d;
  text_origin[1] = a.origin.y + dy * wanted / d;
  *distance = wanted;
  if (debug) {
    log_debug("<DIM_INFO> - New text origin = %f %f\n", text_origin[0], text_origin[1]);
    log_debug("<DIM_INFO> - New Text dist  = %f\n", wanted);
  }
  return 0;
}

int dim_line_has_gaps(const DIMENSION2* dim, int dimension_lines) {
  if (dim->ngraphics < 1 || !dim->graphics) return 0;
  if (dim->ntext < 1 || !dim->text || !dim->text[0]) return 1;
  const double angle = dim->text[0]->params.base_angle;
  int axis;
  // Only angles within 1e-5 of 0 or of a quarter turn have an axis to measure along; a text turned
  // by 180 degrees already returns 1.
  if (std::fabs(angle) < 1e-5)
    axis = 0;
  else if (std::fabs(angle - 1.570796) < 1e-5)
    axis = 1;
  else
    return 1;
  const bool debug = nx_write_debug();
  // With two dimension lines, standard 2 or a single inward arrow settles the answer as no gaps
  // before any length is measured.
  if (dimension_lines == 2) {
    if (dim->appearance && dim->appearance->standard == 2) return 0;
    for (int k = 0; k < dim->nsymbols; ++k) {
      const Gco_dim2_term_symbol* s = dim->term_symbols ? dim->term_symbols[k] : nullptr;
      if (s && s->type == 1 && s->symbol_in == 1) {
        if (debug) log_debug("<INFO> - 2 dimension lines and inward pointing arrows - continue\n");
        return 0;
      }
    }
  }
  double low = 0, high = 0, sum = 0;
  bool any = false;
  for (int k = 0; k < dim->ngraphics; ++k) {
    const Gco_dim_graphics* g = dim->graphics[k];
    // Only lines of type 0 count; leaders and extension lines would distort both the sum and the
    // span.
    if (!g || g->type != 0 || g->sub_type != 0) continue;
    const Gco_line2d& l = g->dim_graphics.dim_line;
    const double a = axis == 0 ? l.start.x : l.start.y, b = axis == 0 ? l.end.x : l.end.y;
    // The first line seeds both ends, as starting from 0 would stretch the span to the coordinate
    // origin.
    if (!any) low = high = a;
    any = true;
    low = std::min({low, a, b});
    high = std::max({high, a, b});
    sum += std::fabs(b - a);
  }
  if (debug) {
    log_debug("<DIM_INFO> - Dim line details\n");
    log_debug("<DIM_INFO> -  Dist between min-max '%c' coords = %f\n", axis == 0 ? 'x' : 'y', high - low);
    log_debug("<DIM_INFO> -  Cumulative dim line length = %f\n", sum);
  }
  // Lines from 0 to 4 and from 6 to 10 sum to 8 over a span of 10, which is a gap; 0 to 5 and 5 to
  // 10 give 10 and 10. With no dimension line both are 0 and the answer is no gaps.
  const bool gaps = std::fabs(sum - (high - low)) >= 0.001;
  log_debug(gaps ? "<DIM_INFO> -             dim line has gaps\n" : "<DIM_INFO> -             dim line has NO gaps\n");
  return gaps ? 1 : 0;
}
