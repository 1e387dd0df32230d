// The shape report of a space reservation (shape_report.h).
#include "catia5/read/reservations/shape_report.h"

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_arrangement.h"

namespace {

const char* const positions[] = {"TopLeft corner\n",      "TopCenter position\n",    "TopRight corner\n",
                                 "MiddleLeft position\n", "MiddleCenter position\n", "MiddleRight position\n",
                                 "BottomLeft corner\n",   "BottomCenter position\n", "BottomRight corner\n"};
const char* const statuses[] = {"NoStatus\n",
                                "Support Lines Intersect and Center Lines Intersect\n",
                                "SuprtLinesColinearAndCntrLinesColinear\n",
                                "SuprtLinesIntAndCntrLinesSkew\n",
                                "Support Lines Intersect\n",
                                "SuprtLinesSkew\n",
                                "ExtremityNodeConnected\n",
                                "ExtremityNodeNotConnected\n",
                                "TurnRadiusFits\n",
                                "TurnRadiusTooLarge\n"};

void status_text(std::FILE* out, int status) {
  if (status >= 0 && status <= 9) std::fputs(statuses[status], out);
}

void position_lines(std::FILE* out, const char* title, const CATMathTransformation& t) {
  double c[12];
  t.GetCoef(c);
  std::fputs(title, out);
  for (int r = 0; r < 3; ++r) std::fprintf(out, "%16g %16g %16g %16g\n", c[r], c[r + 3], c[r + 6], c[r + 9]);
}

void node_details(std::FILE* out, const CATBaseUnknown_var& handle) {
  CATVar<CATIArrNode> node{handle};
  if (!node) return;
  if (node->IsExtremity()) {
    std::fputs("Extremity Node\n", out);
  } else {
    double angle = 0;
    int status = 0;
    if (SUCCEEDED(node->CalcAngle(angle, status))) {
      std::fprintf(out, "CalcAngle SUCCEEDED, Angle is %g ", angle);
      status_text(out, status);
    } else {
      std::fputs("CalcAngle FAILED\n", out);
    }
  }
  double a[3], b[3];
  int status = 0;
  if (SUCCEEDED(node->GetCenterLinePoint(a, b, status))) {
    std::fputs("GetCenterLinePoint ", out);
    status_text(out, status);
    std::fprintf(out, "Point 1, X,Y,Z %g, %g, %g\n", a[0], a[1], a[2]);
    std::fprintf(out, "Point 2, X,Y,Z %g, %g, %g\n", b[0], b[1], b[2]);
  }
  if (CATVar<CATIMovable> movable{handle}; movable) {
    position_lines(out, "Absolute position of the instance: \n", movable->GetAbsPosition());
    position_lines(out, "Relative position of the instance: \n", movable->GetPosition());
  }
  if (double p[3]; SUCCEEDED(node->GetPoint(p))) std::fprintf(out, "oPoint , X,Y,Z %g, %g, %g\n", p[0], p[1], p[2]);
  if (double r = 0; SUCCEEDED(node->GetBendRadius(r))) std::fprintf(out, "Bend Radius %g\n", r);
  int rule = 0, mitres = 0;
  double factor = 0;
  CATUnicodeString type;
  if (SUCCEEDED(node->GetBendRule(rule, mitres, factor, type)))
    std::fprintf(out, "Bend Rule %d %s # Mitres for turn %d BendDiamFactor %g Type %s\n", rule,
                 rule == 1 ? "Use Rule" : "Overide Rule", mitres, factor, type.utf8().c_str());
}

void six(std::FILE* out, const char* format, const double a[3], const double b[3]) {
  std::fprintf(out, format, a[0], a[1], a[2], b[0], b[1], b[2]);
}

void turn_lines(std::FILE* out, const CATArrTurnData& t) {
  std::fprintf(out, "Radius %g, %g\n", t.radius[0], t.radius[1]);
  std::fprintf(out, "Arc Normal %g, %g, %g\n", t.normal[0], t.normal[1], t.normal[2]);
  std::fprintf(out, "Arc Axis %g, %g, %g\n", t.axis[0], t.axis[1], t.axis[2]);
  std::fprintf(out, "Start Angle %g, %g\n", t.start_angle[0], t.start_angle[1]);
  std::fprintf(out, "End   Angle %g, %g\n", t.end_angle[0], t.end_angle[1]);
}

}  // namespace

void reservation_shape_report(std::FILE* out, CATIArrSegmentsString& string) {
  if (!out) return;
  CATListValCATBaseUnknown_var* list = nullptr;
  if (FAILED(string.ListSegments(list)) || !list) return;
  for (int i = 1; i <= list->Size(); ++i) {
    CATVar<CATIArrSegment> segment{(*list)[i]};
    if (!segment) continue;
    std::fprintf(out, "\n Segment No %d , ", i);
    if (int p = -1; SUCCEEDED(segment->GetSectionPosition(p)) && p >= 0 && p <= 8) std::fputs(positions[p], out);
    CATBaseUnknown_var n1, n2;
    const bool nodes = SUCCEEDED(segment->GetNodes(n1, n2));
    for (int k = 0; k < 2; ++k) {
      const CATBaseUnknown_var& n = k == 0 ? n1 : n2;
      if (nodes && n) {
        std::fprintf(out, "\nNode %d ", k + 1);
        node_details(out, n);
      } else {
        std::fprintf(out, "\nNode %d could not be obtained\n", k + 1);
      }
    }
    std::fputs("\n", out);
    CATMathPlane plane;
    CATMathVector normal;
    if (SUCCEEDED(segment->GetPlane(plane, normal))) {
      double v[3];
      plane.GetOrigin().GetCoord(v);
      std::fprintf(out, "%-15s X,Y,Z %f, %f, %f\n", "View Origin:", v[0], v[1], v[2]);
      plane.GetFirstDirection().GetCoord(v);
      std::fprintf(out, "%-15s X,Y,Z %f, %f, %f\n", "View Dir 1:", v[0], v[1], v[2]);
      plane.GetSecondDirection().GetCoord(v);
      std::fprintf(out, "%-15s X,Y,Z %f, %f, %f\n", "View Dir 2:", v[0], v[1], v[2]);
      normal.GetCoord(v);
      std::fprintf(out, "%-15s X,Y,Z %f, %f, %f\n", "View Normal:", v[0], v[1], v[2]);
    }
    double a[3], b[3], length = 0;
    if (SUCCEEDED(segment->GetCenterLine(a, b))) six(out, "Center Line              %g, %g, %g %g, %g, %g\n", a, b);
    if (SUCCEEDED(segment->GetLimitedCenterLine(a, b, length)))
      six(out, "Limited Center Line      %g, %g, %g %g, %g, %g\n", a, b);
    CATArrTurnData turn;
    if (SUCCEEDED(segment->GetTurnLimitedCenterLine(a, b, length, turn))) {
      six(out, "Turn Limited Center Line %g, %g, %g %g, %g, %g\n", a, b);
      six(out, "Arc Points %g, %g, %g %g, %g, %g\n", turn.arc_point[0], turn.arc_point[1]);
      turn_lines(out, turn);
      // The layer's support lines are its centre lines.
      six(out, "Turn Limited Support Line %g, %g,   %g %g, %g, %g\n", a, b);
      six(out, "Points %g, %g, %g   %g, %g, %g\n", turn.arc_point[0], turn.arc_point[1]);
      turn_lines(out, turn);
    }
    // The segment's own segments string: the layer's segments belong to
    // the run's.
    CATBaseUnknown_var e1, e2;
    std::fputs("\nSegmentSting\n", out);
    if (SUCCEEDED(string.GetEndNodes(e1, e2))) {
      std::fputs("End Point 1 ", out);
      node_details(out, e1);
      std::fputs("End Point 2 ", out);
      node_details(out, e2);
    }
    if (double l = 0; SUCCEEDED(string.GetMinimumLength(l))) std::fprintf(out, "MinLen %g\n", l);
  }
  delete list;
}
