// The fixture of the cell data file tests: a fresh folder and three documents.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "celldata/cell_file.h"
#include "tests/celldata/cell_fixtures.h"
#include "tests/support/temp_dir.h"

inline int Read(const std::string& path, CellDataFile& doc, bool withNames = true) {
  return ReadCellDataFile(path, doc.cells, doc.rects, doc.hitSets,
                          withNames ? &doc.names : nullptr);
}

inline int Write(const std::string& path, const CellDataFile& doc, bool withNames = true) {
  return WriteCellDataFile(path, doc.cells, doc.rects, doc.hitSets,
                           withNames ? &doc.names : nullptr);
}

class CellFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<CellDataFile> mine = PatternDocument(1);      // the caller's tables
  std::unique_ptr<CellDataFile> original = PatternDocument(1);  // what they held before
  std::unique_ptr<CellDataFile> other = PatternDocument(2);     // what the file holds
};
