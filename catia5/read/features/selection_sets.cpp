#include "catia5/read/features/selection_sets.h"

#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "runtime/core/progress.h"

namespace {

constexpr int debug_slot = 0, print_info_slot = 23, selection_slot = 95, utf8_slot = 107;

struct Type_line {
  CATGeometricType type;
  const char* text;
};
// The type lines of geometric objects of the factory, in the order shown
// (each a line of its own).
const Type_line geometry_lines[] = {
    {CATGeometryType, "The generic type."},
    {CATCurveType, "The Curve type."},
    {CATConicType, "The Conic type."},
    {CATCircleType, "The Circle type."},
    {CATEllipseType, "The Ellipse type."},
    {CATEdgeCurveType, "The EdgeCurve type."},
    {CATIntCurveType, "The IntCurve type."},
    {CATLineType, "The line type."},
    {CATNurbsCurveType, "The Nurbs Curve type."},
    {CATPCurveType, "The PCurve type."},
    {CATPCircleType, "The PCircle type."},
    {CATPEllipseType, "The PEllipse type."},
    {CATPParabolaType, "The PParabola type."},
    {CATPHyperbolaType, "The PHyperbola type."},
    {CATPLineType, "The Pline type."},
    {CATPNurbsType, "The PNurbs type."},
    {CATForeignPCurveType, "The foreign Pcurve type."},
    {CATPSplineType, "The PSpline type."},
    {CATSplineCurveType, "The Splinecurve type."},
    {CATForeignCurveType, "The foreign curve type."},
    {CATProcCurveType, "The ProcCurve type."},
    {CATPointType, "The point type."},
    {CATCartesianPointType, "The cartesian point type."},
    {CATMacroPointType, "The macro point type."},
    {CATPointOnCurveType, "The point on curve type."},
    {CATPointOnSurfaceType, "The point on surface type."},
    {CATPointOnEdgeCurveType, "The point on edge curve type."},
    {CATSurfaceType, "The surface type."},
    {CATElementarySurfaceType, "The elementary surface type."},
    {CATCylinderType, "The cylinder type."},
    {CATSphereType, "The sphere type."},
    {CATTorusType, "The torus type."},
    {CATConeType, "The cone type."},
    {CATNurbsSurfaceType, "The Nurbs surface type."},
    {CATPlaneType, "The plane type."},
    {CATRevolutionSurfaceType, "The revolution surface type."},
    {CATTabulatedCylinderType, "The tabulated cylinder type."},
    {CATOffsetSurfaceType, "The offset surface type."},
    {CATForeignSurfaceType, "The foreign surface type."},
};

// A member that is no feature: a cell of a feature's result (its B-rep
// access) or a geometric object of the factory.
struct Geometry_member {
  unsigned int tag = 0;
  bool surface = false;
};

void write_type_lines(const CATICGMObject& o) {
  for (const Type_line& line : geometry_lines)
    if (o.IsATypeOf(line.type)) log_info("%s\n", line.text);
  if (o.IsATypeOf(CATSurfaceType)) {
    double l[4] = {0, 0, 0, 0};
    static_cast<const CATSurface&>(o).GetLimits(l);
    log_info("Info: Surface limits %15.10g, %15.10g, %15.10g %15.10g\n", l[0], l[1], l[2], l[3]);
  }
  if (o.IsATypeOf(CATPlaneType)) {
    const CATMathPlane p = static_cast<const CATPlane&>(o).GetAxis();
    const CATMathPoint at = p.GetOrigin();
    const CATMathVector u = p.GetFirstDirection(), v = p.GetSecondDirection();
    log_info("            Origin %g, %g, %g\n", at.GetX(), at.GetY(), at.GetZ());
    log_info("            U Vec  %g, %g, %g\n", u.GetX(), u.GetY(), u.GetZ());
    log_info("            V Vec  %g, %g, %g\n", v.GetX(), v.GetY(), v.GetZ());
  }
}

void write_cell_lines(const CATCell& cell) {
  log_info("The cell type.\n");
  static const char* const by_dimension[] = {"The vertex type.", "The edge type.", "The face type.",
                                             "The volume type."};
  if (cell.GetDimension() >= 0 && cell.GetDimension() <= 3) log_info("%s\n", by_dimension[cell.GetDimension()]);
}

// The tag of a member that is no feature, its type lines written with
// `lines`; tag 0 when the element holds neither a cell nor geometry.
Geometry_member geometry_member(CATISelectionSetElement* element, const CATBaseUnknown_var& object, bool lines) {
  Geometry_member m;
  if (CATVar<CATIBRepAccess> access{object}) {
    CATCell cell;
    if (FAILED(access->GetCell(cell))) return m;
    if (lines) write_cell_lines(cell);
    m.tag = cell.GetPersistentTag();
    return m;
  }
  CATICGMObject* g = nullptr;
  if (object || element->GetGeometry(g) != S_OK || !g) return m;
  if (lines) write_type_lines(*g);
  // An edge curve stands for the curve its reference curves lead to.
  const CATICGMObject* at = g;
  while (at && at->IsATypeOf(CATEdgeCurveType)) {
    const CATICGMObject* next = static_cast<const CATEdgeCurve*>(at)->GetReferenceCurve();
    if (!next || next == at) break;
    at = next;
  }
  m.tag = at->GetPersistentTag();
  m.surface = g->IsATypeOf(CATSurfaceType) != 0;
  return m;
}

CATUnicodeString alias_of(CATBaseUnknown* o) {
  CATVar<CATIAlias> alias{CATBaseUnknown_var(o)};
  return alias ? alias->GetAlias() : CATUnicodeString();
}

std::string u8(const CATUnicodeString& s) { return s.utf8(); }

// The path name and alias path of a member feature, written under debug
// bit value 1.
void member_names(CATISpecObject* spec, int debug, CATUnicodeString& path_name, CATUnicodeString& alias_path) {
  CATPathElement* path = nullptr;
  get_path_element_names(spec, path_name, alias_path, path);
  delete path;
  if (debug & 1) log_info("Info: Processing entity %s alias %s \n", path_name.utf8().c_str(), alias_path.utf8().c_str());
}

}  // namespace

HRESULT get_path_element_names(CATISpecObject* object, CATUnicodeString& path_name, CATUnicodeString& alias_path,
                               CATPathElement*& path) {
  path = nullptr;
  if (!object) return E_INVALIDARG;
  std::vector<CATISpecObject_var> chain;  // from the object up
  for (CATISpecObject_var at(object); at && chain.size() < 10000; at = CATISpecObject_var::adopt(at->GetFather()))
    chain.push_back(at);
  std::string names, aliases;
  path = new CATPathElement(chain.back().get());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) path->AddChildElement(it->get());
    if (!names.empty()) names.push_back('/');
    names.append(u8((*it)->GetName()));
    const std::string a = u8(alias_of(it->get()));
    if (a.empty()) continue;
    if (!aliases.empty()) aliases.push_back('/');
    aliases.append(a);
  }
  path_name = CATUnicodeString::from_utf8(names);
  alias_path = CATUnicodeString::from_utf8(aliases);
  return S_OK;
}

HRESULT get_element_spec_object(CATISpecObject_var& result, CATBaseUnknown* element) {
  result = CATISpecObject_var();
  if (!element) return E_INVALIDARG;
  CATBaseUnknown_var e(element);
  if (CATISpecObject_var own{e}) {
    result = own;
    return S_OK;
  }
  CATVar<CATIBRepAccess> access{e};
  if (!access) return E_FAIL;
  result = access->GetFeature();
  return result ? S_OK : E_UNEXPECTED;
}

void rd_selection_set_members_CATIA5(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                     int gco_id, CATISelectionSetsFactory_var& factory,
                                     name_tag_list* selection_members) {
  const int debug = args.get_read_arg(debug_slot), print_info = args.get_read_arg(print_info_slot),
            utf8 = args.get_read_arg(utf8_slot);
  CATListValCATBaseUnknown_var sets;
  if (!factory || FAILED(factory->ListSelectionSets(sets))) return;
  for (int i = 1; i <= sets.Size(); ++i) {
    CATVar<CATISelectionSet> set{sets[i]};
    if (!set) continue;
    CATUnicodeString group;
    if (CATISpecObject_var spec{sets[i]}) {
      CATUnicodeString name;
      set->GetName(name);
      CATUnicodeString attribute = CATUnicodeString::from_utf8("SELECTION_SET" + std::to_string(i));
      VXC_add_text_attribute(progress, 0, utf8, print_info, block->gco_data, gco_id, attribute, name);
      group = alias_of(spec.get());
      log_info("Info: Selection set       : %s\n", group.utf8().c_str());
    }
    CATListValCATBaseUnknown_var elements;
    set->GetElements(elements);
    for (int j = 1; j <= elements.Size(); ++j) {
      CATVar<CATISelectionSetElement> element{elements[j]};
      CATBaseUnknown_var object;
      if (!element || FAILED(element->GetObject(object))) continue;
      if (CATISpecObject_var spec{object}) {
        CATUnicodeString path_name, alias_path;
        member_names(spec.get(), debug, path_name, alias_path);
        CATVar<CATIGeometricalElement> geometry{object};
        CATBody* body = geometry ? geometry->GetBodyResult() : nullptr;
        if (!body) continue;
        std::vector<CATCell> cells;
        body->GetAllCells(cells, -1);
        delete body;
        for (const CATCell& c : cells) {
          add_name_tag(selection_members, group, i, static_cast<int>(c.GetPersistentTag()));
          if (debug & 4) log_info("Cell Tag %u\n", c.GetPersistentTag());
        }
        continue;
      }
      const Geometry_member m = geometry_member(element.get(), object, (debug & 4) != 0);
      if (m.tag == 0) continue;
      if (debug & 4) log_info("Tag %u\n", m.tag);
      if (m.surface) {
        CATISpecObject_var owner;
        if (SUCCEEDED(get_element_spec_object(owner, object.get())))
          log_info("Info: Selection set       : %s\n", alias_of(owner.get()).utf8().c_str());
      }
      add_name_tag(selection_members, group, i, static_cast<int>(m.tag));
    }
  }
}

void rd_selection_set_post_CATIA5(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int,
                                  CATISelectionSetsFactory_var& factory, path_element_list* feature_list) {
  const int debug = args.get_read_arg(debug_slot), option = args.get_read_arg(selection_slot);
  CATListValCATBaseUnknown_var sets;
  if (!factory || FAILED(factory->ListSelectionSets(sets))) return;
  for (int i = 1; i <= sets.Size(); ++i) {
    CATVar<CATISelectionSet> set{sets[i]};
    if (!set) continue;
    if (CATISpecObject_var spec{sets[i]}) {
      CATUnicodeString name;
      set->GetName(name);
      log_info("Info: Processing selection set %s alias %s\n", name.utf8().c_str(), alias_of(spec.get()).utf8().c_str());
    }
    CATListValCATBaseUnknown_var elements;
    set->GetElements(elements);
    for (int j = 1; j <= elements.Size(); ++j) {
      CATVar<CATISelectionSetElement> element{elements[j]};
      CATBaseUnknown_var object;
      if (!element || FAILED(element->GetObject(object))) continue;
      if (CATISpecObject_var spec{object}) {
        CATUnicodeString path_name, alias_path;
        member_names(spec.get(), debug, path_name, alias_path);
        CATPathElement own;
        CATPathElement* given = nullptr;
        if (element->GetPathElement(given) == S_OK && given) own = *given;
        delete given;
        reset_path_element_cursor(feature_list);
        for (int t; (t = find_path_element_entry(feature_list, path_name, alias_path, own)) != -1;) {
          if (debug & 1) log_info("Info: Found entity %d\n", t);
          VXC_add_integer_attribute(progress, 0, block->gco_data, t, "SELECTION_SET", i);
        }
        continue;
      }
      if (option != 1) continue;
      const Geometry_member m = geometry_member(element.get(), object, true);
      if (m.tag == 0) continue;
      log_info("Tag %u\n", m.tag);
      for (int s = 0; s < block->num_ents; ++s) {
        const HEntity_definition& slot = block->gco_data[s];
        if (slot.he_id == static_cast<int>(m.tag) || (m.surface && slot.tg_id == static_cast<int>(m.tag)))
          VXC_add_integer_attribute(progress, 0, block->gco_data, s, "SELECTION_SET", i);
      }
    }
  }
}
