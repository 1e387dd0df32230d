/*
 * Changes what the displayed part shows, through a mix of NX Open classes and user-function calls.
 * Showing a view prepares the display state and the layout first and then leaves the final swap to
 * the work view function, which acts on the current layout. Exceptions of the class interface are
 * caught inside each function and turned into -1, while failing user functions hand on their own
 * status.
 */
#include "nx/writer/services/work_view_ug.h"

#include <iostream>
#include <sstream>
#include <string>

#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/progress.h"

namespace {

// Throws instead of returning null, so that a session without a displayed part takes the same
// catch path as any other NX failure.
NXOpen::Part* displayed_part() {
  NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
  if (!part) throw NXOpen::NXException(UF_ERR_NO_PART, "No displayed part");
  return part;
}

}  // namespace

void print_nx_exception(const NXOpen::NXException& exception) {
  std::ostringstream text;
  text << '\n' << "Error:" << '\n' << '\n' << exception.askErrorText() << '\n' << '\n' << '\n';
  std::cerr << text.str();
  log_error("Error - NX exception %d - %s\n", exception.ErrorCode(), exception.askErrorText().c_str());
}

int set_work_view(tag_t view_tag, const char* view_name) {
  try {
    NXOpen::Part* part = displayed_part();
    NXOpen::ModelingView* work = part->ModelingViews()->WorkView();
    tag_t asked = NULL_TAG;
    report_uf_error("UF_VIEW_ask_work_view", UF_VIEW_ask_work_view(&asked));
    log_debug("INFO : Current work view (Tag %d) is '%s'\n", static_cast<int>(view_tag), work->Name().c_str());
    // The tag only decides whether there is anything to do; the view itself is looked up by name
    // below. Both arguments must therefore mean the same view.
    if (view_tag == work->Tag()) return 0;
    NXOpen::Layout* layout = part->Layouts()->Current();
    log_debug("INFO : Current View Layout '%s'\n", layout->Name().c_str());
    work = part->ModelingViews()->WorkView();
    log_debug("INFO : Current work view (Tag %d) is '%s'\n", static_cast<int>(work->Tag()), work->Name().c_str());
    // A null name becomes an empty one, as a string cannot be built from a null pointer.
    NXOpen::ModelingView* wanted = part->ModelingViews()->FindObject(view_name ? view_name : "");
    layout->ReplaceView(work, wanted, false);
    NXOpen::ModelingView* now = part->ModelingViews()->WorkView();
    log_debug("INFO : New work view (Tag %d) is '%s'\n", static_cast<int>(now->Tag()), now->Name().c_str());
  } catch (const NXOpen::NXException& e) {
    print_nx_exception(e);
    return -1;
  }
  return 0;
}

int show_view_in_layout(const char* view_name) {
  if (!view_name || !*view_name) return -1;
  // A view the part does not hold changes nothing.
  tag_t view = NULL_TAG;
  // The view is looked up before the display state or layout is touched, so an unknown name leaves
  // the display alone.
  if (int s = report_uf_error("UF_VIEW_ask_tag_of_view_name", UF_VIEW_ask_tag_of_view_name(view_name, &view)))
    return s;
  int state = 1;
  if (int s = report_uf_error("UF_DRAW_ask_display_state", UF_DRAW_ask_display_state(&state))) return s;
  // Only state 2, a drawing on display, needs the switch to modelling; in any other state the call
  // is left out.
  if (state == 2)
    if (int s = report_uf_error("UF_DRAW_set_display_state", UF_DRAW_set_display_state(1))) return s;
  const char* layout = "ISO_LAYOUT";
  const int made = uc6460(layout, 1, view_name, 1, 1.0);
  if (made != 0 && made != 14) return report_uf_error("uc6460", made);  // 14: the layout is there already
  // The layout has to be the current one before set_work_view runs, because that function replaces
  // the view in the current layout.
  if (int s = report_uf_error("uc6468", uc6468(layout, 1, 1.0))) return s;
  // A layout made before may show other views: the view takes the place
  // of its work view.
  return set_work_view(view, view_name);
}

int hide_component(tag_t component_tag) {
  // Declared outside the try block so that the handler can destroy it too. It is still null if the
  // failure came before it was created.
  NXOpen::Assemblies::HideComponentBuilder* builder = nullptr;
  try {
    NXOpen::Part* part = displayed_part();
    NXOpen::ModelingView* work = part->ModelingViews()->WorkView();
    const std::string work_name = work->Name();
    (void)work_name;
    builder = part->AssemblyManager()->CreateHideComponentBuilder();
    // The cast gives null for an object of another class, and the throw below sends that case
    // through the common cleanup.
    auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(NXOpen::NXObjectManager::Get(component_tag));
    if (!component) throw NXOpen::NXException(UF_ERR_WRONG_CLASS, "The object is no component");
    builder->Components()->Add(component);
    // Adding only puts the component in the builder's list; the commit carries out the hiding.
    builder->Commit();
  } catch (const NXOpen::NXException& e) {
    if (builder) builder->Destroy();
    print_nx_exception(e);
    return -1;
  }
  builder->Destroy();
  return 0;
}
