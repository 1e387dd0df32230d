// The mass properties of a written body against those stored on its GCO
// solid.
#include <cmath>

#include "catia5/options/write_args.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/services/entity_flags.h"
#include "catia5/write/validation/brep_validation.h"
#include "gco/model/attributes.h"
#include "platform/caa/geometry/caa_topology.h"
#include "runtime/core/progress.h"

namespace {

constexpr int slot_mprops = 11;
constexpr int slot_print_info = 38;
constexpr int slot_vol_tol = 12;   // per cent
constexpr int slot_area_tol = 13;  // per cent
constexpr int slot_cog_tol = 14;   // millimetres

void flush(std::FILE* progress) {
  if (progress) std::fflush(progress);
}

// Per cent of the measured value, or absolute when that is (nearly) 0.
double relative_deviation(double in, double out) {
  return std::fabs(out) > 1e-6 ? std::fabs((in - out) * 100 / out) : std::fabs(in - out);
}

void print_measured(const Measured_mprops& m, Validation_writer writer) {
  const bool closed = writer == Validation_writer::closed_solid;
  log_info("Info: VALIDATION PROPERTIES PRINT\n");
  if (closed && m.volume_error_available)
    log_info("Info: Total volume      : %-15.8g mm**3 : RelErr %-15.8g\n", m.volume, m.volume_error);
  else
    log_info("Info: Total volume      : %-15.8g mm**3\n", m.volume);
  if (closed && m.area_error_available)
    log_info("Info: Wetted Area       : %-15.8g mm**2 : RelErr %-15.8g\n", m.area, m.area_error);
  else
    log_info("Info: Wetted Area       : %-15.8g mm**2\n", m.area);
  log_info("Info: Centre of gravity : %-15.8g %-15.8g %-15.8g mm\n", m.cog[0], m.cog[1], m.cog[2]);
  if (closed && m.cog_error_available) {
    log_info("Info:    Relative Error : %-15.8g %-15.8g %-15.8g mm\n", m.cog_error[0], m.cog_error[1], m.cog_error[2]);
    log_info("Info:  MaximalDimension : %-15.8g %-15.8g %-15.8g mm\n", m.max_dimension[0], m.max_dimension[1],
             m.max_dimension[2]);
  }
}

void print_comparison(const double in[5], const Measured_mprops& m, const double deviation[5], double distance,
                      Validation_writer writer) {
  const char axis[3] = {'X', 'Y', 'Z'};
  log_info("Info: VALIDATION PROPERTIES COMPARISON\n");
  if (writer != Validation_writer::closed_solid) {
    log_info("Info: Total volume        (in) : %-15.8g : (out) : %-15.8g mm**3 : Deviation %-7.4f %% \n", in[0],
             m.volume, deviation[0]);
    log_info("Info: Wetted Area         (in) : %-15.8g : (out) : %-15.8g mm**2 : Deviation %-7.4f %% \n", in[1],
             m.area, deviation[1]);
    for (int c = 0; c < 3; ++c)
      log_info("Info: Centre of gravity %c (in) : %-15.8g : (out) : %-15.8g mm    : Deviation %-7.4f mm \n", axis[c],
               in[2 + c], m.cog[c], deviation[2 + c]);
    log_info("Info: Total Deviation in Centre of gravity %-10.6f mm\n", distance);
    return;
  }
  if (m.volume_error_available)
    log_info("Info: Total volume        (in) : %-15.8g : (out) : %-15.8g mm**3 : Dev %-7.4f %%  RelErr %-15.8g\n",
             in[0], m.volume, deviation[0], m.volume_error);
  else
    log_info("Info: Total volume        (in) : %-15.8g : (out) : %-15.8g mm**3 : Dev %-7.4f %% \n", in[0], m.volume,
             deviation[0]);
  if (m.area_error_available)
    log_info("Info: Wetted Area         (in) : %-15.8g : (out) : %-15.8g mm**2 : Dev %-7.4f %%  RelErr %-15.8g\n",
             in[1], m.area, deviation[1], m.area_error);
  else
    log_info("Info: Wetted Area         (in) : %-15.8g : (out) : %-15.8g mm**2 : Dev %-7.4f %% \n", in[1], m.area,
             deviation[1]);
  if (m.cog_error_available) {
    for (int c = 0; c < 3; ++c)
      log_info("Info: Centre of gravity %c (in) : %-15.8g : (out) : %-15.8g mm    : Dev %-7.4f mm RelErr %-15.8g\n",
               axis[c], in[2 + c], m.cog[c], deviation[2 + c], m.cog_error[c]);
    log_info("Info: Total Deviation in Centre of gravity %-10.6f mm Maximal Dimension %-15.8g, %-15.8g, %-15.8g\n",
             distance, m.max_dimension[0], m.max_dimension[1], m.max_dimension[2]);
  } else {
    for (int c = 0; c < 3; ++c)
      log_info("Info: Centre of gravity %c (in) : %-15.8g : (out) : %-15.8g mm    : Dev %-7.4f mm \n", axis[c],
               in[2 + c], m.cog[c], deviation[2 + c]);
    log_info("Info: Total Deviation in Centre of gravity %-10.6f mm\n", distance);
  }
}

}  // namespace

int compare_mass_properties(std::FILE* progress, const catia5_write_args& options, GCO_block_struct* block,
                            int solid, const Measured_mprops& measured, wr_entity_flags& flags, int entry,
                            Validation_writer writer, double* deviations) {
  const bool print =
      options.get_write_arg(slot_print_info) != 0 || writer == Validation_writer::solid_history;
  double in[5];
  if (!block || !block->gco_data || get_solid_mprops(block->gco_data, solid, in) != 0) {
    if (print) print_measured(measured, writer);
    if (print || writer == Validation_writer::single_skin) flush(progress);
    return 0;
  }
  flags.set_flag_2(entry);
  const double s = catia5_write_unit_scale();
  in[0] *= s * s * s;
  in[1] *= s * s;
  for (int c = 2; c < 5; ++c) in[c] *= s;
  const double out[5] = {measured.volume, measured.area, measured.cog[0], measured.cog[1], measured.cog[2]};
  double deviation[5];
  for (int q = 0; q < 5; ++q) deviation[q] = q < 2 ? relative_deviation(in[q], out[q]) : std::fabs(in[q] - out[q]);
  const double distance = std::sqrt(deviation[2] * deviation[2] + deviation[3] * deviation[3] +
                                    deviation[4] * deviation[4]);
  if (print) print_comparison(in, measured, deviation, distance, writer);
  flush(progress);
  if (options.get_write_arg_float(slot_vol_tol) > deviation[0]) flags.set_flag_4(entry);
  if (options.get_write_arg_float(slot_area_tol) > deviation[1]) flags.set_flag_8(entry);
  if (options.get_write_arg_float(slot_cog_tol) > distance) flags.set_flag_16(entry);
  if (deviations) {
    deviations[0] = deviation[0];
    deviations[1] = deviation[1];
    deviations[2] = distance;
  }
  return 1;
}

int validate_mass_properties(std::FILE* progress, const catia5_write_args& options, CATBody* body,
                             GCO_block_struct* block, int solid, wr_entity_flags& flags, int entry,
                             Validation_writer writer) {
  if (!options.get_write_arg(slot_mprops)) return 0;
  CATTopData data;
  CATDynMassProperties3D* properties = body ? CATDynCreateMassProperties3D(&data, body) : nullptr;
  if (!properties) return -1;
  Measured_mprops measured;
  measured.volume = properties->GetVolume();
  measured.area = properties->GetWetArea();
  properties->GetCenterOfGravity().GetCoord(measured.cog);
  // The layer's measure gives no error estimates: the relative errors stay
  // unavailable.
  properties->Release();
  compare_mass_properties(progress, options, block, solid, measured, flags, entry, writer);
  return 0;
}
