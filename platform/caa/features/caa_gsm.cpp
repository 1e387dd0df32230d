// Construction geometry of part documents (caa_gsm.h).
#include "platform/caa/features/caa_gsm.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

// The positions the layer's geometry takes (mm), as its geometry factory.
constexpr double model_size = 1e6;

void delete_kernel(int entity) {
  int ifail = 0;
  if (entity != 0) DELENT(&entity, &ifail);
}

Caa_doc* changeable_part(const CATBaseUnknown* h, const char* routine, HRESULT& rc) {
  return caa_construction_part(h, routine, true, rc);
}

std::string next_name(const Caa_doc& doc, const char* type, const std::string& stem) {
  int n = 0;
  for (const auto& [tag, o] : doc.store.objects)
    if (o.type == caa_feature && o.properties[fe_type].text == type) ++n;
  return stem + "." + std::to_string(n + 1);
}

// A new feature of the type with the kernel body (deleted here) as its
// result, or null with the failure recorded.
CATISpecObject_var feature_with(CATBaseUnknown* factory, const char* type, const std::string& name, int body,
                                const char* routine) {
  CATVar<CATIPrtContainer> container = caa_construction_container(factory);
  CATISpecObject_var made = container->CreateFeature(type, CATUnicodeString::from_utf8(name));
  CATVar<CATIGeometricalElement> element(made);
  const HRESULT rc = element ? element->SetResultFromKernel(body) : E_NOINTERFACE;
  delete_kernel(body);
  if (FAILED(rc)) {
    caa_fail(rc, routine, "the result cannot be kept");
    return CATISpecObject_var();
  }
  return made;
}

bool inside(const double xyz[3]) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(xyz[i]) || std::fabs(xyz[i]) > model_size) return false;
  return true;
}

// The position of a point feature of the document (the middle of its
// result's box): true, or false when it is none.
bool point_of(const CATISpecObject_var& f, const Caa_ref& factory, double xyz[3]) {
  if (!f || FAILED(f->check()) || f->ref().kind != caa_kind_feature || f->ref().session != factory.session ||
      f->ref().document != factory.document || f->GetType().utf8() != "GSMPoint")
    return false;
  CATVar<CATIGeometricalElement> element(f);
  std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
  double box[6];
  if (!body || FAILED(body->GetBox(box))) return false;
  for (int i = 0; i < 3; ++i) xyz[i] = (box[i] + box[i + 3]) / 2;
  return true;
}

// The value (mm) of a length parameter of the document.
bool length_of(const CATICkeParm_var& p, const Caa_ref& factory, double& value) {
  if (!p || FAILED(p->check()) || p->ref().kind != caa_kind_knowledge || p->ref().session != factory.session ||
      p->ref().document != factory.document || p->Type().Name().utf8() != "Length")
    return false;
  value = p->Value();
  return true;
}

CATISpecObject_var point_at(CATIGSMFactory* factory, const double xyz[3], const char* routine) {
  HRESULT rc = S_OK;
  const Caa_doc* doc = changeable_part(factory, routine, rc);
  if (!doc) return CATISpecObject_var();
  if (!inside(xyz)) return caa_fail(CAA_E_OUTSIDE, routine, "a position beyond the model size"), CATISpecObject_var();
  int point = 0, body = 0;
  if (PK_POINT_create(xyz, &point) != 0 || PK_POINT_make_minimum_body(point, &body) != 0) {
    delete_kernel(point);
    return caa_fail(E_FAIL, routine, "the kernel cannot make the point"), CATISpecObject_var();
  }
  return feature_with(factory, "GSMPoint", next_name(*doc, "GSMPoint", "Point"), body, routine);
}

// A kernel sheet of one square face of the side on the plane through the
// origin with the normal first x second, its sides along the first
// direction and the normal x first: the body, or 0.
int square_sheet(const double origin[3], const double first[3], const double second[3], double side) {
  auto cross = [](const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
  };
  auto unit = [](double v[3]) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(l > 1e-12) || !std::isfinite(l)) return false;
    for (int i = 0; i < 3; ++i) v[i] /= l;
    return true;
  };
  double u[3] = {first[0], first[1], first[2]}, n[3], v[3];
  cross(first, second, n);
  if (!unit(u) || !unit(n)) return 0;
  cross(n, u, v);
  // Ids: body 1, shell 2, faces 3 (the square) and 4 (its back, pierced
  // afterwards), loops 5 and 6, edges 7 to 10, vertices 11 to 14.
  const std::vector<int> classes = {KERNEL_CLASS_BODY, KERNEL_CLASS_SHELL, KERNEL_CLASS_FACE, KERNEL_CLASS_FACE,
                                    KERNEL_CLASS_LOOP, KERNEL_CLASS_LOOP, KERNEL_CLASS_EDGE, KERNEL_CLASS_EDGE,
                                    KERNEL_CLASS_EDGE, KERNEL_CLASS_EDGE, KERNEL_CLASS_VERTEX, KERNEL_CLASS_VERTEX,
                                    KERNEL_CLASS_VERTEX, KERNEL_CLASS_VERTEX};
  const std::vector<std::vector<int>> children = {{2}, {3, 4}, {5}, {6}, {7, 8, 9, 10}, {-10, -9, -8, -7},
                                                  {11, 12}, {12, 13}, {13, 14}, {14, 11}, {}, {}, {}, {}};
  std::vector<int> ids(classes.size()), child_lists;
  std::vector<int> made_lists;
  int ifail = 0;
  auto list = [&](int type, const std::vector<int>& values) {
    int tag = 0;
    const int position = 1, count = static_cast<int>(values.size());
    CRLIST(&type, &tag, &ifail);
    if (ifail == 0 && count > 0) {
      if (type == KERNEL_LIST_TAGS) PTTGLI(&tag, &position, &count, values.data(), &ifail);
      else PTINLI(&tag, &position, &count, values.data(), &ifail);
    }
    made_lists.push_back(tag);
    return tag;
  };
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ids[i] = static_cast<int>(i) + 1;
    child_lists.push_back(children[i].empty() ? 0 : list(KERNEL_LIST_INTEGERS, children[i]));
  }
  const int class_list = list(KERNEL_LIST_INTEGERS, classes), id_list = list(KERNEL_LIST_INTEGERS, ids);
  const int child_list = list(KERNEL_LIST_TAGS, child_lists);
  const int option = KERNEL_CREATE_SHEET;
  int tags = 0, state = 0, failing = 0;
  if (ifail == 0) CRTOBY(&option, &class_list, &id_list, &child_list, &tags, &state, &failing, &ifail);
  for (int l : made_lists) delete_kernel(l);
  if (ifail != 0 || state != KERNEL_STATE_OK) return 0;
  std::vector<int> made(classes.size());
  const int position = 1, count = static_cast<int>(made.size());
  GTTGLI(&tags, &position, &count, made.data(), &ifail);
  delete_kernel(tags);
  const int body = made[0];
  // The corners anticlockwise about the normal, each edge from one to the next.
  double corner[4][3];
  const double h = side / 2, su[4] = {-h, h, h, -h}, sv[4] = {-h, -h, h, h};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) corner[k][i] = origin[i] + su[k] * u[i] + sv[k] * v[i];
  const int along = 1, none = 0;
  int plane = 0;
  if (ifail == 0) CRPLSU(origin, n, &plane, &ifail);
  if (ifail == 0) ATTGEO(&made[2], &plane, &along, &ifail);
  for (int k = 0; k < 4 && ifail == 0; ++k) {
    const double* a = corner[k];
    const double* b = corner[(k + 1) % 4];
    double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    unit(d);
    int line = 0, point = 0;
    CRLICU(a, d, &line, &ifail);
    if (ifail == 0) ATTGEO(&made[static_cast<std::size_t>(6 + k)], &line, &along, &ifail);
    if (ifail == 0) CRCAPO(a, &point, &ifail);
    if (ifail == 0) ATTGEO(&made[static_cast<std::size_t>(10 + k)], &point, &none, &ifail);
  }
  if (ifail == 0) PIERCE(&made[3], &ifail);
  if (ifail != 0) {
    delete_kernel(body);
    return 0;
  }
  return body;
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

bool caa_gsm_answers(const Caa_ref& ref, const std::string& n) {
  if (ref.kind != caa_kind_document || (n != "CATIGSMFactory" && n != "CATIDatumFactory")) return false;
  const Caa_doc* doc = caa_find_document(ref);
  return doc && doc->type == "CATPart";
}

CATBaseUnknown* caa_gsm_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIGSMFactory") return new CATIGSMFactory(ref, "CATIGSMFactory");
  if (n == "CATIDatumFactory") return new CATIDatumFactory(ref, "CATIDatumFactory");
  return nullptr;
}

// ---------------------------------------------------------------- points and lines

CATISpecObject_var CATIGSMFactory::CreatePoint(const double xyz[3]) {
  static const char* const routine = "CATIGSMFactory::CreatePoint";
  if (!xyz) return caa_fail(E_INVALIDARG, routine, "null coordinates"), CATISpecObject_var();
  return point_at(this, xyz, routine);
}

CATISpecObject_var CATIGSMFactory::CreatePoint(const CATICkeParm_var& x, const CATICkeParm_var& y,
                                               const CATICkeParm_var& z) {
  static const char* const routine = "CATIGSMFactory::CreatePoint";
  double xyz[3];
  if (!length_of(x, ref(), xyz[0]) || !length_of(y, ref(), xyz[1]) || !length_of(z, ref(), xyz[2]))
    return caa_fail(E_INVALIDARG, routine, "the coordinates must be length parameters of this part"),
           CATISpecObject_var();
  return point_at(this, xyz, routine);
}

CATISpecObject_var CATIGSMFactory::CreateLine(const CATISpecObject_var& start, const CATISpecObject_var& end) {
  static const char* const routine = "CATIGSMFactory::CreateLine";
  HRESULT rc = S_OK;
  const Caa_doc* doc = changeable_part(this, routine, rc);
  if (!doc) return CATISpecObject_var();
  double a[3], b[3];
  if (!point_of(start, ref(), a) || !point_of(end, ref(), b))
    return caa_fail(E_INVALIDARG, routine, "a line needs two points of this part"), CATISpecObject_var();
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (!(length > 1e-6)) return caa_fail(E_INVALIDARG, routine, "the points coincide"), CATISpecObject_var();
  const double unit[3] = {d[0] / length, d[1] / length, d[2] / length};
  int line = 0, ifail = 0;
  CRLICU(a, unit, &line, &ifail);
  int interval = 0, body = 0;
  const int type = KERNEL_LIST_REALS, position = 1, count = 2;
  const double range[2] = {0, length};
  if (ifail == 0) CRLIST(&type, &interval, &ifail);
  if (ifail == 0) PTRLLI(&interval, &position, &count, range, &ifail);
  const int options[2] = {KERNEL_CURVE_INTERVAL, interval};
  if (ifail == 0) ifail = kernel_wire_from_curve(line, 1, options, &body);
  delete_kernel(interval);
  delete_kernel(line);
  if (ifail != 0 || body == 0) return caa_fail(E_FAIL, routine, "the kernel cannot make the line"), CATISpecObject_var();
  return feature_with(this, "GSMLine", next_name(*doc, "GSMLine", "Line"), body, routine);
}

CATISpecObject_var CATIGSMFactory::CreateTransformation(const CATISpecObject_var& element,
                                                        const CATMathTransformation& transformation) {
  static const char* const routine = "CATIGSMFactory::CreateTransformation";
  HRESULT rc = S_OK;
  Caa_doc* doc = changeable_part(this, routine, rc);
  if (!doc) return CATISpecObject_var();
  if (!element || FAILED(element->check()) || element->ref().kind != caa_kind_feature ||
      element->ref().session != ref().session || element->ref().document != ref().document)
    return caa_fail(E_INVALIDARG, routine, "an element of this part"), CATISpecObject_var();
  CATVar<CATIGeometricalElement> geometry(element);
  std::unique_ptr<CATBody> body(geometry ? geometry->GetBodyResult() : nullptr);
  const int source = body ? body->kernel_body() : 0;
  if (source == 0) return caa_fail(E_INVALIDARG, routine, "the element has no result"), CATISpecObject_var();
  double coef[12];
  transformation.GetCoef(coef);
  const double matrix[16] = {coef[0], coef[1], coef[2], coef[9], coef[3], coef[4], coef[5], coef[10],
                             coef[6], coef[7], coef[8], coef[11], 0,       0,       0,       1};
  int transform = 0, copy = 0, ifail = 0;
  CRETFM(matrix, &transform, &ifail);
  if (ifail != 0) {
    delete_kernel(transform);
    return caa_fail(E_INVALIDARG, routine, "not a rotation or reflection with a factor and a translation"),
           CATISpecObject_var();
  }
  COPYEN(&source, &copy, &ifail);
  if (ifail == 0) APPTRA(&copy, &transform, &ifail);
  delete_kernel(transform);
  if (ifail != 0) {
    delete_kernel(copy);
    return caa_fail(E_FAIL, routine, "the kernel cannot move the copy"), CATISpecObject_var();
  }
  const std::string type = element->GetType().utf8();
  const std::string stem = type.rfind("GSM", 0) == 0 ? type.substr(3) : type;
  return feature_with(this, type.c_str(), next_name(*doc, type.c_str(), stem), copy, routine);
}

CATISpecObject_var CATIGSMFactory::CreatePlane(const double origin[3], const double first[3], const double second[3]) {
  static const char* const routine = "CATIGSMFactory::CreatePlane";
  HRESULT rc = S_OK;
  if (!origin || !first || !second) return caa_fail(E_INVALIDARG, routine, "null values"), CATISpecObject_var();
  if (!inside(origin)) return caa_fail(CAA_E_OUTSIDE, routine, "an origin beyond the model size"), CATISpecObject_var();
  const Caa_doc* doc = changeable_part(this, routine, rc);
  if (!doc) return CATISpecObject_var();
  const int body = square_sheet(origin, first, second, caa_plane_side);
  if (body == 0) return caa_fail(E_INVALIDARG, routine, "the directions span no plane"), CATISpecObject_var();
  return feature_with(this, "GSMPlane", next_name(*doc, "GSMPlane", "Plane"), body, routine);
}

// ---------------------------------------------------------------- datums

HRESULT CATIDatumFactory::InstanciateDatum(CATBody* body, const char* kind, CATISpecObject_var& datum) {
  static const char* const routine = "CATIDatumFactory::InstanciateDatum";
  datum = CATISpecObject_var();
  HRESULT rc = S_OK;
  const Caa_doc* doc = changeable_part(this, routine, rc);
  if (!doc) return rc;
  const std::string k = kind ? kind : "";
  if (!body || (k != "GSMPoint" && k != "GSMCurve" && k != "GSMSurface" && k != "GSMPlane"))
    return caa_fail(E_INVALIDARG, routine, "a datum needs a body and the kind GSMPoint, GSMCurve, GSMSurface or GSMPlane");
  const Caa_ref& b = Caa_body_access::ref(*body);
  if (b.session != ref().session || b.document != ref().document)
    return caa_fail(CAA_E_FOREIGN, routine, "a body of another document");
  const int kernel = body->kernel_body();
  if (kernel == 0) return caa_fail(CAA_E_DEAD, routine, "the body is gone");
  CATVar<CATIPrtContainer> container = caa_construction_container(this);
  CATVar<CATIPrtPart> part(container->GetPart());
  CATISpecObject_var in_work = part ? part->GetCurrentFeature() : CATISpecObject_var();
  if (!in_work) return caa_fail(E_FAIL, routine, "the part has no feature in work");
  CATISpecObject_var made = container->CreateFeature(k.c_str(), CATUnicodeString::from_utf8(next_name(*doc, k.c_str(), k.substr(3))));
  CATVar<CATIGeometricalElement> element(made);
  if (!element) return caa_fail(E_FAIL, routine, "the datum cannot be made");
  if (const HRESULT r = element->SetResultFromKernel(kernel); FAILED(r)) return r;
  if (const HRESULT r = CATVar<CATIDescendants>(in_work)->Append(made); FAILED(r)) return r;
  datum = made;
  return S_OK;
}
