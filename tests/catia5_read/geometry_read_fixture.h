#pragma once
// A fresh part document of the CATIA V5 layer with its geometric factory,
// the read options at their defaults (no read log), an empty block and the
// reader's tag map and surface cache: what the curve and surface reader
// tests build their objects in and read them into.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/utilities/leg_lists.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_math_sets.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/os/os_env.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "tests/support/catia5/geometry_check.h"
#include "catia5/read/state/reader_state.h"
#include "tests/support/platform/test_files.h"

class GeometryRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test is a read of its own, started as the read entry starts one.
    reset_reader_state();
    caa_reset();
    kernel_session_start(0);
    ASSERT_EQ(Create_Session("geometry", session_), S_OK);
    ASSERT_EQ(CATDocumentServices::New("Part", document_), S_OK);
    container_ = CATVar<CATIPrtContainer>(CATBaseUnknown_var(document_));
    ASSERT_TRUE(container_);
    factory_ = CATGeoFactory_var(container_->GetGeometricContainer());
    ASSERT_TRUE(factory_);
    args_.set_default_read_args();
    args_.set_read_arg(23, 0);
    start_geometry_block(&block_, "test");
    init_id_bucket_lists(&tags_);
    init_surface_list(&cache_);
  }
  void TearDown() override {
    free_surface_list(&cache_);
    free_id_bucket_lists(&tags_);
    free_gco_block(&block_);
    factory_ = CATGeoFactory_var();
    container_ = CATVar<CATIPrtContainer>();
    if (document_) document_->Release();
    Delete_Session("geometry");
    caa_faults_off();
    caa_reset();
  }
  // The options of the words ("offset_surfaces", "convert_torii" ...).
  void options(std::vector<std::string> words) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("test"));
    for (std::string& w : words) argv.push_back(w.data());
    args_.process_read_args(1, static_cast<int>(argv.size()), argv.data());
    args_.set_read_arg(23, 0);
  }
  CATGeoFactory& f() { return *factory_.get(); }
  // A quintic-by-linear NURBS surface over a sine, with "reduce_nurbs" on,
  // so that its reader reduces its degree.
  CATNurbsSurface* quintic_to_reduce() {
    options({"reduce_nurbs"});
    args_.set_read_arg(23, 1);
    CATKnotVector ku, kv;
    ku.SetUniformKnotVector(5, 0, 1, 0, 1);
    kv.SetUniformKnotVector(1, 0, 1, 0, 1);
    CATMathGridOfPoints grid(6, 2);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 2; ++j) grid.SetPoint(CATMathPoint(2 * i, 5 * j, std::sin(i)), i, j);
    return f().CreateNurbsSurface(ku, kv, 0, grid, nullptr);
  }
  // What the readers write on the progress channels (info, warnings,
  // errors) while `run` runs.
  template <class Run>
  static std::string progress_of(Run run) {
    std::FILE* file = std::tmpfile();
    const Progress_switches saved = progress_switches;
    progress_switches.info = progress_switches.warnings = progress_switches.errors = 1;
    progress_switches.xml = progress_switches.classify = 0;
    std::FILE* before = replace_progress_stream(file);
    run();
    replace_progress_stream(before);
    progress_switches = saved;
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
  }
  Geometry_check_row curve(CATCurve* c) { return check_curve(args_, factory_.get(), c, &tags_, &cache_, &block_); }
  Geometry_check_row surface(CATSurface* s) {
    return check_surface(args_, factory_.get(), s, &tags_, &cache_, &block_);
  }
  // The "SELECTION_SET" values of a slot, in order.
  std::vector<int> selection_marks(int id) const {
    std::vector<int> out;
    const ATTRIBUTES* a = block_.gco_data[id].attributes;
    for (int k = 0; a && k < a->count; ++k)
      if (std::string(a->items[k].name) == "SELECTION_SET") out.push_back(a->items[k].values[0].i);
    return out;
  }
  template <class T>
  T* record(int id) {
    return id >= 0 && id < block_.num_ents ? static_cast<T*>(block_.gco_data[id].entity) : nullptr;
  }

  // The 5 x 5 bilinear NURBS square of the factory at z = 0.
  CATNurbsSurface* square_nurbs() {
    CATKnotVector ku, kv;
    ku.SetUniformKnotVector(1, 0, 1, 0, 1);
    kv.SetUniformKnotVector(1, 0, 1, 0, 1);
    CATMathGridOfPoints grid(2, 2);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) grid.SetPoint(CATMathPoint(5 * i, 5 * j, 0), i, j);
    return f().CreateNurbsSurface(ku, kv, 0, grid, nullptr);
  }

  static CATMathAxis axis(bool left_handed = false, CATMathPoint origin = CATMathPoint(1, 2, 3)) {
    return CATMathAxis(origin, CATMathVector(1, 0, 0), CATMathVector(0, left_handed ? -1 : 1, 0),
                       CATMathVector(0, 0, 1));
  }
  static CATMathPlane plane(CATMathPoint origin = CATMathPoint(1, 2, 3)) {
    return CATMathPlane(origin, CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
  }

  CATSession* session_ = nullptr;
  CATDocument* document_ = nullptr;
  CATVar<CATIPrtContainer> container_;
  CATGeoFactory_var factory_;
  catia5_read_args args_;
  GCO_block_struct block_{};
  id_bucket_lists tags_{};
  surface_list cache_{};
};

constexpr double pi = 3.141592653589793;

// The temporary folder of the check macros while it lives (VXC_TEMP_DIR
// set to a folder of its own, restored after): it holds a link named as
// the first macro would be, to a file that must stay as it is.
struct Macro_folder {
  Temp_folder folder;
  std::string target, saved;
  bool had = false;
  Macro_folder(const char* name, const char* first_macro) : folder(name), target(folder.path("elsewhere.txt")) {
    std::FILE* kept = std::fopen(target.c_str(), "w");
    std::fputs("keep me\n", kept);
    std::fclose(kept);
    EXPECT_EQ(::symlink(target.c_str(), folder.path(first_macro).c_str()), 0);
    const char* before = os_getenv("VXC_TEMP_DIR");
    had = before != nullptr;
    saved = before ? before : "";
    os_setenv("VXC_TEMP_DIR", (folder.path() + "/").c_str());
  }
  ~Macro_folder() { restore(); }
  void restore() { os_setenv("VXC_TEMP_DIR", had ? saved.c_str() : nullptr); }
  // The macros written (files of their own, not the link).
  std::vector<std::string> macros() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      if (entry.is_regular_file() && !entry.is_symlink() && entry.path().extension() == ".catvbs")
        found.push_back(entry.path().string());
    return found;
  }
  bool target_kept() const { return read_whole_file(target) == "keep me\n"; }
};
