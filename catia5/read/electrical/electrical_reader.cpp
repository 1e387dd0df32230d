// The electrical harness reader (electrical_reader.h).
#include "catia5/read/electrical/electrical_reader.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/helper_library/lookups.h"
#include "catia5/read/electrical/electrical_network.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "platform/caa/features/caa_electrical.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

// Reads a CATIA product's electrical objects into the GCO block through three entries that share
// one start: `elec_entry_objects` finds the root and returns the children of one kind as a list
// the entry must delete. The splice entry turns each usable splice into a new dimension entity.
// The attribute entry creates no entities; it hangs texts and lengths on groups matched by alias,
// so those groups must already be in the block. The geometry entry walks bundles and segments and
// logs them. Names and show state come from the small helpers at the top, and CATIA lists are
// indexed from 1 throughout.
constexpr int splice_dimension = 25;

}  // namespace

// An object that is no product leaves name and display empty, and then an alias taken from the
// display name is empty too.
Elec_names elec_names_of(const CATBaseUnknown_var& object, bool alias_else_display) {
  Elec_names n;
  CATIProduct_var product{object};
  CATUnicodeString instance;
  // The part number stands in only when the instance name cannot be read, so a product still gets
  // a name to be tagged with.
  if (product && SUCCEEDED(product->GetPrdInstanceName(instance))) n.name = n.display = instance.utf8();
  else if (product) n.name = n.display = product->GetPartNumber().utf8();
  // The test is for the alias interface, not for its text: an object that has the interface keeps
  // whatever alias it returns, even an empty one, and the display name is not used.
  if (CATVar<CATIAlias> alias{object}; alias) n.alias = alias->GetAlias().utf8();
  else if (alias_else_display) n.alias = n.display;
  return n;
}

// Only a definite "no show" answer gives 0. Missing properties or a failed query count as shown,
// so an object is never dropped because its state could not be read.
int elec_show_mode(const CATBaseUnknown_var& object) {
  CATVar<CATIVisProperties> properties{object};
  if (!properties) return 1;
  CATVisPropertiesValues values;
  // A state inherited from a parent comes back as CATVisInherited instead of S_OK, and the test
  // below accepts both.
  const HRESULT rc = properties->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType, 0, 0);
  CATShowAttribut show = CATShowAttr;
  if ((rc == S_OK || rc == CATVisInherited) && SUCCEEDED(values.GetShowAttr(show)))
    return show == CATNoShowAttr || show == CATNoShowCurrent ? 0 : 1;
  return 1;
}

// Null covers four cases: no document, no root product, no electrical services, or services that
// fail to initialize. Callers need only the one test.
CATIProduct_var elec_environment(CATDocument* document) {
  CATIProduct_var root;
  if (!document) return root;
  if (CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)}; roots)
    if (CATListValCATBaseUnknown_var* list = roots->GiveDocRoots()) {
      if (list->Size() > 0) root = CATIProduct_var((*list)[1]);
      // The list belongs to this function; `root` is a handle of its own, so it outlives the
      // deletion.
      delete list;
    }
  CATVar<CATIEleDocServices> services{CATBaseUnknown_var(document)};
  // Initialize runs only once a root and the services are there, and it has to succeed before the
  // callers ask the root for electrical children.
  if (!root || !services || FAILED(services->Initialize())) return CATIProduct_var();
  return root;
}

// Unlike `elec_names_of`, this does not fall back on the part number, so a log line shows an empty
// name when the instance name is missing.
std::string elec_instance_name(const CATBaseUnknown_var& object) {
  CATIProduct_var product{object};
  CATUnicodeString name;
  if (product && SUCCEEDED(product->GetPrdInstanceName(name))) return name.utf8();
  return std::string();
}

namespace {

// The entries' common start: the run's progress switches taken, the
// "Esplice" line under flag 1, then the document's objects answering
// `kind` below the root of its electrical environment; null when the
// document has none (the caller deletes the list).
CATListValCATBaseUnknown_var* elec_entry_objects(int flags, CATDocument* document, const char* kind) {
  VXC_take_gco_progress_globals();
  // Only the lowest bit is tested: flags 1 and 3 log the line, flags 2 does not.
  if (flags & 1) log_info("Info: Electrical Esplice\n");
  const CATIProduct_var root = elec_environment(document);
  if (!root) return nullptr;
  return root->GetAllChildren(kind);
}

}  // namespace

// A splice that fails a check is skipped before anything is put in the block, so the entities stay
// contiguous. The two unnamed parameters are ignored.
void VXC_RD_electrical_CATIA5(std::FILE* log, int flags, int, int utf8, CATDocument*& document, int hidden, int usage,
                              GCO_block_struct* block, int& count, int*& ids) {
  if (!document || !block) return;
  CATListValCATBaseUnknown_var* splices = elec_entry_objects(flags, document, "CATIElbInternalSplice");
  if (!splices) return;
  // Room is requested once for every splice found, before the loop takes pointers into `gco_data`;
  // skipped splices just leave some of it unused.
  VXC_Update_Gco_block(splices->Size(), block);
  for (int i = 1; i <= splices->Size(); ++i) {
    CATVar<CATIElbInternalSplice> splice{(*splices)[i]};
    if (!splice) continue;
    const Elec_names names = elec_names_of((*splices)[i], true);
    if (!hidden && elec_show_mode((*splices)[i]) == 0) continue;
    CATBaseUnknown_var a, b;
    // The connection element serves as a check here: a splice without one is not read. Both
    // handles are then passed to GetElementOf, and `b` is the element whose attributes are read
    // further down.
    if (FAILED(splice->GetConnectionElement(a)) || !a) continue;
    double position[3] = {};
    if (FAILED(splice->GetPosition(position))) continue;
    if (FAILED(splice->GetElementOf(a, b)) || !b) continue;
    DIMENSION2* record = create_dimension2(1);
    if (!record) continue;
    record->dim_type = splice_dimension;
    record->sub_type = 1;
    record->nvals = 3;
    // -1 remains as the factor when the element gives no "Elec_Diameter", which tells an unknown
    // diameter from a real one.
    record->value_factor = -1.0;
    record->value = static_cast<double*>(gco_calloc(3, sizeof(double)));
    record->lower_tol_value = static_cast<double*>(gco_calloc(3, sizeof(double)));
    record->upper_tol_value = static_cast<double*>(gco_calloc(3, sizeof(double)));
    // The slot has not been touched yet, so a failed allocation only has to give the record back
    // and the block is unchanged.
    if (!record->value || !record->lower_tol_value || !record->upper_tol_value) {
      free_dimension2(&record);
      continue;
    }
    // The three values are the splice position's x, y and z, matching `nvals` = 3.
    for (int k = 0; k < 3; ++k) record->value[k] = position[k];
    // The new id is the current entity count, and the count is raised only after the slot is
    // filled. With 12 entities the splice goes into slot 12, and the count then becomes 13.
    const int id = block->num_ents;
    HEntity_definition* slot = &block->gco_data[id];
    slot->header = create_entity_header(600, GCO_DIMENSION2, 0, 'm', 'y', 'y', static_cast<char>(usage));
    slot->entity = record;
    slot->he_id = 0;
    char* tag = VXC_add_gco_data_tag(utf8, block->gco_data, id, CATUnicodeString::from_utf8(names.alias));
    if (utf8) std::free(tag);
    // The offset is an attribute of the splice itself, while the diameter and the listed
    // attributes below belong to the element `b`.
    if (CATVar<CATIElecAttrAccess> own{(*splices)[i]}; own) {
      CATElecAttrValue offset;
      if (SUCCEEDED(own->Get("Elec_Offset", offset)))
        VXC_add_text_attribute(log, 0, utf8, 1, block->gco_data, id, "Elec_Offset", offset.Show());
    }
    if (CATVar<CATIElecAttrAccess> element{b}; element) {
      CATElecAttrValue diameter;
      // The diameter goes into the record as a number; if the list below names it too, it is also
      // stored as text.
      if (SUCCEEDED(element->Get("Elec_Diameter", diameter))) record->value_factor = diameter.AsReal();
      CATListValCATUnicodeString attribute_names;
      element->ListAttributeNames(attribute_names);
      // Every name of the list, the last one too.
      for (int k = 1; k <= attribute_names.Size(); ++k) {
        CATElecAttrValue value;
        if (SUCCEEDED(element->Get(attribute_names[k], value)))
          VXC_add_text_attribute(log, 0, utf8, 1, block->gco_data, id, attribute_names[k].utf8().c_str(), value.Show());
      }
    }
    slot->he_id = 0;
    VXC_Increment_Gco_block_num_ents(block);
    // A null list is not started here; only an existing one grows. With `count` 2 and new id 7,
    // the list is extended to three, ids[2] becomes 7 and `count` 3. If realloc fails, the old
    // list stays valid and the entity stays in the block, just unlisted.
    if (ids) {
      if (int* longer = static_cast<int*>(std::realloc(ids, sizeof(int) * static_cast<std::size_t>(count + 1)))) {
        ids = longer;
        ids[count] = id;
        ++count;
      }
    }
  }
  delete splices;
}

namespace {

// The last GROUP entity of the block whose tag is the alias, or -1.
int group_tagged(GCO_block_struct* block, const std::string& alias) {
  int found = -1;
  // The scan does not stop at a match: with equal tags on groups 4 and 9 the result is 9.
  for (int e = 0; e < block->num_ents; ++e) {
    const HEntity_definition& slot = block->gco_data[e];
    if (!slot.header || slot.header->entity_type != GCO_GROUP) continue;
    CATUnicodeString tag;
    // The tag call returns 0 on success, so a group whose tag cannot be read never matches.
    if (VXC_get_gco_data_tag(block->gco_data, e, tag) == 0 && tag.utf8() == alias) found = e;
  }
  return found;
}

}  // namespace

// Each bundle is matched to one group, and the attributes of all its segments and protections go
// onto that group. `count` and `ids` are left alone.
void VXC_RD_electrical_attributes_CATIA5(std::FILE* log, int flags, int verbose, int utf8, CATDocument*& document,
                                         int hidden, int, GCO_block_struct* block, int&, int*&) {
  if (!document || !block) return;
  CATListValCATBaseUnknown_var* bundles = elec_entry_objects(flags, document, "CATIEhiGeoBundle");
  if (!bundles) return;
  log_info("%d Bundles\n", bundles->Size());
  VXC_Update_Gco_block(bundles->Size(), block);
  for (int i = 1; i <= bundles->Size(); ++i) {
    CATVar<CATIEhiGeoBundle> bundle{(*bundles)[i]};
    if (!bundle) continue;
    if (log) std::fprintf(log, "   instance name  :  %s\n", elec_instance_name((*bundles)[i]).c_str());
    const Elec_names names = elec_names_of((*bundles)[i], true);
    if (!hidden && elec_show_mode((*bundles)[i]) == 0) continue;
    // The alias falls back on the display name, so a bundle without alias can still find its
    // group. With -1, segment attributes and inner diameters are logged but not stored.
    const int target = group_tagged(block, names.alias);
    CATListValCATBaseUnknown_var* segments = nullptr;
    if (FAILED(bundle->ListBundleSegments(segments)) || !segments || segments->Size() == 0) {
      // Covers both a null list and an empty one, since deleting null does nothing.
      delete segments;
      continue;
    }
    log_info("Bundle %d %s number of bundle segments %d \n", i, names.alias.c_str(), segments->Size());
    for (int j = 1; j <= segments->Size(); ++j) {
      CATVar<CATIEhiBundleSegment> segment{(*segments)[j]};
      if (!segment) continue;
      log_info("Segment %d   instance name  :  %s\n", j, elec_instance_name((*segments)[j]).c_str());
      // Segments share the target group, so attributes of the same name from several segments are
      // all added to the same entity.
      if (CATVar<CATIElecAttrAccess> access{(*segments)[j]}; access) {
        CATListValCATUnicodeString attribute_names;
        access->ListAttributeNames(attribute_names);
        // Every name of the list, the last one too.
        for (int k = 1; k <= attribute_names.Size(); ++k) {
          log_info("Attribute %d %s ", k, attribute_names[k].utf8().c_str());
          CATElecAttrValue value;
          if (SUCCEEDED(access->Get(attribute_names[k], value))) {
            log_info("Value %s ", value.Show().utf8().c_str());
            if (target >= 0)
              VXC_add_text_attribute(log, 0, utf8, verbose, block->gco_data, target, attribute_names[k].utf8().c_str(),
                                     value.Show());
          }
          log_info("\n");
        }
      }
      // Declared per segment and deleted at the end of each pass, so one segment's protections
      // cannot carry over to the next.
      CATListValCATBaseUnknown_var* protections = nullptr;
      if (SUCCEEDED(segment->ListProtections(protections)) && protections) {
        log_info("Bundle has %d protections\n", protections->Size());
        for (int p = 1; p <= protections->Size(); ++p) {
          CATVar<CATIEhiProtection> protection{(*protections)[p]};
          if (!protection) continue;
          CATElecAttrValue inner;
          if (SUCCEEDED(protection->GetInnerDiameter(inner))) {
            log_info("Inner Diameter Value %s ", inner.Show().utf8().c_str());
            if (target >= 0)
              VXC_add_text_attribute(log, 0, utf8, verbose, block->gco_data, target, "Inner Diameter", inner.Show());
          }
          if (double length = 0; SUCCEEDED(protection->GetLength(length)))
            VXC_add_double_attribute(log, verbose, block->gco_data, target, "Protection Length", length);
        }
      }
      delete protections;
    }
    delete segments;
  }
  delete bundles;
}

void VXC_RD_electrical_expose_geometry_CATIA5(std::FILE*, int flags, CATDocument*& document, int hidden, int,
                                              GCO_block_struct* block, int&, int*&) {
  if (!document || !block) return;
  CATListValCATBaseUnknown_var* bundles = elec_entry_objects(flags, document, "CATIEhiGeoBundle");
  if (!bundles) return;
  log_info("ELEC: %d Bundles\n", bundles->Size());
  VXC_Update_Gco_block(bundles->Size(), block);
  for (int i = 1; i <= bundles->Size(); ++i) {
    CATVar<CATIEhiGeoBundle> bundle{(*bundles)[i]};
    if (!bundle) continue;
    log_info("ELEC: instance name  :  %s\n", elec_instance_name((*bundles)[i]).c_str());
    const Elec_names names = elec_names_of((*bundles)[i], true);
    if (!hidden && elec_show_mode((*bundles)[i]) == 0) continue;
    CATListValCATBaseUnknown_var* segments = nullptr;
    if (SUCCEEDED(bundle->ListBundleSegments(segments)) && segments && segments->Size() > 0) {
      log_info("ELEC: Bundle %d %s number of bundle segments %d \n", i, names.alias.c_str(), segments->Size());
      for (int j = 1; j <= segments->Size(); ++j) {
        // The handle is a temporary used only to test the type; objects that are no bundle
        // segments are passed over, but `j` still counts them in the log.
        if (!CATVar<CATIEhiBundleSegment>((*segments)[j])) continue;
        log_info("ELEC: Segment %d   instance name  :  %s\n", j, elec_instance_name((*segments)[j]).c_str());
        // The layer's bundle segments keep no electrical curve: nothing to show.
      }
    }
    // Placed outside the test so that an empty list is freed as well.
    delete segments;
  }
  delete bundles;
}
