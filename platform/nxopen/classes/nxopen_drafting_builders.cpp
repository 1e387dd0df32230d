// The object interface's builders of custom symbols and line welds
// (nxopen_drafting_builders.h).
#include "platform/nxopen/classes/nxopen_drafting_builders.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_symbols.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_internal.h"
#include "platform/nxopen/core/nx_state.h"

namespace NXOpen {
namespace Annotations {

namespace {

using status::check;
using status::fail;

// Hands nx_enter the member's full name before the member does anything else; a non-zero status is
// thrown, so the member stops there with nothing changed.
void enter(const char* member) { check(nx_enter(member)); }

// A live object of the work part of the kind: its store tag.
int work_object(NXObject* object, int kind) {
  // Comes first because the tag is read through this pointer below.
  if (!object) fail(UF_ERR_BAD_TAG);
  if (!nx_session().initialized) fail(UF_ERR_NOT_INITIALIZED);
  Nx_part* part;
  int local;
  check(nx_find(object->Tag(), part, local));
  // The kind is tested before the part, so an object of the wrong kind in another part reports
  // UF_ERR_WRONG_CLASS, not UF_ERR_BAD_VALUE.
  if (store_find(part->store, local)->type != kind) fail(UF_ERR_WRONG_CLASS);
  if (part != nx_work()) fail(UF_ERR_BAD_VALUE);
  return local;
}

// The lines a user-defined symbol is drawn with, as it is drawn: per font
// entry the pen starts at the symbol's anchor less the entry's anchor,
// scaled and turned; a draw point makes a line from the pen.
std::vector<UF_CURVE_line_t> symbol_lines(tag_t symbol) {
  UF_DRF_symbol_data_t data{};
  check(UF_DRF_ask_symbol_data(symbol, &data));
  int count = 0;
  UF_DRF_ud_symbol_font_t* fonts = nullptr;
  check(UF_DRF_ask_ud_symbol_font_info(symbol, &count, &fonts));
  const double pi = 3.14159265358979323846;
  const double c = std::cos(data.angle * pi / 180), s = std::sin(data.angle * pi / 180);
  // A font coordinate of 127 reaches the full length or height: with a length of 254, sx is 2 and
  // x = 10 lies 20 along the symbol.
  const double sx = data.length / 127, sy = data.height / 127;
  // Scales before it turns, so length and height stay along the symbol's own axes: at 90 degrees
  // with sx = 2, (10, 0) goes to (0, 20).
  auto turned = [&](double x, double y, double out[2]) {
    out[0] = c * x * sx - s * y * sy;
    out[1] = s * x * sx + c * y * sy;
  };
  std::vector<UF_CURVE_line_t> lines;
  for (int f = 0; f < count; ++f) {
    const UF_DRF_ud_symbol_font_t& font = fonts[f];
    double off[2];
    // The anchor packs y in its low seven bits and x above them: 1290 = 10 * 128 + 10 gives (10,
    // 10).
    turned(font.anchor >> 7, font.anchor & 127, off);
    const double base[2] = {data.anchor_point[0] - off[0], data.anchor_point[1] - off[1]};
    double pen[2] = {base[0], base[1]};
    for (int k = 0; k < font.num_points; ++k) {
      double p[2];
      turned(font.points[k].x, font.points[k].y, p);
      // Font points are measured from the base, not from the previous point.
      const double to[2] = {base[0] + p[0], base[1] + p[1]};
      // A stroke that ends exactly where the pen stands is left out, so no line of zero length is
      // created.
      if (font.points[k].pen_status == UF_DRF_ud_symbol_draw && (to[0] != pen[0] || to[1] != pen[1])) {
        const double z = data.anchor_point[2];
        lines.push_back({{pen[0], pen[1], z}, {to[0], to[1], z}});
      }
      // The pen moves for every point, drawn or not; a point that does not draw only sets where
      // the next stroke starts.
      pen[0] = to[0];
      pen[1] = to[1];
    }
  }
  UF_DRF_free_font(count, &fonts);
  return lines;
}

const char* const smash_mark = "Smash Custom Symbol";

}  // namespace

// The check is called only for what it throws. The caller gets a new builder, which lives until
// Destroy or nx_open_builders_end deletes it.
PmiCustomSymbolBuilder* AnnotationManager::CreatePmiCustomSymbolBuilder(NXObject* symbol) {
  enter("NXOpen::Annotations::AnnotationManager::CreatePmiCustomSymbolBuilder");
  work_object(symbol, nx_ud_symbol);
  return new PmiCustomSymbolBuilder(symbol->Tag(), "PmiCustomSymbolBuilder");
}

SmashCustomSymbolBuilder* AnnotationManager::CreateSmashCustomSymbolBuilder() {
  enter("NXOpen::Annotations::AnnotationManager::CreateSmashCustomSymbolBuilder");
  if (!nx_session().initialized) fail(UF_ERR_NOT_INITIALIZED);
  if (!nx_work()) fail(UF_ERR_NO_PART);
  return new SmashCustomSymbolBuilder;
}

PmiLineWeldBuilder* AnnotationManager::CreatePmiLineWeldBuilder(NXObject* weld) {
  enter("NXOpen::Annotations::AnnotationManager::CreatePmiLineWeldBuilder");
  work_object(weld, nx_label);
  double origin[3] = {0, 0, 0};
  // The origin is read once, here; the builder keeps answering this point even if the label moves
  // later.
  check(UF_DRF_ask_origin(weld->Tag(), origin));
  return new PmiLineWeldBuilder(weld->Tag(), "PmiLineWeldBuilder", {origin[0], origin[1], origin[2]});
}

SelectDisplayableObject* PmiLineWeldBuilder::Origin() {
  enter("NXOpen::Annotations::PmiLineWeldBuilder::Origin");
  return &origin_;
}

SelectTaggedObjectList* SmashCustomSymbolBuilder::CustomSymbols() {
  enter("NXOpen::Annotations::SmashCustomSymbolBuilder::CustomSymbols");
  return &symbols_;
}

bool SmashCustomSymbolBuilder::Validate() {
  enter("NXOpen::Annotations::SmashCustomSymbolBuilder::Validate");
  if (symbols_.Tags().empty()) return false;
  Nx_part* part;
  int local;
  // Tests the same conditions as Commit, but answers false where Commit throws.
  for (tag_t t : symbols_.Tags())
    if (nx_find_kind(t, nx_ud_symbol, part, local) || part != nx_work()) return false;
  return true;
}

NXObject* SmashCustomSymbolBuilder::Commit() {
  enter("NXOpen::Annotations::SmashCustomSymbolBuilder::Commit");
  if (symbols_.Tags().empty()) fail(UF_ERR_BAD_VALUE);
  Nx_part* part;
  int local;
  // The whole list is checked before the undo mark is set, so a bad entry throws with no mark left
  // and nothing smashed.
  for (tag_t t : symbols_.Tags()) {
    check(nx_find_kind(t, nx_ud_symbol, part, local));
    if (part != nx_work()) fail(UF_ERR_BAD_VALUE);
  }
  Session* session = Session::GetSession();
  const Session::UndoMarkId mark = session->SetUndoMark(Session::MarkVisibilityVisible, smash_mark);
  // Kept apart from made_ until the end, so a failed commit leaves the list of the last successful
  // one.
  std::vector<tag_t> made;
  try {
    for (tag_t t : symbols_.Tags()) {
      for (const UF_CURVE_line_t& line : symbol_lines(t)) {
        tag_t l = NULL_TAG;
        check(UF_CURVE_create_line(&line, &l));
        made.push_back(l);
      }
      // Deleted only after its lines exist, since symbol_lines reads the live symbol.
      check(UF_OBJ_delete_object(t));
    }
  } catch (const NXException&) {
    // Nothing of a commit that fails stays.
    session->UndoToMark(mark, smash_mark);
    session->DeleteUndoMark(mark, smash_mark);
    throw;
  }
  made_ = made;
  return made_.empty() ? nullptr : dynamic_cast<NXObject*>(NXObjectManager::Get(made_[0]));
}

// Tags that are no longer live, such as lines undone or deleted since the commit, are skipped.
std::vector<NXObject*> SmashCustomSymbolBuilder::GetCommittedObjects() const {
  enter("NXOpen::Annotations::SmashCustomSymbolBuilder::GetCommittedObjects");
  std::vector<NXObject*> out;
  Nx_part* part;
  int local;
  for (tag_t t : made_)
    if (nx_find(t, part, local) == 0) out.push_back(dynamic_cast<NXObject*>(NXObjectManager::Get(t)));
  return out;
}

}  // namespace Annotations

TaggedObject* nx_custom_symbol_object(tag_t tag) { return handed::hand_out<Annotations::PmiCustomSymbol>(tag); }

}  // namespace NXOpen
