// Undo marks: each mark sets a store mark in every loaded part (the store
// journals the objects from then on) and a mark of the session's kernel,
// and keeps what the stores do not journal: the part's settings, its
// indexes beside the store (session tags, names, kernel tags), its unsaved
// state, the display part and the drawing display state.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_undo.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

// Keeps a session-wide list of undo marks and rolls every held part, the kernel and the display
// state back to one of them. set_mark opens a kernel mark and a store mark per loaded part, and
// copies the unjournaled state with hold. undo_to closes parts loaded since, rolls the kernel
// back, then runs put_back on each held part. end_mark drops a mark but keeps the changes. The UF
// and NXOpen entry points find marks through find_mark and share these helpers, so both see the
// same list.
constexpr std::size_t max_mark_name = 132;

// One part as a mark holds it.
struct Part_state {
  // Held as a tag, not a pointer, so that a part closed since the mark is noticed when the tag is
  // looked up again.
  tag_t part = NULL_TAG;
  // The value store_mark returned, turned into a store position by store_find_mark at each use; 0
  // stands for a failed mark.
  int store_mark = 0;
  std::map<std::string, Store_property> settings;
  Nx_tag_map locals;
  Nx_session_map sessions;
  Nx_name_map names;
  std::unordered_map<std::string, int> expressions;
  std::set<int> part_attributes;
  std::unordered_map<int, int> kernel_of;
  std::unordered_map<int, int> local_of;
  std::map<int, int> child_status;
  Nx_feature_state features;
  Nx_drafting_part drafting;
};

struct Undo_mark {
  UF_UNDO_mark_id_t id = 0;
  UF_UNDO_mark_visibility_t visibility = UF_UNDO_invisible;
  std::string name;
  int kernel_mark = 0;
  // The tag of session.work when the mark was set, or NULL_TAG if there was no work part.
  tag_t display = NULL_TAG;
  int display_state = 1;
  std::vector<Part_state> parts;
};

struct Undo_marks {
  std::vector<Undo_mark> marks;  // oldest first
  // Ids start at 1 because 0 tells find_mark to search by name; they are not reused when marks
  // end.
  UF_UNDO_mark_id_t next_id = 1;
};

Undo_marks& undo() {
  static Undo_marks marks;
  return marks;
}

// The index of the mark of the id (or, with id 0, the latest of the name),
// or -1.
int find_mark(UF_UNDO_mark_id_t id, const char* name) {
  auto& marks = undo().marks;
  // Searches from the newest mark back. With marks 1 "A", 2 "B", 3 "A", id 0 and name "A" give
  // index 2; id 0 with a null name matches nothing.
  for (std::size_t i = marks.size(); i-- > 0;) {
    const Undo_mark& m = marks[i];
    if (id != 0 ? m.id != id : (!name || m.name != name)) continue;
    // A given name must agree with the id: in the same example id 1 with name "B" gives -1, while
    // a null name skips this test.
    if (id != 0 && name && m.name != name) return -1;
    return static_cast<int>(i);
  }
  return -1;
}

// Ends the mark at the index in every part that holds it and in the
// kernel, keeping the changes.
void end_mark(std::size_t index) {
  Undo_mark& m = undo().marks[index];
  // Parts closed since the mark no longer resolve from their tag and are passed over.
  for (const Part_state& p : m.parts)
    if (Nx_part* part = nx_part_of_tag(p.part)) store_drop_mark(part->store, store_find_mark(part->store, p.store_mark));
  PK_MARK_delete(m.kernel_mark);
  // Erased last, since m refers into this vector; later marks move down by one, so indexes found
  // earlier may no longer fit.
  undo().marks.erase(undo().marks.begin() + static_cast<std::ptrdiff_t>(index));
}

// State added to the part outside the store's journal must be copied here, declared in Part_state
// and restored in put_back. The per-kind tables and the cursors are left out because put_back
// rebuilds or forgets them.
Part_state hold(Nx_part& part, int store_mark) {
  Part_state p;
  p.part = part.tag;
  p.store_mark = store_mark;
  p.settings = part.store.settings;
  p.locals = part.locals;
  p.sessions = part.sessions;
  p.names = part.names;
  p.expressions = part.expressions;
  p.part_attributes = part.part_attributes;
  p.kernel_of = part.kernel_of;
  p.local_of = part.local_of;
  p.child_status = part.child_status;
  p.features = part.features;
  p.drafting = part.drafting;
  return p;
}

void put_back(Nx_part& part, const Part_state& p) {
  Nx_session& session = nx_session();
  // The store goes back first, because the per-kind tables below are filled by looking up its
  // objects.
  store_roll_back(part.store, store_find_mark(part.store, p.store_mark));
  part.store.settings = p.settings;
  // The session's entries for the current tags go before locals is replaced; otherwise tags made
  // after the mark would still lead to this part.
  for (const auto& entry : part.locals) session.tags.erase(entry.first);
  part.cursors.forget();
  part.locals = p.locals;
  // The per-kind tables are built again from the objects as they were
  // (cheaper than holding a copy at every mark).
  for (auto& kind : part.kind_locals) kind.clear();
  for (const auto& [tag, local] : part.locals) {
    session.tags.set(tag, {&part, local});
    const Store_object* o = store_find(part.store, local);
    // A tag without an object in the store stays in locals and in the session, but enters no
    // per-kind table.
    if (!o) continue;
    auto& kind = part.kind_locals[static_cast<std::size_t>(o->type)];
    // The hint at the end only saves search time when tags arrive in rising order; the resulting
    // table is the same either way.
    kind.emplace_hint(kind.end(), tag, local);
  }
  part.sessions = p.sessions;
  part.names = p.names;
  part.expressions = p.expressions;
  part.part_attributes = p.part_attributes;
  part.kernel_of = p.kernel_of;
  part.local_of = p.local_of;
  part.child_status = p.child_status;
  part.features = p.features;
  part.drafting = p.drafting;
  // The part counts as modified after an undo, whatever the flag was before it.
  part.modified = true;
}

int set_mark(UF_UNDO_mark_visibility_t visibility, const char* name, UF_UNDO_mark_id_t* mark_id) {
  if (visibility != UF_UNDO_invisible && visibility != UF_UNDO_visible) return UF_ERR_BAD_VALUE;
  // A name of 132 bytes passes and one of 133 is refused; a null name is stored as an empty one.
  if (name && (std::strlen(name) > max_mark_name)) return UF_ERR_NAME;
  Undo_marks& all = undo();
  // Refuses before the id counter could overflow a 32-bit signed integer; nothing has been marked
  // yet.
  if (all.next_id == 0x7fffffff) return UF_ERR_TAGS_USED_UP;
  Undo_mark m;
  if (PK_MARK_create(&m.kernel_mark) != 0) return UF_UNDO_ERR_KERNEL;
  Nx_session& session = nx_session();
  for (const auto& part : session.parts) {
    const int taken = store_mark(part->store, 1);
    // One store failing undoes the whole attempt: the store marks already taken and the kernel
    // mark are dropped, so no part is left with a mark that the list does not know.
    if (taken == 0) {
      for (const Part_state& p : m.parts)
        if (Nx_part* held = nx_part_of_tag(p.part)) store_drop_mark(held->store, store_find_mark(held->store, p.store_mark));
      PK_MARK_delete(m.kernel_mark);
      return UF_ERR_TAGS_USED_UP;
    }
    m.parts.push_back(hold(*part, taken));
  }
  // The id is used up only once every part is marked, so a failed attempt leaves the counter as it
  // was.
  m.id = all.next_id++;
  m.visibility = visibility;
  m.name = name ? name : "";
  m.display = session.work ? session.work->tag : NULL_TAG;
  m.display_state = session.display_state;
  *mark_id = m.id;
  all.marks.push_back(std::move(m));
  return 0;
}

int undo_to(std::size_t index) {
  Undo_mark& m = undo().marks[index];
  // All held parts are checked before anything is changed, so a closed part refuses the undo with
  // the session untouched.
  for (const Part_state& p : m.parts)
    if (!nx_part_of_tag(p.part)) return UF_UNDO_ERR_PART_CLOSED;
  // The parts loaded since the mark were not there.
  Nx_session& session = nx_session();
  // Tags are gathered first and closed afterwards, so that closing does not disturb the loop over
  // session.parts. Each is looked up again before its close, which skips a part that has already
  // gone.
  std::vector<tag_t> since;
  for (const auto& part : session.parts)
    if (std::none_of(m.parts.begin(), m.parts.end(), [&](const Part_state& p) { return p.part == part->tag; }))
      since.push_back(part->tag);
  for (tag_t part : since)
    if (nx_part_of_tag(part)) UF_PART_close(part, 0, 1);
  if (PK_MARK_goto(m.kernel_mark) != 0) return UF_UNDO_ERR_KERNEL;
  for (const Part_state& p : m.parts) put_back(*nx_part_of_tag(p.part), p);
  session.work = nx_part_of_tag(m.display);
  // If the held work part does not resolve, the last part in the list takes its place; with no
  // parts loaded the work part stays null.
  if (!session.work && !session.parts.empty()) session.work = session.parts.back().get();
  session.display_state = m.display_state;
  // The marks after it are ended by the roll-backs of the stores and the kernel.
  undo().marks.resize(index + 1);
  // Runs after the parts and the work part are back, so it sees the restored state. The mark
  // itself stays in the list and can be undone to again.
  nx_assembly_rebuild();
  return 0;
}

}  // namespace

int nx_undo_begin(UF_UNDO_mark_id_t* mark) { return set_mark(UF_UNDO_invisible, nullptr, mark); }

void nx_undo_end(UF_UNDO_mark_id_t mark, bool undo_first) {
  const int index = find_mark(mark, nullptr);
  if (index < 0) return;
  if (undo_first) undo_to(static_cast<std::size_t>(index));
  // undo_to removes only later marks, so the index still names this mark when it is ended.
  end_mark(static_cast<std::size_t>(index));
}

void nx_undo_forget() {
  // Clears only the records, without calling the stores or the kernel; next_id keeps counting, so
  // ids from before are not given out again.
  undo().marks.clear();
}

int UF_UNDO_set_mark(UF_UNDO_mark_visibility_t visibility, const char* name, UF_UNDO_mark_id_t* mark_id) {
  if (int s = nx_enter("UF_UNDO_set_mark")) return s;
  if (!mark_id) return UF_ERR_NULL_ARGUMENT;
  *mark_id = 0;
  return set_mark(visibility, name, mark_id);
}

int UF_UNDO_undo_to_mark(UF_UNDO_mark_id_t mark_id, const char* name) {
  if (int s = nx_enter("UF_UNDO_undo_to_mark")) return s;
  // Id 0 means a search by name, so a null name would leave nothing to search for.
  if (mark_id == 0 && !name) return UF_ERR_NULL_ARGUMENT;
  const int index = find_mark(mark_id, name);
  if (index < 0) return UF_UNDO_ERR_NO_MARK;
  return undo_to(static_cast<std::size_t>(index));
}

int UF_UNDO_delete_mark(UF_UNDO_mark_id_t mark_id, const char* name) {
  if (int s = nx_enter("UF_UNDO_delete_mark")) return s;
  if (mark_id == 0 && !name) return UF_ERR_NULL_ARGUMENT;
  const int index = find_mark(mark_id, name);
  if (index < 0) return UF_UNDO_ERR_NO_MARK;
  end_mark(static_cast<std::size_t>(index));
  return 0;
}

// Ends marks from the newest to the oldest, so each erase takes the last element and moves no
// others.
int UF_UNDO_delete_all_marks() {
  if (int s = nx_enter("UF_UNDO_delete_all_marks")) return s;
  while (!undo().marks.empty()) end_mark(undo().marks.size() - 1);
  return 0;
}

namespace NXOpen {

namespace {

// The object interface's mark name: null for an empty one.
const char* mark_name(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

}  // namespace

Session::UndoMarkId Session::SetUndoMark(MarkVisibility visibility, const std::string& name) {
  NXException::AssertErrorCode(nx_enter("NXOpen::Session::SetUndoMark"));
  UF_UNDO_mark_id_t id = 0;
  // A visibility other than MarkVisibilityVisible becomes an invisible mark.
  const UF_UNDO_mark_visibility_t kind = visibility == MarkVisibilityVisible ? UF_UNDO_visible : UF_UNDO_invisible;
  NXException::AssertErrorCode(set_mark(kind, mark_name(name), &id));
  return id;
}

void Session::UndoToMark(UndoMarkId mark, const std::string& name) {
  NXException::AssertErrorCode(nx_enter("NXOpen::Session::UndoToMark"));
  // With id 0 an empty name is passed as it is and finds the latest unnamed mark. With another id
  // an empty name becomes null, so the name is not compared.
  const int index = find_mark(mark, mark == 0 ? name.c_str() : mark_name(name));
  // Relies on AssertErrorCode throwing for a nonzero code, which keeps a negative index from the
  // cast below.
  if (index < 0) NXException::AssertErrorCode(UF_UNDO_ERR_NO_MARK);
  NXException::AssertErrorCode(undo_to(static_cast<std::size_t>(index)));
}

void Session::DeleteUndoMark(UndoMarkId mark, const std::string& name) {
  NXException::AssertErrorCode(nx_enter("NXOpen::Session::DeleteUndoMark"));
  const int index = find_mark(mark, mark == 0 ? name.c_str() : mark_name(name));
  if (index < 0) NXException::AssertErrorCode(UF_UNDO_ERR_NO_MARK);
  end_mark(static_cast<std::size_t>(index));
}

void Session::UndoLastNVisibleMarks(int count) {
  NXException::AssertErrorCode(nx_enter("NXOpen::Session::UndoLastNVisibleMarks"));
  if (count < 1) NXException::AssertErrorCode(UF_ERR_BAD_VALUE);
  const auto& marks = undo().marks;
  // Invisible marks are passed over but not counted. With marks visible, invisible, visible, a
  // count of 2 goes back to index 0, which also removes the two after it; a count of 3 throws and
  // undoes nothing.
  int seen = 0;
  for (std::size_t i = marks.size(); i-- > 0;)
    if (marks[i].visibility == UF_UNDO_visible && ++seen == count) {
      NXException::AssertErrorCode(undo_to(i));
      // Undoing a visible mark also ends it.
      end_mark(i);
      return;
    }
  NXException::AssertErrorCode(UF_UNDO_ERR_NO_MARK);
}

}  // namespace NXOpen
