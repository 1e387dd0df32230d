// Colour, translucency and density read from a kernel body's attributes.
#include "nx/read/geometry/body_attributes.h"

#include <cmath>
#include <cstring>

#include "platform/parasolid/core/kernel_attribute_output.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The distinction between none and failed decides about messages: a missing attribute is ordinary
// for a face, while a kernel failure gets an error line. Both end as -1 in the public functions.
enum class Read_end { done, none, failed };

// The definition of the name: Read_end::done with it, none without one,
// failed after a kernel failure (the caller writes its own line).
Read_end find_definition(const char* name, int* definition, int* code) {
  // The kernel call takes its arguments by address, and the length excludes the terminating zero.
  const int length = static_cast<int>(std::strlen(name));
  *definition = 0;
  *code = 0;
  ENDFNM(&length, name, definition, code);
  // The code is tested first, so a failure is not mistaken for a name that is simply not defined.
  if (*code != 0) return Read_end::failed;
  return *definition > 0 ? Read_end::done : Read_end::none;
}

// Steps 2 to 5 of the common read: the entity's attribute of the
// definition, its reals, the first `wanted` of them.
Read_end read_reals(int entity, int definition, double* values, int wanted) {
  // values is written by the last kernel call alone, so an entity without the attribute leaves the
  // caller's defaults untouched.
  int attribute = 0, code = 0;
  IDATEN(&entity, &definition, &attribute, &code);
  // An error from this lookup counts as no attribute and gives no message, unlike the errors
  // further down.
  if (code != 0 || attribute <= 0) return Read_end::none;
  int integers = 0, reals = 0, characters = 0;
  // The attribute's contents come back as three lists by type; the colour, translucency and
  // density readers use the reals.
  OUTATT(&attribute, &integers, &reals, &characters, &code);
  if (code != 0) {
    log_error("Error %d outputting attribute\n", code);
    return Read_end::failed;
  }
  int count = 0;
  // The count does not limit the request below. Its call serves as a check that the list can be
  // read.
  COLIST(&reals, &count, &code);
  if (code != 0) {
    log_error("Error %d counting items in list\n", code);
    return Read_end::failed;
  }
  // Kernel lists count their positions from 1.
  const int first = 1;
  // A list shorter than asked is read as far as it goes: the kernel then
  // reports the position.
  GTRLLI(&reals, &first, &wanted, values, &code);
  if (code != 0) {
    log_error("Error %d getting real item from list\n", code);
    return Read_end::failed;
  }
  return Read_end::done;
}

// The identification attributes reported with jt_read_diags.
void report_identification(int entity) {
  struct Name {
    const char* name;
    const char* item_failure;
  };
  static const Name names[] = {
      {"MONIKER/MONIKER_DATA_ATTRIB", "Error %d getting item from MONIKER/MONIKER_DATA_ATTRIB list\n"},
      {"JT_ENTITY_PROP", "Error %d getting item from JT_ENTITY_PROP list\n"},
      {"JT_INDEX", "Error %d getting item from list\n"},
      {"XT_ENTITY_ID", "Error %d getting item from list\n"},
  };
  // A failure on one name moves on to the next, so one unreadable attribute does not hide the
  // others, and nothing is returned to the colour reader.
  for (const Name& n : names) {
    int definition = 0, code = 0;
    const Read_end found = find_definition(n.name, &definition, &code);
    if (found == Read_end::failed) {
      log_error("Error %d attempting to get %s attribute type tag\n", code, n.name);
      continue;
    }
    if (found == Read_end::none) continue;
    int attribute = 0;
    IDATEN(&entity, &definition, &attribute, &code);
    if (code != 0) {
      log_error("Error %d attempting to get %s attribute tag\n", code, n.name);
      continue;
    }
    if (attribute <= 0) continue;
    int integers = 0, reals = 0, characters = 0;
    OUTATT(&attribute, &integers, &reals, &characters, &code);
    if (code != 0) {
      log_error("Error %d outputting attribute %s \n", code, n.name);
      continue;
    }
    // An attribute without an integer list has nothing to report here and is passed over without a
    // message.
    if (integers <= 0) continue;
    int count = 0;
    COLIST(&integers, &count, &code);
    if (code != 0) {
      log_error("Error %d counting items in %s list\n", code, n.name);
      continue;
    }
    log_info("%d items in %s list\n", count, n.name);
    int value = 0;
    const int first = 1, one = 1;
    // One integer is fetched from position 1, whatever the count printed above.
    GTINLI(&integers, &first, &one, &value, &code);
    if (code != 0) {
      log_error(n.item_failure, code);
      continue;
    }
    log_info("%s value is %d\n", n.name, value);
  }
}

}  // namespace

int pack_ps_colour(const double rgb[3]) {
  const int r = static_cast<int>(255.0 * rgb[0]);
  const int g = static_cast<int>(255.0 * rgb[1]);
  const int b = static_cast<int>(255.0 * rgb[2]);
  return (r * 256 + g) * 256 + b;
}

// A part counts as inch when its unit is within 0.001 of 25.4 mm. For 7850 kg/m^3, an inch part
// with f = 39.37 gives 7850 * 2.205 / 39.37^3, about 0.284, and a millimetre part with f = 1000
// gives 7850 / 1000^2 = 0.00785. The factor must not be 0.
double convert_ps_density(double kernel_density, double unit_factor, double mm_per_unit) {
  if (std::fabs(mm_per_unit - 25.4) < 0.001)
    return kernel_density * 2.205 / (unit_factor * unit_factor * unit_factor);
  return kernel_density / (unit_factor * unit_factor);
}

int get_ps_colour(int entity) {
  int definition = 0, code = 0;
  const Read_end found = find_definition("SDL/TYSA_COLOUR", &definition, &code);
  if (found == Read_end::failed) {
    log_error("Error %d attempting to get COLOUR attribute type tag\n", code);
    return -1;
  }
  // No definition in the session means that no entity can carry the colour, so this ends without a
  // message.
  if (found == Read_end::none) return -1;
  double rgb[3] = {0, 0, 0};
  if (read_reals(entity, definition, rgb, 3) != Read_end::done) return -1;
  const int colour = pack_ps_colour(rgb);
  // The identification is reported after the colour was read, so entities without a colour do not
  // get these lines.
  if (run_settings.nx_reader.jt_read_diags) report_identification(entity);
  return colour;
}

// A real translucency of 0 and the failure value -1 differ, but a caller testing for values above
// 0 treats both as opaque.
double get_ps_translucency(int entity) {
  int definition = 0, code = 0;
  const Read_end found = find_definition("SDL/TYSA_TRANSLUCENCY", &definition, &code);
  if (found == Read_end::failed) {
    log_error("Error %d attempting to get TRANSLUCENCY attribute type tag\n", code);
    return -1;
  }
  if (found == Read_end::none) return -1;
  double t = 0;
  if (read_reals(entity, definition, &t, 1) != Read_end::done) return -1;
  return t;
}

// The result depends on run_settings.scale and units, which have to be set for the part before the
// call. On failure *density is not written.
int get_ps_density(int body, double* density) {
  int definition = 0, code = 0;
  const Read_end found = find_definition("SDL/TYSA_DENSITY", &definition, &code);
  // Unlike for colour and translucency, a missing definition is an error here too; the line then
  // shows code 0.
  if (found != Read_end::done) {
    log_error("Error %d attempting to get DENSITY attribute type tag\n", code);
    return -1;
  }
  double rho = 0;
  if (read_reals(body, definition, &rho, 1) != Read_end::done) return -1;
  *density = convert_ps_density(rho, run_settings.scale, run_settings.units);
  return 0;
}
