// The preview's typical frame drawn twice in one process: by the software device, and by
// Mesa's software GL (llvmpipe, one thread) replaying the draw list recorded from the
// device's own calls. Prints both timings, how many pixels differ, and last the ratios
//   ratio 100 R
//   ratio 400 R
// with R our median frame time divided by llvmpipe's.
//
//   reference_gl [--repetitions N] [--save FOLDER]
// --save writes each zoom's frames as ours_P.png, gl_P.png and differ_P.png (the pixels that
// differ, white) into an existing folder.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/reference_gl/draw_list.h"
#include "bench/reference_gl/gl_reference.h"
#include "bench/typical_cell.h"
#include "celleditor/bitmaps.h"
#include "celleditor/editor_state.h"
#include "celleditor/preview_window.h"
#include "platform/script/png_writer.h"

using namespace celleditor;

namespace {

constexpr int kWidth = kPreviewWidth, kHeight = kPreviewHeight;

struct Comparison {
  int differing = 0;  // pixels whose colour differs at all
  int beyondOne = 0;  // pixels with a channel more than 1 apart (more than rounding)
  int largest = 0;    // the largest channel difference
};

Comparison Compare(const gfx3d::PixelView& ours, const std::vector<uint32_t>& theirs) {
  Comparison c;
  for (int y = 0; y < ours.height; ++y) {
    for (int x = 0; x < ours.width; ++x) {
      const uint32_t a = ours.At(x, y), b = theirs[static_cast<size_t>(y) * ours.width + x];
      int most = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 255) -
                                       static_cast<int>((b >> shift) & 255)));
      }
      c.differing += most > 0;
      c.beyondOne += most > 1;
      c.largest = std::max(c.largest, most);
    }
  }
  return c;
}

// Writes the frames and where they differ; false with a message when a file cannot be written.
bool SaveFrames(const std::string& folder, int percent, const gfx3d::PixelView& ours,
                const std::vector<uint32_t>& theirs) {
  ui::Surface a, b, differ;
  a.Resize(ours.width, ours.height, 0);
  b.Resize(ours.width, ours.height, 0);
  differ.Resize(ours.width, ours.height, 0);
  for (int y = 0; y < ours.height; ++y) {
    for (int x = 0; x < ours.width; ++x) {
      a.At(x, y) = ours.At(x, y);
      b.At(x, y) = theirs[static_cast<size_t>(y) * ours.width + x];
      differ.At(x, y) = ((a.At(x, y) ^ b.At(x, y)) & 0xFFFFFFu) != 0 ? 0xFFFFFFu : 0;
    }
  }
  const std::string suffix = "_" + std::to_string(percent) + ".png";
  for (const auto& [name, surface] : {std::pair{"ours", &a}, {"gl", &b}, {"differ", &differ}}) {
    std::string error;
    if (!script::WritePng(folder + "/" + name + suffix, *surface, error)) {
      std::fprintf(stderr, "reference_gl: %s\n", error.c_str());
      return false;
    }
  }
  return true;
}

struct Summary {
  int clears = 0, strips = 0, lines = 0, triangles = 0;
};

Summary Summarise(const DrawList& list) {
  Summary s;
  for (const auto& command : list.commands) {
    if (const auto* draw = std::get_if<RecordedDraw>(&command)) {
      if (draw->type == gfx3d::PrimitiveType::LineList) {
        ++s.lines;
      } else {
        ++s.strips;
        s.triangles += static_cast<int>(draw->primitiveCount);
      }
    } else {
      ++s.clears;
    }
  }
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename F>
double Milliseconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct ZoomResult {
  int percent = 0;
  Summary summary;
  size_t textures = 0;
  Comparison comparison;
  double oursMedian = 0, oursMin = 0, glMedian = 0, glMin = 0;
};

ZoomResult RunZoom(BenchRenderer& r, GlReference& gl, int zoomIndex, int percent, int repetitions,
                   const std::string& saveFolder) {
  ZoomResult result;
  result.percent = percent;
  editorState.zoomIndex = zoomIndex;
  DrawPreviewFrame(r.dd);  // the textures' first use happens outside the timings

  DrawList list;
  list.width = kWidth;
  list.height = kHeight;
  DrawListRecorder recorder(&list);
  r.dd.Device()->SetObserver(&recorder);
  DrawPreviewFrame(r.dd);
  r.dd.Device()->SetObserver(nullptr);
  result.summary = Summarise(list);
  result.textures = list.textures.size();

  gl.Upload(list);
  gl.Draw(list);  // also builds llvmpipe's code for these states before the timings
  const std::vector<uint32_t> glPixels = gl.Pixels();
  result.comparison = Compare(r.dd.Device()->BackBuffer(), glPixels);
  if (!saveFolder.empty()) SaveFrames(saveFolder, percent, r.dd.Device()->BackBuffer(), glPixels);

  std::vector<double> ours, theirs;
  for (int i = 0; i < repetitions; ++i) {
    // Each timed frame follows an untimed one of its own kind: both sides are timed with
    // their caches warm, as in a run of frames, while the machine's load falls on both.
    DrawPreviewFrame(r.dd);
    ours.push_back(Milliseconds([&] { DrawPreviewFrame(r.dd); }));
    gl.Draw(list);
    theirs.push_back(Milliseconds([&] { gl.Draw(list); }));
  }
  result.oursMedian = Median(ours);
  result.oursMin = *std::min_element(ours.begin(), ours.end());
  result.glMedian = Median(theirs);
  result.glMin = *std::min_element(theirs.begin(), theirs.end());
  return result;
}

// Keeps the process on the core it runs on, so that both sides are timed on one core and
// neither is moved between cores mid-frame; the core's number, or -1 when it cannot.
int StayOnThisCore() {
  const int core = sched_getcpu();
  if (core < 0) return -1;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(core, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0 ? core : -1;
}

// The threads of this process, to show that llvmpipe started none of its own.
int ThreadCount() {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error)) {
    ++count;
  }
  return count;
}

int Usage() {
  std::fprintf(stderr, "usage: reference_gl [--repetitions N] [--save FOLDER]   (N 1..100000)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 50;
  std::string saveFolder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || n < 1 || n > 100000) return Usage();
      repetitions = static_cast<int>(n);
    } else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
      saveFolder = argv[++i];
    } else {
      return Usage();
    }
  }
  // Mesa reads these when EGL starts: its software rasterizer, drawing on this thread only.
  setenv("LP_NUM_THREADS", "0", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  // No shader cache, and with it no cache thread beside this one.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);

  const int core = StayOnThisCore();
  std::string error;
  std::unique_ptr<GlReference> gl = GlReference::Create(kWidth, kHeight, &error);
  if (gl == nullptr) {
    std::fprintf(stderr, "reference_gl: no software GL: %s\n", error.c_str());
    return 1;
  }
  BenchRenderer r;
  ScratchFolder folder;
  TypicalCell(r.dd, folder);

  const ZoomResult results[] = {RunZoom(r, *gl, 3, 100, repetitions, saveFolder),
                                RunZoom(r, *gl, 5, 400, repetitions, saveFolder)};

  std::printf(
      "reference_gl: the typical cell's preview frame (%d x %d), %d repetitions each,\n"
      "ours and GL alternating in one process, each timed frame after an untimed one\n",
      kWidth, kHeight, repetitions);
  std::printf("GL: %s, LP_NUM_THREADS=0 (one thread); threads in this process: %d\n",
              gl->Describe().c_str(), ThreadCount());
  if (core >= 0) {
    std::printf("both timed on core %d\n", core);
  } else {
    std::printf("the process could not be kept on one core\n");
  }
  for (const ZoomResult& z : results) {
    std::printf("draw list %d %%: %d clear, %d strips (%d triangles), %d lines, %zu textures\n",
                z.percent, z.summary.clears, z.summary.strips, z.summary.triangles, z.summary.lines,
                z.textures);
  }
  std::printf("%-6s %12s %10s %16s %14s %10s %11s %8s\n", "zoom", "ours median", "ours min",
              "llvmpipe median", "llvmpipe min", "differing", "beyond 1", "largest");
  for (const ZoomResult& z : results) {
    std::printf("%3d %%  %9.3f ms %7.3f ms %13.3f ms %11.3f ms %10d %11d %8d\n", z.percent,
                z.oursMedian, z.oursMin, z.glMedian, z.glMin, z.comparison.differing,
                z.comparison.beyondOne, z.comparison.largest);
  }
  std::printf(
      "(differing: of %d pixels, those with any colour channel apart; beyond 1: more\n"
      "than rounding apart; largest: the largest channel difference, 0..255)\n",
      kWidth * kHeight);
  // The fastest frames' ratio as well: the machine's load falls harder on a short frame
  // than on a long one, and the minimums show the two with the least of it.
  std::printf("ratio of the minimums: %d %% %.3f, %d %% %.3f\n", results[0].percent,
              results[0].oursMin / results[0].glMin, results[1].percent,
              results[1].oursMin / results[1].glMin);
  for (const ZoomResult& z : results) {
    std::printf("ratio %d %.3f\n", z.percent, z.oursMedian / z.glMedian);
  }
  return 0;
}
