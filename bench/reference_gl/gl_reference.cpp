#include "bench/reference_gl/gl_reference.h"

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>

using gfx3d::Blend;
using gfx3d::Compare;
using gfx3d::Cull;
using gfx3d::Filter;
using gfx3d::RenderState;
using gfx3d::TextureStageState;

// The states last given to GL, so that a replay sets only what changes, as a program would.
struct GlStates {
  bool known = false;
  uint32_t renderStates[static_cast<int>(RenderState::Count)] = {};
  uint32_t stageStates[static_cast<int>(TextureStageState::Count)] = {};
  int texture = -2;
  gfx3d::Matrix transform;
};

struct GlContext {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint framebuffer = 0, colour = 0, depth = 0;
  std::vector<GLuint> textures;
  int width = 0, height = 0;
  GlStates states;

  ~GlContext() {
    if (context != EGL_NO_CONTEXT) {
      if (!textures.empty())
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
      if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
      if (colour != 0) glDeleteRenderbuffers(1, &colour);
      if (depth != 0) glDeleteRenderbuffers(1, &depth);
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display, context);
    }
    // The display stays initialised: EGL gives a process one per platform anyway, and
    // eglTerminate unloads Mesa's driver with a few of its allocations never freed, which
    // sanitizer builds then report as leaks of an unknown module.
    eglReleaseThread();
  }
};

namespace {

GLenum BlendFactor(uint32_t value) {
  switch (static_cast<Blend>(value)) {
    case Blend::Zero:
      return GL_ZERO;
    case Blend::One:
      return GL_ONE;
    case Blend::SrcAlpha:
      return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha:
      return GL_DST_ALPHA;
    case Blend::InvDestAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
  }
  return GL_ZERO;
}

GLenum DepthFunction(uint32_t value) {
  switch (static_cast<Compare>(value)) {
    case Compare::Never:
      return GL_NEVER;
    case Compare::Less:
      return GL_LESS;
    case Compare::Equal:
      return GL_EQUAL;
    case Compare::LessEqual:
      return GL_LEQUAL;
    case Compare::Greater:
      return GL_GREATER;
    case Compare::NotEqual:
      return GL_NOTEQUAL;
    case Compare::GreaterEqual:
      return GL_GEQUAL;
    case Compare::Always:
      return GL_ALWAYS;
  }
  return GL_ALWAYS;
}

GLint TextureFilter(uint32_t value) {
  return static_cast<Filter>(value) == Filter::Linear ? GL_LINEAR : GL_NEAREST;
}

// After the device's transform: moves the device's pixel centres (whole numbers) onto GL's
// (halves) and its depth range 0..1 onto GL's -1..1. A row-vector matrix, like the device's.
gfx3d::Matrix DeviceToGl(int width, int height) {
  gfx3d::Matrix m = gfx3d::Matrix::Identity();
  m.m[2][2] = 2.0f;
  m.m[3][0] = 1.0f / static_cast<float>(width);
  m.m[3][1] = -1.0f / static_cast<float>(height);
  m.m[3][2] = -1.0f;
  return m;
}

// A row-vector matrix is GL's column-vector matrix transposed, so its rows in order are the
// column-major array GL loads.
void LoadMatrix(GLenum mode, const gfx3d::Matrix& m) {
  glMatrixMode(mode);
  glLoadMatrixf(&m.m[0][0]);
}

void ApplyStates(GlContext& gl, const RecordedDraw& draw) {
  GlStates& s = gl.states;
  auto changed = [&](RenderState r) {
    return !s.known || s.renderStates[static_cast<int>(r)] != draw.State(r);
  };
  if (changed(RenderState::CullMode)) {
    // The device culls by winding on its screen, whose rows go down; GL's go up, so a
    // clockwise triangle of the device is counter-clockwise, a front face, in GL.
    const auto cull = static_cast<Cull>(draw.State(RenderState::CullMode));
    if (cull == Cull::None) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(cull == Cull::Clockwise ? GL_FRONT : GL_BACK);
    }
  }
  if (changed(RenderState::AlphaBlendEnable)) {
    if (draw.State(RenderState::AlphaBlendEnable) != 0) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
  }
  if (changed(RenderState::SrcBlend) || changed(RenderState::DestBlend)) {
    glBlendFunc(BlendFactor(draw.State(RenderState::SrcBlend)),
                BlendFactor(draw.State(RenderState::DestBlend)));
  }
  if (changed(RenderState::ZEnable)) {
    if (draw.State(RenderState::ZEnable) != 0) {
      glEnable(GL_DEPTH_TEST);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
  }
  if (changed(RenderState::ZWriteEnable)) {
    glDepthMask(draw.State(RenderState::ZWriteEnable) != 0 ? GL_TRUE : GL_FALSE);
  }
  if (changed(RenderState::ZFunc)) glDepthFunc(DepthFunction(draw.State(RenderState::ZFunc)));
  std::memcpy(s.renderStates, draw.renderStates, sizeof s.renderStates);

  const bool textureChanged = !s.known || s.texture != draw.texture;
  if (textureChanged) {
    if (draw.texture < 0) {
      glDisable(GL_TEXTURE_2D);
    } else {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, gl.textures[static_cast<size_t>(draw.texture)]);
    }
    s.texture = draw.texture;
  }
  // Filters belong to GL's texture objects and to the device's stage: set them again on a
  // new binding.
  const bool stageChanged =
      !s.known || std::memcmp(s.stageStates, draw.stageStates, sizeof s.stageStates) != 0;
  if (draw.texture >= 0 && (textureChanged || stageChanged)) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    TextureFilter(draw.Stage(TextureStageState::MinFilter)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    TextureFilter(draw.Stage(TextureStageState::MagFilter)));
  }
  std::memcpy(s.stageStates, draw.stageStates, sizeof s.stageStates);

  if (!s.known || !(s.transform == draw.transform)) {
    LoadMatrix(GL_MODELVIEW, draw.transform);
    s.transform = draw.transform;
  }
  s.known = true;
}

void Replay(GlContext& gl, const RecordedDraw& draw) {
  ApplyStates(gl, draw);
  const gfx3d::Vertex* v = draw.vertices.data();
  constexpr GLsizei stride = sizeof(gfx3d::Vertex);
  glVertexPointer(3, GL_FLOAT, stride, &v->x);
  // 0xAARRGGBB in memory is B, G, R, A.
  glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, &v->diffuse);
  glTexCoordPointer(2, GL_FLOAT, stride, &v->u);
  const bool lines = draw.type == gfx3d::PrimitiveType::LineList;
  glDrawArrays(lines ? GL_LINES : GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(draw.vertices.size()));
}

void Replay(GlContext& gl, const RecordedClear& clear) {
  GLbitfield mask = 0;
  if ((clear.flags & gfx3d::kClearTarget) != 0) {
    glClearColor(static_cast<float>((clear.colour >> 16) & 255) / 255.0f,
                 static_cast<float>((clear.colour >> 8) & 255) / 255.0f,
                 static_cast<float>(clear.colour & 255) / 255.0f, 1.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((clear.flags & gfx3d::kClearZBuffer) != 0) {
    glClearDepth(clear.z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  // The device's clear writes the whole depth buffer whatever ZWriteEnable says; GL's obeys
  // the depth mask.
  const GlStates& s = gl.states;
  const bool writesOff =
      s.known && s.renderStates[static_cast<int>(RenderState::ZWriteEnable)] == 0;
  if (!s.known || writesOff) glDepthMask(GL_TRUE);
  glClear(mask);
  if (writesOff) glDepthMask(GL_FALSE);
}

std::string EglError(const char* what) {
  char code[16];
  snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

}  // namespace

GlReference::GlReference(std::unique_ptr<GlContext> context) : context_(std::move(context)) {}
GlReference::~GlReference() = default;

std::unique_ptr<GlReference> GlReference::Create(int width, int height, std::string* error) {
  auto gl = std::make_unique<GlContext>();
  gl->width = width;
  gl->height = height;
  // No window system: Mesa's surfaceless platform, drawing into a framebuffer object.
  gl->display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (gl->display == EGL_NO_DISPLAY) {
    *error = EglError("eglGetPlatformDisplay(surfaceless)");
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(gl->display, &major, &minor)) {
    gl->display = EGL_NO_DISPLAY;
    *error = EglError("eglInitialize");
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    *error = EglError("eglBindAPI(OpenGL)");
    return nullptr;
  }
  const EGLint configWanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (!eglChooseConfig(gl->display, configWanted, &config, 1, &configs) || configs < 1) {
    *error = EglError("eglChooseConfig(OpenGL)");
    return nullptr;
  }
  // The fixed-function pipeline: a compatibility profile.
  const EGLint contextWanted[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                  EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  gl->context = eglCreateContext(gl->display, config, EGL_NO_CONTEXT, contextWanted);
  if (gl->context == EGL_NO_CONTEXT) {
    *error = EglError("eglCreateContext(compatibility)");
    return nullptr;
  }
  if (!eglMakeCurrent(gl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl->context)) {
    *error = EglError("eglMakeCurrent(no surface)");
    return nullptr;
  }

  // The device's back buffer keeps no alpha (it reads as opaque): RGB colour, 16-bit depth.
  glGenRenderbuffers(1, &gl->colour);
  glBindRenderbuffer(GL_RENDERBUFFER, gl->colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
  glGenRenderbuffers(1, &gl->depth);
  glBindRenderbuffer(GL_RENDERBUFFER, gl->depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
  GLint depthBits = 0;
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_DEPTH_SIZE, &depthBits);
  glGenFramebuffers(1, &gl->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, gl->framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl->colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl->depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    *error = "the framebuffer (RGB8 colour, 16-bit depth) is incomplete";
    return nullptr;
  }
  if (depthBits != 16) {
    *error = "the depth buffer has " + std::to_string(depthBits) + " bits, not 16";
    return nullptr;
  }

  // Fixed states: the whole buffer is the viewport, no lighting, the projection only moves
  // the device's clip space onto GL's; stage 0 is texture colour x vertex colour with the
  // texture's alpha, as on the device.
  glViewport(0, 0, width, height);
  glDepthRange(0.0, 1.0);
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  LoadMatrix(GL_PROJECTION, DeviceToGl(width, height));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  if (glGetError() != GL_NO_ERROR) {
    *error = "setting the fixed-function states failed";
    return nullptr;
  }
  return std::make_unique<GlReference>(std::move(gl));
}

std::string GlReference::Describe() const {
  auto text = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s != nullptr ? s : "?");
  };
  return text(GL_RENDERER) + ", OpenGL " + text(GL_VERSION);
}

void GlReference::Upload(const DrawList& list) {
  GlContext& gl = *context_;
  if (!gl.textures.empty()) {
    glDeleteTextures(static_cast<GLsizei>(gl.textures.size()), gl.textures.data());
  }
  gl.textures.assign(list.textures.size(), 0);
  if (!gl.textures.empty()) {
    glGenTextures(static_cast<GLsizei>(gl.textures.size()), gl.textures.data());
  }
  for (size_t i = 0; i < list.textures.size(); ++i) {
    const RecordedTexture& t = list.textures[i];
    glBindTexture(GL_TEXTURE_2D, gl.textures[i]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Texture row 0 is the top row, at t = 0, as on the device.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(t.width),
                 static_cast<GLsizei>(t.height), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 t.argb.data());
  }
  gl.states.known = false;
  glFinish();
}

void GlReference::Draw(const DrawList& list) {
  GlContext& gl = *context_;
  for (const auto& command : list.commands) {
    std::visit([&](const auto& c) { Replay(gl, c); }, command);
  }
  glFinish();
}

std::vector<uint32_t> GlReference::Pixels() const {
  const GlContext& gl = *context_;
  const size_t w = static_cast<size_t>(gl.width), h = static_cast<size_t>(gl.height);
  std::vector<uint32_t> bottomUp(w * h), topDown(w * h);
  glReadPixels(0, 0, gl.width, gl.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
  for (size_t y = 0; y < h; ++y) {
    std::memcpy(&topDown[y * w], &bottomUp[(h - 1 - y) * w], w * sizeof(uint32_t));
  }
  return topDown;
}
