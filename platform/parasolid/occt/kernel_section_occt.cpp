// Sections of solid bodies by a plane through BRepAlgoAPI_Splitter: each
// body is split by a face of the plane that covers it, and each piece goes
// to the front or the back by the vertex of it farthest from the plane.
// The pieces are written back as the booleans write their results.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_TVertex.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Plane.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_booleans_occt.h"

namespace {

// Splits each solid of a tag list by a plane and sorts the pieces into a front and a back list.
// SECTBY checks its arguments first, then opens a Kernel_change and runs section on one body after
// another. Within section a box test settles bodies clear of the plane, and the others go through
// kernel_split_by_face. kernel_finish_section ends the change, keeping the new records on success
// and rolling them back on a failure.
Store& store() { return kernel_session().store; }

// The signed distance of a shape's vertex farthest from the plane.
double side_of(const TopoDS_Shape& piece, const gp_Pln& plane) {
  // Stays 0 for a piece without vertices or with all of them on the plane, which the callers count
  // as front.
  double farthest = 0;
  for (TopExp_Explorer it(piece, TopAbs_VERTEX); it.More(); it.Next()) {
    // The point stored in the TVertex is in local coordinates, so the location the explorer
    // composed has to be applied before measuring.
    const gp_Pnt p = Handle(BRep_TVertex)::DownCast(it.Current().TShape())->Pnt().Transformed(
        it.Current().Location().Transformation());
    const double d = gp_Vec(plane.Location(), p).Dot(gp_Vec(plane.Axis().Direction()));
    // The sign is kept and only sizes are compared: distances 0, 1e-9 and -4 give -4, so rounding
    // noise on the cut does not decide the side.
    if (std::fabs(d) > std::fabs(farthest)) farthest = d;
  }
  return farthest;
}

// Cuts one body: its pieces on either side, in the records.
int section(int body, const gp_Pln& plane, std::vector<int>* front, std::vector<int>* back) {
  Kernel_shape shape;
  int code = kernel_convert_body(body, shape);
  if (code != 0) return code;
  Bnd_Box box;
  BRepBndLib::Add(shape.shape, box, Standard_False);
  if (box.IsVoid()) return KERNEL_BOOLEAN_INVALID;
  // The margin sends a body that lies very close to the plane to the splitter instead of settling
  // it by its box.
  box.Enlarge(KERNEL_CLASH_REACH);
  // A body the plane misses goes whole to its side.
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  double low = 0, high = 0;
  for (int k = 0; k < 8; ++k) {
    // The bits of k pick the corner: k = 5 sets bits 0 and 2 and gives (x1, y0, z1).
    const gp_Pnt corner(k & 1 ? x1 : x0, k & 2 ? y1 : y0, k & 4 ? z1 : z0);
    const double d = gp_Vec(plane.Location(), corner).Dot(gp_Vec(plane.Axis().Direction()));
    low = k == 0 ? d : std::min(low, d);
    high = k == 0 ? d : std::max(high, d);
  }
  // The box holds the whole body, so a box on one side proves the body is too. The converse fails:
  // a slanted plane can cross the box and miss the body, which then comes back from the splitter
  // as one piece.
  if (low >= 0 || high <= 0) {
    (low >= 0 ? front : back)->push_back(body);
    return 0;
  }
  // A face of the plane over the body's box.
  const gp_Pnt centre((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
  const gp_Vec from(plane.Location(), centre);
  const double u = from.Dot(gp_Vec(plane.XAxis().Direction())), v = from.Dot(gp_Vec(plane.YAxis().Direction()));
  // The full diagonal is more than enough, since no point of the box is farther than half of it
  // from the centre. A box of 3 by 4 by 12 has diagonal 13, giving a face 26 wide where 13 would
  // do.
  const double reach = std::sqrt(box.SquareExtent());
  const TopoDS_Face cutter = BRepBuilderAPI_MakeFace(plane, u - reach, u + reach, v - reach, v + reach).Face();
  BRepAlgoAPI_Splitter splitter;
  std::vector<TopoDS_Shape> pieces;
  code = kernel_split_by_face(shape.shape, cutter, splitter, &pieces);
  if (code != 0) return code;
  if (pieces.size() == 1) {
    // The plane only touches it.
    (side_of(pieces[0], plane) >= 0 ? front : back)->push_back(body);
    return 0;
  }
  const std::vector<const Kernel_shape*> sources = {&shape};
  const Kernel_face_origins origins = kernel_face_origins(splitter, sources);
  std::vector<int> made;
  code = kernel_write_solids(pieces, sources, origins, &made);
  if (code != 0) return code;
  kernel_take_over(body, made.front());
  // The first piece is listed under the input body's own tag, the others under the tags
  // kernel_write_solids gave. The loop below needs made and pieces in the same order.
  made.front() = body;
  for (std::size_t i = 0; i < pieces.size(); ++i) (side_of(pieces[i], plane) >= 0 ? front : back)->push_back(made[i]);
  return 0;
}

}  // namespace

void SECTBY(const int* bodies, const int* plane, int* front, int* back, int* ifail) {
  if (kernel_enter("SECTBY", ifail)) return;
  if (!front || !back) return kernel_report("SECTBY", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* list = nullptr;
  const Store_object* surface = nullptr;
  int code = kernel_lookup_class(bodies, KERNEL_CLASS_LIST, &list);
  if (code == 0 && list->type != KT_TAG_LIST) code = KERNEL_LIST_TYPE;
  if (code == 0) code = kernel_lookup_class(plane, KERNEL_CLASS_SURFACE, &surface);
  if (code == 0 && surface->type != KT_PLANE) code = KERNEL_NOT_OFFERED;
  // A copy, so that the cutting loop does not walk a list held in a record while section changes
  // the store.
  const std::vector<int> tags = code == 0 ? list->properties[0].ints : std::vector<int>{};
  std::vector<int> seen;
  for (int body : tags) {
    if (code != 0) break;
    const Store_object* b = nullptr;
    code = kernel_lookup_class(&body, KERNEL_CLASS_BODY, &b);
    if (code == 0 && b->properties[KB_KIND].ints[0] != KERNEL_BODY_SOLID) code = KERNEL_WRONG_CLASS;
    // A tag given twice is refused, as in 7, 9, 7: by its second turn body 7 could already stand
    // for just one of its pieces.
    for (int earlier : seen)
      if (code == 0 && earlier == body) code = KERNEL_BAD_VALUE;
    seen.push_back(body);
    for (int user : code == 0 ? store_users(store(), body) : std::vector<int>{}) {
      const Store_object* u = store_find(store(), user);
      if (u && u->type == KT_INSTANCE) code = KERNEL_IN_USE;
    }
  }
  if (code != 0) return kernel_report("SECTBY", ifail, code);
  const std::vector<double>& r = surface->properties[0].reals;
  // The reals are the origin, the normal and the X direction, in that order. Front is the side the
  // normal points to.
  const gp_Pln cut(gp_Ax3(gp_Pnt(r[0], r[1], r[2]), gp_Dir(r[3], r[4], r[5]), gp_Dir(r[6], r[7], r[8])));
  Kernel_change change;
  if (!change.start()) return kernel_report("SECTBY", ifail, KERNEL_NO_TAGS_LEFT);
  std::vector<int> front_tags, back_tags;
  for (int body : tags) {
    try {
      // A failure at a later body also undoes the cuts made before it, because one change spans
      // the whole loop.
      code = section(body, cut, &front_tags, &back_tags);
    } catch (const Standard_Failure&) {
      code = KERNEL_BOOLEAN_INVALID;
    }
    if (code != 0) break;
  }
  kernel_finish_section("SECTBY", change, code, front_tags, back_tags, front, back, ifail);
}

// The splitter belongs to the caller because section still needs it afterwards to trace the faces
// of the pieces to their origins. On failure the pieces are left untouched.
int kernel_split_by_face(const TopoDS_Shape& shape, const TopoDS_Face& cutter, BRepAlgoAPI_Splitter& splitter,
                         std::vector<TopoDS_Shape>* pieces) {
  TopTools_ListOfShape arguments, tools;
  arguments.Append(shape);
  tools.Append(cutter);
  if (!kernel_split(splitter, arguments, tools)) return KERNEL_BOOLEAN_INVALID;
  const TopoDS_Shape result = splitter.Shape();
  const int code = kernel_check_result(result, false);
  if (code != 0) return code;
  pieces->clear();
  for (TopExp_Explorer it(result, TopAbs_SOLID); it.More(); it.Next()) pieces->push_back(it.Current());
  return 0;
}

void kernel_finish_section(const char* routine, Kernel_change& change, int code, const std::vector<int>& front_tags,
                           const std::vector<int>& back_tags, int* front, int* back, int* ifail) {
  std::string records = routine;
  records += " records";
  if (code == 0) code = store_fault_check(kernel_session().faults, records.c_str()).code;
  int front_list = 0, back_list = 0;
  // Both lists are made while the change is still open, so a failure on the second also takes back
  // the first. The outputs are set only after the change is finished.
  if (code == 0) code = kernel_new_tag_list(front_tags, &front_list);
  if (code == 0) code = kernel_new_tag_list(back_tags, &back_list);
  if (code != 0) {
    change.roll_back();
    return kernel_report(routine, ifail, code);
  }
  change.finish();
  *front = front_list;
  *back = back_list;
  kernel_report(routine, ifail, 0);
}
