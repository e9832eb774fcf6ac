// A fresh folder for one test, removed with everything in it at the end. Its name is UTF-8
// with '/' between folders on every system (Windows takes '/' too), so that a script can
// name `$DIR/a.mxb` without escapes and a transcript shows it back as it was written.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

class TempDir {
 public:
  TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937 random(seed());
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
    // create_directory makes the folder only when no other has that name: a name another
    // run took is tried again with other letters.
    for (int attempt = 0;; ++attempt) {
      std::string name = "celltest-";
      for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
      const std::filesystem::path candidate = base / name;
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) {
        std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
        const std::u8string generic = candidate.generic_u8string();
        text_.assign(generic.begin(), generic.end());
        path_ = candidate.generic_u8string();
        return;
      }
      if (attempt == 100) std::abort();
    }
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder's name as scripts and transcripts write it.
  const std::string& Folder() const { return text_; }
  // The name of a file in the folder, as scripts write it.
  std::string File(std::string_view name) const { return text_ + "/" + std::string(name); }

  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(std::string_view name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(std::string_view name) const { return std::filesystem::exists(PathOf(name)); }

  // A file of the folder for std::filesystem: its UTF-8 name taken as UTF-8 on every system
  // (a plain string would go through the system's code page on Windows).
  std::filesystem::path PathOf(std::string_view name) const {
    const std::string file = File(name);
    return std::filesystem::path(std::u8string(file.begin(), file.end()));
  }

 private:
  std::filesystem::path path_;
  std::string text_;
};
