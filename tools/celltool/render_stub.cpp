// render and sheet wait for the window-less renderer.
#include "tools/celltool/celltool.h"

namespace celltool {

int Render(const Args&) { return Fail("render is not built yet"); }
int Sheet(const Args&) { return Fail("sheet is not built yet"); }

}  // namespace celltool
