// Writes a window surface as a PNG file (8-bit RGB; the surface's alpha is dropped).
#pragma once

#include <string>

#include "platform/ui/draw.h"

namespace script {

// Writes beside `path` first and renames over it, so that a failed write leaves whatever
// was there. Returns false with the reason in `error`.
bool WritePng(const std::string& path, const ui::Surface& surface, std::string& error);

}  // namespace script
