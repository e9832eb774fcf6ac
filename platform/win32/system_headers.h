// The system's headers, for the host's files only. Each of the host's files includes them
// through here, so that the platform's own names (ui::MessageBox, DeviceContext::DrawText)
// are never turned into the system's A or W names by its macros.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#include <windows.h>
// These come after <windows.h>.
#include <commdlg.h>
#include <windowsx.h>

#undef DrawText
#undef MessageBox
