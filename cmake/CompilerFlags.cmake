# The compiler's warnings (as errors with TAVIK_WERROR), the folders the
# build leaves no trace of, the sanitizers (TAVIK_SANITIZE), and otherwise
# the hardening Debian builds its own programs with.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wpedantic)
  if(TAVIK_WERROR)
    add_compile_options(-Werror)
  endif()
  # The folders the program is built in leave no trace in it, so that it
  # comes out the same from any checkout.
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
elseif(MSVC)
  add_compile_options(/W4 /utf-8)
  if(TAVIK_WERROR)
    add_compile_options(/WX)
  endif()
endif()
if(TAVIK_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "TAVIK_SANITIZE needs GCC or Clang")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # Hardened as Debian builds its own packages: fortified functions where
  # the optimiser runs, a strong stack protector, stack clash and
  # control-flow protection, a position-independent executable, and
  # relocations made read-only at start-up. Not in the sanitizer build,
  # whose checks these get in the way of.
  include(CheckCXXCompilerFlag)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "HAVE${flag}" have)
    check_cxx_compiler_flag(${flag} ${have})
    if(${have})
      add_compile_options(${flag})
    endif()
  endforeach()
  # Unless the builder's flags fortify already, at a level of their own
  # (Debian 13's dpkg-buildflags: 3), which a second definition would clash with.
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
