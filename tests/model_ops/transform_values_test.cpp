// Each family's transformed values under a few fixed transforms, written out
// by hand (rows of the linear part and the translation): the expected values
// come from this file's own product of a point or vector with that matrix,
// so that a transform of any family that does nothing, or does the wrong
// thing, is seen.  Points are moved (p L + t), directions turned (v L),
// unit directions turned and divided by the scale, lengths scaled.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model_ops/transform.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/test_env.h"
#include "tests/support/topology_records.h"

namespace {

struct Fixed_transform {
  const char* name;
  Gco_transform transform;
  Gco_transform unit_trans;
  double scale;
  double det;
};

// A quarter turn about z (x to y), scale 2, then the shift (10, -20, 5).
const Fixed_transform turn_scale_shift = {"turn 90 about z, scale 2, shift (10, -20, 5)",
                                          {{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {10, -20, 5}},
                                          {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}},
                                          2.0,
                                          8.0};
// The mirror in x = 0, then the shift (3, 0, 0).
const Fixed_transform mirror_shift = {"mirror in x = 0, shift (3, 0, 0)",
                                      {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, 0, 0}},
                                      {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
                                      1.0,
                                      -1.0};
// A shift alone.
const Fixed_transform shift_only = {"shift (1, 2, 0)",
                                    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 0}},
                                    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
                                    1.0,
                                    1.0};

enum class Kind {
  moved,     // a point: p L + t
  moved_xy,  // a drawing point (x, y) with z 0, keeping x and y
  turned,    // a direction: v L
  unit,      // a unit direction: v L / scale
  scaled,    // lengths: each value times the scale
  mirror_flipped,  // values negated by a mirror, else unchanged
};

std::vector<double> expected_of(Kind kind, const std::vector<double>& v, const Fixed_transform& t) {
  auto product = [&](double x, double y, double z, bool move) {
    std::vector<double> out(3);
    for (int c = 0; c < 3; ++c)
      out[c] = x * t.transform[0][c] + y * t.transform[1][c] + z * t.transform[2][c] +
               (move ? t.transform[3][c] : 0.0);
    return out;
  };
  std::vector<double> out;
  switch (kind) {
    case Kind::moved:
      for (size_t k = 0; k + 2 < v.size(); k += 3)
        for (double d : product(v[k], v[k + 1], v[k + 2], true)) out.push_back(d);
      break;
    case Kind::moved_xy:
      for (size_t k = 0; k + 1 < v.size(); k += 2) {
        const std::vector<double> p = product(v[k], v[k + 1], 0.0, true);
        out.push_back(p[0]);
        out.push_back(p[1]);
      }
      break;
    case Kind::turned:
    case Kind::unit:
      for (size_t k = 0; k + 2 < v.size(); k += 3)
        for (double d : product(v[k], v[k + 1], v[k + 2], false))
          out.push_back(kind == Kind::unit ? d / t.scale : d);
      break;
    case Kind::scaled:
      for (double d : v) out.push_back(d * t.scale);
      break;
    case Kind::mirror_flipped:
      for (double d : v) out.push_back(t.det < 0 ? -d : d);
      break;
  }
  return out;
}

std::vector<double> xyz(const double p[3]) { return {p[0], p[1], p[2]}; }

struct Probe {
  const char* what;
  Kind kind;
  std::function<std::vector<double>(Test_block&, int)> values;
};

template <class T>
T* record(Test_block& b, int id) {
  return static_cast<T*>(b[id].entity);
}

// One family: its slot (built into a fresh block; the id returned is the
// one transformed) and the values that follow the transform.
struct Family_case {
  const char* family;
  std::function<int(Test_block&)> build;
  std::vector<Probe> probes;
};

std::vector<Family_case> family_cases() {
  static const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  static const double v[3] = {1, 2, 3};
  return {
      {"POINT", [](Test_block& b) { return b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0)); },
       {{"x y z", Kind::moved,
         [](Test_block& b, int id) {
           const POINT* p = record<POINT>(b, id);
           return std::vector<double>{p->x, p->y, p->z};
         }}}},
      {"CONIC", [](Test_block& b) { return b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, v, 2.0, 0.0, 1.0, axes)); },
       {{"hmajor", Kind::scaled,
         [](Test_block& b, int id) { return std::vector<double>{record<CONIC>(b, id)->hmajor}; }}}},
      {"STRING",
       [](Test_block& b) {
         static const double line[6] = {1, 0, 0, 2, 3, 4};
         return b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END));
       },
       {{"points", Kind::moved,
         [](Test_block& b, int id) {
           const auto* p = record<STRING>(b, id)->sections[0].points;
           return std::vector<double>{p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z};
         }}}},
      {"PCURVE",
       [](Test_block& b) {
         return b.add(GCO_PCURVE, curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 2, 3, 1}}, {0, 1}, {1, 1, 0}));
       },
       {{"origin + poles", Kind::moved,
         [](Test_block& b, int id) {
           const PCURVE* c = record<PCURVE>(b, id);
           std::vector<double> out;
           for (int k = 0; k < 2; ++k)
             for (int i = 0; i < 3; ++i) out.push_back(c->origin[i] + c->poles[k][i]);
           return out;
         }}}},
      {"PSURFACE",
       [](Test_block& b) {
         static const double poles[16] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 2, 1};
         return b.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_BSPLINE, 1, 1, 2, 2, poles, 0.0));
       },
       {{"origin + last pole", Kind::moved,
         [](Test_block& b, int id) {
           const PSURFACE* s = record<PSURFACE>(b, id);
           std::vector<double> out;
           for (int i = 0; i < 3; ++i) out.push_back(s->origin[i] + s->rows[1][1][i]);
           return out;
         }}}},
      {"TCYLINDER", [](Test_block& b) { return b.add(GCO_TCYLINDER, create_tcylinder(-1)); },
       {{"generator circle radius", Kind::scaled,
         [](Test_block& b, int id) {
           const CONIC* c = static_cast<CONIC*>(record<TCYLINDER>(b, id)->generator->gen_entity);
           return std::vector<double>{c->hmajor};
         }}}},
      {"SREVOLUTION", [](Test_block& b) { return b.add(GCO_SREVOLUTION, create_srevolution(-1)); },
       {{"axis points", Kind::moved,
         [](Test_block& b, int id) {
           const auto* p = record<SREVOLUTION>(b, id)->axis->sections[0].points;
           return std::vector<double>{p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z};
         }}}},
      {"RSURFACE", [](Test_block& b) { return b.add(GCO_RSURFACE, create_rsurface(-1)); },
       {{"first curve points", Kind::moved,
         [](Test_block& b, int id) {
           const STRING* s = static_cast<STRING*>(record<RSURFACE>(b, id)->curves[0]->gen_entity);
           const auto* p = s->sections[0].points;
           return std::vector<double>{p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z};
         }}}},
      {"PLANE",
       [](Test_block& b) {
         static const double org[3] = {0, 0, 3}, u[3] = {1, 0, 0}, w[3] = {0, 1, 0};
         return b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -3.0, org, u, w));
       },
       {{"origin", Kind::moved, [](Test_block& b, int id) { return xyz(record<PLANE>(b, id)->org); }},
        {"u direction", Kind::unit, [](Test_block& b, int id) { return xyz(record<PLANE>(b, id)->uvec); }}}},
      {"CST",
       [](Test_block& b) {
         static const CST_CODE_PAIR codes[2] = {{0, 100}, {1, 1}};
         static const double values[10] = {1, 2, 3, 0, 0, 1, 4, 5, 6, 0.5};
         return b.add(GCO_CST, create_cst(CST_MODE_VALUES, 2, static_cast<short>(0), codes, values));
       },
       {{"constraint points", Kind::moved,
         [](Test_block& b, int id) {
           const CST* c = record<CST>(b, id);
           std::vector<double> out = xyz(c->cst_pt_blk[0].cst_pt);
           for (double d : xyz(c->cst_pt_blk[1].cst_pt)) out.push_back(d);
           return out;
         }}}},
      {"COMP_CRV",
       [](Test_block& b) {
         static const double line[6] = {1, 0, 0, 2, 3, 4};
         const int member =
             b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END), {.usage = 'g'});
         const int ids[1] = {member}, dirs[1] = {1}, cont[1] = {0};
         return b.add(GCO_COMP_CRV, create_comp_crv(COMP_CRV_MODE_VALUES, 1, ids, dirs, cont, 0, 0.01));
       },
       {{"tolerance", Kind::scaled,
         [](Test_block& b, int id) { return std::vector<double>{record<COMP_CRV>(b, id)->tolerance}; }},
        {"member points", Kind::moved,
         [](Test_block& b, int id) {
           const auto* p = record<STRING>(b, id - 1)->sections[0].points;
           return std::vector<double>{p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z};
         }}}},
      {"VERTEX", [](Test_block& b) { return b.add(GCO_VERTEX, topology_fixtures::sample("vertex").make()); },
       {{"org", Kind::moved, [](Test_block& b, int id) { return xyz(record<VERTEX>(b, id)->org); }}}},
      {"FACE",
       [](Test_block& b) {
         const int plane = b.add(GCO_PLANE, create_plane(-1));
         FACE* face = topology_fixtures::sample_face(4);
         face->surfid = plane;
         return b.add(GCO_FACE, face);
       },
       {{"direction", Kind::mirror_flipped,
         [](Test_block& b, int id) { return std::vector<double>{double(record<FACE>(b, id)->dirn)}; }},
        {"edge curve (u, v) on its plane", Kind::scaled,
         [](Test_block& b, int id) {
           const PCURVE* c = record<FACE>(b, id)->edgecurve[0];
           return std::vector<double>{c->origin[0] + c->poles[1][0], c->origin[1] + c->poles[1][1]};
         }}}},
      {"BREPSOL",
       [](Test_block& b) { return add_cube_brep(b, 4.0).solid; },
       {{"first vertex", Kind::moved,
         [](Test_block& b, int) {
           for (int k = 0; k < b.count(); ++k)
             if (b[k].header->entity_type == GCO_VERTEX) return xyz(record<VERTEX>(b, k)->org);
           return std::vector<double>{};
         }}}},
      {"FCETSOL", [](Test_block& b) { return b.add(GCO_FCETSOL, topology_fixtures::sample_fsol()); },
       {{"points", Kind::moved,
         [](Test_block& b, int id) {
           const FCETSOL* f = record<FCETSOL>(b, id);
           return std::vector<double>{f->points[1][0], f->points[1][1], f->points[1][2],
                                      f->points[3][0], f->points[3][1], f->points[3][2]};
         }}}},
      {"FCETSOL2", [](Test_block& b) { return b.add(GCO_FCETSOL2, topology_fixtures::sample("fsol2").make()); },
       {{"points", Kind::moved, [](Test_block& b, int id) { return xyz(record<FCETSOL2>(b, id)->points[1]); }},
        {"normals", Kind::unit, [](Test_block& b, int id) { return xyz(record<FCETSOL2>(b, id)->normals[1]); }}}},
      {"CYLINDER", [](Test_block& b) { return b.add(GCO_CYLINDER, topology_fixtures::sample("cylinder").make()); },
       {{"centre", Kind::moved, [](Test_block& b, int id) { return xyz(record<CYLINDER>(b, id)->centre_point); }},
        {"axis", Kind::unit, [](Test_block& b, int id) { return xyz(record<CYLINDER>(b, id)->centre_vector); }},
        {"radius", Kind::scaled,
         [](Test_block& b, int id) { return std::vector<double>{record<CYLINDER>(b, id)->radius}; }}}},
      {"SPHERE", [](Test_block& b) { return b.add(GCO_SPHERE, topology_fixtures::sample("sphere").make()); },
       {{"centre", Kind::moved, [](Test_block& b, int id) { return xyz(record<SPHERE>(b, id)->centre_point); }},
        {"radius", Kind::scaled,
         [](Test_block& b, int id) { return std::vector<double>{record<SPHERE>(b, id)->radius}; }}}},
      {"CONE", [](Test_block& b) { return b.add(GCO_CONE, topology_fixtures::sample("cone").make()); },
       {{"centre", Kind::moved, [](Test_block& b, int id) { return xyz(record<CONE>(b, id)->centre_point); }},
        {"axis", Kind::unit, [](Test_block& b, int id) { return xyz(record<CONE>(b, id)->centre_vector); }},
        {"radius", Kind::scaled,
         [](Test_block& b, int id) { return std::vector<double>{record<CONE>(b, id)->radius}; }}}},
      {"TORUS", [](Test_block& b) { return b.add(GCO_TORUS, topology_fixtures::sample("torus").make()); },
       {{"centre", Kind::moved, [](Test_block& b, int id) { return xyz(record<TORUS>(b, id)->centre_point); }},
        {"radii", Kind::scaled,
         [](Test_block& b, int id) {
           const TORUS* t = record<TORUS>(b, id);
           return std::vector<double>{t->major_radius, t->minor_radius};
         }}}},
      {"PRIMSOL",
       [](Test_block& b) {
         PRIMSOL* solid = create_psol(GCO_PSOL_MODE, PSOL_SPHERE);
         PROT* sphere = create_prot(-1);
         sphere->origin[0] = 1;
         sphere->origin[1] = 2;
         sphere->origin[2] = 3;
         solid->primitive = sphere;
         return b.add(GCO_PRIMSOL, solid);
       },
       {{"origin", Kind::moved,
         [](Test_block& b, int id) { return xyz(static_cast<PROT*>(record<PRIMSOL>(b, id)->primitive)->origin); }}}},
      {"CSGSOL",
       [](Test_block& b) {
         PRIMSOL* solid = create_psol(GCO_PSOL_MODE, PSOL_SPHERE);
         PROT* sphere = create_prot(-1);
         sphere->origin[0] = 1;
         sphere->value2 = 2.5;
         solid->primitive = sphere;
         b.add(GCO_UNKNOWN);  // operands are positive ids
         const int operand = b.add(GCO_PRIMSOL, solid, {.usage = 'g'});
         const int oper[1][3] = {{1, operand, operand}};
         const int status[1] = {0};
         return b.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, 1, oper, status, 0, nullptr));
       },
       {{"operand origin", Kind::moved,
         [](Test_block& b, int id) {
           return xyz(static_cast<PROT*>(record<PRIMSOL>(b, id - 1)->primitive)->origin);
         }}}},
      {"SKETCH", [](Test_block& b) { return b.add(GCO_SKETCH, topology_fixtures::sample("sketch").make()); },
       {{"plane origin", Kind::moved, [](Test_block& b, int id) { return xyz(record<SKETCH>(b, id)->cpln); }},
        {"plane x direction", Kind::turned,
         [](Test_block& b, int id) { return xyz(record<SKETCH>(b, id)->cpln + 3); }}}},
      {"CONSTRAINT", [](Test_block& b) { return b.add(GCO_CONSTRAINT, topology_fixtures::sample("constraint").make()); },
       {{"help point", Kind::moved,
         [](Test_block& b, int id) { return xyz(record<CONSTRAINT>(b, id)->con_geoms[0]->help_point); }}}},
      {"DESIGN", [](Test_block& b) { return b.add(GCO_DESIGN, create_design(900, "D", 'a', 0, 0, 25.4)); },
       {{"units", Kind::scaled, [](Test_block& b, int id) { return std::vector<double>{record<DESIGN>(b, id)->units}; }}}},
      {"DITTO",
       [](Test_block& b) {
         static const double placed[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7};
         return b.add(GCO_DITTO, create_ditto(2710, 0, 1.0, placed));
       },
       {{"placed origin", Kind::moved,
         [](Test_block& b, int id) { return xyz(record<DITTO>(b, id)->transform + 9); }}}},
      // A text's axes are the columns of its frame; the scale goes into them.
      {"TEXT", [](Test_block& b) { return b.add(GCO_TEXT, build_text("A", "B")); },
       {{"frame axes", Kind::turned,
         [](Test_block& b, int id) {
           const Gco_char_block* t = record<Gco_char_block>(b, id);
           std::vector<double> out;
           for (int j = 0; j < 3; ++j)
             for (int i = 0; i < 3; ++i) out.push_back(t->orient[i][j]);
           return out;
         }}}},
      {"X_HATCH", [](Test_block& b) { return b.add(GCO_X_HATCH, build_xhatch()); },
       {{"first hatch line", Kind::moved_xy,
         [](Test_block& b, int id) {
           const Gco_line2d* l = record<X_HATCH>(b, id)->lines[0];
           return std::vector<double>{l->start.x, l->start.y, l->end.x, l->end.y};
         }}}},
      {"ESPACE", [](Test_block& b) { return b.add(GCO_ESPACE, build_espace()); },
       {{"offset", Kind::moved, [](Test_block& b, int id) { return xyz(record<ESPACE>(b, id)->offset); }}}},
      {"DIMENSION", [](Test_block& b) { return b.add(GCO_DIMENSION, build_dimension()); },
       {{"first dimension line", Kind::moved_xy,
         [](Test_block& b, int id) {
           const Gco_dim_line* l = record<DIMENSION>(b, id)->dimline[0];
           return std::vector<double>{l->start.x, l->start.y, l->end.x, l->end.y};
         }}}},
      {"DIMENSION2", [](Test_block& b) { return b.add(GCO_DIMENSION2, build_dimension2()); },
       {{"first line graphic", Kind::moved_xy,
         [](Test_block& b, int id) {
           const DIMENSION2* d = record<DIMENSION2>(b, id);
           for (int g = 0; g < d->ngraphics; ++g)
             if (d->graphics[g]->sub_type == 0) {
               const Gco_line2d& l = d->graphics[g]->dim_graphics.dim_line;
               return std::vector<double>{l.start.x, l.start.y, l.end.x, l.end.y};
             }
           return std::vector<double>{};
         }}}},
      {"VIEW_3D", [](Test_block& b) { return b.add(GCO_VIEW_3D, build_view_3d()); },
       {{"origin", Kind::moved, [](Test_block& b, int id) { return xyz(record<VIEW_3D>(b, id)->origin); }},
        {"x direction", Kind::unit, [](Test_block& b, int id) { return xyz(record<VIEW_3D>(b, id)->xvec); }}}},
  };
}

class Transform_values_test : public Gcv_test {};

TEST_F(Transform_values_test, EachFamilyUnderFixedTransforms) {
  for (const Fixed_transform* t : {&turn_scale_shift, &mirror_shift, &shift_only}) {
    for (const Family_case& c : family_cases()) {
      SCOPED_TRACE(std::string(c.family) + ", " + t->name);
      Test_block b;
      const int id = c.build(b);
      std::vector<std::vector<double>> before;
      for (const Probe& p : c.probes) before.push_back(p.values(b, id));
      ASSERT_EQ(transform_gco_entity(b.block(), id, t->transform, t->unit_trans, t->scale, t->det), 0);
      for (size_t k = 0; k < c.probes.size(); ++k) {
        const Probe& p = c.probes[k];
        const std::vector<double> expected = expected_of(p.kind, before[k], *t);
        const std::vector<double> actual = p.values(b, id);
        ASSERT_EQ(actual.size(), expected.size()) << p.what;
        ASSERT_FALSE(expected.empty()) << p.what;
        for (size_t i = 0; i < expected.size(); ++i)
          EXPECT_NEAR(actual[i], expected[i], 1e-9) << p.what << " [" << i << "]";
      }
    }
  }
}

}  // namespace
