/*
 * Builds a plain text report of a document, in lines made of a leading word and its values, by
 * walking the document through the CAA layer. caa_doc_report is the way in: it opens a session and
 * the document, then hands one growing string to the report functions, so the order of the calls
 * is the order of the text. Products, features and display trees are walked by recursion with a
 * depth limit. Display trees are summed into a Caa_rep_totals, which caa_rep_totals also offers to
 * other code. A .3dxml file takes a separate path with no session.
 */
#include "tests/support/caa/caa_doc_report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/annotations/caa_tps_captures.h"
#include "platform/caa/annotations/caa_tps_ttrs.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_publication.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/core/caa_system.h"
#include "tests/support/caa/caa_3dxml_reader.h"
#include "tests/support/caa/caa_material_report.h"
#include "platform/caa/visualisation/caa_cgr.h"
#include "platform/caa/visualisation/caa_visu.h"

namespace {

// Sixteen digits are tried first because they read better, and 17 are used only when the text does
// not read back to the same double. 0.1 prints as "0.1"; 0.1 + 0.2 would print as "0.3" with 16
// digits, which reads back as another value, so it becomes "0.30000000000000004".
std::string number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.16g", v);
  if (std::strtod(buffer, nullptr) != v) std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// The code goes out as a signed decimal, so a failing HRESULT, whose top bit is set, shows as a
// negative number. The text is cut to what fits in the buffer.
std::string error_line(HRESULT rc, const char* what) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "error %d %s\n", rc, what);
  return buffer;
}

// Callers preset their orientation to unknown, so a query that sets nothing ends up as "?" in the
// report and does not stop it.
const char* sign(CATOrientation o) { return o == CATOrientationPositive ? "+" : o == CATOrientationNegative ? "-" : "?"; }
const char* side_name(CATSide s) {
  return s == CATSideLeft ? "left" : s == CATSideRight ? "right" : s == CATSideFull ? "full" : "unknown";
}
const char* location_name(CATLocation l) {
  return l == CATLocationOuter ? "outer" : l == CATLocationInner ? "inner" : l == CATLocation3DSpace ? "space" : "unknown";
}

// Goes down three levels, shell to faces, face to loops, loop to edges, and writes each parent's
// line before its children. The orientations come from different owners: the use of a cell in its
// shell or loop, and the face's or edge's own orientation to its surface or curve.
void report_shell(const CATDomain& shell, std::string& out) {
  char line[200];
  std::snprintf(line, sizeof line, "shell %u location %s closed %d faces %d\n", shell.GetPersistentTag(),
                location_name(shell.GetLocation()), shell.IsClosed(), shell.GetNbCellUses());
  out += line;
  for (int i = 1; i <= shell.GetNbCellUses(); ++i) {
    CATCell cell;
    CATOrientation in_shell = CATOrientationUnknown, surface = CATOrientationUnknown;
    // A use that cannot be read is passed over, although the shell line above has already counted
    // it.
    if (FAILED(shell.GetCellUse(i, cell, in_shell))) continue;
    const CATFaceTopo face(cell);
    face.GetSurfaceOrientation(surface);
    std::vector<CATDomain> loops;
    face.GetLoops(loops);
    std::snprintf(line, sizeof line, "face %u in shell %s surface %s side %s loops %zu\n", cell.GetPersistentTag(),
                  sign(in_shell), sign(surface), side_name(shell.GetCellSide(i)), loops.size());
    out += line;
    for (const CATDomain& loop : loops) {
      // Only a loop of dimension 1 is made of edges. Another loop reports 0 edges here and the
      // loop below is not entered, so its cells are not wrapped as CATEdge.
      std::snprintf(line, sizeof line, "loop %u location %s edges %d\n", loop.GetPersistentTag(),
                    location_name(loop.GetLocation()), loop.GetLowDimension() == 1 ? loop.GetNbCellUses() : 0);
      out += line;
      for (int k = 1; k <= loop.GetNbCellUses() && loop.GetLowDimension() == 1; ++k) {
        CATCell e;
        CATOrientation in_loop = CATOrientationUnknown, curve = CATOrientationUnknown;
        CATSide side = CATSideUnknown;
        loop.GetCellUse(k, e, in_loop);
        CATEdge(e).GetCurveOrientation(curve);
        // The side is known twice, from the edge on this face and from the loop's use of it. It is
        // printed when both agree or when the edge reports full, which is not compared. An edge
        // saying left in a loop saying right prints "unknown".
        if (CATEdge(e).GetSideOnFace(cell, side) == S_OK && side != CATSideFull && side != loop.GetCellSide(k))
          side = CATSideUnknown;  // the edge and the loop disagree
        std::snprintf(line, sizeof line, "edge %u in loop %s curve %s side %s\n", e.GetPersistentTag(), sign(in_loop),
                      sign(curve), side_name(side));
        out += line;
      }
    }
  }
}

// The topology of a body, domain by domain.
void report_topology(const CATBody& body, std::string& out) {
  // If the domains cannot be read, nothing is appended, so the caller needs no error path.
  std::vector<CATDomain> domains;
  if (FAILED(CATGetBodyDomains(body, domains))) return;
  char line[200];
  for (const CATDomain& d : domains) {
    CATVolume volume;
    // Asked before kind(): a domain that yields a volume at index 1 is reported through that
    // volume's shells, and the kind is looked at only for the others.
    if (d.GetVolume(1, volume) == S_OK) {
      std::snprintf(line, sizeof line, "volume %u shells %d\n", volume.GetPersistentTag(), volume.GetNbDomains());
      out += line;
      for (int i = 1; i <= volume.GetNbDomains(); ++i) {
        CATDomain shell;
        if (volume.GetDomain(i, shell) == S_OK) report_shell(shell, out);
      }
    } else if (d.kind() == CATDomain::shell) {
      report_shell(d, out);
    } else if (d.kind() == CATDomain::wire) {
      std::snprintf(line, sizeof line, "wire %u closed %d edges %d\n", d.GetPersistentTag(), d.IsClosed(),
                    d.GetNbCellUses());
      out += line;
      for (int k = 1; k <= d.GetNbCellUses(); ++k) {
        CATCell e;
        CATOrientation use, curve = CATOrientationUnknown;
        d.GetCellUse(k, e, use);
        CATEdge(e).GetCurveOrientation(curve);
        std::snprintf(line, sizeof line, "edge %u curve %s\n", e.GetPersistentTag(), sign(curve));
        out += line;
      }
    } else {
      // What is neither volume, shell nor wire lands here and is reported by its vertex count
      // alone.
      std::snprintf(line, sizeof line, "points %u vertices %d\n", d.GetPersistentTag(), d.GetNbCellUses());
      out += line;
    }
  }
}

// The indices a, b and c are offsets into the float array and not vertex numbers: 3 means the
// vertex stored at floats 3, 4 and 5. The points are moved by m before measuring, so area and
// volume come out in the frame of the root.
void add_triangle(const CAT3DFaceGP& face, const CAT4x4Matrix& m, int a, int b, int c, Caa_rep_totals& t) {
  const std::vector<float>& v = face.vertices();
  CATMathPoint p[3];
  const int at[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    const auto i = static_cast<std::size_t>(at[k]);
    // The negative test must come first, because the cast to size_t turns a negative index into a
    // huge one. One bad corner drops the whole triangle before any total has changed.
    if (at[k] < 0 || i + 3 > v.size()) return;
    p[k] = m.Apply(CATMathPoint(v[i], v[i + 1], v[i + 2]));
  }
  const CATMathVector u = p[1] - p[0], w = p[2] - p[0];
  // The cross product's length is twice the area, and its direction follows the order of the
  // corners. For (1,0,0), (0,1,0), (0,0,1) it is (1,1,1), giving an area of about 0.866.
  const CATMathVector n = u ^ w;
  t.area += n.Norm() / 2;
  const CATMathVector p0(p[0].GetX(), p[0].GetY(), p[0].GetZ());
  // Signed volume of the tetrahedron between the origin and the triangle, 1/6 in the example of
  // (1,0,0), (0,1,0), (0,0,1). Over a closed surface with consistent winding the parts outside
  // cancel; for an open surface the sum depends on where the origin lies.
  t.volume += p0 * n / 6;
  ++t.triangles;
}

// A face may hold loose triangles, strips and fans side by side, and the three lists are summed
// one after the other. Strips lie end to end in one array, and so do fans, with a list of lengths
// telling where each one ends.
void add_face(const CAT3DFaceGP& f, const CAT4x4Matrix& m, Caa_rep_totals& t) {
  ++t.faces;
  const std::vector<int>& tri = f.triangles();
  // Testing i + 2 keeps a trailing group of one or two indices from being read as a triangle.
  for (std::size_t i = 0; i + 2 < tri.size(); i += 3) add_triangle(f, m, tri[i], tri[i + 1], tri[i + 2], t);
  std::size_t at = 0;
  for (int length : f.strip_lengths()) {
    for (int k = 0; k + 2 < length; ++k) {
      const auto i = at + static_cast<std::size_t>(k);
      // The winding alternates along a strip, so each odd triangle has its first two corners
      // swapped to face the same way as the even ones. The strip a b c d gives (a,b,c) and
      // (c,b,d). Without the swap the area would stay right but the signed volumes would cancel.
      if (k % 2 == 0) add_triangle(f, m, f.strips()[i], f.strips()[i + 1], f.strips()[i + 2], t);
      else add_triangle(f, m, f.strips()[i + 1], f.strips()[i], f.strips()[i + 2], t);
    }
    // The offset moves on by the full length even when the strip was too short to give a triangle,
    // or the next strip would start at the wrong index.
    at += static_cast<std::size_t>(length);
  }
  // Fans have an array of their own, so the offset starts again at 0.
  at = 0;
  for (int length : f.fan_lengths()) {
    // Each triangle of a fan shares its first index. A fan of length 5 gives (0,1,2), (0,2,3) and
    // (0,3,4), counted from the fan's start.
    for (int k = 1; k + 1 < length; ++k)
      add_triangle(f, m, f.fans()[at], f.fans()[at + static_cast<std::size_t>(k)], f.fans()[at + static_cast<std::size_t>(k) + 1], t);
    at += static_cast<std::size_t>(length);
  }
}

// Visits the tree depth first and adds to the same totals throughout. The matrix is a local copy
// for each node, so a bag's own placement reaches its children but not its siblings. The depth
// limit ends the walk on a tree that contains itself.
void add_rep(const CATRep& rep, const CAT4x4Matrix& above, Caa_rep_totals& t, int depth) {
  if (depth > 10000) return;
  // Each node visited counts, groups included, so this is not the number of nodes with geometry.
  ++t.reps;
  CAT4x4Matrix m = above;
  // IsAKindOf has to confirm the kind before each static_cast here, since that cast checks nothing
  // at run time. A bag without a matrix keeps the one from above.
  if (rep.IsAKindOf("CAT3DBagRep"))
    if (const CAT4x4Matrix* own = static_cast<const CAT3DBagRep&>(rep).GetMatrix()) m = *own * above;
  if (rep.IsAKindOf("CATSurfacicRep")) {
    const auto& s = static_cast<const CATSurfacicRep&>(rep);
    for (int i = 0; i < s.GeomNumberOfFaces(); ++i) add_face(*s.made_face(i), m, t);
  } else if (rep.IsAKindOf("CAT3DCustomRep")) {
    const auto& c = static_cast<const CAT3DCustomRep&>(rep);
    // A custom representation can hold other primitives than faces; those add nothing to the
    // totals.
    for (int i = 0; i < c.GetGPSize(); ++i)
      if (c.GetGP(i)->IsAKindOf("CAT3DFaceGP")) add_face(*static_cast<const CAT3DFaceGP*>(c.GetGP(i)), m, t);
  }
  if (const CATRepList* children = rep.GetChildren())
    for (const CATRep* c : *children) add_rep(*c, m, t, depth + 1);
}

// The area is rounded to six decimals, so 12.34567891 shows as 12.345679 and tiny differences in
// the summing do not change the text. The volume is not part of the line; it is reached through
// caa_rep_totals.
std::string totals_line(const Caa_rep_totals& t) {
  return "faces " + std::to_string(t.faces) + " triangles " + std::to_string(t.triangles) + " area " +
         number(std::round(t.area * 1e6) / 1e6) + "\n";
}

// What a publication points at.
std::string published_object(const CATBaseUnknown_var& object) {
  // The order of the tests matters. A connector is also read as a CATISpecObject below, so asking
  // for a feature first would report it as a plain feature and lose its target.
  if (!object) return "none";
  if (CATVar<CATIConnector> connector{object}) {
    CATISpecObject_var target(connector->GiveReferenceObject());
    return "connector " + CATISpecObject_var(object)->GetName().utf8() + " to " +
           (target ? target->GetName().utf8() : std::string("nothing"));
  }
  if (CATICkeParm_var parameter{object}) return "parameter " + parameter->Name().utf8();
  if (CATISpecObject_var feature{object}) return "feature " + feature->GetName().utf8();
  return "unknown";
}

// The shape representations, user properties, user parameters and
// publications of a reference.
void report_reference(CATIProduct* reference, std::string& out) {
  // The CAA lists count from 1, which is why the loops run from 1 to Size(). This one list is
  // refilled by three calls, and each loop runs only if its own call succeeded, so names of an
  // earlier call are not printed again.
  CATListValCATUnicodeString names;
  if (SUCCEEDED(reference->GetShapeRepresentations(names)))
    for (int i = 1; i <= names.Size(); ++i) {
      CATUnicodeString path, type;
      reference->GetShapeRepresentation(names[i], path, type);
      out += "shape " + names[i].utf8() + " " + path.utf8() + " " + type.utf8() + "\n";
    }
  CATVar<CATIPrdProperties> properties{CATBaseUnknown_var(reference)};
  if (properties && SUCCEEDED(properties->GetUserProperties(names)))
    for (int i = 1; i <= names.Size(); ++i) {
      CATUnicodeString value;
      properties->GetUserProperty(names[i], value);
      out += "property " + names[i].utf8() + " " + value.utf8() + "\n";
    }
  CATIParmPublisher* set = nullptr;
  // Only S_OK counts as having a set; another success code is treated like none, so the pointer is
  // not used then.
  if (properties && properties->GetUserProperties(set, FALSE_CAA) == S_OK) {
    CATListValCATBaseUnknown_var parameters;
    set->GetDirectChildren("CATICkeParm", parameters);
    for (int i = 1; i <= parameters.Size(); ++i)
      if (CATICkeParm_var p{parameters[i]}) out += "user " + p->Name().utf8() + " " + p->Show().utf8() + "\n";
    // Gives back the reference received with the set, once its parameters have been written.
    set->Release();
  }
  CATVar<CATIPrdObjectPublisher> publisher{CATBaseUnknown_var(reference)};
  if (publisher && SUCCEEDED(publisher->ListPublications(names)))
    for (int i = 1; i <= names.Size(); ++i) {
      CATBaseUnknown_var object;
      publisher->GetDirect(names[i], object);
      out += "publication " + names[i].utf8() + " " + published_object(object) + "\n";
    }
}

// Writes the product, its own data, and then each instance, followed by the block of the
// instance's reference when that has children. A leaf gets just its instance line, and a
// sub-assembly used twice is written out twice.
void report_product(CATIProduct* reference, std::string& out, int depth) {
  CATListValCATBaseUnknown_var* children = reference->GetChildren("CATIProduct");
  const int n = children ? children->Size() : 0;
  out += "product " + reference->GetPartNumber().utf8() + " children " + std::to_string(n) + "\n";
  report_reference(reference, out);
  for (int i = 1; i <= n; ++i) {
    CATIProduct_var child((*children)[i]);
    if (!child) continue;
    CATUnicodeString name;
    child->GetPrdInstanceName(name);
    // A broken instance still gets its name and position in the report, but its reference is not
    // followed.
    const bool broken = child->IsBrokenLink() != 0;
    out += "instance " + name.utf8() + " of " + child->GetPartNumber().utf8() + " link " + (broken ? "broken" : "ok") +
           " coef";
    CATVar<CATIMovable> movable(child);
    // The identity placement, nine rotation terms and then three of translation, stands for a
    // child that is not movable.
    double coef[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    if (movable) movable->GetPosition().GetCoef(coef);
    for (double c : coef) out += " " + number(c);
    out += "\n";
    // The depth is tested after the instance line is written, so the deepest level is still listed
    // and only the descent stops.
    if (broken || depth > 100) continue;
    CATIProduct_var sub = child->GetReferenceProduct();
    if (sub && sub->GetChildrenCount() > 0) report_product(sub.get(), out, depth + 1);
  }
  // The list belongs to the caller, and deleting it is also right when it is null.
  delete children;
}

// Declared ahead because the functions for solids and feature arguments use it before its
// definition further down.
std::string coordinate(double v);

// A body's results that are solids, each with its volume, area and centre.
void report_solids(const CATISpecObject_var& body, const std::string& alias, std::string& out) {
  CATVar<CATIBodyRequest> request(body);
  CATListValCATBaseUnknown_var results;
  if (!request || FAILED(request->GetResults(CATUnicodeString(""), results))) return;
  for (int i = 1; i <= results.Size(); ++i) {
    CATVar<CATIGeometricalElement> element(results[i]);
    // The body received here must be deleted on each path past the null test, including when it
    // turns out not to be a solid.
    CATBody* result = element ? element->GetBodyResult() : nullptr;
    if (!result) continue;
    // A solid is taken to be one single domain of dimension 3. A result with several domains, or
    // with a sheet or wire, gets no line.
    if (result->GetNbDomains() == 1 && result->GetDomainDimension(1) == 3) {
      if (CATDynMassProperties3D* mass = CATDynCreateMassProperties3D(nullptr, result)) {
        const CATMathPoint c = mass->GetCenterOfGravity();
        out += "solid " + alias + " volume " + coordinate(mass->GetVolume()) + " area " + coordinate(mass->GetWetArea()) +
               " centre " + coordinate(c.GetX()) + " " + coordinate(c.GetY()) + " " + coordinate(c.GetZ()) + "\n";
        // The mass object was made from the body, so it is let go before the body is deleted.
        mass->Release();
      }
    }
    delete result;
  }
}

// The arguments of a sketch, pad, pocket, shaft, groove or another shape
// feature (caa_dressup.h): "feature <type> <alias> active
// <0|1> updated <0|1>" and its <name>=<value> pairs; nothing for another
// feature.
void report_arguments(const CATISpecObject_var& feature, const std::string& alias, std::string& out) {
  CATVar<CATISketch> sketch(feature);
  CATVar<CATIPrism> prism(feature);
  CATVar<CATIShaft> turned(feature);
  CATVar<CATIGroove> groove(feature);
  // A shaft and a groove are read through the same CATIShaft calls, so one pointer serves both; it
  // is null when the feature is neither.
  CATIShaft* shaft = turned ? turned.get() : groove.get();
  std::string operation;
  // Called before the exit test, since its result decides whether a feature that is not a sketch,
  // prism or shaft gets a line. The text it fills in is placed right after the updated flag.
  const bool other = caa_dressup_arguments(feature, operation);
  if (!sketch && !prism && !shaft && !other) return;
  CATVar<CATIMechanicalProperties> properties(feature);
  // Active is 1 only if the feature offers its mechanical properties and these say it is not
  // inactive. A feature without them shows 0.
  out += "feature " + feature->GetType().utf8() + " " + alias + " active " +
         std::to_string(properties && properties->IsInactive() == 0 ? 1 : 0) + " updated " +
         std::to_string(feature->IsUpToDate()) + operation;
  auto triple = [](const double* v) { return coordinate(v[0]) + "," + coordinate(v[1]) + "," + coordinate(v[2]); };
  // The branches exclude each other in this order: sketch, shaft or groove, then prism. A feature
  // known only to caa_dressup_arguments takes none of them and ends with the text it already has.
  if (sketch) {
    double o[3], h[3], v[3];
    if (SUCCEEDED(sketch->GetAbsolutePosition(o, h, v)))
      out += " origin=" + triple(o) + " axis1=" + triple(h) + " axis2=" + triple(v);
  } else if (shaft) {
    CATVar<CATIAlias> profile_alias(shaft->GetSketch());
    out += " sketch=" + (profile_alias ? profile_alias->GetAlias().utf8() : std::string());
    // An angle starts at 0, so one that cannot be read leaves its name in the line and the number
    // of values stays the same.
    for (int angle = 1; angle <= 2; ++angle) {
      double degrees = 0;
      shaft->GetAngle(angle, degrees);
      out += " angle" + std::to_string(angle) + "=" + coordinate(degrees);
    }
  } else if (prism) {
    CATISpecObject_var profile = prism->GetSketch();
    CATVar<CATIAlias> profile_alias(profile);
    CATMathVector d;
    prism->GetDirection(d);
    double x[3];
    d.GetCoord(x);
    out += " sketch=" + (profile_alias ? profile_alias->GetAlias().utf8() : std::string()) + " direction=" + triple(x);
    for (int limit = 1; limit <= 2; ++limit) {
      int type = 0;
      double offset = 0;
      prism->GetLimit(limit, type, offset);
      out += " limit" + std::to_string(limit) + "=" + std::to_string(type) + "," + coordinate(offset);
    }
    int thin = 0;
    double inwards = 0, outwards = 0;
    // The thin pair appears only when the call succeeds and reports exactly 1.
    if (SUCCEEDED(prism->GetThinWall(thin, inwards, outwards)) && thin == 1)
      out += " thin=" + coordinate(inwards) + "," + coordinate(outwards);
  }
  out += "\n";
}

// The features under one, depth first: type, name, alias, the colour and
// show state of the whole (geometry kind 0) as the object shows them, the
// father's name ("none" at the top); a geometrical set's display name and
// its father's on a "geoset" line of its own.
void report_feature(const CATISpecObject_var& feature, std::string& out, int depth) {
  // A null handle is accepted, so callers can pass a part or child that was not found. The depth
  // limit bounds the recursion.
  if (!feature || depth > 1000) return;
  CATVar<CATIAlias> alias(feature);
  CATVar<CATIVisProperties> vis(feature);
  // These defaults, black and shown, are what the line gives for a feature without visual
  // properties or whose properties cannot be read.
  unsigned red = 0, green = 0, blue = 0;
  int shown = 1;
  if (vis) {
    CATVisPropertiesValues values;
    if (SUCCEEDED(vis->GetPropertiesAtt(values, CATVPColor, CATVPGlobalType))) values.GetColor(red, green, blue);
    CATShowAttribut show = CATShowAttr;
    if (SUCCEEDED(vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType)) && SUCCEEDED(values.GetShowAttr(show)))
      shown = show == CATNoShowAttr || show == CATNoShowCurrent ? 0 : 1;
  }
  char colour[64];
  std::snprintf(colour, sizeof colour, " colour %u %u %u show %d", red, green, blue, shown);
  // adopt takes over the reference that GetFather hands out, so the handle releases it at the end
  // of the function.
  CATISpecObject_var father = CATISpecObject_var::adopt(feature->GetFather());
  const std::string father_name = father ? father->GetName().utf8() : std::string("none");
  out += "object " + feature->GetType().utf8() + " " + feature->GetName().utf8() + " alias " +
         (alias ? alias->GetAlias().utf8() : std::string()) + colour + " father " + father_name + "\n";
  if (feature->GetType().utf8() == "GSMTool")
    out += "geoset " + feature->GetDisplayName().utf8() + " in " +
           (father ? father->GetDisplayName().utf8() : std::string("none")) + "\n";
  report_arguments(feature, alias ? alias->GetAlias().utf8() : std::string(), out);
  if (feature->IsSubTypeOf("MechanicalTool")) report_solids(feature, alias ? alias->GetAlias().utf8() : "", out);
  CATVar<CATIGeometricalElement> element(feature);
  if (CATBody* body = element ? element->GetBodyResult() : nullptr) {
    std::vector<CATCell> faces, edges, vertices;
    body->GetAllCells(faces, 2);
    body->GetAllCells(edges, 1);
    body->GetAllCells(vertices, 0);
    char line[160];
    std::snprintf(line, sizeof line, "body %u domains %d faces %zu edges %zu vertices %zu\n", body->GetPersistentTag(),
                  body->GetNbDomains(), faces.size(), edges.size(), vertices.size());
    out += line;
    // These lists hide the colour variables of the same names above. They run parallel to faces,
    // one entry for each.
    std::vector<int> red, green, blue, opacity;
    CATMmrApplicativeAttributes::GetColorsAndOpacityOnFaces(faces, red, green, blue, opacity);
    // The second bound covers a colour list that came back empty or shorter than the list of
    // faces.
    for (std::size_t i = 0; i < faces.size() && i < red.size(); ++i) {
      // A negative red is read as a face with no colour of its own, and no line is written for it.
      if (red[i] < 0) continue;
      std::snprintf(line, sizeof line, "face %u colour %d %d %d opacity %d\n", faces[i].GetPersistentTag(), red[i],
                    green[i], blue[i], opacity[i]);
      out += line;
    }
    // The topology is kept apart because it needs the body, while its place in the report is after
    // the rep line. This way the body can be deleted before the display tree is asked for.
    std::string topology;
    report_topology(*body, topology);
    delete body;
    CATVar<CATI3DGeoVisu> visu(feature);
    if (CATRep* rep = visu ? visu->GiveRep() : nullptr)
      out += "rep " + feature->GetName().utf8() + " " + totals_line(caa_rep_totals(*rep));
    out += topology;
  }
  CATVar<CATIDescendants> descendants(feature);
  if (!descendants) return;
  CATListValCATBaseUnknown_var children;
  descendants->GetDirectChildren(nullptr, children);
  // Passing a child through CATISpecObject_var gives a null handle if it is not a feature, and the
  // first test of the next call then returns.
  for (int i = 1; i <= children.Size(); ++i) report_feature(CATISpecObject_var(children[i]), out, depth + 1);
}

// The show state of a feature: 0 shown, 1 hidden.
int hidden_of(const CATBaseUnknown_var& object) {
  CATVar<CATIVisProperties> properties(object);
  CATVisPropertiesValues values;
  CATShowAttribut show = CATShowAttr;
  // Without visual properties, or when reading them fails, the object counts as shown.
  if (!properties || FAILED(properties->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType)) ||
      FAILED(values.GetShowAttr(show)))
    return 0;
  // Here any value other than CATShowAttr means hidden, whereas report_feature tests for the two
  // no-show values by name.
  return show == CATShowAttr ? 0 : 1;
}

// The kind's name of an identifier pair's super type and type.
std::string kind_names(const IID& super_type, const IID& type) {
  const int code = caa_tps_kind_of(super_type, type);
  // A dash stays in place of a name that is not found, so both fields are present in the text.
  std::string super_name = "-", type_name = "-";
  // Codes below 10 mark the super types in the table, so a type with the same identifier is not
  // taken for one.
  for (const Caa_tps_kind& k : caa_tps_kinds())
    if (k.code < 10 && k.identifier == super_type) super_name = k.name;
  if (const Caa_tps_kind* k = caa_tps_kind(code)) type_name = k->name;
  // Comes after the table lookup so that this name wins over the one found there.
  if (code == caa_tps_roughness) type_name = "Roughness";
  return "super \"" + super_name + "\" type \"" + type_name + "\"";
}

// The cells a TTRS reaches through its components, each once (a TTRS
// met again, as in a damaged document naming itself, is not walked again).
void count_cells(const CATBaseUnknown_var& listed, std::set<int>& walked, std::set<unsigned>& cells) {
  CATVar<CATITTRS> ttrs(listed);
  // insert reports whether the tag was new. Testing it before going down is what ends the
  // recursion on a cycle.
  if (!ttrs || !walked.insert(ttrs->ref().tag).second) return;
  CATListValCATBaseUnknown_var components;
  if (FAILED(ttrs->GetComponents(components))) return;
  for (int i = 1; i <= components.Size(); ++i) {
    CATVar<CATIRGETopology> topology(components[i]);
    std::vector<CATCell> found;
    // A component with no topology is tried as a nested TTRS. If it is not one either, the call
    // returns at its first test.
    if (!topology) {
      count_cells(components[i], walked, cells);
    } else if (SUCCEEDED(topology->GetCells(found))) {
      // Packs tag and dimension into one number so that the set removes duplicates, and the
      // dimension can be read back as the remainder by 4. A face with tag 7 gives 7 * 4 + 2 = 30,
      // and 30 % 4 is 2 again.
      for (const CATCell& c : found) cells.insert(c.GetPersistentTag() * 4u + static_cast<unsigned>(c.GetDimension()));
    }
  }
}

// The owner is just the label of the line: an annotation's name or a construction item's alias.
// Class and composite flag must both be readable, or no line is written.
void report_ttrs(const std::string& owner, const CATBaseUnknown_var& listed, std::string& out) {
  CATVar<CATITTRS> ttrs(listed);
  int ttrs_class = -1, composite = 0;
  if (!ttrs || FAILED(ttrs->GetClass(ttrs_class)) || FAILED(ttrs->IsComposite(composite))) return;
  std::set<int> walked;
  std::set<unsigned> cells;
  count_cells(listed, walked, cells);
  int by_dimension[3] = {0, 0, 0};
  // The array has a slot for vertices, edges and faces only, so a cell of dimension 3 must be kept
  // out.
  for (unsigned c : cells)
    if (c % 4 < 3) ++by_dimension[c % 4];
  out += "ttrs " + owner + " class " + std::to_string(ttrs_class) + " composite " + std::to_string(composite) +
         " faces " + std::to_string(by_dimension[2]) + " edges " + std::to_string(by_dimension[1]) + " vertices " +
         std::to_string(by_dimension[0]) + "\n";
}

// The dash keeps the field filled when the object has no alias interface; an alias that exists but
// is empty stays empty.
std::string alias_or_dash(const CATBaseUnknown_var& object) {
  CATVar<CATIAlias> alias(object);
  return alias ? alias->GetAlias().utf8() : std::string("-");
}

// A set's TTRSs by what holds them, its construction items and captures.
void report_set_geometry(const CATBaseUnknown_var& set, const CATListValCATBaseUnknown_var& annotations,
                         std::string& out) {
  for (int k = 1; k <= annotations.Size(); ++k) {
    CATVar<CATITPSGeometryLink> link(annotations[k]);
    CATListValCATBaseUnknown_var ttrs;
    if (!link || FAILED(link->GetTTRSs(ttrs))) continue;
    for (int i = 1; i <= ttrs.Size(); ++i) report_ttrs(CATISpecObject_var(annotations[k])->GetName().utf8(), ttrs[i], out);
  }
  CATListValCATBaseUnknown_var items;
  if (SUCCEEDED(caa_tps_construction_geometry(set, items)))
    for (int k = 1; k <= items.Size(); ++k) {
      CATVar<CATITPSGeometry> item(items[k]);
      int type = 0;
      if (!item || FAILED(item->GetGeometryType(type))) continue;
      const std::string alias = alias_or_dash(items[k]);
      out += "construction " + alias + " type " + std::to_string(type) + "\n";
      // A construction item holds its TTRSs in two groups, 1 and 2. Both are printed under the
      // same alias, so the lines do not tell them apart.
      for (int which = 1; which <= 2; ++which) {
        CATListValCATBaseUnknown_var ttrs;
        if (SUCCEEDED(item->GetTTRSs(which, ttrs)))
          for (int i = 1; i <= ttrs.Size(); ++i) report_ttrs(alias, ttrs[i], out);
      }
    }
  CATListValCATBaseUnknown_var captures;
  // Returning is enough here because the captures are the last thing reported.
  if (FAILED(caa_tps_captures(set, captures))) return;
  for (int k = 1; k <= captures.Size(); ++k) {
    CATVar<CATITPSCapture> capture(captures[k]);
    CATBoolean current = FALSE_CAA;
    CATListValCATBaseUnknown_var shown;
    if (!capture || FAILED(capture->IsCurrent(current)) || FAILED(capture->GetAnnotations(shown))) continue;
    CATVar<CATITPSCamera> camera;
    int type = -1;
    // The && order matters: the camera is used only after GetCamera succeeded. "none" covers both
    // a missing camera and one whose type cannot be read.
    const std::string camera_text =
        SUCCEEDED(capture->GetCamera(camera)) && SUCCEEDED(camera->GetCameraType(type)) ? std::to_string(type) : "none";
    out += "capture " + alias_or_dash(captures[k]) + " current " + std::to_string(current ? 1 : 0) + " camera " +
           camera_text + " annotations " + std::to_string(shown.Size()) + "\n";
  }
}

// A set: its switch, "AssemblySet" property, views and annotations, then
// each view and each annotation's kind by name, then what
// report_set_geometry gives.
void report_annotation_set(const CATBaseUnknown_var& listed_set, std::string& out) {
  CATVar<CATITPSSet> set(listed_set);
  CATVar<CATITPSSetActivation> activation(listed_set);
  CATVar<CATIProperty> property(listed_set);
  CATBoolean on = FALSE_CAA;
  CORBAAny assembly;
  short assembly_value = -1;
  CATListValCATBaseUnknown_var views, annotations;
  // The calls run from left to right, so the property's value is fetched before >>= extracts it. A
  // single failure leaves the whole set out, which avoids a header with half its values.
  if (!set || !activation || !property || FAILED(activation->IsSwitchedOn(on)) ||
      FAILED(property->GetValue("AssemblySet", assembly)) || !(assembly >>= assembly_value) ||
      FAILED(set->GetViews(views)) || FAILED(set->GetTPSs(annotations)))
    return;
  const std::string name = CATISpecObject_var(listed_set)->GetName().utf8();
  out += "annotation-set " + name + " on " + std::to_string(on ? 1 : 0) + " assembly " +
         std::to_string(assembly_value) + " views " + std::to_string(views.Size()) + " annotations " +
         std::to_string(annotations.Size()) + "\n";
  for (int v = 1; v <= views.Size(); ++v) {
    CATVar<CATITPSView> view(views[v]);
    CATVar<CATIAlias> alias(views[v]);
    int type = -1;
    // A view skipped here is still included in the count of the set's line.
    if (!view || !alias || FAILED(view->GetViewType(type))) continue;
    out += "annotation-view " + name + " " + alias->GetAlias().utf8() + " type " + std::to_string(type) + " show " +
           std::to_string(hidden_of(views[v]) ? 0 : 1) + "\n";
  }
  for (int k = 1; k <= annotations.Size(); ++k) {
    CATVar<CATITPS> annotation(annotations[k]);
    IID super_type{}, type{};
    if (!annotation || FAILED(annotation->GetSuperType(super_type)) || FAILED(annotation->GetType(type))) continue;
    out += "annotation-kind " + name + " " + CATISpecObject_var(annotations[k])->GetName().utf8() + " " +
           kind_names(super_type, type) + "\n";
  }
  report_set_geometry(listed_set, annotations, out);
}

// A text in C's escaped form: backslash, quote and the bytes outside
// printable ASCII (UTF-8 bytes included) escaped.
std::string c_escaped(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    // Plain char may be signed, and a byte such as 0xC3 would then be negative, fail the range
    // tests and print wrongly as octal.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7F) {
      char buffer[8];
      // Three digits are written each time because C reads up to three in an octal escape; with
      // fewer, a digit that follows in the text would be absorbed. The UTF-8 bytes C3 A9 become
      // \303\251.
      std::snprintf(buffer, sizeof buffer, "\\%03o", c);
      out += buffer;
    } else {
      out += ch;
    }
  }
  return out;
}

// A text annotation's text and leader count, " text "<text>" leaders <n>";
// nothing for another annotation.
std::string text_and_leaders(const CATBaseUnknown_var& annotation) {
  CATVar<CATITPSText> text{annotation};
  CATUnicodeString value;
  // An empty result lets the caller append this to each annotation without asking for its kind.
  if (!text || FAILED(text->GetText(value))) return "";
  int leaders = 0;
  if (CATVar<CATIDrwEltWithLeader> with{annotation}) with->GetNbLeader(leaders);
  return " text \"" + c_escaped(value.utf8()) + "\" leaders " + std::to_string(leaders);
}

// Each annotation of each annotation set of a part: its set, name, type
// word, kind and what it shows, and a text annotation's text and leaders.
void report_annotations(CATDocument& document, std::string& out) {
  CATVar<CATITPSDocument> annotations{CATBaseUnknown_var(&document)};
  CATListValCATBaseUnknown_var sets;
  if (!annotations || FAILED(annotations->GetSets(sets))) return;
  for (int i = 1; i <= sets.Size(); ++i) {
    CATVar<CATITPSSet> set(sets[i]);
    CATListValCATBaseUnknown_var listed;
    if (!set || FAILED(set->GetTPSs(listed))) continue;
    const std::string set_name = CATISpecObject_var(sets[i])->GetName().utf8();
    for (int k = 1; k <= listed.Size(); ++k) {
      CATVar<CATITPS> annotation(listed[k]);
      CATISpecObject_var spec(listed[k]);
      IID super_type{}, type{};
      if (!annotation || !spec || FAILED(annotation->GetSuperType(super_type)) || FAILED(annotation->GetType(type)))
        continue;
      CATVar<CATI3DGeoVisu> visu(listed[k]);
      const CATRep* rep = visu ? visu->GiveRep() : nullptr;
      // With no display tree the totals stay at zero, so the line keeps the same fields for each
      // annotation.
      const Caa_rep_totals t = rep ? caa_rep_totals(*rep) : Caa_rep_totals{};
      std::string totals = totals_line(t);
      // totals_line ends with a newline, which is removed because more fields follow on this line.
      totals.pop_back();
      out += "annotation " + set_name + " " + spec->GetName().utf8() + " " + spec->GetType().utf8() + " " +
             caa_iid_text(super_type) + " " + caa_iid_text(type) + " reps " + std::to_string(t.reps) + " " + totals +
             text_and_leaders(listed[k]) + "\n";
    }
  }
  // A second pass, so that the annotation lines of the sets stand together before the details of
  // each set.
  for (int i = 1; i <= sets.Size(); ++i) report_annotation_set(sets[i], out);
}

// A coordinate of a point reported at mid-limits: nine digits, noise of
// the evaluation at 0 shown as 0.
std::string coordinate(double v) {
  char buffer[40];
  // Values closer to 0 than 1e-9 become a plain 0, which also gets rid of "-0". So 3e-10 gives "0"
  // and 12.3456789012 gives "12.3456789".
  std::snprintf(buffer, sizeof buffer, "%.9g", std::fabs(v) < 1e-9 ? 0.0 : v);
  return buffer;
}

// Each curve and surface of the part's geometric factory, in the order of
// making, with its point at mid-limits.
void report_geometry(CATIPrtContainer& container, std::string& out) {
  CATGeoFactory_var factory(container.GetGeometricContainer());
  if (!factory) return;
  // Next(nullptr) gives the first object and Next(o) the one after it, until null ends the loop.
  for (CATICGMObject* o = factory->Next(nullptr); o; o = factory->Next(o)) {
    CATMathPoint mid;
    HRESULT rc = E_FAIL;
    const char* what = nullptr;
    if (auto* curve = dynamic_cast<CATCurve*>(o)) {
      CATCrvLimits l;
      what = "curve";
      // rc is set inside the condition, so it holds the failure of GetLimits or else the result of
      // EvalPoint. A curve with limits 0 and 10 is evaluated at 5.
      if (SUCCEEDED(rc = curve->GetLimits(l))) rc = curve->EvalPoint(CATCrvParam((l.GetLow() + l.GetHigh()) / 2), mid);
    } else if (auto* surface = dynamic_cast<CATSurface*>(o)) {
      CATSurLimits l;
      double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
      what = "surface";
      if (SUCCEEDED(rc = surface->GetLimits(l))) {
        l.GetExtremities(u0, v0, u1, v1);
        rc = surface->EvalPoint(CATSurParam((u0 + u1) / 2, (v0 + v1) / 2), mid);
      }
    }
    // what is still null for an object that is neither a curve nor a surface, and such an object
    // gets no line.
    if (!what) continue;
    out += std::string(what) + " " + std::to_string(o->GetPersistentTag()) + " " + o->kind_word();
    out += SUCCEEDED(rc) ? " mid " + coordinate(mid.GetX()) + " " + coordinate(mid.GetY()) + " " +
                               coordinate(mid.GetZ()) + "\n"
                         : " mid none\n";
  }
}

}  // namespace

// Stands outside the unnamed namespace so that other files can link to it. The walk starts from
// the identity, so the totals are in the frame of the tree's root.
Caa_rep_totals caa_rep_totals(const CATRep& tree) {
  Caa_rep_totals t;
  add_rep(tree, CAT4x4Matrix(), t, 0);
  return t;
}

namespace {

// A 3DXML archive through the reader of the format (not the layer).
std::string report_3dxml(const std::string& file) {
  Caa_3dxml model;
  std::string why;
  if (!caa_read_3dxml(file, model, why)) return error_line(CAA_E_BAD_FILE, why.c_str());
  std::size_t triangles = 0;
  // Counted once for each representation, however many instances place it.
  for (const auto& [member, rep] : model.reps) triangles += rep.triangles.size();
  std::string out = "3dxml references " + std::to_string(model.references.size()) + " instances " +
                    std::to_string(model.instances.size()) + " reps " + std::to_string(model.reps.size()) +
                    " triangles " + std::to_string(triangles) + "\n";
  for (const Caa_3dxml_instance& i : model.instances) {
    // The reference is held as an index into model.references, so the reader has to deliver it in
    // range.
    out += "instance " + i.name + " of " + model.references[i.reference].name + " matrix";
    for (double v : i.matrix) out += " " + number(v);
    out += "\n";
  }
  return out;
}

// The size test must come first: for a text shorter than the ending, the subtraction would wrap to
// a huge position. Case counts, so "a.CGR" does not end with ".cgr".
bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Failures do not throw here but come back as an "error" line in the text. Past the point where
// the session exists, control runs through to the end without an early return, so that the
// document is released and the session deleted.
std::string caa_doc_report(const std::string& file, const std::string& copy, const std::string& format) {
  if (ends_with(file, ".3dxml")) return report_3dxml(file);
  CATSession* session = nullptr;
  if (HRESULT rc = Create_Session("ReportSession", session); rc != S_OK) return error_line(rc, "no session");
  std::string out;
  CATDocument* document = nullptr;
  // Read only: a report changes nothing (a part without a tree gets none).
  HRESULT rc = CATDocumentServices::Open(CATUnicodeString::from_utf8(file), document, TRUE_CAA);
  if (FAILED(rc)) {
    CATError* e = CATError::CATGetLastError(rc);
    // There may be no error object for the code, hence the fallback text. The message is copied
    // into out before the error object is released.
    out = error_line(rc, e ? e->GetNLSMessage().utf8().c_str() : "cannot open");
    if (e) e->Release();
  } else {
    CATIDocId* id = nullptr;
    // Stays "unknown" if the document gives no identifier, and the branches for particular types
    // are then skipped.
    CATUnicodeString type("unknown");
    if (SUCCEEDED(document->GetDocId(&id))) {
      id->GetType(type);
      id->Release();
    }
    out += "document " + file + " type " + type.utf8() + "\n";
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var* list = roots ? roots->GiveDocRoots() : nullptr;
    if (list && list->Size() > 0) {
      // Only the first root is reported, and only if it is a product.
      CATIProduct_var root((*list)[1]);
      if (root) report_product(root.get(), out, 0);
    }
    delete list;
    if (type.utf8() == "CATPart") {
      CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
      // Without a container the part is a null handle, which report_feature and the publisher
      // below both cope with.
      CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var();
      report_feature(part, out, 0);
      report_annotations(*document, out);
      if (container) report_geometry(*container.get(), out);
      CATVar<CATIParmPublisher> publisher(part);
      CATListValCATBaseUnknown_var parameters;
      if (publisher) publisher->GetDirectChildren("CATICkeParm", parameters, 1);
      for (int i = 1; i <= parameters.Size(); ++i) {
        CATICkeParm_var p(parameters[i]);
        if (!p) continue;
        // A length is written from its raw value with full digits and the unit mm. Other
        // parameters use their display text and a dash for the unit.
        const bool length = p->Type().Name().utf8() == "Length";
        std::string shown = length ? number(p->Value()) : p->Show().utf8();
        out += "parameter " + p->Name().utf8() + " " + shown + " " + (length ? "mm" : "-") + "\n";
      }
    }
    // Runs for each type of document, not just parts.
    caa_material_report(*document, out);
    if (type.utf8() == "cgr") {
      // The tree is read straight from the file by its path, apart from the open document, and
      // must be destroyed here after its totals are taken.
      if (CAT3DRep* tree = CATReadCgr(file.c_str(), 7, 32)) {
        const Caa_rep_totals t = caa_rep_totals(*tree);
        out += "cgr reps " + std::to_string(t.reps) + " " + totals_line(t);
        tree->Destroy();
      } else {
        out += error_line(CAA_E_BAD_FILE, "the CGR tree does not read");
      }
    }
    if (!copy.empty()) {
      // The ending of the copy's name chooses a format only for a part. With no format given, a
      // CATPart copied to "a.cgr" is saved as "cgr", while another type passes null. A format that
      // is given wins in both cases.
      const bool cgr = type.utf8() == "CATPart" && ends_with(copy, ".cgr");
      const char* as = !format.empty() ? format.c_str() : cgr ? "cgr" : nullptr;
      rc = CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(copy), as);
      out += FAILED(rc) ? error_line(rc, "cannot save the copy")
                        : "save " + copy + (format.empty() ? "" : " " + format) + "\n";
    }
    // The document is released while its session still exists; the session goes last.
    document->Release();
  }
  Delete_Session("ReportSession");
  return out;
}
