#include "catia5/read/visualisation/group_reading.h"

#include <cstdlib>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/group_entities.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "runtime/core/progress.h"

namespace {

constexpr int debug_slot = 0, print_info_slot = 23, normal_grouping_slot = 46, feature_name_slot = 87,
              parameters_slot = 97, group_scans_slot = 98, utf8_slot = 107, fastjoint_slot = 152,
              composites_slot = 153, sheetmetal_slot = 154, harness_slot = 156, leaf_nodes_slot = 166;

bool is(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (text == w) return true;
  return false;
}

CATISpecObject_var father_of(CATISpecObject* o) {
  return o ? CATISpecObject_var::adopt(o->GetFather()) : CATISpecObject_var();
}

struct Spec {
  CATUnicodeString name, alias;
  std::string type, super_type;
  int show = 1;
  bool has_alias = false;
};

Spec read_spec(std::FILE* progress, int debug, CATISpecObject* o) {
  Spec s;
  s.name = o->GetName();
  s.type = o->GetType().utf8();
  s.super_type = o->GetSuperType().utf8();
  s.show = rd_vis_show_state_CATIA5(progress, debug, o);
  CATVar<CATIAlias> alias{CATBaseUnknown_var(o)};
  if (alias) {
    s.has_alias = true;
    s.alias = alias->GetAlias();
  }
  return s;
}

CATUnicodeString alias_of(CATISpecObject* o) {
  CATVar<CATIAlias> alias{CATBaseUnknown_var(o)};
  return alias ? alias->GetAlias() : CATUnicodeString();
}

CATUnicodeString u(const std::string& s) { return CATUnicodeString::from_utf8(s); }

// The name of a composites element from its ancestors' aliases and its own
// name.
CATUnicodeString composites_name(CATISpecObject* o, const Spec& s, bool father_is_element) {
  CATISpecObject_var father = father_of(o);
  CATISpecObject_var grandfather = father_of(father.get());
  const std::string own = s.name.utf8();
  if (!grandfather) return u(own + " : " + alias_of(father.get()).utf8() + " : " + own);
  std::vector<CATISpecObject_var> chain = {grandfather, father};
  if (father_is_element) chain.insert(chain.begin(), father_of(grandfather.get()));
  std::string name;
  for (std::size_t k = 0; k < chain.size(); ++k) {
    std::string a;
    if (chain[k]) {
      CATVar<CATIAlias> alias{CATBaseUnknown_var(chain[k])};
      if (alias) a = alias->GetAlias().utf8();
    }
    if (k == 0 && a.empty()) a = own;
    name += a + " : ";
  }
  return u(name + own);
}

}  // namespace

int RD_group_CATIA5(std::FILE* progress, catia5_read_args& args, CATISpecObject* feature, int first_id,
                    GCO_block_struct* block, VXC_Catia5_groups& groups, CATUnicodeString context, int*) {
  if (!feature || !block) return -1;
  const int debug = args.get_read_arg(debug_slot), print_info = args.get_read_arg(print_info_slot),
            utf8 = args.get_read_arg(utf8_slot);
  const bool normal = args.get_read_arg(normal_grouping_slot) != 0;
  const bool feature_name = args.get_read_arg(feature_name_slot) != 0;
  const bool scans = args.get_read_arg(group_scans_slot) != 0;
  const bool parameters = args.get_read_arg(parameters_slot) != 0;
  const int sheetmetal = args.get_read_arg(sheetmetal_slot);
  const bool composites = args.get_read_arg(composites_slot) != 0;
  const bool harness = args.get_read_arg(harness_slot) != 0;
  const bool fastjoint = args.get_read_arg(fastjoint_slot) != 0;
  const bool leaf = args.get_read_arg(leaf_nodes_slot) != 0 || std::getenv("VX_CATIA5_CREATE_MBD_LEAF_NODES");
  const bool move_point = std::getenv("VX_CATIA5_MOVE_POINT") || std::getenv("VX_CATIAV5_MOVE_POINT");
  const Spec f = read_spec(progress, debug, feature);
  const auto group = [&](const Spec& s, const CATUnicodeString& name, const CATUnicodeString& alias, int show,
                         int first, const std::string& type) {
    return add_group_to_group(progress, args, name, alias, show, first, block, groups, u(type), u(s.super_type));
  };
  if (scans && f.type == "CLDGeom") first_id = group(f, f.name, f.alias, f.show, first_id, f.type);
  CATISpecObject_var current = father_of(feature);
  if (!current) return group(f, f.name, f.alias, f.show, first_id, f.type);
  const std::string father_type = current->GetType().utf8();
  const bool own_start =
      (f.type == "CENFSTFastener" && fastjoint) || f.type == "FeatureBackUpGeoElem3D" ||
      ((sheetmetal & 1) && is(f.type, {"ShePart", "DesignTable"})) ||
      (composites && (is(f.type, {"CompParametersFeature", "CompMaterialFeatType", "CATCompSequence",
                                   "CATCompPlySection"}) ||
                      father_type == "CATCompStacking")) ||
      (harness && is(f.type, {"ElecBranchableC", "ElecBundleSegmentC"})) ||
      ((leaf || f.type == "UdfFeature" || (f.type == "GSMPoint" && move_point)) &&
       !is(f.type, {"AxisSystem", "CATSHM_FeatForTopoStorage"}));
  if (own_start) current = CATISpecObject_var(feature);
  if (f.type == "Solid" && f.super_type == "GeometricalElement3D") {
    CATISpecObject_var body = current;
    while (body && !is(body->GetType().utf8(), {"MechanicalTool", "HybridBody"}) &&
           body->GetSuperType().utf8() != "HybridBody")
      body = father_of(body.get());
    if (!body) return -1;
    if (!feature_name)
      if (CATVar<CATIAlias> alias{CATBaseUnknown_var(body)}) alias->SetAlias(f.alias), ++reader_state.aliases_set;
    current = !parameters || std::getenv("VX_CATIA5_SOLID_PARENT_STEPUP") ? father_of(body.get()) : body;
  }
  int counter = 0, last = -1;
  Spec level;
  while (current) {
    level = read_spec(progress, debug, current.get());
    last = -1;
    const bool group_level = normal || (level.type != "MechanicalPart" &&
                                        (level.super_type == "MechanicalRoot" ||
                                         (level.type == "GSMPoint" && level.super_type == "GSMZeroDim")));
    if (group_level && !level.has_alias) {
      if (!(level.name == f.name)) last = group(level, level.name, CATUnicodeString(), level.show, first_id, level.type);
    } else if (group_level) {
      CATUnicodeString name = level.name, alias = level.alias;
      int show = level.show;
      const std::string ctx = context.utf8();
      if (!ctx.empty()) {
        name = u(name.utf8() + "-" + ctx);
        alias = u(alias.utf8() + "-" + ctx);
        if (sheetmetal & 2) show = 0;
      }
      if ((f.type == "GSMAssemble" && alias == f.alias && !leaf) || level.super_type == "GSMInternal" ||
          (harness && level.type == "ElecDiscipline" && !leaf)) {
        last = first_id;
      } else {
        std::string type = f.type == "FeatureBackUpGeoElem3D" ? f.type : level.type;
        CATISpecObject_var father = father_of(current.get());
        const bool father_is_element = father && father->GetType().utf8() == "CompElementGeomFeature";
        if (father && (level.type == "CompElementGeomFeature" ||
                       (level.type == "CompStdContourFeature" && father_is_element)))
          name = composites_name(current.get(), Spec{name, alias, level.type, level.super_type, show, true},
                                 father_is_element);
        last = group(level, name, alias, show, first_id, type);
        const auto mark = [&](int id) {
          if (id >= 0 && !ctx.empty())
            VXC_add_text_attribute(progress, debug, utf8, print_info, block->gco_data, id, "CONTEXT", context);
        };
        mark(last);
        if (counter == 0 && level.type == "CompMaterialFeatType") {
          last = group(level, CATUnicodeString("Materials used"), CATUnicodeString("Materials used"), show, last,
                       type);
          mark(last);
        }
      }
    }
    CATISpecObject_var father = father_of(current.get());
    if (father) {
      if (last < first_id) break;
      first_id = last;
      ++counter;
      current = father;
    } else {
      if (last >= 0 && last >= first_id && block->gco_data[last].header) block->gco_data[last].header->usage = 'n';
      ++counter;
      current = CATISpecObject_var();
    }
  }
  if (last == -1 && counter == 1 && level.type == "MechanicalPart" && level.super_type == "MechanicalRoot")
    return groups.find(f.name, f.alias);
  return last;
}

void RD_group_name_CATIA5(std::FILE* progress, catia5_read_args& args, CATISpecObject* feature, int first_id,
                          GCO_block_struct* block, VXC_Catia5_groups&, int*) {
  if (!feature || !block || !block->gco_data) return;
  const int print_info = args.get_read_arg(print_info_slot), utf8 = args.get_read_arg(utf8_slot),
            debug = args.get_read_arg(debug_slot);
  CATISpecObject_var set = father_of(feature);
  if (!set) set = CATISpecObject_var(feature);
  if (feature->GetSuperType().utf8() == "GeometricalElement3D") set = father_of(set.get());
  if (!set || set->GetSuperType().utf8() != "MechanicalRoot") return;
  CATVar<CATIAlias> alias{CATBaseUnknown_var(set)};
  const CATUnicodeString value = alias ? alias->GetAlias() : set->GetName();
  for (int s = std::max(first_id, 0); s < block->num_ents; ++s) {
    VXC_add_text_attribute(progress, debug, utf8, 0, block->gco_data, s, "SET", value);
    if (print_info) log_info("Info: Add group attribute \"%s\" to gco id %d\n", value.utf8().c_str(), s);
  }
}
