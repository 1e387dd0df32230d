// The harness network of an electrical product (electrical_network.h,
// electrical_reader.h).
#include "catia5/read/electrical/electrical_network.h"

#include <cstdio>
#include <cstring>

#include "catia5/helper_library/lookups.h"
#include "catia5/read/electrical/electrical_reader.h"
#include "catia5/read/electrical/segment_nodes.h"
#include "catia5/read/electrical/segment_supports.h"
#include "catia5/read/electrical/segment_shapes.h"
#include "catia5/read/electrical/single_connectors.h"
#include "gco/model/gco_alloc.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_electrical.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

enum : int {
  arg_debug = 0,
  arg_harness_file = 127,
  arg_harness_header = 128,
  arg_output_file = 131,
  arg_initial_shape = 136
};

// The wire constants of every bundle segment.
constexpr const char* wire_class = "simple";
constexpr const char* wire_cross_section = "circular";
constexpr const char* wire_mode = "effective";
constexpr double wire_length_density = 0.05;
constexpr double wire_bending_stiffness = 0.00017244;
constexpr double wire_tensile_stiffness = 14350.0;
constexpr double wire_torsional_stiffness = 1.49e-6;
constexpr const char* node_type = "constrained";
// Without "Elec_Diameter" a segment is 3 mm across (the attribute is read
// in metres).
constexpr double default_diameter = 0.003;

std::string text_of(const char* t) { return t ? t : ""; }

}  // namespace

std::string elec_harness_path(const std::string& base, char separator, const std::string& document_id) {
  std::string path = base;
  if (!path.empty() && path.back() == separator) {
    const std::size_t at = document_id.size() > 1 ? document_id.find(separator, 1) : std::string::npos;
    if (at != std::string::npos) path += document_id.substr(document_id.rfind(separator) + 1);
  }
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string("hmd") : path.substr(0, dot + 1) + "hmd";
}

void RD_elec_classify_products(std::FILE* log, catia5_read_args& args, CATListValCATBaseUnknown_var* list,
                               CATListValCATBaseUnknown_var& networks, CATListValCATBaseUnknown_var& connectors,
                               CATListValCATBaseUnknown_var& multi_branchables) {
  if (!list) return;
  for (int i = 1; i <= list->Size(); ++i) {
    const CATBaseUnknown_var item = (*list)[i];
    if (!item) continue;
    const Elec_names n = elec_names_of(item, false);
    if (elec_show_mode(item) == 0) {
      log_info("Elec: name %s display name %s alias %s hidden\n", n.name.c_str(), n.display.c_str(), n.alias.c_str());
      continue;
    }
    log_info("Elec: Item name %s display name %s alias %s ", n.name.c_str(), n.display.c_str(), n.alias.c_str());
    if (CATVar<CATIEhiNetwork>(item)) {
      log_info("type Network");
      networks.Append(item);
    }
    if (CATVar<CATIEhiMultiBranchable>(item)) {
      log_info("type MultiBranchable");
      multi_branchables.Append(item);
    }
    if (CATVar<CATIElbSingleConnector>(item)) {
      log_info("type SingleConnector");
      connectors.Append(item);
    }
    CATIProduct_var product{item};
    if (product) log_info("type Product");
    log_info("\n");
    if (product) {
      CATListValCATBaseUnknown_var* children = product->GetChildren("CATIProduct");
      RD_elec_classify_products(log, args, children, networks, connectors, multi_branchables);
      delete children;
    }
  }
}

void RD_elec_multibranchable(std::FILE* log, catia5_read_args& args, GCO_block_struct* block, Catia5_product& tree,
                             const std::string& network, const CATBaseUnknown_var& multi_branchable,
                             Hmd_writer* writer, Hmd_component_list* components, Hmd_topology* topology) {
  CATVar<CATIEhiMultiBranchable> mb{multi_branchable};
  CATListValCATBaseUnknown_var* branchables = nullptr;
  if (!mb || FAILED(mb->ListBranchables(branchables)) || !branchables) return;
  log_info("Elec: Number of Branchables objects : %d\n", branchables->Size());
  for (int i = 1; i <= branchables->Size(); ++i) {
    log_info("Elec: Branchables object : %d\n", i);
    if (CATVar<CATIEhiBranchable>((*branchables)[i]))
      RD_elec_branchable(log, args, block, tree, network, (*branchables)[i], writer, components, topology);
  }
  delete branchables;
}

void RD_elec_branchable(std::FILE* log, catia5_read_args& args, GCO_block_struct* block, Catia5_product& tree,
                        const std::string& network, const CATBaseUnknown_var& branchable, Hmd_writer* writer,
                        Hmd_component_list* components, Hmd_topology* topology) {
  const Elec_names n = elec_names_of(branchable, false);
  if (elec_show_mode(branchable) == 0) {
    log_info("Elec: Branchable name %s display name %s alias %s hidden\n", n.name.c_str(), n.display.c_str(),
             n.alias.c_str());
    return;
  }
  log_info("Elec: Branchable name %s display name %s alias %s\n", n.name.c_str(), n.display.c_str(), n.alias.c_str());
  CATVar<CATIEhiBranchable> b{branchable};
  CATListValCATBaseUnknown_var* segments = nullptr;
  if (!b || FAILED(b->ListBundleSegments(segments)) || !segments) return;
  log_info("\nElec: Number of BundleSegment object : %d\n", segments->Size());
  for (int i = 1; i <= segments->Size(); ++i) {
    log_info("\nElec: BundleSegment object : %d\n", i);
    if (CATVar<CATIEhiBundleSegment>((*segments)[i]))
      RD_elec_bundle_segment(log, args, block, tree, network, (*segments)[i], writer, components, topology);
  }
  delete segments;
}

void RD_elec_bundle_segment(std::FILE* log, catia5_read_args& args, GCO_block_struct* block, Catia5_product& tree,
                            const std::string& network, const CATBaseUnknown_var& segment, Hmd_writer*,
                            Hmd_component_list* components, Hmd_topology* topology) {
  Elec_names n = elec_names_of(segment, false);
  if (n.alias.empty()) n.alias = elec_instance_name(segment);
  if (elec_show_mode(segment) == 0) {
    log_info("Elec: BundleSegment name %s display name %s alias %s hidden\n", n.name.c_str(), n.display.c_str(),
             n.alias.c_str());
    return;
  }
  log_info("Elec: BundleSegment name %s display name %s alias %s\n", n.name.c_str(), n.display.c_str(),
           n.alias.c_str());
  double diameter = default_diameter, length = -1.0;
  elec_get_segment_attribute(log, segment, "Elec_Diameter", diameter);
  elec_get_segment_attribute(log, segment, "Elec_LengthOUT", length);
  const double outer_radius = diameter * 1000.0 * 0.5;
  const char* component = hmd_add_component(components, n.alias.c_str(), wire_class, wire_cross_section, 0.0,
                                            outer_radius, wire_mode, wire_length_density, wire_bending_stiffness,
                                            wire_tensile_stiffness, wire_torsional_stiffness);
  hmd_add_segment(topology, log, args, block, tree, network + " : " + n.alias, node_type, component, segment, length);
}

int elec_get_segment_attribute(std::FILE*, const CATBaseUnknown_var& segment, const char* name, double& value) {
  CATVar<CATIElecAttrAccess> access{segment};
  if (!access) {
    log_error("Error: cannot get handle to CATIElecAttrAccess on bundle segment\n");
    return 0;
  }
  CATListValCATUnicodeString names;
  if (FAILED(access->ListAttributeNames(names))) {
    log_error("Error: ListAttributeNames failed on bundle segment \n");
    return 0;
  }
  if (names.Size() == 0) return 0;
  bool listed = false;
  for (int i = 1; i <= names.Size() && !listed; ++i) listed = names[i].utf8() == name;
  // A segment without the attribute keeps its default: the line is
  // information, not a read error.
  if (!listed) {
    log_info("Error: no electrical attribute found on bundle segment\n");
    return 0;
  }
  if (std::strcmp(name, "Elec_LengthOUT") != 0 && std::strcmp(name, "Elec_Diameter") != 0) {
    log_info("Error: no electrical \"%s\" attribute found on bundle segment\n", name);
    return 0;
  }
  CATElecAttrValue v;
  if (FAILED(access->Get(name, v))) {
    log_error("Error:CATIElecAttrAccess::Get method failed on bundle segment for %s\n", name);
    return 0;
  }
  value = v.AsReal();
  return 0;
}

namespace {

// A bundle segment's electrical curve as the node and frame steps read it.
class Segment_curve : public Elec_curve_access {
 public:
  explicit Segment_curve(CATIEhiBundleSegment* segment) : segment_(segment) {
    if (segment_) segment_->ListCurvePoints(points_);
  }
  int point_count() const override { return points_.Size(); }
  CATBaseUnknown_var point(int index) const override {
    return index >= 1 && index <= points_.Size() ? points_[index] : CATBaseUnknown_var();
  }
  int index_of(const CATBaseUnknown_var& point) const override {
    if (!point) return 0;
    for (int i = 1; i <= points_.Size(); ++i)
      if (points_[i] && points_[i]->ref().tag == point->ref().tag && points_[i]->ref().document == point->ref().document)
        return i;
    return 0;
  }
  CATBaseUnknown_var direction_element(int index) const override {
    CATBaseUnknown_var element;
    if (segment_ && FAILED(segment_->GetCurveDirection(index, element))) element = CATBaseUnknown_var();
    return element;
  }

 private:
  CATIEhiBundleSegment* segment_;
  CATListValCATBaseUnknown_var points_;
};

}  // namespace

void hmd_add_segment(Hmd_topology* topology, std::FILE* log, catia5_read_args& args, GCO_block_struct* block,
                     Catia5_product&, const std::string& name, const char* node_type, const char* component_id,
                     const CATBaseUnknown_var& segment, double length) {
  if (!topology) return;
  auto* s = static_cast<Hmd_segment*>(gco_calloc(1, sizeof(Hmd_segment)));
  if (!s) return;
  int initial_shape = 0;
  args.get_read_arg(arg_initial_shape, &initial_shape);
  std::snprintf(s->id, sizeof s->id, "ID_Wire_%-d", topology->segment_count + 1);
  s->name = gco_strdup(name.c_str());
  s->component_id = component_id ? gco_strdup(component_id) : nullptr;
  s->attachment_count = 2;
  CATVar<CATIEhiBundleSegment> bundle{segment};
  CATBaseUnknown_var ends[2];
  CATBaseUnknown_var curve;
  // A segment without extremities, or without an electrical curve, has no
  // end nodes and no shape frames.
  const bool have_ends = bundle && SUCCEEDED(bundle->GetExtremities(ends[0], ends[1]));
  if (have_ends && SUCCEEDED(bundle->GetElecCurve(curve)) && curve) {
    const Segment_curve access(bundle.get());
    if (initial_shape && CATISpecObject_var(curve)) {
      const int first = block ? block->num_ents : 0;
      if (elec_segment_curve_to_gco(log, curve, block)) hmd_add_shape_frames(s, block, first, access);
    }
    for (int end = 0; end < 2; ++end) {
      CATBaseUnknown_var point;
      if (CATVar<CATIEhiBnlSegmentExtremity> extremity{ends[end]}; extremity) extremity->GetPointObject(point);
      const char* frame = nullptr;
      const char* node =
          hmd_add_segment_node(&topology->nodes, log, name, node_type, end + 1, point, &access, &frame);
      if (!node) continue;
      s->attachment_node_ids[end] = node;
      s->attachment_mount_frame_ids[end] = frame;
      s->attachment_end_codes[end] = end + 1;
      s->attachment_distances[end] = 0;
    }
  }
  // Supports link the nodes with or without a curve.
  if (have_ends) hmd_add_segment_supports(topology, log, args, segment, *s);
  s->length = length;
  if (topology->tail) topology->tail->next = s;
  else topology->head = s;
  topology->tail = s;
  ++topology->segment_count;
}

void VXC_RD_electrical_network_CATIA5(std::FILE* log, catia5_read_args& args, CATDocument*& document, int, int,
                                      GCO_block_struct* block, Catia5_product& tree, int&, int*&) {
  if (!document) return;
  int debug = 0;
  args.get_read_arg(arg_debug, &debug);
  const std::string base = text_of(args.get_read_arg_char(arg_harness_file));
  const std::string header = text_of(args.get_read_arg_char(arg_harness_header));
  if (debug & 1) log_info("Elec: Electrical Network\n");
  Hmd_writer writer{};
  const char separator = CATGetOperatingSystem() == 1 ? '\\' : '/';
  std::string document_id;
  if (CATIDocId* id = nullptr; SUCCEEDED(document->GetDocId(&id)) && id) {
    CATUnicodeString identifier;
    if (SUCCEEDED(id->GetIdentifier(identifier))) document_id = identifier.utf8();
    id->Release();
  }
  const std::string path = elec_harness_path(base, separator, document_id);
  CATIProduct_var root;
  if (CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)}; roots)
    if (CATListValCATBaseUnknown_var* list = roots->GiveDocRoots()) {
      if (list->Size() > 0) root = CATIProduct_var((*list)[1]);
      delete list;
    }
  if (!root) {
    log_error("Error: Failed to get root products for Electrical Environment\n");
    return;
  }
  const std::string harness_name = root->GetPartNumber().utf8();
  CATVar<CATIEleDocServices> services{CATBaseUnknown_var(document)};
  if (!services || FAILED(services->Initialize())) {
    log_error("Error: Failed to Initialize Electrical Environment\n");
    return;
  }
  CATListValCATBaseUnknown_var* children = root->GetChildren("CATIProduct");
  if (!children || children->Size() == 0) {
    log_error("Error: Failed to get list of Electrical Environment\n");
    delete children;
    return;
  }
  CATListValCATBaseUnknown_var networks, connectors, multi_branchables;
  RD_elec_classify_products(log, args, children, networks, connectors, multi_branchables);
  delete children;
  log_info("Elec: Number of electrical object in network : %d\n", networks.Size());
  for (int i = 1; i <= networks.Size(); ++i) {
    std::string type = "unknown", name = elec_instance_name(networks[i]);
    if (CATVar<CATIElecAttrAccess> access{networks[i]}; access)
      if (CATUnicodeString t; SUCCEEDED(access->GetElecType(t))) type = t.utf8();
    if (name.empty()) name = "unknown";
    log_info("Elec: Elec Obj %d - Name : %s - Type : %s   \n", i, name.c_str(), type.c_str());
  }
  log_info("\nElec: Number of electrical MultiBranchable objects in network : %d\n", multi_branchables.Size());
  hmd_open_files(&writer, path.c_str(), header.empty() ? nullptr : header.c_str());
  hmd_write_header(&writer, harness_name.c_str());
  Hmd_component_list components;
  Hmd_topology topology;
  hmd_component_list_init(&components);
  hmd_topology_init(&topology);
  for (int i = 1; i <= multi_branchables.Size(); ++i) {
    log_info("\nElec: MultiBranchable object : %d\n", i);
    const Elec_names n = elec_names_of(multi_branchables[i], false);
    if (elec_show_mode(multi_branchables[i]) == 0) {
      log_info("Elec: name %s display name %s alias %s Hidden\n", n.name.c_str(), n.display.c_str(), n.alias.c_str());
      continue;
    }
    log_info("Elec: name %s display name %s alias %s\n", n.name.c_str(), n.display.c_str(), n.alias.c_str());
    if (CATVar<CATIEhiMultiBranchable>(multi_branchables[i]))
      RD_elec_multibranchable(log, args, block, tree, n.alias.empty() ? n.display : n.alias, multi_branchables[i],
                              &writer, &components, &topology);
  }
  if (connectors.Size() > 0) {
    log_info("\nElec: Number of electrical SingleConnector objects in network : %d\n", connectors.Size());
    for (int i = 1; i <= connectors.Size(); ++i) {
      log_info("\nElec: SingleConnector object : %d\n", i);
      const Elec_names n = elec_names_of(connectors[i], false);
      if (elec_show_mode(connectors[i]) == 0) {
        log_info("Elec: name %s display name %s alias %s Hidden\n", n.name.c_str(), n.display.c_str(), n.alias.c_str());
        continue;
      }
      log_info("Elec: name %s display name %s alias %s\n", n.name.c_str(), n.display.c_str(), n.alias.c_str());
      if (CATVar<CATIElbSingleConnector>(connectors[i]))
        RD_elec_single_connector(log, args, block, tree, connectors[i], n.alias, &writer, &components, &topology);
    }
  }
  hmd_write_resources(&components, &writer, text_of(args.get_read_arg_char(arg_output_file)).c_str(), &topology);
  hmd_write_topology(&topology, &writer);
  hmd_indent(&writer, -1);
  hmd_close_element(&writer, "Harness");
  hmd_close_files(&writer);
  hmd_component_list_free(&components);
  hmd_topology_free(&topology);
}
