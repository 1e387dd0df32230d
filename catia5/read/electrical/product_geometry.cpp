// The geometry a harness node takes from a product (product_geometry.h).
#include "catia5/read/electrical/product_geometry.h"

#include "platform/caa/documents/caa_document.h"

// Collects a product's names, description, absolute position and ".jt" file name into `out`, each
// optional value being overwritten only when its query succeeds.
bool elec_product_geometry(catia5_read_args& args, const CATBaseUnknown_var& object, Elec_product_geometry& out) {
  CATIProduct_var product{object};
  if (!product) return false;
  // Clears what a reused `out` held and restores the blank description and identity position that
  // the optional steps below may leave in place.
  out = Elec_product_geometry();
  out.part_number = product->GetPartNumber().utf8();
  if (CATUnicodeString instance; SUCCEEDED(product->GetPrdInstanceName(instance))) out.instance = instance.utf8();
  if (CATVar<CATIPrdProperties> properties{object}; properties)
    if (CATUnicodeString description; SUCCEEDED(properties->GetDescriptionRef(description)) &&
                                      !description.utf8().empty())
      out.description = description.utf8();
  if (CATVar<CATIMovable> movable{object}; movable) movable->GetAbsPosition().GetCoef(out.coefficients);
  if (!out.part_number.empty()) {
    CATUnicodeString name = CATUnicodeString::from_utf8(out.part_number);
    args.output_filename_sanitize(name, CATUnicodeString::from_utf8(".jt"));
    out.file = name.utf8();
  }
  return true;
}
