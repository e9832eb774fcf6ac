// make_demo OUTPUT_FOLDER: draws the demo robot and writes its bitmaps (image1.bmp ..),
// its cell data file demo.mxb, its cell-name header demo.h and the same character in the
// older layout, demo.dat, for CellDataConverter, into the folder. The output
// depends on nothing but this code, so the committed demo can be checked against it.
#include <cstdio>
#include <string>
#include <vector>

#include "celldata/cell_data.h"
#include "celldata/cell_file.h"
#include "celldata/cell_header.h"
#include "celldata/safe_file.h"
#include "examples/generator/demo_art.h"
#include "examples/generator/demo_cells.h"
#include "examples/generator/older_layout.h"
#include "examples/generator/sheet.h"

namespace {

bool WriteWhole(const std::string& path, const std::string& bytes) {
  SafeFileWriter writer;
  return writer.Open(path, SafeFileWriter::Tail::Discard) &&
         writer.Write(bytes.data(), bytes.size()) && writer.Commit();
}

// The document is large; it lives in static storage like the tools' own tables.
CellDataFile document;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo OUTPUT_FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  if (!folder.empty() && folder.back() != '/') folder += '/';

  const Palette palette = DemoPalette();
  const std::vector<Sheet> sheets = DrawDemoSheets();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::string path = folder + "image" + std::to_string(i + 1) + ".bmp";
    if (!WriteWhole(path, sheets[i].EncodeBmp(palette))) {
      std::fprintf(stderr, "make_demo: cannot write %s\n", path.c_str());
      return 1;
    }
  }

  InitTables(document.cells, document.rects, document.hitSets, document.names);
  DefineDemoRects(document.rects);
  BuildDemoCells(document);

  const std::string data = folder + "demo.mxb";
  const int code =
      WriteCellDataFile(data, document.cells, document.rects, document.hitSets, &document.names);
  if (code != 0 && code != kWrittenNotSynced) {
    std::fprintf(stderr, "make_demo: cannot write %s (code %d)\n", data.c_str(), code);
    return 1;
  }
  const std::string header = folder + "demo.h";
  if (!WriteWhole(header, FormatCellHeader(document.names))) {
    std::fprintf(stderr, "make_demo: cannot write %s\n", header.c_str());
    return 1;
  }
  const std::string older = folder + "demo.dat";
  if (!WriteWhole(older, EncodeOlderLayout(document))) {
    std::fprintf(stderr, "make_demo: cannot write %s\n", older.c_str());
    return 1;
  }
  return 0;
}
