#pragma once
// The fixture of the annotation accessors' tests: the layer's kept part of
// every annotation kind (tests/data/caa/pmi.CATPart) opened in a fresh
// session, its annotations by name, and the texts the accessors return
// freed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/features/caa_spec.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/platform/test_files.h"

inline std::string pmi_part() { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/pmi.CATPart"; }

inline CATUnicodeString u8(const char* text) { return CATUnicodeString::from_utf8(text); }

// A text an accessor returns, freed with the holder (null until given).
struct Text {
  char* p = nullptr;
  Text() = default;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { std::free(p); }
  std::string str() const { return p ? std::string(p) : std::string("<null>"); }
  // The bytes as unsigned values, up to the end zero.
  std::vector<int> bytes() const {
    std::vector<int> out;
    for (const char* c = p; c && *c; ++c) out.push_back(static_cast<unsigned char>(*c));
    return out;
  }
};

class Wrappers : public CaaSession {
 protected:
  // The kept part, or a writable copy of it.
  void open(bool writable = false) {
    std::string path = pmi_part();
    if (writable) {
      std::filesystem::copy_file(path, folder_.path("pmi.CATPart"));
      path = folder_.path("pmi.CATPart");
    }
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(path), document_, writable ? FALSE_CAA : TRUE_CAA),
              S_OK);
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document_)};
    CATListValCATBaseUnknown_var sets;
    ASSERT_TRUE(root && SUCCEEDED(root->GetSets(sets)));
    for (int s = 1; s <= sets.Size(); ++s) {
      CATVar<CATITPSSet> set(sets[s]);
      CATListValCATBaseUnknown_var listed;
      ASSERT_TRUE(set && SUCCEEDED(set->GetTPSs(listed)));
      for (int i = 1; i <= listed.Size(); ++i) {
        CATISpecObject_var spec(listed[i]);
        annotations_[spec->GetName().utf8()] = listed[i];
      }
    }
  }
  // The annotation of that name as the reader passes it.
  void* at(const std::string& name) {
    auto found = annotations_.find(name);
    EXPECT_NE(found, annotations_.end()) << name;
    return found == annotations_.end() ? nullptr : found->second.get();
  }
  // The interface pointer of an annotation, held by the fixture.
  template <class T>
  void* as(const std::string& name) {
    held_.push_back(CATBaseUnknown_var(CATVar<T>(annotations_.at(name)).get()));
    return held_.back().get();
  }
  void TearDown() override {
    held_.clear();
    annotations_.clear();
    if (document_) document_->Release();
    CaaSession::TearDown();
  }
  Temp_folder folder_{"cv5_wrappers"};
  CATDocument* document_ = nullptr;
  std::map<std::string, CATBaseUnknown_var> annotations_;
  std::vector<CATBaseUnknown_var> held_;
};
