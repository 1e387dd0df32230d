// Surface creation of the CATIA V5 write leg.
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/geometry/surface_creation.h"

#include <cmath>
#include <numbers>

#include "catia5/options/write_args.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/curve_creation.h"
#include "catia5/write/geometry/nurbs_creation.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/solidfix/degenerate_surfaces.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/progress.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2 * std::numbers::pi;

constexpr int leg_cadds = 0, leg_ug = 5, leg_direct_model = 18, leg_proe = 22, leg_granite = 23,
              leg_inventor = 32, leg_dgn = 39;

bool direct_system(int leg) {
  return leg == leg_ug || leg == leg_direct_model || leg == leg_proe || leg == leg_inventor || leg == leg_dgn;
}

using V3 = CATMathVector;

V3 vec(const double v[3]) { return {v[0], v[1], v[2]}; }
V3 unit(V3 v) {
  if (!v.Normalize()) return {1, 0, 0};
  return v;
}

// The face's (u, v) box as umin, vmin, umax, vmax, or false.
bool face_box(const FACE* face, double box[4]) { return face && uv_box_of_face_curves(face, box) == 0; }

void flush(std::FILE* progress) {
  if (progress) std::fflush(progress);
}

template <class T>
T* record_of(GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->n_alloc) return nullptr;
  return static_cast<T*>(block->gco_data[id].entity);
}

// The creation line, or the failure line when nothing was made.
template <class T>
T* finish(std::FILE* progress, const catia5_write_args& options, GCO_block_struct* block, int gco_id, T* made,
          const char* name, bool dump) {
  if (!made) {
    if (dump)
      log_create_error_dump(progress, options, block, name, gco_id);
    else
      log_create_error(progress, block, name, gco_id);
    return nullptr;
  }
  if (options.get_write_arg(write_slot::print_info))
    log_created_geometry(progress, options, block, name, static_cast<int>(made->GetPersistentTag()), gco_id);
  return made;
}

void axis_lines(const CATMathAxis& axis) {
  const V3 x = axis.GetFirstDirection(), y = axis.GetSecondDirection(), z = axis.GetThirdDirection();
  const CATMathPoint o = axis.GetOrigin();
  log_info("Info: Origin %g %g %g\n", o.GetX(), o.GetY(), o.GetZ());
  log_info("Info: U Vec  %g %g %g\n", x.GetX(), x.GetY(), x.GetZ());
  log_info("Info: V Vec  %g %g %g\n", y.GetX(), y.GetY(), y.GetZ());
  log_info("Info: W Vec  %g %g %g\n", z.GetX(), z.GetY(), z.GetZ());
}

// An angle within 1e-6 of a quarter turn made exact.
double snapped(double a) {
  for (int k = 0; k <= 4; ++k)
    if (std::fabs(a - k * pi / 2) < 1e-6) return k * pi / 2;
  return a;
}

}  // namespace

CATSurface* wr_surface_CATIA5(std::FILE* progress, catia5_write_args& options, const FACE* face, int gco_id,
                              GCO_block_struct* block, CATGeoFactory_var& factory, int* tag,
                              Created_geometry_list* surfaces, int* status) {
  *tag = 0;
  if (!block || !block->gco_data || gco_id < 0 || gco_id >= block->n_alloc || !factory) return nullptr;
  const int type = block->gco_data[gco_id].header ? block->gco_data[gco_id].header->entity_type : 0;
  CATSurface* made = nullptr;
  switch (type) {
    case GCO_PSURFACE: made = wr_nurbs_surface_CATIA5(progress, options, gco_id, block, factory, status); break;
    case GCO_TCYLINDER: made = wr_tcylinder_CATIA5(progress, options, face, gco_id, block, factory, status); break;
    case GCO_SREVOLUTION: made = wr_srevolution_CATIA5(progress, options, face, gco_id, block, factory, status); break;
    case GCO_RSURFACE: made = wr_rsurface_CATIA5(progress, options, gco_id, block, factory, status); break;
    case GCO_PLANE: made = wr_plane_CATIA5(progress, options, gco_id, block, factory); break;
    case GCO_CYLINDER: made = wr_cylinder_surface_CATIA5(progress, options, face, gco_id, block, factory); break;
    case GCO_CONE: made = wr_cone_surface_CATIA5(progress, options, face, gco_id, block, factory); break;
    case GCO_SPHERE: made = wr_sphere_surface_CATIA5(progress, options, face, gco_id, block, factory); break;
    case GCO_TORUS: made = wr_torus_surface_CATIA5(progress, options, face, gco_id, block, factory); break;
    default:
      log_warning("Warn: Unsupport surface gco id %d type %s\n", gco_id, gco_entity_type_name(type));
      flush(progress);
      return nullptr;
  }
  if (made && surfaces) {
    surfaces->push_back(made);
    *tag = static_cast<int>(surfaces->size());
    block->gco_data[gco_id].tg_id = *tag;
  }
  return made;
}

CATPlane* wr_plane_CATIA5(std::FILE* progress, catia5_write_args& options, int gco_id, GCO_block_struct* block,
                          CATGeoFactory_var& factory) {
  auto* p = record_of<PLANE>(block, gco_id);
  if (!p || !factory) return nullptr;
  const int debug = options.get_write_arg(write_slot::debug);
  const double s = catia5_write_unit_scale();
  if (debug & 4) {
    log_info("Info: Plane org %12g %12g %12g\n", p->org[0], p->org[1], p->org[2]);
    log_info("           uvec %12g %12g %12g\n", p->uvec[0], p->uvec[1], p->uvec[2]);
    log_info("           vvec %12g %12g %12g\n", p->vvec[0], p->vvec[1], p->vvec[2]);
  }
  const CATMathPoint o(p->org[0] * s, p->org[1] * s, p->org[2] * s);
  CATPlane* plane = factory->CreatePlane(CATMathPlane(o, vec(p->uvec), vec(p->vvec)));
  if (debug & 0x8000) {
    log_info("CATPlane *piPlane = spGeoFactoryOnSolidCont->CreatePlane(\n");
    log_info("CATMathPlane(CATMathPoint(%-20.15g, %-20.15g, %-20.15g),\n", o.GetX(), o.GetY(), o.GetZ());
    log_info("CATMathVector(%-20.15g, %-20.15g, %-20.15g),\n", p->uvec[0], p->uvec[1], p->uvec[2]);
    log_info("CATMathVector(%-20.15g, %-20.15g, %-20.15g)));\n", p->vvec[0], p->vvec[1], p->vvec[2]);
  }
  return finish(progress, options, block, gco_id, plane, "Plane", true);
}

CATCylinder* wr_cylinder_surface_CATIA5(std::FILE* progress, catia5_write_args& options, const FACE* face,
                                        int gco_id, GCO_block_struct* block, CATGeoFactory_var& factory) {
  auto* c = record_of<CYLINDER>(block, gco_id);
  if (!c || !factory) return nullptr;
  const int debug = options.get_write_arg(write_slot::debug), simplify = options.get_write_arg(write_slot::simplify);
  const bool extend = options.get_write_arg(write_slot::extend_conics) != 0;
  const int leg = block->read_leg;
  const bool direct = direct_system(leg);
  double umin = -1000, umax = 1000, vmin = 0, vmax = two_pi, box[4];
  const bool boxed = face_box(face, box);
  if (boxed) {
    umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
    if (!direct) {
      const double span = umax - umin;
      umin -= span;
      umax += span;
      if (leg == leg_granite) {
        vmin = 0, vmax = two_pi;
      } else {
        const double low = two_pi - vmax, high = two_pi - vmin;
        vmin = low, vmax = high;
      }
    }
    if (!extend && std::fabs(vmin - vmax) < 1e-5) {
      log_warning("Warn: Cylinder with same start and end angle\n");
      vmin = vmax - two_pi;
    }
  }
  if (extend || (face && !boxed)) {
    vmax = vmin + two_pi;
    if (simplify == 0) {
      umin = -1000, umax = 1000;
    } else {
      const double m = std::fmax(std::fabs(umin), std::fabs(umax));
      umin = -m, umax = m;
    }
  }
  const double s = catia5_write_unit_scale();
  const V3 z = unit(vec(c->centre_vector)), a = unit(vec(c->ref_axis));
  V3 y;
  if (direct && simplify != 2) {
    y = z ^ a;
    double k[3];
    y.GetCoord(k);
    for (double& q : k)
      if (q < 0 && q > -1e-8) q = std::fabs(q);
    y.SetCoord(k[0], k[1], k[2]);
  } else {
    y = a ^ z;
  }
  y = unit(y);
  const V3 x = y ^ z;
  const CATMathPoint o(c->centre_point[0] * s, c->centre_point[1] * s, c->centre_point[2] * s);
  if (debug & 4) {
    log_info("Info: xvec %12g %12g %12g\n", x.GetX(), x.GetY(), x.GetZ());
    log_info("Info: yvec %12g %12g %12g\n", y.GetX(), y.GetY(), y.GetZ());
    log_info("Info: zvec %12g %12g %12g\n", z.GetX(), z.GetY(), z.GetZ());
    log_info("Info: Cylinder org %12g %12g %12g\n", o.GetX(), o.GetY(), o.GetZ());
    log_info("               uvec %12g %12g %12g\n", c->ref_axis[0], c->ref_axis[1], c->ref_axis[2]);
    log_info("               vvec %12g %12g %12g\n", c->centre_vector[0], c->centre_vector[1], c->centre_vector[2]);
    log_info("               ulim %g %g vlim %g %g\n", umin * s, umax * s, vmin, vmax);
  }
  const CATMathAxis axis(o, x, y, z);
  CATCylinder* cylinder = factory->CreateCylinder(axis, c->radius * s, umin * s, umax * s, vmin, vmax);
  if (cylinder && (debug & 4)) {
    log_info("Info: Radius %g Length Start %g End %g Angle Start %g End %g\n", cylinder->GetRadius(),
             cylinder->GetLengthStart(), cylinder->GetLengthEnd(), cylinder->GetAngleStart(), cylinder->GetAngleEnd());
    axis_lines(cylinder->GetAxis());
  }
  return finish(progress, options, block, gco_id, cylinder, "Cylinder", false);
}

CATCone* wr_cone_surface_CATIA5(std::FILE* progress, catia5_write_args& options, const FACE* face, int gco_id,
                                GCO_block_struct* block, CATGeoFactory_var& factory) {
  auto* c = record_of<CONE>(block, gco_id);
  if (!c || !factory) return nullptr;
  const int debug = options.get_write_arg(write_slot::debug), simplify = options.get_write_arg(write_slot::simplify);
  const bool extend = options.get_write_arg(write_slot::extend_conics) != 0;
  const int leg = block->read_leg;
  const bool direct = direct_system(leg);
  double umin = 0, umax = 1000, vmin = 0, vmax = two_pi, box[4];
  const bool boxed = face_box(face, box);
  if (boxed && !extend) {
    umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
    if (std::fabs(c->angle) > 1e-7 && umax - umin <= 1e-6 * (1 + std::fabs(c->radius)) &&
        two_pi - (vmax - vmin) <= 1e-4) {
      // A cap bounded by one circle round the cone, with nothing at the
      // apex (as a face read back gives it): its loops span no length
      // along the cone, and the face runs from the circle to the apex.
      const double apex = -c->radius / std::sin(c->angle);
      umin = std::fmin(umin, apex), umax = std::fmax(umax, apex);
    }
    if (!direct) {
      if (leg == leg_granite) {
        vmin = 0, vmax = two_pi;
      } else {
        const double low = two_pi - vmax, high = two_pi - vmin;
        vmin = low, vmax = high;
      }
    }
    if (two_pi - (vmax - vmin) > 1e-4) {
      const double grow = (vmax - vmin) / 100;
      vmin -= grow;
      vmax += grow;
    }
  } else if (face || extend) {
    umin = 0, umax = 1000;
    vmax = vmin + two_pi;
  }
  const double s = catia5_write_unit_scale();
  V3 z = unit(vec(c->centre_vector));
  const V3 a = unit(vec(c->ref_axis));
  const V3 y = unit(direct ? z ^ a : a ^ z);
  const V3 x = leg == leg_cadds ? y ^ z : a;
  if (leg == leg_proe && c->angle < 0) {
    c->angle = -c->angle;
    const double length = umax - umin;
    for (int k = 0; k < 3; ++k) c->centre_point[k] += length * std::cos(c->angle) * c->centre_vector[k] /
                                                     std::sqrt(c->centre_vector[0] * c->centre_vector[0] +
                                                               c->centre_vector[1] * c->centre_vector[1] +
                                                               c->centre_vector[2] * c->centre_vector[2]);
    c->radius -= length * std::sin(c->angle);
    for (double& q : c->centre_vector) q = -q;
    z = -1 * z;
  }
  const double angle = c->angle;
  double w = pi / 2 - angle;
  if (angle > 0 && angle < pi / 2) {
    w = pi / 2 - angle;
  } else if (angle < 0 && angle > -pi / 2) {
    // The rule runs back along the axis: the cone about the reversed axis,
    // its lengths negated.
    w = pi / 2 + angle;
    const double low = -umax, high = -umin;
    umin = low, umax = high;
    vmin = 0, vmax = two_pi;
    z = -1 * z;
  } else {
    log_warning("Warn: Cone angle %g giving %g\n", angle, w);
  }
  if (leg == leg_direct_model && simplify == 2 && angle < 0) {
    // The axis is reversed already (above).
    umin = -c->radius / std::tan(std::fabs(angle)), umax = 1000;
    w = angle + pi / 2;
  }
  const CATMathPoint o(c->centre_point[0] * s, c->centre_point[1] * s, c->centre_point[2] * s);
  if (debug & 4) {
    log_info("Info: Cone org %12g %12g %12g\n", c->centre_point[0], c->centre_point[1], c->centre_point[2]);
    log_info("          uvec %12g %12g %12g\n", c->ref_axis[0], c->ref_axis[1], c->ref_axis[2]);
    log_info("          vvec %12g %12g %12g\n", c->centre_vector[0], c->centre_vector[1], c->centre_vector[2]);
    log_info("Info: Maths Axis Origin %12g, %12g, %12g\n", o.GetX(), o.GetY(), o.GetZ());
    log_info("Info: Maths Axis xvec %12g %12g %12g\n", x.GetX(), x.GetY(), x.GetZ());
    log_info("Info: Maths Axis yvec %12g %12g %12g\n", y.GetX(), y.GetY(), y.GetZ());
    log_info("Info: Maths Axis vvec %12g %12g %12g\n", z.GetX(), z.GetY(), z.GetZ());
    log_info("Info: Radius       %12g\n", c->radius * s);
    log_info("Info: Angle        %12g\n", w);
    log_info("Info: Start  Angle %12g\n", vmin);
    log_info("Info: End    Angle %12g\n", vmax);
    log_info("Info: Start Length %12g\n", umin * s);
    log_info("Info: End   length %12g\n", umax * s);
  }
  CATCone* cone = factory->CreateCone(CATMathAxis(o, x, y, z), c->radius * s, w, vmin, vmax, umin * s, umax * s);
  if (cone && (debug & 4)) {
    log_info("Info: Cone Angle %g Start Radius %g\n", cone->GetConeAngle(), cone->GetStartRadius());
    log_info("      Start Angle %g End Angle %g\n", cone->GetAngleStart(), cone->GetAngleEnd());
    log_info("      Start Rule Length %g End Rule Length %g\n", cone->GetRuleLengthStart(), cone->GetRuleLengthEnd());
    log_info("      Uscale %g Vscale %g Vshift %g SemiAngle %g\n", cone->GetUScale(), cone->GetVScale(),
             cone->GetVShift(), cone->GetSemiAngle());
    const CATMathPoint apex = cone->GetApex();
    log_info("Info: Apex x %g, y %g, z %g\n", apex.GetX(), apex.GetY(), apex.GetZ());
    axis_lines(cone->GetAxis());
  }
  return finish(progress, options, block, gco_id, cone, "Cone", true);
}

CATSphere* wr_sphere_surface_CATIA5(std::FILE* progress, catia5_write_args& options, const FACE* face, int gco_id,
                                    GCO_block_struct* block, CATGeoFactory_var& factory) {
  auto* c = record_of<SPHERE>(block, gco_id);
  if (!c || !factory) return nullptr;
  const int debug = options.get_write_arg(write_slot::debug);
  double box[4];
  const bool turned = face_box(face, box) && (box[1] > pi || box[3] > pi);
  const double s = catia5_write_unit_scale();
  const V3 z = unit(vec(c->centre_vector)), a = unit(vec(c->ref_axis));
  V3 y = unit(direct_system(block->read_leg) ? z ^ a : a ^ z);
  V3 x = a;
  if (turned) {
    x = -1 * x;
    y = -1 * y;
  }
  if (debug & 4) {
    log_info("Info: sphere radius %g\n", c->radius);
    log_info("      org  %12g %12g %12g\n", c->centre_point[0], c->centre_point[1], c->centre_point[2]);
    log_info("      uvec %12g %12g %12g\n", c->ref_axis[0], c->ref_axis[1], c->ref_axis[2]);
    log_info("      vvec %12g %12g %12g\n", c->centre_vector[0], c->centre_vector[1], c->centre_vector[2]);
    log_info("          xvec %12g %12g %12g\n", x.GetX(), x.GetY(), x.GetZ());
    log_info("          zvec %12g %12g %12g\n", z.GetX(), z.GetY(), z.GetZ());
    log_info("          yvec %12g %12g %12g\n", y.GetX(), y.GetY(), y.GetZ());
  }
  const CATMathPoint o(c->centre_point[0] * s, c->centre_point[1] * s, c->centre_point[2] * s);
  CATSphere* sphere = factory->CreateSphere(CATMathAxis(o, x, y, z), c->radius * s);
  return finish(progress, options, block, gco_id, sphere, "Sphere", true);
}

CATTorus* wr_torus_surface_CATIA5(std::FILE* progress, catia5_write_args& options, const FACE* face, int gco_id,
                                  GCO_block_struct* block, CATGeoFactory_var& factory) {
  auto* t = record_of<TORUS>(block, gco_id);
  if (!t || !factory) return nullptr;
  const int debug = options.get_write_arg(write_slot::debug);
  const int leg = block->read_leg;
  double umin = -pi, umax = pi, vmin = 0, vmax = two_pi, box[4];
  if (face) {
    const bool boxed = face_box(face, box);
    if (boxed) umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
    if (!boxed || options.get_write_arg(write_slot::extend_conics) || leg == leg_granite) {
      if (!boxed) vmin = 0;
      umin = -pi, umax = pi, vmax = vmin + two_pi;
    } else if (leg == leg_proe) {
      umin -= 0.1, vmin -= 0.1;
      umax = umin + two_pi, vmax = vmin + two_pi;
    } else if (!direct_system(leg) && leg != leg_cadds) {
      // The frame below is the block's turned half a revolution about the
      // axis (its first direction minus the reference axis): the face's
      // major angles are half a turn on in it, else the surface lies over
      // the far side of the ring from the face.
      vmin += pi, vmax += pi;
    }
  }
  const V3 z = unit(vec(t->centre_vector)), a = unit(vec(t->ref_axis));
  const V3 y = unit(direct_system(leg) ? z ^ a : a ^ z);
  const V3 x = y ^ z;
  if (t->major_radius < 0) t->major_radius = -t->major_radius;
  if (debug & 4) {
    log_info("Info: Torus major rad %g minor rad %g\n", t->major_radius, t->minor_radius);
    log_info("      org  %12g %12g %12g\n", t->centre_point[0], t->centre_point[1], t->centre_point[2]);
    log_info("      uvec %12g %12g %12g\n", t->ref_axis[0], t->ref_axis[1], t->ref_axis[2]);
    log_info("      vvec %12g %12g %12g\n", t->centre_vector[0], t->centre_vector[1], t->centre_vector[2]);
    log_info("      exts %12g %12g %12g %12g\n", umin, umax, vmin, vmax);
  }
  const double s = catia5_write_unit_scale();
  const CATMathPoint o(t->centre_point[0] * s, t->centre_point[1] * s, t->centre_point[2] * s);
  const bool cadds = leg == leg_cadds;
  CATTorus* torus = factory->CreateTorus(CATMathAxis(o, x, y, z), t->major_radius * s, cadds ? umin : vmin,
                                         cadds ? umax : vmax, t->minor_radius * s, cadds ? vmin : umin,
                                         cadds ? vmax : umax);
  return finish(progress, options, block, gco_id, torus, "Torus", true);
}

CATRevolutionSurface* wr_srevolution_CATIA5(std::FILE* progress, catia5_write_args& options, const FACE* face,
                                            int gco_id, GCO_block_struct* block, CATGeoFactory_var& factory,
                                            int* status) {
  *status = 0;
  auto* r = record_of<SREVOLUTION>(block, gco_id);
  if (!r || !factory) return nullptr;
  const int debug = options.get_write_arg(write_slot::debug);
  const bool extend_conics = options.get_write_arg(write_slot::extend_conics) != 0;
  if (debug & 2) print_srevolution(r);
  int curve_tag = 0, curve_status = 0;
  CATCurve* profile = wr_generator_curve_CATIA5(progress, options, gco_id, r->generator, r->axis, 1, block, factory,
                                                &curve_tag, &curve_status);
  if (!profile || curve_status != 0) {
    log_create_error_dump(progress, options, block, "Srevolution generator", gco_id);
    *status = 1;
    return nullptr;
  }
  double start = r->start_angle, end = r->end_angle;
  if (face) {
    double box[4] = {0, 0, 0, 0};
    const bool boxed = face_box(face, box);
    if (boxed && (debug & 2)) log_info("Info: UV Extents %g %g to %g %g\n", box[0], box[1], box[2], box[3]);
    if (!boxed || extend_conics) {
      start = box[1] - pi / 36;
      end = start + two_pi;
    } else if (options.get_write_arg(write_slot::extend_gensur)) {
      start = box[1] - pi / 36;
      end = box[3] + pi / 36;
    } else {
      start = box[1], end = box[3];
    }
    start = snapped(start);
    end = snapped(end);
  } else if (extend_conics) {
    end = start + two_pi;
  }
  // The factory turns a profile at most once round.
  if (end - start > two_pi) end = start + two_pi;
  const double s = catia5_write_unit_scale();
  const STRING* axis_string = r->axis;
  if (!axis_string || axis_string->nsections < 1 || axis_string->sections[0].npoints < 2) {
    log_create_error_dump(progress, options, block, "Srevolution", gco_id);
    *status = 1;
    return nullptr;
  }
  const GCO_XYZ& p0 = axis_string->sections[0].points[0];
  const GCO_XYZ& p1 = axis_string->sections[0].points[1];
  const V3 z = unit(V3((p1.x - p0.x) * s, (p1.y - p0.y) * s, (p1.z - p0.z) * s));
  if (debug & 4) {
    log_info("Info: Z vec %g, %g, %g %g, %g, %g\n", p0.x, p0.y, p0.z, p1.x, p1.y, p1.z);
    log_info("Info: Z vec %g, %g, %g\n", p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
  }
  log_info("Info: srevolution origin %g, %g, %g angle %g to %g, %g, %g\n", p0.x, p0.y, p0.z, r->start_angle,
           r->end_angle, start, end);
  const CATMathPoint origin(p0.x * s, p0.y * s, p0.z * s);
  CATCrvLimits limits;
  profile->GetLimits(limits);
  const double tries[3] = {limits.GetLow(), limits.GetHigh(), 0.5 * (limits.GetLow() + limits.GetHigh())};
  V3 v(1, 0, 0);
  for (double t : tries) {
    CATMathPoint q;
    profile->EvalPoint(CATCrvParam(t), q);
    V3 d(q.GetX() - origin.GetX(), q.GetY() - origin.GetY(), q.GetZ() - origin.GetZ());
    if (debug & 4) {
      log_info("Info: X vec %g, %g, %g %g, %g, %g\n", origin.GetX(), origin.GetY(), origin.GetZ(), q.GetX(), q.GetY(),
               q.GetZ());
      log_info("Info: X vec %g, %g, %g\n", d.GetX(), d.GetY(), d.GetZ());
    }
    v = unit(d);
    if ((v ^ z).Norm() > 1e-8) break;
  }
  const V3 y = v ^ z;
  const V3 x = y ^ z;
  if (debug & 0x8000) {
    log_info("CATMathPoint mathaxis_origin = CATMathPoint(%-20.15g, %-20.15g, %-20.15g);\n", origin.GetX(),
             origin.GetY(), origin.GetZ());
    log_info("CATMathDirection mathaxis_xvec = CATMathDirection(%-20.15g, %-20.15g, %-20.15g);\n", x.GetX(), x.GetY(),
             x.GetZ());
    log_info("CATMathDirection mathaxis_yvec = CATMathDirection(%-20.15g, %-20.15g, %-20.15g);\n", y.GetX(), y.GetY(),
             y.GetZ());
    log_info("CATMathDirection mathaxis_zvec = CATMathDirection(%-20.15g, %-20.15g, %-20.15g);\n", z.GetX(), z.GetY(),
             z.GetZ());
    log_info("CATMathAxis mathaxis = CATMathAxis(mathaxis_origin, mathaxis_xvec, mathaxis_yvec, mathaxis_zvec);\n");
    log_info("CATRevolutionSurface *piSrevolution = piGeomFactory->CreateRevolutionSurface(%s, mathaxis, %-20.15g, "
             "%-20.15g);\n",
             profile->IsATypeOf(CATCircleType) ? "(CATCurve *)piCircle" : "piLine", start, end);
  }
  CATRevolutionSurface* surface = factory->CreateRevolutionSurface(profile, CATMathAxis(origin, x, y, z), start, end);
  if (!surface) *status = 1;
  return finish(progress, options, block, gco_id, surface, "Srevolution", true);
}

CATTabulatedCylinder* wr_tcylinder_CATIA5(std::FILE* progress, catia5_write_args& options, const FACE* face,
                                          int gco_id, GCO_block_struct* block, CATGeoFactory_var& factory,
                                          int* status) {
  *status = 0;
  auto* t = record_of<TCYLINDER>(block, gco_id);
  if (!t || !factory) return nullptr;
  const int debug = options.get_write_arg(write_slot::debug);
  const int directrix_type = t->directrix ? t->directrix->gen_type : 0;
  if (directrix_type != GCO_STRING || !t->directrix->gen_entity) {
    log_error("Error: Invalid directix for tcylinder gco id %d type %s\n", gco_id, gco_entity_type_name(directrix_type));
    *status = 1;
    return nullptr;
  }
  if (debug & 2) print_tcylinder(t);
  double box[4];
  if (face_box(face, box)) {
    if (debug & 2) log_info("Info: UV Extents %g %g to %g %g\n", box[0], box[1], box[2], box[3]);
    if (t->generator && t->generator->gen_type == GCO_CONIC && t->generator->gen_entity) {
      auto* c = static_cast<CONIC*>(t->generator->gen_entity);
      if (c->type == 'a' || c->type == 'e') {
        if (c->start_angle > box[0]) c->start_angle = box[0];
        if (c->end_angle < box[2]) c->end_angle = box[2];
      }
    }
  }
  int curve_tag = 0, curve_status = 0;
  CATCurve* profile = wr_generator_curve_CATIA5(progress, options, gco_id, t->generator, nullptr, 0, block, factory,
                                                &curve_tag, &curve_status);
  if (!profile || curve_status != 0) {
    log_create_error_dump(progress, options, block, "Tcylinder generator", gco_id);
    *status = 1;
    return nullptr;
  }
  const auto* d = static_cast<const STRING*>(t->directrix->gen_entity);
  if (d->nsections < 1 || d->sections[0].npoints < 2) {
    log_create_error_dump(progress, options, block, "Tcylinder", gco_id);
    *status = 1;
    return nullptr;
  }
  const double s = catia5_write_unit_scale();
  const GCO_XYZ& p0 = d->sections[0].points[0];
  const GCO_XYZ& p1 = d->sections[0].points[1];
  const V3 vector((p1.x - p0.x) * s, (p1.y - p0.y) * s, (p1.z - p0.z) * s);
  const double length = vector.Norm();
  const V3 direction = unit(vector);
  const double factor = length / (t->high_bound - t->low_bound);
  double low = t->low_bound * factor, high = t->high_bound * factor;
  if (options.get_write_arg(write_slot::extend_gensur)) low -= 5, high += 5;
  if (debug & 4) {
    log_info("Info: Tcylinder vec %g, %g, %g, %g, %g, %g\n", p0.x, p0.y, p0.z, p1.x, p1.y, p1.z);
    log_info("Info: Tcylinder vec %g, %g, %g %g %g %g %g %g\n", vector.GetX(), vector.GetY(), vector.GetZ(),
             t->low_bound, t->high_bound, direction.Norm(), length, factor);
    log_info("Info: ldist %g hdist %g\n", low, high);
  }
  if (debug & 0x8000) {
    log_info("CATMathDirection direction = CATMathDirection(%-20.15g, %-20.15g, %-20.15g);\n", direction.GetX(),
             direction.GetY(), direction.GetZ());
    log_info("CATTabulatedCylinder *piTcylinder = piGeomFactory->CreateTabulatedCylinder(piCurve,  direction, "
             "%-20.15g, %-20.15g);\n",
             low, high);
  }
  CATTabulatedCylinder* surface = factory->CreateTabulatedCylinder(profile, direction, low, high);
  if (!surface) {
    log_create_error_dump(progress, options, block, "Tcylinder", gco_id);
    *status = 1;
    return nullptr;
  }
  if (options.get_write_arg(write_slot::print_info))
    log_created_geometry(progress, options, block, "Tcylinder", static_cast<int>(surface->GetPersistentTag()), gco_id);
  if (debug & 4) {
    CATCrvLimits l;
    surface->GetProfileLimits(l);
    log_info("Info: Profile Limits high %g low %g\n", l.GetLow(), l.GetHigh());
    const CATMathDirection dir = surface->GetDirection();
    log_info("Info: Direction x %g, y %g, z %g\n", dir.GetX(), dir.GetY(), dir.GetZ());
    log_info("Info: Start %g End %g\n", surface->GetStart(), surface->GetEnd());
  }
  return surface;
}

CATNurbsSurface* wr_rsurface_CATIA5(std::FILE* progress, catia5_write_args& options, int gco_id,
                                    GCO_block_struct* block, CATGeoFactory_var& factory, int* status) {
  auto* r = record_of<RSURFACE>(block, gco_id);
  if (!r || !factory) return nullptr;
  PSURFACE* psurface = nullptr;
  if (rsurf_to_psurface_tol(r, 1e-8, &psurface) != 0 || !psurface) {
    log_error("Error: in rsurf conversion - gco id %d\n", gco_id);
    return nullptr;
  }
  free_rsurface(&r);
  block->gco_data[gco_id].entity = psurface;
  if (block->gco_data[gco_id].header) block->gco_data[gco_id].header->entity_type = GCO_PSURFACE;
  return wr_nurbs_surface_CATIA5(progress, options, gco_id, block, factory, status);
}
