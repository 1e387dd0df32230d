#pragma once
// A fresh part document of the CATIA V5 layer with its geometric factory,
// the read options at their defaults (no read log), an empty block and the
// reader's tag map and surface cache: what the curve and surface reader
// tests build their objects in and read them into.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/utilities/leg_lists.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "tests/support/catia5/geometry_check.h"

class GeometryRead : public ::testing::Test {
 protected:
  void SetUp() override {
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
  template <class T>
  T* record(int id) {
    return id >= 0 && id < block_.num_ents ? static_cast<T*>(block_.gco_data[id].entity) : nullptr;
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
