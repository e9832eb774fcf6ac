// strtod by the C conventions whatever the process's locale. Each system has its own file
// behind this: strtod_l on Linux, _strtod_l on Windows.
#pragma once

namespace celleditor {

// The number at the start of the text as strtod reads it in the "C" locale; 0 when none.
double StrtodInCLocale(const char* text);

}  // namespace celleditor
