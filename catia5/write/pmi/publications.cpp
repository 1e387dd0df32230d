// Publications of written joins and axis systems of named reference frames.
#include "catia5/write/pmi/publications.h"

#include <cstdlib>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/knowledge_parameters.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/services/feature_search.h"
#include "gco/records/drawing_view.h"
#include "platform/caa/core/caa_math_sets.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_publication.h"
#include "runtime/core/progress.h"

// Publishes a written join under the name its entity carries, and writes a reference frame entity
// as a named axis system. The two functions are independent, but both check the gco id against the
// block before touching its slot. Publishing reads the entity's "PUBLISH" attribute, finds the
// join by its element name, registers the publication and then points it at a connector of the
// product. The axis system is created first and then updated, named, hidden on request and given
// its parameters.
void publish_entity_CATIA5(std::FILE*, const catia5_write_args& options, GCO_block_struct* block,
                           CATBaseUnknown* product, CATBaseUnknown* part, CATIPrdObjectPublisher* publisher,
                           const std::string& element, int gco_id) {
  if (!block || !block->gco_data || gco_id < 0 || gco_id >= block->num_ents) return;
  char* publication = VXC_get_text_attribute(block->gco_data, gco_id, "PUBLISH");
  if (!publication) return;
  const CATUnicodeString name(publication);
  // The attribute text is the caller's to free; `name` holds its own copy, so it is released
  // before any of the later returns.
  std::free(publication);
  const CATISpecObject_var join = find_spec_object_by_name_CATIA5(nullptr, options, CATUnicodeString(element.c_str()),
                                                                  "GSMAssemble", part, nullptr);
  if (!join || !publisher) return;
  // The name has to exist on the publisher before SetDirect can give it a target, so this comes
  // first and a refusal ends the work.
  if (FAILED(publisher->Publish(name, 0))) return;
  CATIConnector* connector = nullptr;
  // The product tells whether the join is a feature of its own document
  // it can link to: a feature of another document is refused.
  if (CATIProduct_var owner{CATBaseUnknown_var(product)}; owner) {
    // An existing connector to the join is reused, and a new one is added only when none is found.
    if (FAILED(owner->FindConnector(CATBaseUnknown_var(join.get()), connector)) || !connector) {
      connector = nullptr;
      if (FAILED(owner->AddConnector(CATBaseUnknown_var(join.get()), connector))) connector = nullptr;
    }
  }
  if (!connector) return;
  const HRESULT set = publisher->SetDirect(name, CATBaseUnknown_var(connector));
  // The connector reference obtained above is given back whether or not SetDirect succeeded, which
  // is why the result is kept and tested afterwards.
  connector->Release();
  if (SUCCEEDED(set) && options.get_write_arg(write_slot::print_info))
    log_info("Info: Published %s as %s\n", element.c_str(), name.ConvertToChar());
}

// Returns 1 when all steps ran, 0 when a CATError stopped them, and -1 when the slot is no frame,
// or the system could not be created or offers no update.
int wr_axis_system_CATIA5(std::FILE* progress, const catia5_write_args& options,
                          const std::vector<std::string>& filter, int gco_id, GCO_block_struct* block,
                          CATIMf3DAxisSystemFactory* factory, CATBaseUnknown* part_container,
                          CATISpecObject_var* made) {
  if (made) *made = CATISpecObject_var();
  if (!block || !block->gco_data || gco_id < 0 || gco_id >= block->num_ents) return -1;
  const HEntity_definition& slot = block->gco_data[gco_id];
  // The entity pointer is cast only after the header's type has been checked; other entity types
  // end in -1.
  const auto* space = slot.header && slot.header->entity_type == GCO_ESPACE ? static_cast<const ESPACE*>(slot.entity)
                                                                            : nullptr;
  if (!space) return -1;
  const double s = catia5_write_unit_scale();
  // Only the offset is a length and takes the unit factor; the mapping rows are directions and
  // stay unscaled.
  const double origin[3] = {s * space->offset[0], s * space->offset[1], s * space->offset[2]};
  if (options.get_write_arg(write_slot::debug) & 1) {
    log_debug("Debug: Axis origin %g %g %g\n", origin[0], origin[1], origin[2]);
    for (int i = 0; i < 3; ++i)
      log_debug("Debug: Axis %c %g %g %g\n", "XYZ"[i], space->mapping[i][0], space->mapping[i][1],
                space->mapping[i][2]);
  }
  // The frame's axes are the rows of its mapping: row 0 is X, row 1 is Y and row 2 is Z.
  const auto row = [&](int i) { return CATMathVector(space->mapping[i][0], space->mapping[i][1], space->mapping[i][2]); };
  const CATMathAxis axis(CATMathPoint(origin[0], origin[1], origin[2]), row(0), row(1), row(2));
  CATISpecObject_var system;
  if (!factory || FAILED(factory->CreateAxisSystem(axis, system)) || !system) return -1;
  // Handed out before the update, so the caller holds the created system even when the result is 0
  // or -1 from here on.
  if (made) *made = system;
  CATVar<CATISpecUpdate> update{CATBaseUnknown_var(system.get())};
  if (!update) return -1;
  try {
    CATXHContext frame;
    // An error thrown here skips the naming, hiding and parameters below, and the system stays in
    // the part as created.
    update->Update(nullptr);
    // A frame without a name, or with an empty one, leaves the system's alias untouched.
    if (space->name && *space->name) {
      if (CATVar<CATIAlias> alias{CATBaseUnknown_var(system.get())}) alias->SetAlias(CATUnicodeString(space->name));
    }
    if (options.get_write_arg(write_slot::blank_axis_systems))
      wr_show_mode_CATIA5(progress, system.get(), options.get_write_arg(write_slot::debug), 0);
    wr_relations_and_parameters_CATIA5(progress, options, filter, gco_id, block, part_container, system.get());
    if (options.get_write_arg(write_slot::print_info))
      log_created_entity(progress, options, block, "Axis", system.get(), -1, gco_id);
  } catch (CATError* error) {
    log_error("Error: While updating axis : %s\n", error ? error->GetNLSMessage().ConvertToChar() : "");
    // The error is thrown as a counted object, so it is released after its message has been
    // logged.
    if (error) error->Release();
    return 0;
  }
  return 1;
}
