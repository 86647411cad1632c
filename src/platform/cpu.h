// The run-time choice between vector kernels and the portable code that they stand beside.
#pragma once

// Marks a function of a *_avx2.cpp file. Such files get no compiler flag of their own, because an
// inline function that they share with portable code could then be linked in its AVX2 form.
#define KVCG_AVX2 __attribute__((target("avx2,bmi,bmi2")))

namespace kvcg {

// Whether KVCG_AVX2 functions may be called.
bool UseAvx2();

// Keeps the whole process on the portable code while it lives, so that both can be compared.
class PortableCodeOnly {
 public:
  PortableCodeOnly();
  ~PortableCodeOnly();
  PortableCodeOnly(const PortableCodeOnly&) = delete;
  PortableCodeOnly& operator=(const PortableCodeOnly&) = delete;
};

}  // namespace kvcg
