// Speed of the JT layer's export and reader: an assembly of 1,000 and one
// of 10,000 placed instances of one part, each built, exported as one JT
// file and read back by the reader, in the same run.  Both cost the same
// per node: the counter "large_over_small" of BM_export_nodes is the
// larger tree's time per node over the smaller one's (target: at most
// 1.5).  The file read back must hold every instance with its transform.
//
// BM_tristrip_lod: a part of one tri-strip set of 100,000 and one of
// 1,000,000 triangles (strips of 1,000 with vertex normals), built,
// exported into its Shape LOD segment with zlib and decoded back; per
// triangle the larger over the smaller (target: at most 1.5).  The set
// read back must hold every strip and the last vertex as written.
//
// Run by hand, from a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target jt_bench && build/bench/bench/jt_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/ratio_counters.h"
#include "platform/jt/jt_read.h"
#include "platform/jt/jtk_entities.h"
#include "platform/jt/jtk_export.h"
#include "platform/jt/jtk_shapes.h"
#include "tests/support/platform/run_folder.h"

namespace {

// Seconds per node to build, export and read back the tree of n
// instances; -1 when a step fails or a node is lost.
double seconds_per_node(int n) {
  const auto t0 = std::chrono::steady_clock::now();
  if (JtkEntityFactory::init(1, 0, nullptr) != Jtk_OK) return -1;
  const std::string name = "bench" + std::to_string(n);
  JtkAssembly* root = JtkEntityFactory::createAssembly(name.c_str(), 0, 0);
  JtkPart* part = JtkEntityFactory::createPart("piece", 0, 1);
  JtkCADExporter* exporter = JtkEntityFactory::createCADExporter();
  bool ok = root && part && exporter && root->addChild(part) == Jtk_OK;
  for (int i = 0; ok && i < n; ++i) {
    JtkInstance* instance = JtkEntityFactory::createInstance(part, 100 + i);
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, i * 0.5f, i / 7.0f, 1e-3f * i, 1};
    ok = instance && instance->setTransform(JtkEntityFactory::createTransform(m)) == Jtk_OK &&
         instance->addProp(JtkEntityFactory::createProperty("SEQUENCE", i, 0, 1)) == Jtk_OK &&
         root->addChild(instance) == Jtk_OK;
  }
  ok = ok && exporter->setExportOption(JtkMONOLITHIC) == Jtk_OK &&
       exporter->setExportPath(run_folder("jt_bench").c_str()) == Jtk_OK && exporter->exportJt(root) == Jtk_OK;
  Jt_read_result read;
  std::string reason;
  ok = ok && jt_read_file(run_folder("jt_bench") + "/bench" + std::to_string(n) + ".jt", false, &read, &reason) == 0;
  const auto t1 = std::chrono::steady_clock::now();
  ok = ok && read.root.children.size() == static_cast<std::size_t>(n) + 1 &&
       read.root.children.back().kind == "instance" && read.root.children.back().id == 100 + n - 1 &&
       read.root.children.back().has_transform && read.root.children.back().transform[12] == (n - 1) * 0.5f;
  jtk_reset();
  return ok ? std::chrono::duration<double>(t1 - t0).count() / n : -1;
}

void BM_export_nodes(benchmark::State& state) {
  Fastest_case small{"node_1000_us"}, large{"node_10000_us"};
  for (auto _ : state) {
    const double s = seconds_per_node(1000);
    const double l = seconds_per_node(10000);
    if (s < 0 || l < 0) state.SkipWithError("a step failed or a node was lost");
    small.add(s);
    large.add(l);
  }
  set_fastest_ratio_counters(state, "large_over_small", large, small, 1e6);
}
BENCHMARK(BM_export_nodes)->Unit(benchmark::kMillisecond)->Iterations(5);

// Seconds per triangle to build, export and read back a tri-strip set of
// n triangles; -1 when a step fails or the set comes back otherwise.
double seconds_per_triangle(int n) {
  constexpr int per_strip = 1000;
  const int strips = n / per_strip;
  std::vector<float> vertices(3 * (per_strip + 2)), normals(3 * (per_strip + 2));
  const auto t0 = std::chrono::steady_clock::now();
  if (JtkEntityFactory::init(1, 0, nullptr) != Jtk_OK) return -1;
  const std::string name = "strips" + std::to_string(n);
  JtkPart* part = JtkEntityFactory::createPart(name.c_str(), 0, 1);
  JtkTriStripSet* set = JtkEntityFactory::createTriStripSet(JtkShape::JtkVERTEX, JtkShape::JtkNONE, JtkShape::JtkNONE);
  JtkCADExporter* exporter = JtkEntityFactory::createCADExporter();
  bool ok = part && set && exporter;
  float last = 0;
  for (int s = 0; ok && s < strips; ++s) {
    for (int i = 0; i < per_strip + 2; ++i) {
      vertices[3 * i] = 0.5f * (i / 2) + 1e-3f * s, vertices[3 * i + 1] = static_cast<float>(i % 2), vertices[3 * i + 2] = 0.25f * s;
      normals[3 * i] = 0, normals[3 * i + 1] = 0, normals[3 * i + 2] = 1;
    }
    last = vertices[3 * (per_strip + 1)];
    ok = set->addPrim(vertices.data(), per_strip + 2, normals.data(), per_strip + 2, nullptr, 0, nullptr, 0) == Jtk_OK;
  }
  ok = ok && part->addPolyShape(set, 0) == Jtk_OK && exporter->setExportOption(JtkMONOLITHIC) == Jtk_OK &&
       exporter->setExportPath(run_folder("jt_bench").c_str()) == Jtk_OK && exporter->exportJt(part) == Jtk_OK;
  Jt_read_result read;
  std::string reason;
  ok = ok && jt_read_file(run_folder("jt_bench") + "/strips" + std::to_string(n) + ".jt", false, &read, &reason) == 0;
  const auto t1 = std::chrono::steady_clock::now();
  ok = ok && read.root.shapes.size() == 1 && read.root.shapes[0].prims.size() == static_cast<std::size_t>(strips) &&
       read.root.shapes[0].vertices.size() == static_cast<std::size_t>(3 * strips * (per_strip + 2)) &&
       read.root.shapes[0].vertices[read.root.shapes[0].vertices.size() - 3] == last;
  jtk_reset();
  return ok ? std::chrono::duration<double>(t1 - t0).count() / n : -1;
}

void BM_tristrip_lod(benchmark::State& state) {
  Fastest_case small{"triangle_100000_ns"}, large{"triangle_1000000_ns"};
  for (auto _ : state) {
    const double s = seconds_per_triangle(100000);
    const double l = seconds_per_triangle(1000000);
    if (s < 0 || l < 0) state.SkipWithError("a step failed or the set came back otherwise");
    small.add(s);
    large.add(l);
  }
  set_fastest_ratio_counters(state, "large_over_small", large, small, 1e9);
}
BENCHMARK(BM_tristrip_lod)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
