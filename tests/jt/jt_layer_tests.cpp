// The JT layer's layers and filters, mass values of nodes, and motion
// written beside the root file and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/jt/jtk_layers.h"
#include "platform/jt/jtk_motion.h"
#include "tests/jt/jt_fixture.h"
#include "tests/support/platform/test_files.h"

namespace {

using JtLayers = JtLayer;

TEST_F(JtLayers, LayersAndFiltersKeepTheirNodesAndOneDefaultPerRoot) {
  JtkAssembly* root = JtkEntityFactory::createAssembly("root", 1, 1);
  JtkPart* a = JtkEntityFactory::createPart("a", 1, 2);
  JtkPart* b = JtkEntityFactory::createPart("b", 1, 3);
  ASSERT_EQ(root->addChild(a), Jtk_OK);
  ASSERT_EQ(root->addChild(b), Jtk_OK);
  JtkLayerManager* m = JtkEntityFactory::getLayerManager();
  ASSERT_TRUE(m);
  EXPECT_EQ(JtkEntityFactory::getLayerManager(), m);
  JtkLayer* l1 = m->createLayer(10);
  JtkLayer* l2 = m->createLayer(11);
  ASSERT_TRUE(l1 && l2);
  EXPECT_EQ(m->createLayer(10), nullptr);
  EXPECT_EQ(jtk_last_error(), JTK_E_DUPLICATE);
  ASSERT_EQ(l1->add(a), Jtk_OK);
  ASSERT_EQ(l2->add(b), Jtk_OK);
  EXPECT_EQ(l1->add(a), JTK_E_DUPLICATE);
  JtkLayerFilter* fa = m->createLayerFilter("a", root);
  JtkLayerFilter* fb = m->createLayerFilter("b", root);
  ASSERT_TRUE(fa && fb);
  EXPECT_EQ(m->createLayerFilter("a", root), nullptr);
  EXPECT_EQ(jtk_last_error(), JTK_E_DUPLICATE);
  EXPECT_EQ(m->createLayerFilter("", root), nullptr);
  ASSERT_EQ(fa->add(l1), Jtk_OK);
  ASSERT_EQ(fb->add(l2), Jtk_OK);
  ASSERT_EQ(fb->add(l1), Jtk_OK);
  EXPECT_EQ(fb->add(l1), JTK_E_DUPLICATE);
  ASSERT_EQ(fa->setDefault(1), Jtk_OK);
  ASSERT_EQ(fb->setDefault(1), Jtk_OK);  // takes the mark from a
  EXPECT_EQ(fa->setDefault(2), JTK_E_BAD_VALUE);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round == 1) {
      const std::string saved = jtk_save_text();
      jt_reload();
      std::string reason;
      m = JtkEntityFactory::getLayerManager();
      ASSERT_EQ(m->getLayerFilter(nullptr, 0, fa), Jtk_OK);
      ASSERT_EQ(m->getLayerFilter(nullptr, 1, fb), Jtk_OK);
      ASSERT_EQ(m->getLayer(0, l1), Jtk_OK);
      // A second default on the root is refused by the text.
      std::string twice = saved;
      const auto at = twice.find("layer_filter t1:a ");
      ASSERT_NE(at, std::string::npos) << saved;
      const auto end = twice.find('\n', at);
      ASSERT_EQ(twice.substr(end - 5, 5), " i1 0");
      twice[end - 1] = '1';
      EXPECT_EQ(jtk_load_text(twice, &reason), JTK_E_BAD_FILE) << twice;
    }
    EXPECT_EQ(m->numLayers(), 2);
    EXPECT_EQ(m->numLayerFilters(nullptr), 2);
    EXPECT_EQ(fa->name().str(), "a");
    EXPECT_EQ(fa->isDefault(), 0);
    EXPECT_EQ(fb->isDefault(), 1);
    ASSERT_EQ(fb->numLayers(), 2);
    JtkLayer* first = nullptr;
    ASSERT_EQ(fb->getLayer(1, first), Jtk_OK);
    int number = 0;
    EXPECT_EQ(first->number(number), Jtk_OK);
    EXPECT_EQ(number, 10);
    JtkHierarchy* node = nullptr;
    ASSERT_EQ(l1->getNode(0, node), Jtk_OK);
    EXPECT_EQ(node->name().str(), "a");
  }
}

TEST_F(JtLayers, MassValuesReadBackAndBadOnesAreRefused) {
  JtkPart* p = JtkEntityFactory::createPart("p", 1, 1);
  float v = 0, x = 0, y = 0, z = 0;
  int units = 0;
  EXPECT_EQ(p->getVolume(v), JTK_E_NOT_FOUND);
  EXPECT_EQ(p->getMassUnits(units), JTK_E_NOT_FOUND);
  ASSERT_EQ(p->setVolume(1.25e-4f), Jtk_OK);
  ASSERT_EQ(p->setSurfaceArea(0.3f), Jtk_OK);
  ASSERT_EQ(p->setCenterOfGravity(-1.5f, 2.25f, 1e-7f), Jtk_OK);
  ASSERT_EQ(p->setMassUnits(6), Jtk_OK);
  ASSERT_EQ(p->setMass(4.409245f), Jtk_OK);
  ASSERT_EQ(p->setDensity(7.85e-6f), Jtk_OK);
  struct Bad {
    const char* what;
    int rc;
  };
  const Bad bad[] = {{"negative volume", p->setVolume(-1)},
                     {"area not finite", p->setSurfaceArea(std::nanf(""))},
                     {"centre not finite", p->setCenterOfGravity(0, INFINITY, 0)},
                     {"units", p->setMassUnits(10)},
                     {"negative mass", p->setMass(-0.1f)},
                     {"negative density", p->setDensity(-1)}};
  for (const Bad& b : bad) EXPECT_EQ(b.rc, JTK_E_BAD_VALUE) << b.what;
  p = jt_reload();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->getVolume(v), Jtk_OK);
  EXPECT_EQ(v, 1.25e-4f);
  EXPECT_EQ(p->getSurfaceArea(v), Jtk_OK);
  EXPECT_EQ(v, 0.3f);
  EXPECT_EQ(p->getCenterOfGravity(x, y, z), Jtk_OK);
  EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({-1.5f, 2.25f, 1e-7f}));
  EXPECT_EQ(p->getMassUnits(units), Jtk_OK);
  EXPECT_EQ(units, 6);
  EXPECT_EQ(p->getMass(v), Jtk_OK);
  EXPECT_EQ(v, 4.409245f);
  EXPECT_EQ(p->getDensity(v), Jtk_OK);
  EXPECT_EQ(v, 7.85e-6f);
}

TEST_F(JtLayers, MotionIsWrittenBesideTheRootAndReadsBackExactly) {
  Temp_folder folder("jt_motion");
  JtkAssembly* root = JtkEntityFactory::createAssembly("robot arm", 1, 1);
  JtkPart* lid = JtkEntityFactory::createPart("lid", 1, 7);
  JtkPart* base = JtkEntityFactory::createPart("base", 1, 8);
  ASSERT_EQ(root->addChild(lid), Jtk_OK);
  ASSERT_EQ(root->addChild(base), Jtk_OK);
  std::vector<std::vector<float>> frames;
  std::vector<JtkTransform*> made;
  for (int f = 0; f < 3; ++f) {
    std::vector<float> e = {1, 0, 0, 0, 0, 0.8660254f, 0.5f, 0, 0, -0.5f, 0.8660254f, 0, 0.1f * f, 1e-7f, -3.3f, 1};
    frames.push_back(e);
    made.push_back(JtkEntityFactory::createTransform(e.data()));
  }
  JtkMotionExporter* x = JtkEntityFactory::createMotionExporter();
  ASSERT_TRUE(x);
  EXPECT_EQ(x->addFrames(lid, made.data(), 3), JTK_E_NOT_FOUND);  // no animation yet
  ASSERT_EQ(x->setCurrentAssembly(root), Jtk_OK);
  ASSERT_EQ(x->setExportPath(folder.path().c_str()), Jtk_OK);
  ASSERT_EQ(x->initAnimation("open"), Jtk_OK);
  ASSERT_EQ(x->resetMotionList(lid), Jtk_OK);
  ASSERT_EQ(x->addFrames(lid, made.data(), 2), Jtk_OK);
  ASSERT_EQ(x->resetMotionList(base), Jtk_OK);
  ASSERT_EQ(x->addFrames(base, made.data(), 1), Jtk_OK);
  ASSERT_EQ(x->addFrames(lid, made.data() + 2, 1), Jtk_OK);  // goes on after the lid's two
  EXPECT_EQ(x->addFrames(lid, made.data(), 0), JTK_E_BAD_VALUE);
  EXPECT_EQ(x->initAnimation("two\nlines"), JTK_E_BAD_VALUE);
  EXPECT_EQ(x->exportMotion(1, ""), JTK_E_UNSUPPORTED);
  ASSERT_EQ(x->exportMotion(0, ""), Jtk_OK);

  const std::string text = read_whole_file(folder.path("robot_arm.open.motion"));
  ASSERT_FALSE(text.empty());
  Jtk_motion m;
  std::string reason;
  ASSERT_EQ(jtk_read_motion(text, m, &reason), Jtk_OK) << reason;
  EXPECT_EQ(m.root_id, 1);
  EXPECT_EQ(m.root_name, "robot arm");
  EXPECT_EQ(m.animation, "open");
  ASSERT_EQ(m.nodes.size(), 2u);
  EXPECT_EQ(m.nodes[0].id, 7);
  EXPECT_EQ(m.nodes[0].name, "lid");
  EXPECT_EQ(m.nodes[0].frames, frames);
  EXPECT_EQ(m.nodes[1].name, "base");
  EXPECT_EQ(m.nodes[1].frames, std::vector<std::vector<float>>({frames[0]}));

  // A reset empties the node's frames; texts that are not whole are refused.
  ASSERT_EQ(x->resetMotionList(lid), Jtk_OK);
  ASSERT_EQ(x->exportMotion(0, "closed"), Jtk_OK);
  ASSERT_EQ(jtk_read_motion(read_whole_file(folder.path("robot_arm.closed.motion")), m, &reason), Jtk_OK) << reason;
  EXPECT_TRUE(m.nodes[0].frames.empty());
  EXPECT_EQ(m.nodes[1].frames.size(), 1u);
  const std::string spoilt[] = {text.substr(0, text.rfind("frame")), "jt_motion 2\n" + text.substr(12),
                                text + "frame 1\n"};
  for (const std::string& s : spoilt) EXPECT_EQ(jtk_read_motion(s, m, &reason), JTK_E_BAD_FILE) << s;
}

}  // namespace
