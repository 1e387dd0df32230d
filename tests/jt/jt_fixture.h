#pragma once
// A fresh JT layer for every test: the session opened, the fault tables
// of the layer and the operating system off, and everything ended after.
#include <gtest/gtest.h>

#include <string>

#include "platform/jt/jtk_entities.h"
#include "platform/jt/jtk_export.h"
#include "platform/os/os_faults.h"

// Saves the layer's state and loads it back (the text must come back the
// same): the first part of the loaded state, or null.
inline JtkPart* jt_reload() {
  const std::string saved = jtk_save_text();
  std::string reason;
  if (jtk_load_text(saved, &reason) != Jtk_OK) {
    ADD_FAILURE() << reason;
    return nullptr;
  }
  EXPECT_EQ(jtk_save_text(), saved);
  for (int tag = 1; tag < 10000; ++tag)
    if (auto* part = dynamic_cast<JtkPart*>(jtk_entity(tag))) return part;
  return nullptr;
}

class JtLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    jtk_reset();
    os_faults_off();
    ASSERT_EQ(JtkEntityFactory::init(1, 0, nullptr), Jtk_OK);
  }
  void TearDown() override {
    jtk_reset();
    os_faults_off();
  }
};
