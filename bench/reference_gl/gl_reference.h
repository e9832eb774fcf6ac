// Mesa's software GL as a reference device: a surfaceless EGL context with a framebuffer of
// the back buffer's size (8-bit colour, 16-bit depth), fixed-function states set as the
// software device uses them, replaying a recorded draw list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/reference_gl/draw_list.h"

struct GlContext;

class GlReference {
 public:
  // Null with the reason in *error when no context or framebuffer can be made.
  static std::unique_ptr<GlReference> Create(int width, int height, std::string* error);
  ~GlReference();
  GlReference(const GlReference&) = delete;
  GlReference& operator=(const GlReference&) = delete;

  // The GL renderer's name and version, as the driver reports them.
  std::string Describe() const;
  // Makes the list's textures resident; call before Draw with the same list.
  void Upload(const DrawList& list);
  // Replays the list and waits until every pixel of it is written.
  void Draw(const DrawList& list);
  // The framebuffer as 0xAARRGGBB, top row first.
  std::vector<uint32_t> Pixels() const;

  explicit GlReference(std::unique_ptr<GlContext> context);

 private:
  std::unique_ptr<GlContext> context_;
};
