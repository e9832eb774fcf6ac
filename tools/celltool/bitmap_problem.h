// Why the editors cannot use a bitmap, in plain words: celltool looks at the file itself, so
// that its messages say what is wrong instead of repeating the loader's debug lines.
#pragma once

#include <string>

#include "tools/celltool/inspect.h"

namespace celltool {

// The first thing in the file at path that the editors' loader would refuse ("not a BMP
// file", "8 bits a pixel; ...", "the file ends inside the pixel rows", ...), or "" when these
// checks find nothing wrong.
std::string BitmapProblem(const std::string& path);

// The plain reason for a bitmap that ProbeBitmap found unusable: BitmapProblem of its file,
// or "refused by the editors' loader" when that finds nothing; with the celltool bitmap
// command that makes it usable, when there is one.
std::string UnusableReason(const std::string& folder, const BitmapStatus& status);

// "missing" for a bitmap that is not there, with the command that makes it from a PNG of the
// same name (image2.png for image2.bmp) when the folder has one.
std::string MissingReason(const std::string& folder, const BitmapStatus& status);

}  // namespace celltool
