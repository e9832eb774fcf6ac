// CellInterpolator's one dialog (101): start and end cell lists, name prefix, run, save.
#pragma once

#include "platform/ui/dialog_template.h"

namespace resources {

extern const ui::DialogTemplate kInterpolatorMain;  // 101

namespace interpolator {

inline constexpr int kIdCancel = 2;  // Esc and the close box

inline constexpr int kIdSave = 1003;
inline constexpr int kIdStartList = 1000;  // list box: the start cell
inline constexpr int kIdEndList = 1001;    // list box: the end cell
inline constexpr int kIdPrefix = 1004;     // edit: name prefix of the generated cells
inline constexpr int kIdInterpolate = 1006;

}  // namespace interpolator
}  // namespace resources
