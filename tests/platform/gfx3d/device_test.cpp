// The device's calls: failure points, settings, textures and their surfaces, formats.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/gfx3d/device_fixture.h"

namespace {

using gfx3d::FailurePoint;
using gfx3d::Format;
using gfx3d::Result;

// Sets a flag in the settings that every gfx3d object shares, so it reaches systems, devices and
// surfaces made earlier. It stays set until the settings are assigned {}, which the fixture does
// before and after each test; a test that needs working calls again must do it itself.
void Fail(FailurePoint point) { gfx3d::Settings().fail[static_cast<int>(point)] = true; }

// Runs each call three ways: with clean settings, with its own failure point set, and with another
// call's point set. The first run shows that the later Failed comes from the flag and not from the
// call's arguments.
TEST_F(DeviceTest, EveryFailurePointFailsItsCallOnly) {
  MakeDevice(4, 4);
  std::unique_ptr<gfx3d::Texture> texture;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, Format::A1R5G5B5, &texture), Result::Ok);
  std::unique_ptr<gfx3d::TextureSurface> surface;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), Result::Ok);

  struct Case {
    FailurePoint point;
    // A plain function pointer, so the lambdas capture nothing and get what they use as arguments.
    // They reach system and device through a DeviceTest reference, which compiles only because the
    // fixture makes those two public: a derived test class cannot use protected members through a
    // base reference.
    Result (*call)(DeviceTest& t, gfx3d::Texture& texture, gfx3d::TextureSurface& surface);
  };
  const Case cases[] = {
      {FailurePoint::Create,
       [](DeviceTest&, gfx3d::Texture&, gfx3d::TextureSurface&) {
         std::unique_ptr<gfx3d::System> s;
         const Result r = gfx3d::System::Create(&s);
         // The pointer must be null exactly when the call failed, so both outcomes are checked by
         // one line.
         EXPECT_EQ(s == nullptr, r != Result::Ok);
         return r;
       }},
      {FailurePoint::DisplayMode,
       [](DeviceTest& t, gfx3d::Texture&, gfx3d::TextureSurface&) {
         gfx3d::DisplayMode mode;
         const Result r = t.system->GetDisplayMode(&mode);
         if (r == Result::Ok) {
           EXPECT_EQ(mode.format, Format::X8R8G8B8);
         }
         return r;
       }},
      {FailurePoint::Device,
       [](DeviceTest& t, gfx3d::Texture&, gfx3d::TextureSurface&) {
         gfx3d::PresentParameters params;
         params.backBufferWidth = params.backBufferHeight = 2;
         std::unique_ptr<gfx3d::Device> d;
         return t.system->CreateDevice(nullptr, params, &d);
       }},
      {FailurePoint::Caps,
       [](DeviceTest& t, gfx3d::Texture&, gfx3d::TextureSurface&) {
         gfx3d::Caps caps;
         return t.system->GetCaps(&caps);
       }},
      {FailurePoint::Texture,
       [](DeviceTest& t, gfx3d::Texture&, gfx3d::TextureSurface&) {
         std::unique_ptr<gfx3d::Texture> made;
         const Result r = t.device->CreateTexture(4, 4, 1, Format::A1R5G5B5, &made);
         EXPECT_EQ(made == nullptr, r != Result::Ok);
         return r;
       }},
      {FailurePoint::Surface,
       [](DeviceTest&, gfx3d::Texture& texture, gfx3d::TextureSurface&) {
         std::unique_ptr<gfx3d::TextureSurface> s;
         return texture.GetSurfaceLevel(0, &s);
       }},
      {FailurePoint::Describe,
       [](DeviceTest&, gfx3d::Texture&, gfx3d::TextureSurface& surface) {
         gfx3d::SurfaceDesc desc;
         return surface.GetDesc(&desc);
       }},
      {FailurePoint::Lock,
       [](DeviceTest&, gfx3d::Texture&, gfx3d::TextureSurface& surface) {
         gfx3d::LockedRect locked;
         const Result r = surface.LockRect(&locked);
         if (r == Result::Ok) {
           // All cases share this surface, and a second lock is refused while one is held, so a
           // lock left open here would break the next Lock run.
           EXPECT_EQ(surface.UnlockRect(), Result::Ok);
         }
         return r;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.point));
    // Drops the flag of the previous case, which would otherwise still be set for this one's first
    // call.
    gfx3d::Settings() = {};
    EXPECT_EQ(c.call(*this, *texture, *surface), Result::Ok);
    Fail(c.point);
    EXPECT_EQ(c.call(*this, *texture, *surface), Result::Failed);
    for (const Case& other : cases) {  // the other calls still work
      if (other.point != c.point) {
        // The flag for c.point is still set here, so a point that also stopped a neighbouring call
        // would show up.
        EXPECT_EQ(other.call(*this, *texture, *surface), Result::Ok);
      }
    }
  }
}

TEST_F(DeviceTest, CapsAndTextureSizesFollowTheSettings) {
  MakeDevice(4, 4);
  gfx3d::Caps caps;
  ASSERT_EQ(system->GetCaps(&caps), Result::Ok);
  EXPECT_EQ(caps.maxTextureWidth, 2048u);
  EXPECT_EQ(caps.maxTextureHeight, 2048u);
  // The limits change after the system and device were made, so the checks below hold only if both
  // read the settings at each call.
  gfx3d::Settings().maxTextureWidth = 64;
  gfx3d::Settings().maxTextureHeight = 128;
  ASSERT_EQ(system->GetCaps(&caps), Result::Ok);
  EXPECT_EQ(caps.maxTextureWidth, 64u);
  EXPECT_EQ(caps.maxTextureHeight, 128u);
  std::unique_ptr<gfx3d::Texture> texture;
  EXPECT_EQ(device->CreateTexture(64, 128, 1, Format::A1R5G5B5, &texture), Result::Ok);
  // Width and height limits differ on purpose: 128 x 64 breaks only the width limit of 64, and
  // would pass if the two were swapped.
  EXPECT_NE(device->CreateTexture(128, 64, 1, Format::A1R5G5B5, &texture), Result::Ok);
  // Here the width fits exactly and only the height, 256 against 128, is too large.
  EXPECT_NE(device->CreateTexture(64, 256, 1, Format::A1R5G5B5, &texture), Result::Ok);
}

TEST_F(DeviceTest, ForcedFormatReplacesTheAskedOne) {
  MakeDevice(4, 4);
  struct Case {
    uint32_t forced;
    int pitch;  // of a 6-texel row
  };
  // Pitches 12 and 24 are 6 texels of 2 and 4 bytes. A pitch of 8 is 6 one-byte texels padded to a
  // multiple of four, so code that walks rows must use the pitch and not width times texel size.
  for (const Case c : {Case{25, 12}, Case{21, 24}, Case{22, 24}, Case{27, 8}}) {
    SCOPED_TRACE(c.forced);
    gfx3d::Settings().forcedFormat = c.forced;
    std::unique_ptr<gfx3d::Texture> texture;
    ASSERT_EQ(device->CreateTexture(6, 3, 1, Format::A8R8G8B8, &texture), Result::Ok);
    std::unique_ptr<gfx3d::TextureSurface> surface;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), Result::Ok);
    gfx3d::SurfaceDesc desc;
    ASSERT_EQ(surface->GetDesc(&desc), Result::Ok);
    // The description reports the forced format and not the A8R8G8B8 asked for, so callers must
    // write texels by what GetDesc returns.
    EXPECT_EQ(static_cast<uint32_t>(desc.format), c.forced);
    EXPECT_EQ(desc.width, 6u);
    EXPECT_EQ(desc.height, 3u);
    gfx3d::LockedRect locked;
    ASSERT_EQ(surface->LockRect(&locked), Result::Ok);
    EXPECT_EQ(locked.pitch, c.pitch);
    EXPECT_EQ(surface->UnlockRect(), Result::Ok);
  }
  gfx3d::Settings().forcedFormat = 99;  // no such texture format
  std::unique_ptr<gfx3d::Texture> texture;
  EXPECT_NE(device->CreateTexture(4, 4, 1, Format::A8R8G8B8, &texture), Result::Ok);
}

TEST_F(DeviceTest, TexturesHaveOneLevelAndOneLockAtATime) {
  MakeDevice(4, 4);
  std::unique_ptr<gfx3d::Texture> texture;
  EXPECT_NE(device->CreateTexture(4, 4, 2, Format::A1R5G5B5, &texture), Result::Ok);
  ASSERT_EQ(device->CreateTexture(4, 4, 1, Format::A1R5G5B5, &texture), Result::Ok);
  EXPECT_EQ(texture->LevelCount(), 1u);
  std::unique_ptr<gfx3d::TextureSurface> surface;
  // Levels count from 0, so with one level index 1 is already out of range.
  EXPECT_EQ(texture->GetSurfaceLevel(1, &surface), Result::InvalidCall);
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), Result::Ok);
  gfx3d::LockedRect locked;
  ASSERT_EQ(surface->LockRect(&locked), Result::Ok);
  // The refused second lock must leave the first one in force, which the successful unlock after
  // it shows; the unlock after that has nothing left to release.
  EXPECT_EQ(surface->LockRect(&locked), Result::InvalidCall);
  EXPECT_EQ(surface->UnlockRect(), Result::Ok);
  EXPECT_EQ(surface->UnlockRect(), Result::InvalidCall);
  texture.reset();  // the surface keeps the texels
  ASSERT_EQ(surface->LockRect(&locked), Result::Ok);
  // Writes all four rows through the pointer after the texture object is gone, so storage freed
  // with the texture would be touched here.
  std::memset(locked.bits, 0xFF, static_cast<size_t>(locked.pitch) * 4);
  EXPECT_EQ(surface->UnlockRect(), Result::Ok);
}

// The stored texels of a texture, every byte of its rows, padding included.
std::vector<uint8_t> StoredBytes(gfx3d::Texture& texture, uint32_t height) {
  // The surface must not be locked by the caller, since this helper takes the lock itself.
  std::unique_ptr<gfx3d::TextureSurface> surface;
  EXPECT_EQ(texture.GetSurfaceLevel(0, &surface), Result::Ok);
  gfx3d::LockedRect locked;
  EXPECT_EQ(surface->LockRect(&locked), Result::Ok);
  const auto* bits = static_cast<const uint8_t*>(locked.bits);
  // The bytes are copied out before the unlock because the pointer is meant for use only while the
  // lock is held.
  std::vector<uint8_t> bytes(bits, bits + static_cast<size_t>(locked.pitch) * height);
  EXPECT_EQ(surface->UnlockRect(), Result::Ok);
  return bytes;
}

// WriteIndexed must leave a texture exactly as a lock, a copy of the block and an unlock
// do: the same stored bytes (the rest cleared on a new texture, kept on a written one) and
// the same pixels when drawn, whether or not the device keeps the stored texels itself.
TEST_F(DeviceTest, WritingIndicesEqualsALockedCopy) {
  struct Case {
    Format format;
    uint32_t mask;  // the texel's bits
    bool writtenBefore;
  };
  const Case cases[] = {
      {Format::A1R5G5B5, 0xFFFF, false}, {Format::A1R5G5B5, 0xFFFF, true},
      {Format::X1R5G5B5, 0xFFFF, false},  // top bit 0 does not come back from the colour
      {Format::R5G6B5, 0xFFFF, true},    {Format::A4R4G4B4, 0xFFFF, false},
      {Format::A4R4G4B4, 0xFFFF, true},  {Format::A8R3G3B2, 0xFFFF, false},
      {Format::A8R8G8B8, ~0u, false},    {Format::X8R8G8B8, ~0u, true},
      {Format::A8, 0xFF, false},         {Format::R3G3B2, 0xFF, true},
  };
  // The block is smaller than the texture in both directions, so texels to its right and below it
  // must survive. The odd width also leaves padding in narrow rows: 13 one-byte texels take 16
  // bytes if rows are padded to four.
  constexpr uint32_t kW = 13, kH = 9, kBlockW = 7, kBlockH = 5;
  uint32_t seed = 12345;
  // A fixed seed makes each run use the same data. The comma expression first advances the seed,
  // then returns it without its low 8 bits, which repeat with short periods in this kind of
  // generator; 24 bits remain.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    // A fresh device for each case, 30 x 9 pixels: two 13-pixel pictures side by side with a gap
    // of 4 between them.
    MakeDevice(2 * kW + 4, kH);
    uint32_t table[256];
    // One draw gives 24 bits, so a second one shifted by 24 fills the top byte; the mask then cuts
    // the value to the texel's width.
    for (uint32_t& t : table) t = (next() | next() << 24) & c.mask;
    if (c.format == Format::A1R5G5B5) {
      for (uint32_t& t : table) t |= 0x8000;  // cutout either way; one transparent entry
      table[255] = 0;
    }
    // Five rows of 16 bytes, of which the block uses 7. The unused bytes are random too, so a
    // wrong row step picks up wrong indices.
    std::vector<uint8_t> indices(kBlockH * 16);
    for (uint8_t& i : indices) i = static_cast<uint8_t>(next());
    // Zeros stand for the cleared texels of a new texture when the case writes nothing beforehand.
    std::vector<uint32_t> before(kW * kH, 0);
    if (c.writtenBefore) {
      for (uint32_t& t : before) t = (next() | next() << 24) & c.mask;
    }
    // Starting from the earlier texels means that those outside the 7 x 5 block are expected
    // unchanged.
    std::vector<uint32_t> expected = before;
    // Rows stored bottom first, as a bitmap file keeps them.
    const uint8_t* last = indices.data() + (kBlockH - 1) * 16;
    // Texture row 0 comes from byte 64 of the indices, row 4 from byte 0. The casts to int matter:
    // with an unsigned y, -16 * y would wrap to a huge positive index.
    for (uint32_t y = 0; y < kBlockH; ++y) {
      for (uint32_t x = 0; x < kBlockW; ++x)
        expected[y * kW + x] = table[last[-16 * int(y) + int(x)]];
    }
    auto copied = MakeTexture(kW, kH, c.format, expected);
    std::unique_ptr<gfx3d::Texture> written;
    if (c.writtenBefore) {
      written = MakeTexture(kW, kH, c.format, before);
    } else {
      // No lock or write happens before WriteIndexed here, so the clearing of the remaining texels
      // is left entirely to the device.
      ASSERT_EQ(device->CreateTexture(kW, kH, 1, c.format, &written), Result::Ok);
    }
    std::unique_ptr<gfx3d::TextureSurface> surface;
    ASSERT_EQ(written->GetSurfaceLevel(0, &surface), Result::Ok);
    // The pointer is at the last stored row and the pitch is negative, so the device steps
    // backwards through the buffer, as the loop above did.
    ASSERT_EQ(surface->WriteIndexed(table, last, -16, kBlockW, kBlockH), Result::Ok);
    // Drawn first, before anything asks for the stored texels.
    Quad(-0.5f, -0.5f, kW - 0.5f, kH - 0.5f, 0.5f, 0xFFFFFFFF, copied.get());
    // The half-pixel shift puts whole pixel positions on texel centres: x = 17 gives u = (17 -
    // 16.5) / 13 = 0.5 / 13. Linear filtering then has no neighbour to mix in.
    Quad(kW + 3.5f, -0.5f, 2 * kW + 3.5f, kH - 0.5f, 0.5f, 0xFFFFFFFF, written.get());
    for (uint32_t y = 0; y < kH; ++y) {
      // The second picture starts 13 + 4 = 17 pixels to the right of the first.
      for (uint32_t x = 0; x < kW; ++x) ASSERT_EQ(Pixel(x + kW + 4, y), Pixel(x, y)) << x << y;
    }
    // Compared after drawing, since this locks the texture and so asks for its stored texels.
    EXPECT_EQ(StoredBytes(*written, kH), StoredBytes(*copied, kH));
  }
}

TEST_F(DeviceTest, WritingIndicesFailsWhereALockWould) {
  MakeDevice(4, 4);
  std::unique_ptr<gfx3d::Texture> texture;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, Format::A1R5G5B5, &texture), Result::Ok);
  std::unique_ptr<gfx3d::TextureSurface> surface;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), Result::Ok);
  // Only entry 0 is 0x8000, the rest are 0. As all the indices are 0, a successful write sets
  // every texel to 0x8000.
  const uint32_t table[256] = {0x8000};
  const uint8_t indices[16] = {};
  EXPECT_EQ(surface->WriteIndexed(table, indices, 4, 5, 4), Result::InvalidCall);  // too wide
  EXPECT_EQ(surface->WriteIndexed(nullptr, indices, 4, 4, 4), Result::InvalidCall);
  EXPECT_EQ(surface->WriteIndexed(table, nullptr, 4, 4, 4), Result::InvalidCall);
  gfx3d::LockedRect locked;
  ASSERT_EQ(surface->LockRect(&locked), Result::Ok);
  // An open lock blocks the write just as it blocks a second lock, and the refusal leaves that
  // lock to be released normally.
  EXPECT_EQ(surface->WriteIndexed(table, indices, 4, 4, 4), Result::InvalidCall);
  EXPECT_EQ(surface->UnlockRect(), Result::Ok);
  // WriteIndexed has no failure point of its own but obeys the one for locks, and returns Failed
  // where bad arguments give InvalidCall.
  Fail(FailurePoint::Lock);
  EXPECT_EQ(surface->WriteIndexed(table, indices, 4, 4, 4), Result::Failed);
  // Needed before StoredBytes, whose own lock would fail while the flag is set.
  gfx3d::Settings() = {};
  // None of the refused writes may have changed anything: 4 rows of 4 two-byte texels are still
  // zero.
  EXPECT_EQ(StoredBytes(*texture, 4), std::vector<uint8_t>(8 * 4, 0));
  EXPECT_EQ(surface->WriteIndexed(table, indices, 4, 4, 4), Result::Ok);
  std::vector<uint8_t> opaque(8 * 4, 0);
  // 0x8000 is stored low byte first, as 00 80, so each odd byte is 0x80.
  for (size_t i = 1; i < opaque.size(); i += 2) opaque[i] = 0x80;
  EXPECT_EQ(StoredBytes(*texture, 4), opaque);
}

// A narrow channel is widened by repeating its top bits below it, so that zero stays 0x00 and the
// maximum becomes 0xFF. Five bits 10000 (16) give 10000100, 0x84; six bits 100001 (33) give
// 10000110, 0x86; three bits 101 give 10110110, 0xB6. Formats without alpha decode as opaque.
TEST_F(DeviceTest, TexelsWidenByBitReplication) {
  struct Case {
    Format format;
    uint32_t raw;
    uint32_t argb;
  };
  const Case cases[] = {
      {Format::A1R5G5B5, 0x8000 | 31 << 10 | 16 << 5 | 1, 0xFFFF8408},
      {Format::A1R5G5B5, 0x7FFF, 0x00FFFFFF},
      {Format::X1R5G5B5, 1 << 10, 0xFF080000},
      {Format::R5G6B5, 17 << 11 | 33 << 5 | 9, 0xFF8C864A},
      {Format::A4R4G4B4, 0x9A5F, 0x99AA55FF},
      {Format::X4R4G4B4, 0x9A5F, 0xFFAA55FF},
      {Format::A8R3G3B2, 0x80AB, 0x80B649FF},
      {Format::A8R8G8B8, 0x12345678, 0x12345678},
      {Format::X8R8G8B8, 0x12345678, 0xFF345678},
  };
  MakeDevice(2, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    uint8_t bytes[4];
    // Copies all four bytes with the lowest first on a little-endian machine, so a narrower texel
    // sits at the start of the array.
    std::memcpy(bytes, &c.raw, 4);
    EXPECT_EQ(gfx3d::DecodeTexel(c.format, bytes), c.argb);
    // And as drawn: an opaque white vertex colour with blending off shows the texel.
    device->SetRenderState(gfx3d::RenderState::AlphaBlendEnable, 0);
    auto texture = MakeTexture(1, 1, c.format, {c.raw});
    // Each case draws over the same pixel at depth 0. The default LessEqual depth test lets an
    // equal depth pass, so no clear is needed in between.
    Quad(0, 0, 1, 1, 0, 0xFFFFFFFF, texture.get());
    // The back buffer has no alpha channel and reads as opaque, so a texel decoded as 0x00FFFFFF
    // is expected as 0xFFFFFFFF.
    EXPECT_EQ(Pixel(0, 0), c.argb | 0xFF000000u);
  }
}

TEST(TexelFormatTest, EncodingKeepsTheUpperBitsAndDecodesBackToTheWidenedColour) {
  struct Case {
    Format format;
    uint32_t argb;
    uint32_t raw;
  };
  // The first two rows pin the one-bit alpha: alpha 0x01 already sets the bit, although its upper
  // bit is 0, and only alpha 0 clears it here. R5G6B5 drops alpha, while X8R8G8B8 stores its
  // unused byte as 0xFF.
  const Case cases[] = {
      {Format::A1R5G5B5, 0x01FF8408, 0x8000 | 31 << 10 | 16 << 5 | 1},
      {Format::A1R5G5B5, 0x00FFFFFF, 0x7FFF},
      {Format::R5G6B5, 0x128C864A, 17 << 11 | 33 << 5 | 9},
      {Format::A4R4G4B4, 0x99AA55FF, 0x9A5F},
      {Format::A8R3G3B2, 0x80B649FF, 0x80AB},
      {Format::A8R8G8B8, 0x12345678, 0x12345678},
      {Format::X8R8G8B8, 0x12345678, 0xFF345678},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    uint8_t bytes[4] = {};
    ASSERT_TRUE(gfx3d::EncodeTexel(c.format, c.argb, bytes));
    // Zeroed first because the copy fills only the format's own bytes; the others must compare as
    // 0.
    uint32_t raw = 0;
    std::memcpy(&raw, bytes, gfx3d::TexelBytes(c.format));
    EXPECT_EQ(raw, c.raw);
  }
  // Every colour a format can hold encodes to itself.
  const Format formats[] = {Format::A8R8G8B8, Format::X8R8G8B8, Format::R5G6B5,   Format::X1R5G5B5,
                            Format::A1R5G5B5, Format::A4R4G4B4, Format::X4R4G4B4, Format::A8R3G3B2,
                            Format::R3G3B2,   Format::A8};
  for (Format format : formats) {
    SCOPED_TRACE(static_cast<int>(format));
    const uint32_t bytes = gfx3d::TexelBytes(format);
    // One- and two-byte formats are tried in full, 256 or 65536 values. Four-byte ones would need
    // 2^32, so a 16-bit count is repeated in both halves, 0x1234 becoming 0x12341234, which takes
    // each byte through all its values.
    for (uint32_t raw = 0; raw < (bytes == 4 ? 0x10000u : 1u << (8 * bytes)); ++raw) {
      const uint32_t value = bytes == 4 ? raw * 0x00010001u : raw;
      uint8_t texel[4] = {}, again[4] = {};
      std::memcpy(texel, &value, bytes);
      const uint32_t argb = gfx3d::DecodeTexel(format, texel);
      ASSERT_TRUE(gfx3d::EncodeTexel(format, argb, again));
      // Colours are compared and not raw texels, because unused bits need not come back: in
      // X1R5G5B5, 0x0000 and 0x8000 decode to the same colour.
      ASSERT_EQ(gfx3d::DecodeTexel(format, again), argb) << raw;
    }
  }
  uint8_t texel[4];
  // A depth format and the unknown format have no colour encoding, so the call reports false.
  EXPECT_FALSE(gfx3d::EncodeTexel(Format::D16, 0, texel));
  EXPECT_FALSE(gfx3d::EncodeTexel(Format::Unknown, 0, texel));
}

TEST_F(DeviceTest, CallsOutOfOrderOrWithBadArgumentsAreRefused) {
  MakeDevice(4, 4);
  const gfx3d::Vertex line[2] = {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {3, 0, 0, 0xFFFFFFFF, 0, 0}};
  // MakeDevice has already begun the scene, which the next two checks rely on.
  EXPECT_EQ(device->BeginScene(), Result::InvalidCall) << "already in a scene";
  EXPECT_EQ(device->Present(), Result::InvalidCall) << "inside a scene";
  // A Vertex is 24 bytes: three floats, a colour and two floats. A stride of 20 is refused even
  // inside a scene.
  EXPECT_EQ(device->DrawPrimitiveUP(gfx3d::PrimitiveType::LineList, 1, line, 20),
            Result::InvalidCall);
  EXPECT_EQ(device->SetVertexShader(0x102), Result::InvalidCall);
  EXPECT_EQ(device->EndScene(), Result::Ok);
  // The stride is right this time, so the refusal can come only from the ended scene.
  EXPECT_EQ(device->DrawPrimitiveUP(gfx3d::PrimitiveType::LineList, 1, line, 24),
            Result::InvalidCall);
  EXPECT_EQ(device->Present(), Result::Ok);
  // The white line would show against the background if either refused draw had left pixels
  // behind.
  EXPECT_TRUE(LitPixels().empty());
}

// Creates the device directly, because MakeDevice would set the preview's render states over the
// defaults checked here.
TEST_F(DeviceTest, DefaultsAreTheFixedFunctionOnes) {
  gfx3d::Settings() = {};
  ASSERT_EQ(gfx3d::System::Create(&system), Result::Ok);
  gfx3d::PresentParameters params;
  params.backBufferWidth = 2;
  params.backBufferHeight = 2;
  params.enableAutoDepthStencil = true;
  params.autoDepthStencilFormat = Format::D16;
  ASSERT_EQ(system->CreateDevice(nullptr, params, &device), Result::Ok);
  uint32_t value = 0;
  device->GetRenderState(gfx3d::RenderState::ZFunc, &value);
  EXPECT_EQ(value, static_cast<uint32_t>(gfx3d::Compare::LessEqual));
  device->GetRenderState(gfx3d::RenderState::ZEnable, &value);
  EXPECT_EQ(value, 1u);
  device->GetRenderState(gfx3d::RenderState::AlphaBlendEnable, &value);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(device->SetRenderState(gfx3d::RenderState::ZFunc, 8), Result::InvalidCall);
  EXPECT_EQ(device->SetRenderState(gfx3d::RenderState::SrcBlend, 6), Result::InvalidCall);
  EXPECT_EQ(device->SetRenderState(gfx3d::RenderState::Lighting, 2), Result::InvalidCall);
  // Read again after the refused value 8, to see that the earlier setting is still in place.
  device->GetRenderState(gfx3d::RenderState::ZFunc, &value);
  EXPECT_EQ(value, static_cast<uint32_t>(gfx3d::Compare::LessEqual))
      << "a refused value changes nothing";
  params.autoDepthStencilFormat = Format::A8R8G8B8;
  // A separate pointer, so the refused creations do not involve the working device.
  std::unique_ptr<gfx3d::Device> other;
  EXPECT_EQ(system->CreateDevice(nullptr, params, &other), Result::InvalidCall);
  params.backBufferWidth = 0;  // no window to take the size from
  // The valid depth format is put back so that the zero width is the only reason left for a
  // refusal.
  params.autoDepthStencilFormat = Format::D16;
  EXPECT_EQ(system->CreateDevice(nullptr, params, &other), Result::InvalidCall);
}

}  // namespace
