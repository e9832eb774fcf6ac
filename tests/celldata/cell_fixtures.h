// Tables with recognisable contents and their file images.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "celldata/cell_data.h"
#include "celldata/cell_file.h"

// A document whose every byte follows from seed, so that two seeds differ everywhere.
inline std::unique_ptr<CellDataFile> PatternDocument(uint32_t seed) {
  auto doc = std::make_unique<CellDataFile>();
  unsigned char* bytes = reinterpret_cast<unsigned char*>(doc.get());
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < sizeof *doc; ++i) {
    state = state * 1664525u + 1013904223u;
    bytes[i] = static_cast<unsigned char>(state >> 24);
  }
  return doc;
}

inline bool SameTables(const CellDataFile& a, const CellDataFile& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

inline std::string Word(uint32_t value) {
  const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                         static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
  return std::string(bytes, 4);
}

// The file image of a document: the header words, then names, rects, cells and hit sets.
inline std::string FileImage(const CellDataFile& doc, uint32_t firstWord = 8,
                             uint32_t version = 700) {
  std::string image = Word(firstWord) + Word(version);
  const auto append = [&](const auto& table) {
    image.append(reinterpret_cast<const char*>(table.data()), sizeof table);
  };
  append(doc.names);
  append(doc.rects);
  append(doc.cells);
  append(doc.hitSets);
  return image;
}

// The names in a folder, sorted.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
