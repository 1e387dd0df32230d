// The association chain's wrappers: annotation to TTRS list, TTRS to
// components, RGE to cells.
#include "catia5/read/annotations/fdt_association_wrappers.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_ttrs.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "runtime/core/progress.h"

namespace {

constexpr int arg_debug = 0;
constexpr int association_trace = 64;

CATBaseUnknown* element_from_0(void* list, int index) {
  auto* items = static_cast<CATListValCATBaseUnknown_var*>(list);
  if (!items || index < 0 || index >= items->Size()) return nullptr;
  return (*items)[index + 1].get();
}

CATBaseUnknown* element_from_1(void* list, int index) {
  auto* items = static_cast<CATListValCATBaseUnknown_var*>(list);
  if (!items || index < 1 || index > items->Size()) return nullptr;
  return (*items)[index].get();
}

std::string alias_of(void* object) {
  CATVar<CATIAlias> alias = fdt_as<CATIAlias>(object);
  return alias ? alias->GetAlias().utf8() : std::string();
}

}  // namespace

void VXC_RD_CATIA5_FDT_associations_wrapper(Fdt_walk& walk, int gco_id, void* annotation) {
  if (!annotation || !walk.args || !walk.block) return;
  if (CATVar<CATITPSGeometryLink> link = fdt_as<CATITPSGeometryLink>(annotation); link) {
    CATListValCATBaseUnknown_var list;
    if (SUCCEEDED(link->GetTTRSs(list))) {
      Fdt_association chain;
      chain.progress = walk.progress;
      chain.args = walk.args;
      chain.block = walk.block;
      chain.pmi_id = gco_id;
      chain.level = walk.level;
      chain.factory = static_cast<CATGeoFactory*>(walk.factory);
      chain.groups = walk.groups;
      chain.first_id = walk.owner;
      Fdt_display display;
      display.show = -1;
      display.layer = 0xffffffffu;
      display.colour = -1;
      display.opacity = 256;
      VXC_RD_CATIA5_FDT_associations(chain, static_cast<unsigned int>(list.Size()), &list, nullptr, display);
    }
  }
  if (CATVar<CATITPSPlacement> placement = fdt_as<CATITPSPlacement>(annotation); placement) {
    CATBaseUnknown_var drafting;
    if (SUCCEEDED(placement->GetDrwAnnotation(drafting)) && drafting)
      if (CATVar<CATIDrwAnnotation> annotation_2d = fdt_as<CATIDrwAnnotation>(drafting.get()); annotation_2d)
        VXC_RD_CATIA5_FDT_Associative_Orientation_and_Position(walk.progress, walk.args, walk.block,
                                                               annotation_2d.get(), gco_id);
  }
}

void VXC_RD_CATIA5_FDT_Analyse_wrapper(Fdt_association& chain, int index, void* ttrs_list, const char* name,
                                       Fdt_display& display) {
  const int debug = chain.args->get_read_arg(arg_debug);
  CATBaseUnknown* element = element_from_0(ttrs_list, index);
  CATVar<CATITTRS> ttrs = fdt_as<CATITTRS>(element);
  if (!ttrs) return;
  int ttrs_class = 6;
  if (FAILED(ttrs->GetClass(ttrs_class))) ttrs_class = 6;
  const char* class_text = caa_tps_ttrs_class_text(ttrs_class);
  std::string own_name;
  if (!name || (debug & association_trace)) {
    if (CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(ttrs.get()); spec) {
      const std::string object_name = spec->GetName().utf8();
      std::string alias;
      if (CATVar<CATIAlias> a = fdt_as<CATIAlias>(ttrs.get()); a) {
        alias = a->GetAlias().utf8();
        own_name = alias;
        name = own_name.c_str();
      }
      if (chain.progress)
        std::fprintf(chain.progress, "Info: Analyse_wrapper Alias %s Name %s \n", alias.c_str(), object_name.c_str());
      VXC_RD_CATIA5_FDT_entity_attributes(chain.progress, chain.args, spec.get(), 1, display.show, display.layer,
                                          display.colour, display.opacity, 0);
    }
  }
  VXC_RD_CATIA5_FDT_AnalyseTTRS_wrapper(chain, name, display, class_text, ttrs.get());
}

int VXC_RD_CATIA5_FDT_AnalyseTTRS_wrapper(Fdt_association& chain, const char* name, Fdt_display display,
                                          const char* class_text, void* ttrs) {
  CATVar<CATITTRS> typed = fdt_as<CATITTRS>(ttrs);
  if (!typed) return E_FAIL;
  // A TTRS met again on its own way down holds itself: entering it again
  // would never end.
  const std::pair<int, int> identity{typed->ref().document, typed->ref().tag};
  if (std::find(chain.path.begin(), chain.path.end(), identity) != chain.path.end()) {
    log_warning("Warn: TTRS %s holds itself and is not analysed again\n", alias_of(ttrs).c_str());
    return E_FAIL;
  }
  int composite = 0;
  if (FAILED(typed->IsComposite(composite))) composite = 0;
  CATListValCATBaseUnknown_var components;
  if (SUCCEEDED(typed->GetComponents(components))) {
    chain.path.push_back(identity);
    VXC_RD_CATIA5_FDT_AnalyseTTRS(chain, name, display, class_text, ttrs, components.Size(), &components,
                                  composite == 1 ? 1 : 0);
    chain.path.pop_back();
  }
  return E_FAIL;
}

int VXC_RD_CATIA5_FDT_AnalyseTTRS_ith_wrapper(Fdt_association& chain, const char* name, Fdt_display display, int i,
                                              void* components) {
  CATBaseUnknown* element = element_from_1(components, i);
  if (!element) return 0;
  if (CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(element); spec) {
    // Read as the host reads them; the component takes its parent's.
    int show = 0, colour = 0;
    unsigned int layer = 0, opacity = 256;
    VXC_RD_CATIA5_FDT_entity_attributes(chain.progress, chain.args, spec.get(), 1, show, layer, colour, opacity, 0);
  }
  CATVar<CATITTRS> component = fdt_as<CATITTRS>(element);
  if (!component) return E_NOINTERFACE;
  return VXC_RD_CATIA5_FDT_AnalyseTTRS_wrapper(chain, name, display, "", component.get());
}

int VXC_RD_CATIA5_FDT_AnalyseRGE_wrapper(Fdt_association& chain, const char* name, Fdt_display display, void* ttrs,
                                         int i, void* components) {
  CATBaseUnknown* element = element_from_1(components, i);
  if (!element) return 0;
  CATVar<CATIRGE> rge = fdt_as<CATIRGE>(element);
  CATVar<CATIRGETopology> topology = rge ? fdt_as<CATIRGETopology>(rge.get()) : CATVar<CATIRGETopology>();
  if (!topology) return 0;
  int result = 0;
  try {
    CATXHContext frame;
    std::vector<CATCell> cells;
    if (SUCCEEDED(topology->GetCells(cells))) result = VXC_RD_CATIA5_FDT_AnalyseRGE(chain, name, display, ttrs, cells);
  } catch (CATError* error) {
    // The rest of this RGE is skipped; the chain goes on.
    error->Release();
    result = 0;
  }
  return result;
}

void* fdt_document_factory(void* document, CATBaseUnknown_var& held) {
  held = CATBaseUnknown_var();
  CATVar<CATInit> init = fdt_as<CATInit>(document);
  if (!init) return nullptr;
  CATBaseUnknown* root = init->GetRootContainer("CATIPrtContainer");
  if (!root) return nullptr;
  const CATVar<CATIPrtContainer> container = CATVar<CATIPrtContainer>::adopt(static_cast<CATIPrtContainer*>(root));
  CATVar<CATGeoFactory> factory(container->GetGeometricContainer());
  if (!factory) return nullptr;
  held = CATBaseUnknown_var(factory.get());
  return factory.get();
}
