// celltool's to-json and from-json on large inputs: a document of 100,000 keys, and a cell
// data file with a 512 MB tail there and back. Each reports the process's peak memory
// (VmHWM, reset before each benchmark where the system allows) next to the input's size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "celldata/cell_data.h"
#include "celldata/cell_file.h"
#include "tests/support/temp_dir.h"
#include "tools/celltool/celltool.h"
#include "tools/celltool/quiet_host.h"

namespace {

// A folder for the inputs and outputs, made at start and removed at exit.
const TempDir& Folder() {
  static const TempDir folder;
  return folder;
}

// The peak resident memory of the process in bytes (Linux), or 0.
double PeakBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  }
  return 0;
}

// Starts the peak over from the memory in use now (Linux 4.0 and later).
void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// An object of count keys: the document from-json reads whole before it looks at its keys.
const std::string& ManyKeys() {
  static const std::string path = [] {
    std::string text = "{";
    for (int i = 0; i < 100000; ++i)
      text += (i == 0 ? "\"k" : ",\n\"k") + std::to_string(i) + "\": 1";
    text += "}\n";
    const std::string file = Folder().File("keys.json");
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }();
  return path;
}

// A cell data file of a blank document and a 512 MB tail of varied bytes.
const std::string& BigTail() {
  static const std::string path = [] {
    auto doc = std::make_unique<CellDataFile>();
    doc->names = {};
    InitTables(doc->cells, doc->rects, doc->hitSets, doc->names);
    const std::string file = Folder().File("big.mxb");
    WriteCellDataFile(file, doc->cells, doc->rects, doc->hitSets, &doc->names);
    std::ofstream out(file, std::ios::binary | std::ios::app);
    std::string chunk(1 << 20, '\0');
    for (int m = 0; m < 512; ++m) {
      for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 31 + m);
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    return file;
  }();
  return path;
}

int RunCommand(int (*command)(const celltool::Args&), const std::string& in,
               const std::string& out) {
  celltool::Args args;
  args.positional = {in};
  args.options["-o"] = out;
  celltool::QuietHost quiet;
  return command(args);
}

void Report(benchmark::State& state, const std::string& input) {
  state.counters["peakMB"] = PeakBytes() / (1 << 20);
  state.counters["inputMB"] = static_cast<double>(std::filesystem::file_size(input)) / (1 << 20);
}

void BM_FromJsonManyKeys(benchmark::State& state) {
  const std::string& in = ManyKeys();
  // The keys are no keys of a document: the command reads them all, then refuses them, once
  // a run on standard error, which is let go.
  if (std::freopen("/dev/null", "w", stderr) == nullptr) state.SkipWithError("no /dev/null");
  ResetPeak();
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunCommand(celltool::FromJson, in, Folder().File("keys.mxb")));
  }
  Report(state, in);
}
BENCHMARK(BM_FromJsonManyKeys)->Unit(benchmark::kMillisecond);

void BM_ToJsonBigTail(benchmark::State& state) {
  const std::string& in = BigTail();
  ResetPeak();
  for (auto _ : state) {
    if (RunCommand(celltool::ToJson, in, Folder().File("big.json")) != celltool::kExitOk)
      state.SkipWithError("to-json failed");
  }
  Report(state, in);
}
BENCHMARK(BM_ToJsonBigTail)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FromJsonBigTail(benchmark::State& state) {
  const std::string json = Folder().File("big.json");
  if (!std::filesystem::exists(json)) RunCommand(celltool::ToJson, BigTail(), json);
  ResetPeak();
  for (auto _ : state) {
    if (RunCommand(celltool::FromJson, json, Folder().File("back.mxb")) != celltool::kExitOk)
      state.SkipWithError("from-json failed");
  }
  Report(state, json);
}
BENCHMARK(BM_FromJsonBigTail)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
