// Create, copy and free of the primitive solid records and their primitive
// records: modes, defaults, argument checks, deep copies, frees and the
// out-of-memory paths.

#include <cstring>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/features.h"
#include "gco/records/primitive_layout.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/feature_samples.h"
#include "tests/support/test_env.h"

namespace {

class FeatureRecordsTest : public Gcv_test {};

std::string gco_error(int code, const std::string& function, const std::string& text) {
  return "\n%GCO_ERR% " + std::to_string(code) + " in Function [" + function + "]\n [" +
         text + "]\n";
}

struct Type_names {
  int type;
  const char* create;
  const char* copy;
};

// Every primitive type that holds a record, with the names of its create
// and copy.
const Type_names record_types[] = {
    {1, "create_prot", "copy_prot"},       {2, "create_ppipd", "copy_ppipd"},
    {3, "create_prot", "copy_prot"},       {4, "create_prot", "copy_prot"},
    {5, "create_prot", "copy_prot"},       {6, "create_prswp", "copy_prswp"},
    {7, "create_ppipe", "copy_ppipe"},     {8, "create_plswp", "copy_plswp"},
    {9, "create_prmd", "copy_pprmd"},      {11, "create_pclos", "copy_pclos"},
    {12, "create_pofst", "copy_pofst"},    {13, "create_pproj", "copy_pproj"},
    {16, "create_phole", "copy_phole"},    {17, "create_pslot", "copy_pslot"},
    {18, "create_pgrve", "copy_pgrve"},    {19, "create_ppock", "copy_ppock"},
    {20, "create_pboss", "copy_pboss"},    {21, "create_ppad", "copy_ppad"},
    {22, "create_puser", "copy_puser"},    {23, "create_pfill", "copy_pfill"},
    {24, "create_pdrft", "copy_pdrft"},    {25, "create_pchmf", "copy_pchmf"},
    {26, "create_pshll", "copy_pshll"},    {27, "create_pswgd", "copy_pswgd"},
    {28, "create_pinst", "copy_pinst"},    {29, "create_ptransf", "copy_ptransf"},
    {30, "create_pvfll", "copy_pvfll"},    {31, "create_pthck", "copy_pthck"},
};

// The bytes that one field of a table covers.
void mark(std::vector<bool>& used, std::size_t at, std::size_t size) {
  for (std::size_t i = at; i < at + size && i < used.size(); ++i) used[i] = true;
}

}  // namespace

// Each record's table must name every field: the deep copy, free, writer
// and reader walk only the table.  Bytes no field covers may only be the
// alignment padding in front of an 8-byte field or at the end.
TEST_F(FeatureRecordsTest, EveryFieldOfEachRecordIsInItsTable) {
  for (const Type_names& t : record_types) {
    const Primitive_desc* desc = primitive_desc_of(t.type);
    ASSERT_NE(desc, nullptr) << t.type;
    std::vector<bool> used(desc->size, false);
    for (const Pfield_def& f : desc->fields) {
      switch (f.kind) {
        case Pfield::integer:
          mark(used, f.at, sizeof(int));
          break;
        case Pfield::pair:
          mark(used, f.at, sizeof(double));
          mark(used, f.at2, sizeof(char*));
          break;
        case Pfield::int_pair:
        case Pfield::int_list:
        case Pfield::thick_list:
        case Pfield::edge_list:
          mark(used, f.at, sizeof(int));
          mark(used, f.at2, sizeof(void*));
          break;
        case Pfield::face_values:
          mark(used, f.at, sizeof(void*));
          mark(used, f.at2, sizeof(void*));
          break;
        case Pfield::texts3:
          mark(used, f.at, 3 * sizeof(char*));
          break;
        case Pfield::vec3:
        case Pfield::unit_vec3:
        case Pfield::axes9:
        case Pfield::matrix12:
          mark(used, f.at, sizeof(double) * static_cast<std::size_t>(inline_doubles(f.kind)));
          break;
        case Pfield::finfo:
        case Pfield::contour:
        case Pfield::real:
          mark(used, f.at, 8);
          break;
      }
    }
    for (std::size_t i = 0; i < used.size();) {
      if (used[i]) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < used.size() && !used[end]) ++end;
      EXPECT_LT(end - i, 8u) << "type " << t.type << " bytes " << i << " to " << end;
      EXPECT_EQ(end % 8, 0u) << "type " << t.type << " bytes " << i << " to " << end;
      i = end;
    }
  }
}

TEST_F(FeatureRecordsTest, CreateStoresEveryArgumentInItsOwnField) {
  for (const Type_names& t : record_types) {
    void* made = sample_primitive(t.type, t.type);  // adds a failure when misplaced
    ASSERT_NE(made, nullptr) << t.type;
    free_primitive_record(t.type, made);
  }
}

TEST_F(FeatureRecordsTest, EmptyRecordsHaveTheirDefaults) {
  for (const int mode : {0, -1}) {
    auto* prot = static_cast<PROT*>(create_in_mode(PSOL_SPHERE, mode));
    ASSERT_NE(prot, nullptr);
    EXPECT_EQ(prot->finfo, nullptr);
    EXPECT_EQ(prot->origin[0], 0.0);
    EXPECT_EQ(prot->origin[2], 0.0);
    EXPECT_EQ(prot->axis[2], 1.0);
    EXPECT_EQ(prot->value1, 1.0);
    EXPECT_EQ(prot->value2, 1.0);
    EXPECT_EQ(prot->value3, 1.0);
    EXPECT_EQ(prot->value1_expr, nullptr);
    free_prot(&prot);

    auto* box = static_cast<PPIPD*>(create_in_mode(PSOL_PPIPED, mode));
    const double x[] = {1, 0, 0}, y[] = {0, 1, 0}, z[] = {0, 0, 1}, ones[] = {1, 1, 1};
    EXPECT_EQ(std::memcmp(box->x_axis, x, sizeof x), 0);
    EXPECT_EQ(std::memcmp(box->y_axis, y, sizeof y), 0);
    EXPECT_EQ(std::memcmp(box->z_axis, z, sizeof z), 0);
    EXPECT_EQ(std::memcmp(box->lengths, ones, sizeof ones), 0);
    EXPECT_EQ(box->value4, 0.0);
    free_ppipd(&box);

    auto* prism = static_cast<PLSWP*>(create_in_mode(PSOL_PRISM, mode));
    EXPECT_EQ(prism->limit_flag, 1);
    EXPECT_EQ(prism->contour, nullptr);
    EXPECT_EQ(prism->direction[2], 0.0);
    free_plswp(&prism);

    auto* proj = static_cast<PPROJ*>(create_in_mode(PSOL_PROJECT, mode));
    const double axes[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(proj->direction, z, sizeof z), 0);
    EXPECT_EQ(std::memcmp(proj->axes, axes, sizeof axes), 0);
    free_pproj(&proj);
  }
}

TEST_F(FeatureRecordsTest, EmptyFeatureRecordsAreAllZero) {
  for (const Type_names& t : record_types) {
    if (t.type <= PSOL_PROJECT) continue;  // the simple primitives have defaults
    for (const int mode : {0, -1}) {
      void* made = create_in_mode(t.type, mode);
      ASSERT_NE(made, nullptr);
      const std::size_t size = primitive_desc_of(t.type)->size;
      const std::vector<char> zero(size, 0);
      EXPECT_EQ(std::memcmp(made, zero.data(), size), 0) << t.type;
      free_primitive_record(t.type, made);
    }
  }
}

TEST_F(FeatureRecordsTest, BadModeReportsErrorTwoAndGivesTheEmptyRecord) {
  for (const Type_names& t : record_types) {
    testing::internal::CaptureStdout();
    void* made = create_in_mode(t.type, 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              gco_error(2, t.create, "BAD ARGUMENT SENT TO CREATELIB"));
    ASSERT_NE(made, nullptr);
    void* empty = create_in_mode(t.type, 0);
    EXPECT_EQ(primitive_difference(t.type, made, empty), "") << t.type;
    free_primitive_record(t.type, made);
    free_primitive_record(t.type, empty);
  }
}

TEST_F(FeatureRecordsTest, FailedRecordAllocationReportsErrorSix) {
  for (const Type_names& t : record_types) {
    gco_alloc_fail_after(0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(create_in_mode(t.type, 0), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              gco_error(6, t.create, "MALLOC / REALLOC RETURNED A NULL POINTER"));
  }
}

// Every allocation of a full create can fail: the create then gives null
// and leaves nothing behind (the sanitizer build checks the frees).
TEST_F(FeatureRecordsTest, EveryFailedAllocationOfAFullCreateGivesNull) {
  for (const Type_names& t : record_types) {
    void* fields = sample_fields_record(t.type, 3);
    void* made = nullptr;
    const long allocations = expect_allocation_failures_reported(
        "primitive " + std::to_string(t.type),
        {.attempt = [&] { return (made = create_with_fields(t.type, fields)) != nullptr; },
         .release =
             [&] {
               if (made) free_primitive_record(t.type, made);
               made = nullptr;
             },
         .report = report_holds("MALLOC / REALLOC RETURNED A NULL POINTER")});
    EXPECT_GT(allocations, 1) << t.type;
    made = create_with_fields(t.type, fields);
    EXPECT_EQ(primitive_difference(t.type, made, fields), "") << t.type;
    free_primitive_record(t.type, made);
    free_primitive_record(t.type, fields);
  }
}

TEST_F(FeatureRecordsTest, MissingRequiredArgumentReportsErrorSeven) {
  FEATURE_INFO* block = sample_feature_info(1);
  CONT_DEF* contour = sample_cont_def(1);
  const double v[12] = {};
  const char* texts[3] = {"1", "2", "3"};
  struct Case {
    const char* function;
    void* (*make)(const FEATURE_INFO*, const CONT_DEF*, const double*, const char* const*);
  };
  const Case cases[] = {
      {"create_prot",
       [](const FEATURE_INFO* b, const CONT_DEF*, const double* v, const char* const*) -> void* {
         return create_prot(2600, b, nullptr, v, 1.0, "1", 1.0, "1", 1.0, "1");
       }},
      {"create_prot",
       [](const FEATURE_INFO*, const CONT_DEF*, const double* v, const char* const*) -> void* {
         return create_prot(2600, nullptr, v, v, 1.0, "1", 1.0, "1", 1.0, "1");
       }},
      {"create_ppipd",
       [](const FEATURE_INFO* b, const CONT_DEF*, const double* v, const char* const*) -> void* {
         return create_ppipd(2600, b, v, v, v, v, v, nullptr, 0.0, "0.0");
       }},
      {"create_prswp",
       [](const FEATURE_INFO* b, const CONT_DEF*, const double* v, const char* const*) -> void* {
         return create_prswp(2600, b, nullptr, v, v, 0.0, "0", 1.0, "1", 0.0, "0", 0.0, "0");
       }},
      {"create_ppipe",
       [](const FEATURE_INFO* b, const CONT_DEF*, const double*, const char* const*) -> void* {
         return create_ppipe(2600, b, 2, nullptr, 5.0, "5", 0.0, "0.0", 0.01);
       }},
      {"create_plswp",
       [](const FEATURE_INFO* b, const CONT_DEF* c, const double* v, const char* const*) -> void* {
         return create_plswp(2600, b, c, v, 1, 0.0, "0", 1.0, "1", nullptr, v, 0.0, "0", 0.0,
                             "0", 0.0, "0", 0);
       }},
      {"create_prmd",
       [](const FEATURE_INFO* b, const CONT_DEF*, const double* v, const char* const*) -> void* {
         const int ids[] = {4, 5};
         return create_prmd(2600, b, 2, ids, nullptr, v);
       }},
      {"create_pproj",
       [](const FEATURE_INFO* b, const CONT_DEF*, const double* v, const char* const*) -> void* {
         return create_pproj(2600, b, 3, v, nullptr);
       }},
      {"create_phole",
       [](const FEATURE_INFO*, const CONT_DEF*, const double*, const char* const*) -> void* {
         return create_phole(2600, nullptr, 1, 5.0, "5");
       }},
      {"create_pthck",
       [](const FEATURE_INFO* b, const CONT_DEF*, const double*, const char* const* t) -> void* {
         return create_pthck(2600, b, nullptr, t);  // the block lists three faces
       }},
      {"create_pthck",
       [](const FEATURE_INFO* b, const CONT_DEF*, const double* v, const char* const*) -> void* {
         return create_pthck(2600, b, v, nullptr);
       }},
      {"create_pswgd",
       [](const FEATURE_INFO* b, const CONT_DEF* c, const double*, const char* const*) -> void* {
         return create_pswgd(2600, b, c, 0.0, "0", 0.0, "0", 0.0, "0.0", 2, nullptr, -1, -1);
       }},
      {"create_pswgd",
       [](const FEATURE_INFO* b, const CONT_DEF*, const double*, const char* const*) -> void* {
         const int ids[] = {9};
         return create_pswgd(2600, b, nullptr, 0.0, "0", 0.0, "0", 0.0, "0.0", 1, ids, -1, -1);
       }},
      {"create_ptransf",
       [](const FEATURE_INFO* b, const CONT_DEF*, const double*, const char* const*) -> void* {
         return create_ptransf(2600, b, 4, 1, "1", 1.0, "1.0", nullptr);
       }},
      {"create_pshll",
       [](const FEATURE_INFO* b, const CONT_DEF*, const double*, const char* const*) -> void* {
         return create_pshll(2600, b, 2.0, "2", 0.0, "0.0", 2, nullptr);
       }},
      {"create_pvfll",
       [](const FEATURE_INFO* b, const CONT_DEF*, const double*, const char* const*) -> void* {
         return create_pvfll(2600, b, 1, 2, 3, 4, 5, 0.01, 1, nullptr);
       }},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.make(block, contour, v, texts), nullptr) << c.function;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              gco_error(7, c.function, "NULL POINTER"));
  }
  free_cont_def(&contour);
  free_feature_info(&block);
}

TEST_F(FeatureRecordsTest, SweepDirectionsAreStoredAsUnitVectors) {
  FEATURE_INFO* block = sample_feature_info(2);
  CONT_DEF* contour = sample_cont_def(2);
  const double frame[9] = {};
  const double up2[] = {0, 0, 2};
  PLSWP* prism = create_plswp(2600, block, contour, up2, 1, 0.0, "0", 10.0, "10", frame,
                              frame, 0.0, "0", 0.0, "0", 0.0, "0", 0);
  ASSERT_NE(prism, nullptr);
  EXPECT_EQ(prism->direction[0], 0.0);
  EXPECT_EQ(prism->direction[1], 0.0);
  EXPECT_EQ(prism->direction[2], 1.0);
  const double point[] = {1, 2, 3};
  const double dir[] = {3, 0, 4};
  PRSWP* vase =
      create_prswp(2600, block, contour, point, dir, 0.0, "0", 6.0, "360", 0.0, "0", 0.0, "0");
  ASSERT_NE(vase, nullptr);
  EXPECT_DOUBLE_EQ(vase->axis_dir[0], 0.6);
  EXPECT_EQ(vase->axis_dir[1], 0.0);
  EXPECT_DOUBLE_EQ(vase->axis_dir[2], 0.8);
  EXPECT_EQ(vase->axis_point[2], 3.0);
  free_prswp(&vase);
  free_plswp(&prism);
  free_cont_def(&contour);
  free_feature_info(&block);
}

TEST_F(FeatureRecordsTest, CreateKeepsItsOwnCopies) {
  FEATURE_INFO* block = sample_feature_info(4);
  char radius_text[] = "r=5";
  PFILL* fillet = create_pfill(2600, block, 5.0, radius_text);
  ASSERT_NE(fillet, nullptr);
  EXPECT_NE(fillet->finfo, block);
  EXPECT_NE(fillet->radius_expr, radius_text);
  block->edge_ids[0] = 999;
  block->location[0] = -7.0;
  radius_text[0] = 'x';
  EXPECT_EQ(fillet->finfo->edge_ids[0], 5);
  EXPECT_EQ(fillet->finfo->location[0], 4.5);
  EXPECT_STREQ(fillet->radius_expr, "r=5");
  free_feature_info(&block);
  EXPECT_EQ(fillet->finfo->nedges, 2);
  free_pfill(&fillet);
  EXPECT_EQ(fillet, nullptr);
}

TEST_F(FeatureRecordsTest, NullTextsAreKept) {
  FEATURE_INFO* block = sample_feature_info(5);
  PBOSS* boss = create_pboss(2600, block, 8.0, nullptr, 3.0, "3", 0.0, nullptr);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->diameter_expr, nullptr);
  EXPECT_STREQ(boss->height_expr, "3");
  PBOSS* copy = copy_pboss(&boss);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(primitive_difference(PSOL_BOSS, boss, copy), "");
  free_pboss(&copy);
  free_pboss(&boss);
  free_feature_info(&block);
}

TEST_F(FeatureRecordsTest, CopiesAreDeepAndIndependent) {
  for (const Type_names& t : record_types) {
    void* source = sample_primitive(t.type, 6);
    void* copy = nullptr;
    switch (t.type) {  // each type's own copy
      case 1: case 3: case 4: case 5: {
        auto* s = static_cast<PROT*>(source);
        copy = copy_prot(&s);
        break;
      }
      case 2: { auto* s = static_cast<PPIPD*>(source); copy = copy_ppipd(&s); break; }
      case 6: { auto* s = static_cast<PRSWP*>(source); copy = copy_prswp(&s); break; }
      case 7: { auto* s = static_cast<PPIPE*>(source); copy = copy_ppipe(&s); break; }
      case 8: { auto* s = static_cast<PLSWP*>(source); copy = copy_plswp(&s); break; }
      case 9: { auto* s = static_cast<PRMD*>(source); copy = copy_pprmd(&s); break; }
      case 11: { auto* s = static_cast<PCLOS*>(source); copy = copy_pclos(&s); break; }
      case 12: { auto* s = static_cast<POFST*>(source); copy = copy_pofst(&s); break; }
      case 13: { auto* s = static_cast<PPROJ*>(source); copy = copy_pproj(&s); break; }
      case 16: { auto* s = static_cast<PHOLE*>(source); copy = copy_phole(&s); break; }
      case 17: { auto* s = static_cast<PSLOT*>(source); copy = copy_pslot(&s); break; }
      case 18: { auto* s = static_cast<PGRVE*>(source); copy = copy_pgrve(&s); break; }
      case 19: { auto* s = static_cast<PPOCK*>(source); copy = copy_ppock(&s); break; }
      case 20: { auto* s = static_cast<PBOSS*>(source); copy = copy_pboss(&s); break; }
      case 21: { auto* s = static_cast<PPAD*>(source); copy = copy_ppad(&s); break; }
      case 22: { auto* s = static_cast<PUSER*>(source); copy = copy_puser(&s); break; }
      case 23: { auto* s = static_cast<PFILL*>(source); copy = copy_pfill(&s); break; }
      case 24: { auto* s = static_cast<PDRFT*>(source); copy = copy_pdrft(&s); break; }
      case 25: { auto* s = static_cast<PCHMF*>(source); copy = copy_pchmf(&s); break; }
      case 26: { auto* s = static_cast<PSHLL*>(source); copy = copy_pshll(&s); break; }
      case 27: { auto* s = static_cast<PSWGD*>(source); copy = copy_pswgd(&s); break; }
      case 28: { auto* s = static_cast<PINST*>(source); copy = copy_pinst(&s); break; }
      case 29: { auto* s = static_cast<PTRANSF*>(source); copy = copy_ptransf(&s); break; }
      case 30: { auto* s = static_cast<PVFLL*>(source); copy = copy_pvfll(&s); break; }
      case 31: { auto* s = static_cast<PTHCK*>(source); copy = copy_pthck(&s); break; }
    }
    ASSERT_NE(copy, nullptr) << t.type;
    EXPECT_EQ(primitive_difference(t.type, source, copy), "") << t.type;
    free_primitive_record(t.type, source);
    // The copy shares nothing with its freed source.
    void* again = sample_primitive(t.type, 6);
    EXPECT_EQ(primitive_difference(t.type, again, copy), "") << t.type;
    free_primitive_record(t.type, again);
    free_primitive_record(t.type, copy);
  }
}

TEST_F(FeatureRecordsTest, PsolWithoutItsPrimitiveCopiesWithoutOne) {
  for (const Type_names& t : record_types) {
    PRIMSOL* psol = create_psol(2600, t.type);
    testing::internal::CaptureStdout();
    PRIMSOL* copy = copy_psol(&psol);  // its primitive is not attached: none in the copy
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->prim_type, t.type);
    EXPECT_EQ(copy->primitive, nullptr);
    free_psol(&copy);
    free_psol(&psol);
  }
}

TEST_F(FeatureRecordsTest, CopyOfANullRecordReportsErrorOne) {
  PROT* none = nullptr;
  PRMD* no_pyramid = nullptr;
  PTHCK* no_thickness = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_prot(&none), nullptr);
  EXPECT_EQ(copy_pprmd(&no_pyramid), nullptr);
  EXPECT_EQ(copy_pthck(&no_thickness), nullptr);
  EXPECT_EQ(copy_pvfll(nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error(1, "copy_prot", "BAD OBJECT TYPE") +
                gco_error(1, "copy_pprmd", "BAD OBJECT TYPE") +
                gco_error(1, "copy_pthck", "BAD OBJECT TYPE") +
                gco_error(1, "copy_pvfll", "BAD OBJECT TYPE"));
}

TEST_F(FeatureRecordsTest, CopyWithoutItsLeadingPartIsAnEmptyRecord) {
  FEATURE_INFO* block = sample_feature_info(7);
  // A pipe without curves, a rotation primitive without its block.
  PPIPE* pipe = create_ppipe(2600, block, 0, nullptr, 5.0, "5", 1.0, "1", 0.01);
  PPIPE* pipe_copy = copy_ppipe(&pipe);
  ASSERT_NE(pipe_copy, nullptr);
  EXPECT_EQ(pipe_copy->finfo, nullptr);
  EXPECT_EQ(pipe_copy->outer_radius, 0.0);
  EXPECT_EQ(pipe_copy->outer_radius_expr, nullptr);
  EXPECT_EQ(pipe_copy->pipe_value, 0.0);
  PROT* sphere = create_prot(0);
  sphere->value2 = 4.0;
  PROT* sphere_copy = copy_prot(&sphere);
  EXPECT_EQ(sphere_copy->value2, 1.0);
  // A draft whose block is missing copies as an empty draft.
  PDRFT* draft = create_pdrft(0);
  draft->angle = 0.1;
  PDRFT* draft_copy = copy_pdrft(&draft);
  EXPECT_EQ(draft_copy->angle, 0.0);
  EXPECT_EQ(draft_copy->angle_expr, nullptr);
  // A prism without its contour.
  PLSWP* prism = create_plswp(0);
  prism->finfo = create_feature_info(0);
  PLSWP* prism_copy = copy_plswp(&prism);
  EXPECT_EQ(prism_copy->finfo, nullptr);
  EXPECT_EQ(prism_copy->limit_flag, 1);
  free_plswp(&prism_copy);
  free_plswp(&prism);
  free_pdrft(&draft_copy);
  free_pdrft(&draft);
  free_prot(&sphere_copy);
  free_prot(&sphere);
  free_ppipe(&pipe_copy);
  free_ppipe(&pipe);
  free_feature_info(&block);
}

// A thickness record without faces has no offsets; its copy keeps the block
// (its edges, location and directions) and stays writable.
TEST_F(FeatureRecordsTest, ThicknessWithoutFacesCopiesWithItsBlock) {
  FEATURE_INFO* block = sample_feature_info(8, 0);
  PTHCK* thick = create_pthck(2600, block, nullptr, nullptr);
  ASSERT_NE(thick, nullptr);
  EXPECT_EQ(thick->offsets, nullptr);
  EXPECT_EQ(thick->offset_exprs, nullptr);
  PTHCK* copy = copy_pthck(&thick);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->finfo, nullptr);
  EXPECT_EQ(feature_info_difference(copy->finfo, block), "");
  EXPECT_EQ(copy->offsets, nullptr);
  // As element of a shell too.
  PSHLL* shell = create_pshll(2600, block, 2.0, "2", 0.0, "0.0", 1, &thick);
  PSHLL* shell_copy = copy_pshll(&shell);
  ASSERT_NE(shell_copy, nullptr);
  EXPECT_EQ(primitive_difference(PSOL_SHELL, shell, shell_copy), "");
  free_pshll(&shell_copy);
  free_pshll(&shell);
  free_pthck(&copy);
  free_pthck(&thick);
  free_feature_info(&block);
}

TEST_F(FeatureRecordsTest, PsolCreateModes) {
  PRIMSOL* empty = create_psol(0, 5);
  EXPECT_EQ(empty->record_type, 29);
  EXPECT_EQ(empty->prim_type, 0);
  EXPECT_EQ(empty->primitive, nullptr);
  PRIMSOL* torus = create_psol(2600, 5);
  EXPECT_EQ(torus->prim_type, 5);
  EXPECT_EQ(torus->primitive, nullptr);
  testing::internal::CaptureStdout();
  PRIMSOL* bad = create_psol(3, 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error(2, "create_psol", "BAD ARGUMENT SENT TO CREATELIB"));
  EXPECT_EQ(bad->prim_type, 0);
  gco_alloc_fail_after(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(create_psol(2600, 5), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error(6, "create_psol", "MALLOC / REALLOC RETURNED A NULL POINTER"));
  free_psol(&bad);
  free_psol(&torus);
  free_psol(&empty);
  EXPECT_EQ(empty, nullptr);
  free_psol(nullptr);
}

TEST_F(FeatureRecordsTest, PsolCopyOfEveryType) {
  for (int type = 1; type <= PSOL_MAX_TYPE; ++type) {
    PRIMSOL* source = sample_psol(type);
    if (!source) continue;  // the plane has its own record
    PRIMSOL* copy = copy_psol(&source);
    ASSERT_NE(copy, nullptr) << type;
    EXPECT_EQ(psol_difference(source, copy), "") << type;
    if (type != PSOL_VOLUME && type != PSOL_ISOL) {
      EXPECT_NE(copy->primitive, source->primitive);
    }
    free_psol(&source);
    free_psol(&copy);
    EXPECT_EQ(copy, nullptr);
  }
}

TEST_F(FeatureRecordsTest, SolidReferenceTypesCopyTheirId) {
  PRIMSOL* volume = create_psol(2600, PSOL_VOLUME);
  volume->solid_id = 17;
  PRIMSOL* copy = copy_psol(&volume);
  EXPECT_EQ(copy->prim_type, PSOL_VOLUME);
  EXPECT_EQ(copy->solid_id, 17);
  free_psol(&copy);
  free_psol(&volume);
}

TEST_F(FeatureRecordsTest, PsolCopyWithoutAKnownTypeSaysPrimitiveNotSet) {
  for (const int type : {0, 40, -3}) {
    PRIMSOL* source = create_psol(2600, type);
    testing::internal::CaptureStdout();
    PRIMSOL* copy = copy_psol(&source);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Primitive not set\n") << type;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->prim_type, type);
    EXPECT_EQ(copy->primitive, nullptr);
    free_psol(&copy);
    free_psol(&source);
  }
  PRIMSOL* none = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_psol(&none), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error(1, "copy_psol", "BAD OBJECT TYPE"));
}

// A copy that cannot copy the primitive it should hold fails as a whole
// rather than hand back a primitive solid without its primitive.
TEST_F(FeatureRecordsTest, PsolCopyFailsWhenItsPrimitiveCannotBeCopied) {
  PRIMSOL* source = sample_psol(PSOL_SHELL);
  expect_record_failures_reported(
      "copy_psol", [&] { return copy_psol(&source); }, free_psol,
      [](const std::string& out) {
        // The record's own allocation fails in its create; the rest in the
        // primitive's copy, which fails the copy as a whole.
        return out.find(gco_error(1, "copy_psol", "BAD OBJECT TYPE")) != std::string::npos
                   ? std::string()
                   : std::string("copy_psol reports error 1");
      });
  free_psol(&source);
}

TEST_F(FeatureRecordsTest, SlotDispatchFreesAndCopiesPrimitiveSolids) {
  void* record = sample_psol(PSOL_VARIABLE_FILLET);
  void* copy = nullptr;
  EXPECT_EQ(copy_record_by_type(GCO_PRIMSOL, record, &copy), 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(psol_difference(static_cast<PRIMSOL*>(record), static_cast<PRIMSOL*>(copy)), "");
  free_record_by_type(GCO_PRIMSOL, &record);
  EXPECT_EQ(record, nullptr);
  free_record_by_type(GCO_PRIMSOL, &copy);
  EXPECT_EQ(copy, nullptr);
}
