#include <locale.h>
#include <stdlib.h>

#include "celleditor/c_real.h"

namespace celleditor {
namespace {

// The C locale, made once for the strtod of the whole run.
class ClassicLocale {
 public:
  ClassicLocale() : locale_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {}
  ~ClassicLocale() {
    if (locale_ != static_cast<locale_t>(0)) freelocale(locale_);
  }
  ClassicLocale(const ClassicLocale&) = delete;
  ClassicLocale& operator=(const ClassicLocale&) = delete;
  locale_t get() const { return locale_; }

 private:
  locale_t locale_;
};

}  // namespace

double StrtodInCLocale(const char* text) {
  static const ClassicLocale classic;
  if (classic.get() == static_cast<locale_t>(0)) return 0.0;
  return strtod_l(text, nullptr, classic.get());
}

}  // namespace celleditor
