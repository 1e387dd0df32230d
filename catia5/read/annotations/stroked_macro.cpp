// The annotation macro: a CATIA V5 VBScript that redraws the strokes of one
// annotation as points, lines and circles in geometrical sets under "PMI".
#include <cstdarg>
#include <cstdio>
#include <string>

#include "catia5/read/annotations/stroked_rep.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/utilities.h"

namespace {

// One warning a run for a macro name that is not the user's own file.
bool refusal_named = false;

// Formats into a fixed buffer, so a longer result is cut at 511 characters. Lines joined with +
// and passed straight to text() have no such limit.
std::string format(const char* pattern, ...) {
  char buffer[512];
  va_list list;
  va_start(list, pattern);
  std::vsnprintf(buffer, sizeof buffer, pattern, list);
  va_end(list);
  return buffer;
}

}  // namespace

// The name is joined directly to the directory, so get_temp_dir must end with a separator. Entity
// 42 gives Macro_text_42.catvbs, one file for each gco id.
std::string Stroked_macro::path_for(int gco_id) { return get_temp_dir() + "Macro_text_" + std::to_string(gco_id) + ".catvbs"; }

// Drops whatever an earlier macro left and writes the frame that later lines rely on: part1,
// hybridShapeFactory1 and body1, the set numbered 1 under which the first open_set nests.
void Stroked_macro::begin() {
  lines_.clear();
  // Set before the frame is written, because text() ignores lines while the macro is closed.
  open_ = true;
  static const char* const frame[] = {"Language=\"VBSCRIPT\"",
                                      "Sub CATMain()",
                                      "Set partDocument1 = CATIA.ActiveDocument",
                                      "Set part1 = partDocument1.Part",
                                      "Set bodies1 = part1.HybridBodies",
                                      "Set body1 = bodies1.Add()",
                                      "body1.name = \"PMI\"",
                                      "part1.Update",
                                      "Set hybridShapeFactory1 = part1.HybridShapeFactory"};
  for (const char* line : frame) text(line);
}

// Closes the macro and writes it out in one go. A second call returns false until begin() has run
// again, and the lines are dropped whether or not the file could be opened.
bool Stroked_macro::finish(int gco_id) {
  if (!open_) return false;
  text("part1.Update");
  text("End Sub");
  open_ = false;
  const std::string path = path_for(gco_id);
  std::FILE* file = os_open_own_file(path.c_str(), false);
  if (!file) {
    if (!refusal_named)
      log_warning("Warn: The annotation macro %s is not the user's own regular file: no macro is written\n",
                  path.c_str());
    refusal_named = true;
    lines_.clear();
    return false;
  }
  const bool written = std::fwrite(lines_.data(), 1, lines_.size(), file) == lines_.size();
  lines_.clear();
  // The close comes first in the condition so that it runs even after a short write; a failed
  // close also counts as a macro not written.
  return std::fclose(file) == 0 && written;
}

void Stroked_macro::text(const std::string& line) {
  if (!open_) return;
  lines_ += line;
  lines_ += '\n';
}

// Opens set b inside set d, which must already exist in the script. With b = 2 and d = 1 the lines
// define bodies2 from body1.HybridBodies, then body2.
void Stroked_macro::open_set(int b, int d, const std::string& name) {
  if (!open_) return;
  text(format("Set bodies%-d = body%-d.HybridBodies", b, d));
  text(format("Set body%-d = bodies%-d.Add()", b, b));
  text(format("body%-d.name = \"%s\"", b, name.c_str()));
  text("part1.Update");
}

// Points lie at z = 0. The script variable hspc is reused for each point, so later lines find a
// point by its name in the set and not by a variable.
void Stroked_macro::point_lines(int b, const std::string& name, double x, double y) {
  text(format("Set hspc = hybridShapeFactory1.AddNewPointCoord(%g, %g, %g)", x, y, 0.0));
  text("hspc.name = \"" + name + "\"");
  text(format("body%-d.AppendHybridShape hspc", b));
  text("part1.InWorkObject = hspc");
}

// Joins two points looked up by name in set s, so both must have been written to that set before,
// under exactly these names.
void Stroked_macro::side(int s, const std::string& from, const std::string& to, const std::string& name) {
  text(format("Set hspc1 = body%-d.HybridShapes.Item(\"%s\")", s, from.c_str()));
  text("Set reference1 = part1.CreateReferenceFromObject(hspc1)");
  text(format("Set hspc2 = body%-d.HybridShapes.Item(\"%s\")", s, to.c_str()));
  text("Set reference2 = part1.CreateReferenceFromObject(hspc2)");
  text("Set hslpp1 = hybridShapeFactory1.AddNewLinePtPt(reference1, reference2)");
  text("hslpp1.name = \"" + name + "\"");
  text(format("body%-d.AppendHybridShape hslpp1", s));
  text("part1.InWorkObject = hslpp1");
}

// The number n goes into the names of both ends and the edge: n = 7 gives "Point 7s", "Point 7e"
// and "Edge 7 ". The points come first because side() looks them up.
void Stroked_macro::line(int b, int n, double x0, double y0, double x1, double y1) {
  if (!open_) return;
  const std::string start = format("Point %ds", n), end = format("Point %de", n);
  point_lines(b, start, x0, y0);
  point_lines(b, end, x1, y1);
  side(b, start, end, format("Edge %d ", n));
}

// The centre is given in the XY plane and the angles in degrees; add_stroked_arc converts them
// from radians before the call.
void Stroked_macro::arc(int b, double x, double y, double radius, double start, double end) {
  if (!open_) return;
  text("Set originElements1 = part1.OriginElements");
  text("Set hybridShapePlaneExplicit1 = originElements1.PlaneXY");
  text("Set reference1 = part1.CreateReferenceFromObject(hybridShapePlaneExplicit1)");
  text(format("Set hybridShapePointOnPlane1 = hybridShapeFactory1.AddNewPointOnPlane(reference1, %g, %g)", x, y));
  text(format("body%d.AppendHybridShape hybridShapePointOnPlane1", b));
  text("part1.InWorkObject = hybridShapePointOnPlane1");
  text("Set reference4 = part1.CreateReferenceFromObject(hybridShapePointOnPlane1)");
  text("Set reference5 = part1.CreateReferenceFromObject(hybridShapePlaneExplicit1)");
  text(format("Set hybridShapeCircleCtrRad1 = hybridShapeFactory1.AddNewCircleCtrRadWithAngles(reference4, reference5, "
              "False, %g, %g, %g)",
              radius, start, end));
  text("hybridShapeCircleCtrRad1.SetLimitation 0");
  text(format("body%d.AppendHybridShape hybridShapeCircleCtrRad1", b));
  text("part1.InWorkObject = hybridShapeCircleCtrRad1");
}

void Stroked_macro::point(int b, int m, double x, double y) {
  if (open_) point_lines(b, format("Point %ds", m), x, y);
}

// The name joins the solid's number and the vertex's number, as in "Point 12.0", so vertices of
// several solids can share a set without a clash.
void Stroked_macro::vertex(int s, int g, int j, double x, double y) {
  if (open_) point_lines(s, format("Point %d.%d", g, j), x, y);
}

// Draws the closed triangle p0, p1, p2 as three edges named k.1 to k.3. The vertices must have
// been written with the same g before. A side shared by two facets is drawn once for each.
void Stroked_macro::facet(int s, int g, int k, int p0, int p1, int p2) {
  if (!open_) return;
  const int ends[3][2] = {{p0, p1}, {p1, p2}, {p2, p0}};
  for (int e = 0; e < 3; ++e)
    side(s, format("Point %d.%d", g, ends[e][0]), format("Point %d.%d", g, ends[e][1]), format("Edge %d.%d ", k, e + 1));
}
