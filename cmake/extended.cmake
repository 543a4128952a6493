# SPDX-License-Identifier: MIT
# Extended precision: the hardware's long double where it is the x87 format,
# the software type everywhere else (arithmetic/extended.h decides). The option
# forces the software type on x86 too, for every target alike.
option(TALVORAN_SOFT_EXTENDED "Compute in the software extended type even where long double is x87" OFF)
if(TALVORAN_SOFT_EXTENDED)
  add_compile_definitions(TALVORAN_SOFT_EXTENDED)
endif()

# The 64-bit-only forms of the 128-bit products and quotients, as a compiler
# without a 128-bit integer builds them.
option(TALVORAN_PORTABLE_WIDE "Use the portable 128-bit products and quotients even where the compiler has its own" OFF)
if(TALVORAN_PORTABLE_WIDE)
  add_compile_definitions(TALVORAN_PORTABLE_WIDE)
endif()
