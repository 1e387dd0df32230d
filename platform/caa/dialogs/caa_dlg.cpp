/*
 * Builds the widget tree and keeps what the widgets hold: titles, cells, visibility, text lines, a
 * selection, file filters. A widget joins the shared list in caa_dialog_state() when constructed
 * and leaves it when destroyed. A parent stores no children; they are found by scanning that list
 * for widgets that point to it, so lookup, reachability and destruction all depend on the list and
 * the parent pointers. A message box also logs its displays in the shared messages and gets its
 * answer from the answer_source callback.
 */
#include "platform/caa/dialogs/caa_dlg.h"

#include <algorithm>

#include "platform/caa/core/caa_system.h"
#include "platform/caa/dialogs/caa_dialog_internal.h"

CATDialog::CATDialog(CATDialog* parent, const CATString& identifier, CATDlgStyle style)
    : CATCommand(parent, identifier), parent_(parent), style_(style) {
  caa_dialog_state().widgets.push_back(this);
}

CATDialog::~CATDialog() {
  // Children() returns its own vector, so a child can erase itself from s.widgets while the loop
  // below runs.
  auto& s = caa_dialog_state();
  // The children go with their parent (those given to destruction already
  // are deleted here instead of later).
  for (CATDialog* child : Children()) caa_dialog_delete(child);
  // Comes after the children are gone; a pointer left here would be dereferenced by the next
  // Children() call.
  std::erase(s.widgets, this);
  if (s.main_window == this) s.main_window = nullptr;
}

void CATDialog::SetTitle(const CATUnicodeString& title) {
  title_ = title;
  titled_ = true;
}

// The key stays this widget's while the search climbs: a button "Apply" in a dialog looks for
// "Apply.Title" in its own resources, then in its parent's, and the nearest hit wins. A title set
// to empty text still counts as set, because titled_ decides and not the text.
CATUnicodeString CATDialog::GetTitle() const {
  if (titled_) return title_;
  const std::string key = GetName().text() + ".Title";
  for (const CATDialog* w = this; w; w = w->parent_) {
    for (int i = 0;; ++i) {
      const char* name = w->GetResourceName(i);
      if (!name) break;
      std::string text;
      if (CATDlgResources::Lookup(name, key.c_str(), &text)) return CATUnicodeString(text.c_str());
    }
  }
  return CATUnicodeString(GetName().CastToCharPtr());
}

void CATDialog::SetVisibility(CATDlgVisibility visibility) {
  visible_ = visibility == CATDlgShow;
}

void CATDialog::SetGridConstraints(int row, int column, int, int, CATULong) {
  row_ = row;
  column_ = column;
}

// One hidden, insensitive or doomed ancestor is enough to fail, so the contents of a dialog are
// out of reach until it is shown.
bool CATDialog::Reachable() const {
  for (const CATDialog* w = this; w; w = w->parent_)
    if (!w->visible_ || !w->sensitive_ || w->DestructionRequested()) return false;
  return true;
}

std::vector<CATDialog*> CATDialog::Children() const {
  std::vector<CATDialog*> out;
  // Keeps creation order and includes widgets that wait for delayed destruction; callers that must
  // not see those test for it themselves.
  for (CATDialog* w : caa_dialog_state().widgets)
    if (w->parent_ == this) out.push_back(w);
  return out;
}

CATDialog* CATDialog::FindChild(const std::string& identifier) {
  // Stops the whole branch: nothing below a doomed widget is found either.
  if (DestructionRequested()) return nullptr;
  if (GetName().text() == identifier) return this;
  for (CATDialog* child : Children()) {
    // A window of its own is not part of this one.
    if (dynamic_cast<CATDlgDialog*>(child) || dynamic_cast<CATDlgFile*>(child) || dynamic_cast<CATDlgNotify*>(child))
      continue;
    if (CATDialog* found = child->FindChild(identifier)) return found;
  }
  return nullptr;
}

bool caa_dialog_doomed(const CATDialog* widget) {
  for (const CATDialog* w = widget; w; w = w->GetParent())
    if (w->DestructionRequested()) return true;
  return false;
}

CATDlgDialog::CATDlgDialog(CATDialog* parent, const CATString& identifier, CATDlgStyle style)
    : CATDialog(parent, identifier, style) {
  SetVisibility(CATDlgHide);
}

// ---------------------------------------------------------------- editor

void CATDlgEditor::SetText(const CATUnicodeString& text) {
  // "ab\ncd" gives "ab" and "cd", and "ab\n" gives "ab" and an empty line. Empty text gives no
  // line at all, so GetLineCount() is then 0.
  lines_.clear();
  const std::string& all = text.utf8();
  if (all.empty()) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = all.find('\n', start);
    lines_.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

CATUnicodeString CATDlgEditor::GetText() const {
  std::string all;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) all += '\n';
    all += lines_[i];
  }
  CATUnicodeString text;
  text.BuildFromUTF8(all.c_str());
  return text;
}

namespace {

// An add outside the range goes to the end, while a modify outside it does nothing. With 3 lines,
// adding at -1 or 7 inserts at 3, and modifying at 3 is ignored.
void set_line(std::vector<std::string>& lines, const std::string& text, int position, CATULong mode) {
  const int n = static_cast<int>(lines.size());
  if (mode == CATDlgDataModify) {
    if (position >= 0 && position < n) lines[position] = text;
    return;
  }
  if (position < 0 || position > n) position = n;
  lines.insert(lines.begin() + position, text);
}

}  // namespace

void CATDlgEditor::SetLine(const CATUnicodeString& text, int line, CATULong mode) {
  set_line(lines_, text.utf8(), line, mode);
}

CATUnicodeString CATDlgEditor::GetLine(int line) const {
  CATUnicodeString text;
  if (line >= 0 && line < GetLineCount()) text.BuildFromUTF8(lines_[line].c_str());
  return text;
}

// ---------------------------------------------------------------- combo

void CATDlgCombo::SetLine(const CATUnicodeString& text, int position, CATULong mode) {
  const int n = GetLineCount();
  set_line(lines_, text.utf8(), position, mode);
  // The selected line stays selected when a line goes in before it.
  if (mode != CATDlgDataModify && select_ >= 0 && (position >= 0 && position <= n) && position <= select_) ++select_;
}

bool CATDlgCombo::GetLine(CATUnicodeString& text, int index) const {
  text = CATUnicodeString();
  if (index < 0 || index >= GetLineCount()) return false;
  text.BuildFromUTF8(lines_[index].c_str());
  return true;
}

void CATDlgCombo::ClearLine() {
  lines_.clear();
  // The old index would point at a line that is gone.
  select_ = -1;
}

void CATDlgCombo::SetSelect(int index) {
  if (index >= -1 && index < GetLineCount()) select_ = index;
}

int CATDlgCombo::Find(const std::string& text) const {
  for (int i = 0; i < GetLineCount(); ++i)
    if (lines_[i] == text) return i;
  return -1;
}

// ---------------------------------------------------------------- chooser

CATDlgFile::CATDlgFile(CATDialog* parent, const CATString& identifier, CATDlgStyle style)
    : CATDialog(parent, identifier, style) {
  SetVisibility(CATDlgHide);
}

void CATDlgFile::SetFilterStrings(const CATUnicodeString labels[], const CATUnicodeString patterns[], int count) {
  filters_.clear();
  // Null arrays leave the chooser without filters, since the old ones are cleared first.
  if (!labels || !patterns) return;
  for (int i = 0; i < count; ++i) filters_.push_back({labels[i].utf8(), patterns[i].utf8()});
}

// ---------------------------------------------------------------- message box

CATDlgNotify::CATDlgNotify(CATDialog* parent, const CATString& identifier, CATDlgStyle style)
    : CATDialog(parent, identifier, style) {
  SetVisibility(CATDlgHide);
}

bool CATDlgNotify::Offers(int answer) const {
  if (GetStyle() & CATDlgNfyYesNo) return answer == CATDlgNfyAnswerYes || answer == CATDlgNfyAnswerNo;
  return answer == CATDlgNfyAnswerOK;
}

int CATDlgNotify::DisplayBlocked(const CATUnicodeString& message, const CATUnicodeString& title) {
  auto& s = caa_dialog_state();
  text_ = message;
  s.messages.push_back({static_cast<unsigned>(GetStyle()), title.utf8(), message.utf8(), -1});
  // An index and not a reference: the answer source may display another box, and the vector may
  // then move its records.
  const std::size_t record = s.messages.size() - 1;
  // A box that cannot be shown has no answer.
  if (caa_fault_check("CATDlgNotify::DisplayBlocked") != 0 || !s.answer_source) {
    s.messages[record].answer = 0;
    return 0;
  }
  SetTitle(title);
  waiting_ = true;
  SetVisibility(CATDlgShow);
  int answer = 0;
  try {
    // While this runs waiting_ is true and the record still says -1, so a state text taken now
    // shows the message with answer none.
    answer = s.answer_source(this, s.answer_context);
  } catch (...) {
    waiting_ = false;
    s.messages[record].answer = 0;
    throw;
  }
  waiting_ = false;
  s.messages[record].answer = answer;
  SetVisibility(CATDlgHide);
  return answer;
}
