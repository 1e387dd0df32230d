// The reservation-shape reader (reservation_shape.h).
#include "catia5/read/reservations/reservation_shape.h"

#include <cstdio>

#include "catia5/helper_library/colours.h"
#include "catia5/read/reservations/shape_report.h"
#include "catia5/read/visualisation/cgr_reader.h"
#include "catia5/reservations/reservation_builders.h"
#include "gco/access/attribute_access.h"
#include "platform/caa/features/caa_arrangement.h"
#include "platform/caa/features/caa_spec.h"

namespace {

enum : int {
  arg_debug = 0,
  arg_verbose = 23,
  arg_reservations = 101,
  arg_read_utf8 = 107,
  arg_opacity_zero = 120,
  arg_brep_tol = 144,
  arg_pipe_tol = 145,
};

// The colour query's answer for no colour of its own.
constexpr int no_colour = 16777215;

void colour_line(std::FILE* progress, const char* what, int colour) {
  int rgb[3];
  split_rgb(colour, rgb);
  if (progress) std::fprintf(progress, "\nThis %s has a colour %d RGB %d %d %d\n", what, colour, rgb[0], rgb[1], rgb[2]);
}

// A reservation whose visualisation gives nothing is named as not read
// (result 1), not lost without a word.
int read_as_cgr(std::FILE* progress, catia5_read_args& args, unsigned int colour, CATISpecObject* reservation,
                GCO_block_struct* block) {
  int result = 0;
  const int before = block->num_ents;
  VXC_RD_entity_as_cgr_CATIA5(progress, args, 1, colour, reservation, block, &result);
  if (block->num_ents > before) return result;
  const CATUnicodeString name = reservation->GetName();
  if (progress) std::fprintf(progress, "Error: Reservation %s not read: it has no visualisation\n", name.utf8().c_str());
  return 1;
}

// The section lines of the report; whether the section offers its
// measures.
bool section_lines(std::FILE* progress, bool report, int kind, const CATBaseUnknown_var& section, double m[6]) {
  if (kind == CATRouSectionRound) {
    CATVar<CATIRouRoundSection> round{section};
    if (!round || FAILED(round->GetDiameter(m[0])) || FAILED(round->GetInsideDiameter(m[1]))) return false;
    if (report && progress) {
      std::fprintf(progress, "\nThe Diameter of the RoundSection is %g\n", m[0]);
      std::fprintf(progress, "The Inside Diameter of the RoundSection is %g\n", m[1]);
    }
    return true;
  }
  CATVar<CATIRouRectSection> rect{section};
  if (!rect || FAILED(rect->GetHeight(m[2])) || FAILED(rect->GetWidth(m[3])) || FAILED(rect->GetInsideHeight(m[4])) ||
      FAILED(rect->GetInsideWidth(m[5])))
    return false;
  if (report && progress) {
    std::fprintf(progress, "\nThe Height of the Section is %g\n", m[2]);
    std::fprintf(progress, "The Width of the Section is %g\n", m[3]);
    std::fprintf(progress, "The Inside Height of the Section is %g\n", m[4]);
    std::fprintf(progress, "The Inside Width of the Section is %g\n", m[5]);
    if (kind == CATRouSectionRadiusCorner)
      if (CATVar<CATIRouRadiusCornerSection> corner{section}; corner) {
        double a = 0, b = 0;
        if (SUCCEEDED(corner->GetRadiusCorner(a, b))) {
          std::fprintf(progress, "The Radius Corner of the Section is %g\n", a);
          std::fprintf(progress, "The Radius Corner of the Section is %g\n", b);
        }
      }
  }
  return kind == CATRouSectionRectangle || kind == CATRouSectionFlatOval || kind == CATRouSectionRadiusCorner;
}

}  // namespace

int RD_Reservation_Shape_CATIA5(std::FILE* progress, catia5_read_args& args, CATISpecObject* reservation,
                                unsigned int colour, unsigned int opacity, double scale, GCO_block_struct* block) {
  if (!reservation || !block) return 0;
  const int debug = args.get_read_arg(arg_debug);
  const int verbose = args.get_read_arg(arg_verbose);
  int own = no_colour;
  VXC_RD_entity_colour_CATIA5(progress, debug, reservation, own);
  if (own != no_colour) colour = static_cast<unsigned int>(own);
  colour_line(progress, "Shape", static_cast<int>(colour));

  Reservation_settings settings;
  settings.progress = progress;
  settings.verbose = verbose;
  settings.debug = debug;
  settings.mode = args.get_read_arg(arg_reservations);
  settings.read_utf8 = args.get_read_arg(arg_read_utf8);
  settings.opacity_zero = args.get_read_arg_double(arg_opacity_zero);
  const double unit = scale > 0 ? scale : 1.0;
  settings.brep_tolerance = args.get_read_arg_double(arg_brep_tol) / unit;
  settings.pipe_tolerance = args.get_read_arg_double(arg_pipe_tol) / unit;

  if (settings.mode == 1) return read_as_cgr(progress, args, colour, reservation, block);
  if (settings.mode <= 0) return 0;

  CATVar<CATIArrSegmentsString> string{CATBaseUnknown_var(reservation)};
  if (!string) {
    if (progress) std::fprintf(progress, "\n Handle to CATIArrSegmentsString from ArrPathway / ArrRun could not be obtained\n");
    return read_as_cgr(progress, args, colour, reservation, block);
  }
  CATBaseUnknown_var section;
  int kind = -1;
  if (SUCCEEDED(string->GetSection(section)))
    if (CATVar<CATIRouSection> s{section}; !s || FAILED(s->GetSectionType(kind))) kind = -1;

  const bool report = verbose && (debug & 4);
  if (report) {
    // The segments string's own colour, else the colour so far.
    int child = static_cast<int>(colour);
    CATListValCATBaseUnknown_var* list = nullptr;
    if (SUCCEEDED(string->ListSegments(list)) && list && list->Size() > 0)
      if (CATVar<CATIArrSegment> first{(*list)[1]}; first)
        if (unsigned int c = 0; SUCCEEDED(first->GetColour(c))) child = static_cast<int>(c);
    delete list;
    colour_line(progress, "Child", child);
    if (progress) std::fprintf(progress, "\nThis Child has a %s section\n", reservation_section_name(kind));
  }
  double m[6] = {};
  const bool measured = kind >= 0 && section_lines(progress, report, kind, section, m);
  int result = 0;
  if (!measured || (kind != CATRouSectionRectangle && kind != CATRouSectionRound)) {
    const char* name = kind == 0 ? (report ? "None" : "No") : reservation_section_name(kind);
    if (progress) std::fprintf(progress, "\nWarning: Unsupported section type %s\n", name);
    // Read as its visualisation rather than lost.
    result = read_as_cgr(progress, args, colour, reservation, block);
  } else if (kind == CATRouSectionRectangle) {
    result = create_reservation_sweeps(settings, colour, opacity, m[5], m[4], m[3], m[2], string.get(), block);
  } else {
    const double outer = m[0] / 2, inner = m[1] > 0 ? m[1] / 2 : 0.0;
    result = create_reservation_pipes(settings, colour, opacity, inner, outer, string.get(), block);
  }
  if (debug & 4) reservation_shape_report(progress, *string.get());
  return result;
}
