// The visibility masks of capture views: the entities a capture shows,
// found again in the block by name, and the links between the view and the
// PMI entities of its annotations.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_captures.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/view_masks.h"
#include "catia5/read/features/selection_sets.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "catia5/utilities/v4_settings.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "platform/caa/annotations/caa_tps_captures.h"
#include "platform/caa/annotations/caa_tps_gdt.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

// Positions in the read arguments. arg_ditto_naming is fetched as text through get_read_arg_char,
// the others as integers through get_read_arg.
enum : int {
  arg_debug = 0,
  arg_ditto_naming = 9,
  arg_group_struct = 123,
  arg_geometry_edges = 164,
};
// Either bit alone turns the tracing on, since the functions below test the masked value for
// nonzero. The ditto message in capture_mask_body_children tests 0x40 alone.
constexpr int annotation_trace = 0x40 | 0x20000;
// The integer that stands for "no such attribute". Being negative, it also fails the tests for a
// value above 0 without a check of its own.
constexpr int absent = -99999;

std::string text_of(const CATUnicodeString& s) { return s.utf8(); }

// The block's view of one slot.
struct Slots {
  // ditto_naming may be null or empty. Otherwise a ditto is known by its instance name instead of
  // its tag, which changes what matches() finds.
  GCO_block_struct* block;
  const char* ditto_naming;

  // Every lookup below goes through this range check, so ids taken straight from member lists, and
  // the -1 of a failed search, give "nothing" instead of an access outside gco_data.
  ENTITY_HEADER* header(int k) const {
    if (!block || k < 0 || k >= block->num_ents) return nullptr;
    return block->gco_data[k].header;
  }
  int type(int k) const {
    ENTITY_HEADER* h = header(k);
    return h ? h->entity_type : -1;
  }
  bool visible(int k) const {
    ENTITY_HEADER* h = header(k);
    return h && h->visible == 'y';
  }
  // The members of a GROUP or DETAIL (null for another slot).
  DETAIL* members(int k) const {
    // Groups and details are both read through the DETAIL layout. The result can still be null for
    // a slot of the right type whose entity is null, so callers test it.
    const int t = type(k);
    return t == GCO_GROUP || t == GCO_DETAIL ? static_cast<DETAIL*>(block->gco_data[k].entity) : nullptr;
  }
  int detail_of(int k) const {
    // -1 for anything but a ditto with an entity. That value can go straight into holds() or
    // members(), which then find nothing.
    if (type(k) != GCO_DITTO || !block->gco_data[k].entity) return -1;
    return static_cast<DITTO*>(block->gco_data[k].entity)->detail_id;
  }
  // Looks at direct members only. An entity inside a group inside the container is not held by it
  // in this sense.
  bool holds(int container, int id) const {
    DETAIL* d = members(container);
    if (!d) return false;
    for (int i = 0; i < d->num_ents; ++i)
      if (d->member_ids[i] == id) return true;
    return false;
  }
  CATUnicodeString display_name(int k) const {
    return header(k) ? VXC_get_text_attribute_CATUnicodeString(block->gco_data, k, "DISPLAY_NAME") : CATUnicodeString();
  }
  CATUnicodeString tag(int k) const {
    CATUnicodeString tag;
    if (!header(k)) return tag;
    // With instance naming on, a ditto answers with INST_NAME only. There is no fallback to its
    // tag when that attribute is empty.
    if (ditto_naming && *ditto_naming && type(k) == GCO_DITTO)
      return VXC_get_text_attribute_CATUnicodeString(block->gco_data, k, "INST_NAME");
    VXC_get_gco_data_tag(block->gco_data, k, tag);
    return tag;
  }
  // Slot k stands for the host object of display name n and alias a.
  bool matches(int k, const CATUnicodeString& n, const CATUnicodeString& a) const {
    if (!header(k)) return false;
    const CATUnicodeString own = display_name(k);
    // A display name on the slot decides alone, and the alias is compared with the tag only when
    // there is none. A slot with DISPLAY_NAME "Pad.1" and tag "A" is refused for display name
    // "Pad.2" and alias "A", while the same slot without a display name is accepted.
    if (!own.IsNull()) return own == n;
    return tag(k) == a;
  }
  int integer(int k, const char* name) const {
    return header(k) ? VXC_get_integer_attribute(block->gco_data, k, name) : absent;
  }
};

using Names = Fdt_object_names;

void mark(int debug, int k, const CATUnicodeString& text, unsigned char* mask) {
  const std::string t = text_of(text);
  set_mask_bit(debug, k, t.c_str(), mask);
}

bool one_of(const CATUnicodeString& s, std::initializer_list<const char*> words) {
  // The comparison is of the whole string and case-sensitive, so a type name that merely starts
  // with one of the words does not count.
  const std::string t = text_of(s);
  for (const char* w : words)
    if (t == w) return true;
  return false;
}

std::string error_text(CATError* error) { return error ? text_of(error->GetNLSMessage()) : std::string(); }

}  // namespace

// Finds the slot that directly contains a ditto or group: the lowest ditto whose detail lists it
// or, for a group, the lowest group that lists it. If ditto 7 places detail 4 and detail 4 lists
// group 5, the owner of 5 is 7. The result is -1 when there is no owner or no block, and -2 when
// the slot is of another type. Both are negative, which ends the climb in
// capture_mask_annotations.
int capture_find_owner(int id, GCO_block_struct* block) {
  if (!block) return -1;
  const Slots s{block, nullptr};
  const int type = s.type(id);
  if (type != GCO_DITTO && type != GCO_GROUP) return -2;
  for (int k = 0; k < block->num_ents; ++k) {
    const int t = s.type(k);
    if (t == GCO_DITTO && s.holds(s.detail_of(k), id)) return k;
    // A group counts as owner only of another group. For a ditto listed in a group the search goes
    // on, and only a ditto whose detail lists it can be returned.
    if (t == GCO_GROUP && type == GCO_GROUP && s.holds(k, id)) return k;
  }
  return -1;
}

// Each annotation kept adds its alias to the view's text and, through its path element, is matched
// to a PMI entity that is then linked with the view. Only the step that shows the containers of a
// moved PMI entity needs a mask, so the links are made without one too.
void capture_mask_annotations(Fdt_capture_mask& m, void* capture_handle) {
  CATVar<CATITPSCapture> capture = fdt_as<CATITPSCapture>(capture_handle);
  if (!capture) return;
  const int debug = m.args->get_read_arg(arg_debug);
  const bool trace = (debug & annotation_trace) != 0;
  CATListValCATBaseUnknown_var annotations;
  if (FAILED(capture->GetAnnotations(annotations))) return;
  if (trace) log_info("Info: AnnotationList Count %d\n", annotations.Size());
  // The aliases of the annotations taken so far, joined by commas (grown
  // as needed).
  std::string aliases;
  int alias_count = 0;
  const Slots s{m.block, nullptr};
  // Host lists count from 1, while the trace messages print j - 1.
  for (int j = 1; j <= annotations.Size(); ++j) {
    void* annotation = annotations[j].get();
    if (!annotation) continue;
    // A datum target is kept only if a simple datum with the same label is in this capture too. A
    // target of datum A is passed over when the list holds only datum B. The same happens when its
    // datum or label cannot be had, because shown then stays false. A target passed over gets
    // neither an alias entry nor a link.
    if (CATVar<CATITPSDatumTarget> target = fdt_as<CATITPSDatumTarget>(annotation); target) {
      CATBaseUnknown_var datum;
      CATUnicodeString label;
      bool shown = false;
      if (SUCCEEDED(target->GetDatum(datum)) && datum) {
        CATVar<CATITPSDatumSimple> own{datum};
        if (own && SUCCEEDED(own->GetLabel(label))) {
          for (int d = 1; d <= annotations.Size() && !shown; ++d) {
            CATVar<CATITPSDatumSimple> other = fdt_as<CATITPSDatumSimple>(annotations[d].get());
            CATUnicodeString other_label;
            shown = other && SUCCEEDED(other->GetLabel(other_label)) && other_label == label;
          }
        }
      }
      if (!shown) continue;
    }
    if (CATVar<CATIAlias> alias = fdt_as<CATIAlias>(annotation); alias) {
      // The comma depends on the count and not on the text, so an empty alias keeps its place: ""
      // followed by "B" gives ",B".
      if (alias_count++ > 0) aliases += ",";
      aliases += text_of(alias->GetAlias());
    }
    if (trace) log_info("Info: AnnotationList[%d] - %s\n", j - 1, aliases.c_str());
    CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(annotation);
    if (m.paths && spec) {
      CATUnicodeString path_name, alias_path;
      CATPathElement* path = nullptr;
      // The path element belongs to this block once it is returned, and it is deleted below
      // whether or not an entry was found for it.
      if (SUCCEEDED(get_path_element_names(spec.get(), path_name, alias_path, path)) && path) {
        reset_path_element_cursor(m.paths);
        const int pmi = find_path_element_entry(m.paths, path_name, alias_path, *path);
        if (pmi >= 0) {
          // The link is written in both directions under one attribute name: on the view the value
          // is the PMI slot, on the PMI entity it is the view slot. A change to one side has to be
          // made on the other as well.
          VXC_add_integer_attribute(m.progress, 0, m.block->gco_data, m.view, "view_visible_pmi", pmi);
          VXC_add_integer_attribute(m.progress, 0, m.block->gco_data, pmi, "view_visible_pmi", m.view);
          const int moved = s.integer(pmi, "MOVED_PMI");
          if (reader_state.catia5_mbd_mode && m.mask && moved != absent && moved >= 0 &&
              !test_mask_bit(0, moved, "", m.mask)) {
            // Climb from the container the PMI entity went into to the
            // first one already shown.
            for (int at = moved; at >= 0; at = capture_find_owner(at, m.block)) {
              // A container already shown ends the climb. With group 12 inside group 9 and 9
              // already in the mask, 12 is marked, its owner 9 is found, and the loop stops there.
              if (test_mask_bit(0, at, "", m.mask) || !s.header(at)) break;
              const int t = s.type(at);
              if (t == GCO_DITTO) {
                if (s.detail_of(at) == moved) {
                  set_mask_bit(debug, at, "Ditto", m.mask);
                  mask_detail_members(m.progress, *m.args, m.part, moved, 0, -1, 0, 0, m.block, &m.mask);
                }
              } else if (t == GCO_GROUP) {
                set_mask_bit(debug, at, "Group", m.mask);
              } else {
                break;
              }
            }
          }
        }
        delete path;
      }
    }
    add_gco_text_attribute(m.block->gco_data, m.view, 444445, "3DVIEW_PMI", aliases.c_str());
  }
}

// The item is looked for through its father: first the slots that match the father's names, then
// the members of those that are groups, then one level deeper. An entity of the same name
// elsewhere in the block is therefore not taken. Items without a father, and the types excluded
// below, leave the block unchanged.
void capture_mask_constructed_geometry(std::FILE*, catia5_read_args& args, int part, int edges, int first,
                                       GCO_block_struct* block, int view, int index, void* item,
                                       unsigned char* mask) {
  const int debug = args.get_read_arg(arg_debug);
  const bool trace = (debug & annotation_trace) != 0;
  const Slots s{block, args.get_read_arg_char(static_cast<Catia5_read_arg_type>(arg_ditto_naming))};
  CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(item);
  CATVar<CATIAlias> alias = fdt_as<CATIAlias>(item);
  if (!spec || !alias || !block) return;
  rd_vis_show_state_CATIA5(nullptr, debug, spec.get());
  const Names own = fdt_object_names(item);
  if (trace) log_info("Info: ConstructedGeometryList %d %s %s\n", index, text_of(own.alias).c_str(),
                      text_of(own.display).c_str());
  try {
    if (one_of(own.type, {"GSMMultiSel", "CompElementGeomFeature", "ASMPRODUCT"}) || one_of(own.super_type, {"ASMPRODUCT"}))
      return;
    // The handle takes over the pointer GetFather returns, so no release is written on the early
    // returns or in the catch.
    CATISpecObject_var father = CATISpecObject_var::adopt(spec->GetFather());
    if (!father) return;
    const Names f = fdt_object_names(father.get());
    // The mask is optional here. Without one, the entity still gets the attribute that names the
    // view.
    auto give = [&](int k, const CATUnicodeString& text) {
      if (mask) mark(debug, k, text, mask);
      VXC_add_integer_attribute(nullptr, 0, block->gco_data, k, "PART CAPTURE VIEW", view);
    };
    // The loop does not stop at the first slot bearing the father's names: every such slot is
    // examined. The break at the end of the member loop leaves only the current group.
    for (int l = part ? first : 0; l < block->num_ents; ++l) {
      if (!s.matches(l, f.display, f.alias)) continue;
      if (text_of(f.type) == "CATTPSSet" && text_of(f.super_type) == "CATEarlySpecAttr") give(l, s.tag(l));
      DETAIL* group = s.type(l) == GCO_GROUP ? s.members(l) : nullptr;
      if (!group) continue;
      for (int e = 0; e < group->num_ents; ++e) {
        const int member = group->member_ids[e];
        // A hit inside a nested group counts as a hit for that group. If the father's group lists
        // group 8 with members 20, 21 and 22 and the item is 21, then 21 is given first, then 8,
        // then all of 20, 21 and 22, so the item's siblings are shown with it.
        bool found = s.matches(member, own.display, own.alias);
        if (!found && s.type(member) == GCO_GROUP)
          if (DETAIL* inner = s.members(member))
            for (int q = 0; q < inner->num_ents && !found; ++q)
              if (s.matches(inner->member_ids[q], own.display, own.alias)) {
                give(inner->member_ids[q], s.tag(member));
                found = true;
              }
        if (!found) continue;
        const CATUnicodeString text = s.tag(member);
        give(member, text);
        if (DETAIL* inner = s.type(member) == GCO_GROUP ? s.members(member) : nullptr)
          for (int q = 0; q < inner->num_ents; ++q) give(inner->member_ids[q], text);
        if (edges && s.type(member) == GCO_OPENSOL && block->gco_data[member].entity) {
          const BREPSOL* solid = static_cast<BREPSOL*>(block->gco_data[member].entity);
          int faces = 0;
          // faceid is one flat array over all shells, so its length is the sum of the counts per
          // shell: shells of 6 and 2 faces give 8 entries.
          for (int sh = 0; sh < solid->nshells; ++sh) faces += solid->nfaces[sh];
          for (int fi = 0; fi < faces; ++fi) {
            const int face_id = solid->faceid[fi];
            if (s.type(face_id) != GCO_FACE || !block->gco_data[face_id].entity) continue;
            const FACE* face = static_cast<FACE*>(block->gco_data[face_id].entity);
            int uses = 0;
            // edgeptr is flat in the same way over the face's domains: domains of 4 and 1 edges
            // give 5 uses. An edge shared by two faces comes up once for each.
            for (int d = 0; d < face->ndom; ++d) uses += face->nedges[d];
            for (int u = 0; u < uses; ++u) {
              const int edge = face->edgeptr[u];
              if (edge <= 0 || s.type(edge) != GCO_EDGE || !block->gco_data[edge].entity) continue;
              // It is the curve under the edge that is marked and given the view, not the edge
              // itself.
              const int curve = static_cast<EDGE*>(block->gco_data[edge].entity)->curvid;
              if (s.header(curve)) give(curve, text);
            }
          }
        }
        // Only the first matching member of a group is taken.
        break;
      }
    }
  } catch (CATError* error) {
    // The message is copied out of the error before Release, which may destroy it.
    log_debug("Error:%s Getting ShapeName : %s\n", text_of(own.alias).c_str(), error_text(error).c_str());
    error->Release();
  }
}

// Passes each constructed item that has an alias to capture_mask_constructed_geometry. Items are
// handled one by one, and that function catches host errors itself, so one failing item does not
// keep the rest from being processed.
void capture_mask_constructed_list(Fdt_capture_mask& m, void* capture_handle) {
  CATVar<CATITPSCapture> capture = fdt_as<CATITPSCapture>(capture_handle);
  CATListValCATBaseUnknown_var items;
  if (!capture || FAILED(capture->GetConstructedGeometry(items))) return;
  const int debug = m.args->get_read_arg(arg_debug);
  const bool trace = (debug & annotation_trace) != 0;
  if (trace) log_info("Info: ConstructedGeometry Count %d\n", items.Size());
  for (int j = 1; j <= items.Size(); ++j) {
    void* item = items[j].get();
    if (!item) continue;
    const Names n = fdt_object_names(item);
    if (!n.aliased) continue;
    capture_mask_constructed_geometry(m.progress, *m.args, m.part, m.args->get_read_arg(arg_geometry_edges), m.first,
                                      m.block, m.view, j - 1, item, m.mask);
    if (trace)
      log_info("Info: ConstructedGeometry %d %s %s\n", j - 1, text_of(n.alias).c_str(), text_of(n.display).c_str());
  }
}

void capture_mask_hide_show(Fdt_capture_mask& m) {
  if (!m.mask) return;
  const int debug = m.args->get_read_arg(arg_debug);
  const Slots s{m.block, nullptr};
  for (int j = 0; j < m.block->num_ents; ++j) {
    ENTITY_HEADER* h = s.header(j);
    // Having GEOMETRIC_SET at all, whatever its value, excludes the ditto here. The body search
    // below instead asks for a value above 0.
    if (!h || h->entity_type != GCO_DITTO || h->usage != 'n' || s.integer(j, "GEOMETRIC_SET") != absent) continue;
    set_mask_bit(debug, j, "Detail", m.mask);
    mask_detail_members(m.progress, *m.args, m.part, s.detail_of(j), 0, -1, 0, 1, m.block, &m.mask);
  }
}

// Works in two ways. With a group, only that group's members are searched, and a child not found
// there is not looked for elsewhere. Without one (-1, or a slot that is not a group), the whole
// block is searched, and only that search sets *found to 1.
void capture_mask_body_children(int debug, int group_struct, int mbd, const char* ditto_naming, void* object,
                                GCO_block_struct* block, int group, int* found, unsigned char* mask) {
  CATVar<CATINavigateObject> navigate = fdt_as<CATINavigateObject>(object);
  if (!navigate || !block || !found) return;
  // The list returned is the caller's to delete, which happens at the end. An early return added
  // inside the loop would leak it.
  CATListValCATBaseUnknown_var* children = navigate->GetChildren();
  if (!children) return;
  const Slots s{block, ditto_naming};
  for (int c = 1; c <= children->Size(); ++c) {
    void* child = (*children)[c].get();
    CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(child);
    if (!spec) continue;
    const Names n = fdt_object_names(child);
    const bool shown = rd_vis_show_state_CATIA5(nullptr, debug, spec.get()) != 0;
    if (one_of(n.type, {"ASMPRODUCT", "MechanicalTool", "HybridBody", "GSMTool"})) continue;
    *found = 0;
    if (group >= 0 && s.type(group) == GCO_GROUP) {
      DETAIL* members = s.members(group);
      for (int q = 0; members && q < members->num_ents; ++q) {
        const int member = members->member_ids[q];
        // A multiple selection is accepted on either its display name or its alias, unlike
        // matches(), and without the show test. Its own children are then searched within the
        // member found.
        if (text_of(n.type) == "GSMMultiSel" && (s.display_name(member) == n.display || s.tag(member) == n.alias)) {
          mark(debug, member, s.tag(member), mask);
          capture_mask_body_children(debug, group_struct, mbd, ditto_naming, child, block, member, found, mask);
          continue;
        }
        if (!s.matches(member, n.display, n.alias) || !shown) continue;
        // Skipping members already marked lets children of the same name take turns. With members
        // 5 and 6 both named "Point.1", the first child marks 5 and stops, and the second passes
        // over 5 and marks 6.
        if (test_mask_bit(0, member, "", mask)) continue;
        const CATUnicodeString text = s.tag(member);
        mark(debug, member, text, mask);
        if (DETAIL* inner = s.type(member) == GCO_GROUP ? s.members(member) : nullptr) {
          // One member that is not a group is enough to have all members marked, groups included.
          // A group holding only groups, or nothing, is marked alone.
          bool plain = false;
          for (int i = 0; i < inner->num_ents; ++i) plain = plain || s.type(inner->member_ids[i]) != GCO_GROUP;
          if (plain)
            for (int i = 0; i < inner->num_ents; ++i) mark(debug, inner->member_ids[i], text, mask);
        }
        // For these kinds the search goes on, so all members of that name are marked and not just
        // the first.
        if (text_of(n.type) == "PRTSketch" || one_of(n.super_type, {"GSMMonoDim", "GSMOperation"})) continue;
        break;
      }
      continue;
    }
    for (int d = 0; d < block->num_ents; ++d) {
      if (!s.matches(d, n.display, n.alias)) continue;
      // The first slot of that name decides. If it is hidden, the child is given up, even if a
      // visible slot of the same name follows.
      if (!s.visible(d)) break;
      if (debug & 0x40)
        log_info("Info: Mask ditto %d(Display Name) %s (Tag Name) %s (Alias) %s\n", d, text_of(s.display_name(d)).c_str(),
                 text_of(s.tag(d)).c_str(),
                 text_of(VXC_get_text_attribute_CATUnicodeString(block->gco_data, d, "ALIAS")).c_str());
      *found = 1;
      mark(debug, d, s.tag(d), mask);
      // A detail is shown through a ditto that places it, and the first one found is marked. With
      // the group structure on, this is done only for details whose GEOMETRIC_SET is above 0; a
      // missing attribute reads as -99999 and fails the test.
      if (s.type(d) == GCO_DETAIL && (!group_struct || s.integer(d, "GEOMETRIC_SET") > 0)) {
        for (int k = 0; k < block->num_ents; ++k)
          if (s.type(k) == GCO_DITTO && s.detail_of(k) == d) {
            mark(debug, k, s.tag(k), mask);
            break;
          }
      }
      if (s.type(d) == GCO_OPENSOL && mbd) {
        // Looks for the container of the same name around the solid: a geometric set's ditto,
        // through its detail, or a group. Only slots after the solid are tried, and a hidden one
        // of that name ends the search.
        for (int v = d + 1; v < block->num_ents; ++v) {
          if (!s.matches(v, n.display, n.alias)) continue;
          if (!s.visible(v)) break;
          int container = -1;
          if (group_struct && s.type(v) == GCO_DITTO && s.integer(v, "GEOMETRIC_SET") > 0)
            container = s.detail_of(v);
          else if (s.type(v) == GCO_GROUP)
            container = v;
          // Sharing the name is not enough: the container must list the solid directly, otherwise
          // the search goes on.
          if (container < 0 || !s.holds(container, d)) continue;
          const CATUnicodeString text = s.tag(v);
          // For a ditto two slots are marked, the ditto and its detail. For a group both are the
          // same slot, so it is marked once.
          if (s.type(v) == GCO_DITTO) mark(debug, v, text, mask);
          mark(debug, container, text, mask);
          break;
        }
      }
      break;
    }
  }
  delete children;
}

// Each item goes through up to three steps: its father narrows the search to a group, the item's
// children are marked there or across the block, and finally all dittos bearing the item's name
// are marked with the members of their details. Products skip the first two steps.
void capture_mask_instances_and_bodies(Fdt_capture_mask& m, void* capture_handle) {
  CATVar<CATITPSCapture> capture = fdt_as<CATITPSCapture>(capture_handle);
  CATListValCATBaseUnknown_var items;
  if (!capture || FAILED(capture->GetPartInstancesAndBodies(items))) return;
  catia5_read_args& args = *m.args;
  const int debug = args.get_read_arg(arg_debug);
  const bool trace = (debug & annotation_trace) != 0;
  if (trace) log_info("Info: PartInstAndBody Count %d\n", items.Size());
  if (!m.mask) return;
  const char* ditto_naming = args.get_read_arg_char(static_cast<Catia5_read_arg_type>(arg_ditto_naming));
  const Slots s{m.block, ditto_naming};
  const int group_struct = args.get_read_arg(arg_group_struct);
  const int mbd = reader_state.catia5_mbd_mode;
  for (int j = 1; j <= items.Size(); ++j) {
    void* item = items[j].get();
    CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(item);
    if (!spec || !fdt_as<CATIAlias>(item)) continue;
    rd_vis_show_state_CATIA5(nullptr, debug, spec.get());
    const Names n = fdt_object_names(item);
    CATISpecObject_var father = CATISpecObject_var::adopt(spec->GetFather());
    if (trace) log_info("Info: PartInstAndBody %d %s %s\n", j - 1, text_of(n.alias).c_str(), text_of(n.display).c_str());
    try {
      // group stays -1 unless a group matching the father lists the item, and -1 makes the child
      // search cover the whole block.
      int found = 0, group = -1;
      if (!one_of(n.type, {"GSMMultiSel", "CompElementGeomFeature", "ASMPRODUCT"}) &&
          !one_of(n.super_type, {"ASMPRODUCT"})) {
        if (father) {
          const Names f = fdt_object_names(father.get());
          const bool root = text_of(f.type) == "MechanicalPart" && text_of(f.super_type) == "MechanicalRoot";
          bool matched = false;
          for (int k = m.part ? m.first : 0; k < m.block->num_ents; ++k) {
            if (!s.matches(k, f.display, f.alias)) continue;
            matched = true;
            // When the father is the part itself, its own slot is shown along with the body.
            if (root) set_mask_bit(debug, k, text_of(s.tag(k)).c_str(), m.mask);
            if (DETAIL* members = s.type(k) == GCO_GROUP ? s.members(k) : nullptr)
              for (int q = 0; q < members->num_ents; ++q)
                if (s.matches(members->member_ids[q], n.display, n.alias)) {
                  group = members->member_ids[q];
                  mark(debug, group, s.tag(group), m.mask);
                  break;
                }
          }
          // If the part has no slot of its own, the body is marked wherever its name occurs,
          // starting from slot 0 and not from the part's first slot.
          if (root && !matched)
            for (int k = 0; k < m.block->num_ents; ++k)
              if (s.matches(k, n.display, n.alias)) mark(debug, k, s.tag(k), m.mask);
        }
        capture_mask_body_children(debug, group_struct, mbd, ditto_naming, item, m.block, group, &found, m.mask);
      }
      // A last resort for bodies of a part outside model-based mode: the body is asked for its
      // results, and every slot matching one of them by name is marked.
      if (m.part && !found && !mbd && one_of(n.type, {"MechanicalTool", "HybridBody"})) {
        if (CATVar<CATIBodyRequest> request = fdt_as<CATIBodyRequest>(item); request) {
          CATListValCATBaseUnknown_var results;
          if (SUCCEEDED(request->GetResults(" ", results)))
            for (int r = 1; r <= results.Size(); ++r) {
              const Names rn = fdt_object_names(results[r].get());
              if (!rn.spec) break;
              if (one_of(rn.type, {"ASMPRODUCT", "MechanicalTool", "HybridBody", "GSMTool"})) continue;
              found = 0;
              for (int k = 0; k < m.block->num_ents; ++k)
                if (s.matches(k, rn.display, rn.alias)) {
                  found = 1;
                  mark(debug, k, s.tag(k), m.mask);
                }
            }
        }
      }
      const bool product = one_of(n.type, {"ASMPRODUCT"}) || one_of(n.super_type, {"ASMPRODUCT"});
      // There is no break, so every ditto of that name is shown. This is the one step that
      // products such as sub-assemblies reach.
      for (int k = 0; k < m.block->num_ents; ++k) {
        if (s.type(k) != GCO_DITTO || !s.matches(k, n.display, n.alias)) continue;
        if (trace)
          log_info("Info: Mask ditto %d(Display Name) %s (Tag Name) %s\n", k, text_of(s.display_name(k)).c_str(),
                   text_of(s.tag(k)).c_str());
        set_mask_bit(debug, k, "Ditto", m.mask);
        mask_detail_members(m.progress, args, m.part, s.detail_of(k), 0, -1, 0, product ? 1 : 0, m.block, &m.mask);
      }
    } catch (CATError* error) {
      log_debug("Error:%s Getting ShapeName : %s\n", text_of(n.alias).c_str(), error_text(error).c_str());
      error->Release();
    }
  }
}

void capture_mask_attribute(Fdt_capture_mask& m) {
  if (!m.mask) return;
  const int debug = m.args->get_read_arg(arg_debug);
  // The attribute copies the mask when it takes it; the view's mask stays
  // ours to free either way.
  VXC_add_view_ent_visibility_attribute(m.progress, debug, m.block->gco_data, m.view, m.block->num_ents, m.mask);
  std::free(m.mask);
  // Clearing the pointer makes a second call harmless, but it also means this step has to come
  // last: with a null mask the functions above return early or leave out their marking.
  m.mask = nullptr;
}

// The two flags record which interfaces the object offers. Where one is missing its strings stay
// empty, so callers test spec or aliased when the difference matters.
Fdt_object_names fdt_object_names(void* object) {
  Fdt_object_names n;
  if (CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(object); spec) {
    n.spec = true;
    n.name = spec->GetName();
    n.display = spec->GetDisplayName();
    n.type = spec->GetType();
    n.super_type = spec->GetSuperType();
  }
  if (CATVar<CATIAlias> alias = fdt_as<CATIAlias>(object); alias) {
    n.aliased = true;
    n.alias = alias->GetAlias();
  }
  return n;
}
