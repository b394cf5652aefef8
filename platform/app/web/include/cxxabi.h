// The browser toolchain's C++ ABI library (libc++abi) keeps the type records' classes out of its public
// header. They are declared here as libc++abi defines them (the Itanium C++ ABI's layout), so code that
// walks single-inheritance chains of type records builds against it too.
#pragma once

#include_next <cxxabi.h>

#include <typeinfo>

namespace __cxxabiv1 {
class __shim_type_info : public std::type_info {
  public:
    ~__shim_type_info() override;
};
class __class_type_info : public __shim_type_info {
  public:
    ~__class_type_info() override;
};
class __si_class_type_info : public __class_type_info {
  public:
    ~__si_class_type_info() override;
    const __class_type_info* __base_type;
};
}  // namespace __cxxabiv1
