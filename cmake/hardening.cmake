# Debian's hardening flags, as dpkg-buildflags gives them with every feature
# on (hardening=+all): the stack protector, _FORTIFY_SOURCE and the format
# checks, RELRO and BINDNOW. Only these are taken, not its -O2 and -g (the
# build type's business). The sanitizer and fuzzing builds instrument the
# code their own way and go without; VELTRIBO_HARDENED says which it is.
set(VELTRIBO_HARDENED OFF)
if(NOT VELTRIBO_SANITIZE AND NOT VELTRIBO_FUZZ AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(VELTRIBO_HARDENED ON)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  set(flags "")
  if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE got OUTPUT_STRIP_TRAILING_WHITESPACE)
      separate_arguments(got UNIX_COMMAND "${got}")
      list(APPEND flags ${got})
    endforeach()
  else()
    # What Debian 12's dpkg-buildflags gives, for a machine without dpkg-dev.
    set(flags -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security
              -Wl,-z,relro -Wl,-z,now)
  endif()
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
      # It needs the optimiser, which a Debug build leaves off.
      add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    elseif(flag MATCHES "^-(fstack-protector|fstack-clash-protection|fcf-protection|Wformat|Werror=format-security)")
      add_compile_options(${flag})
    elseif(flag MATCHES "^-Wl,")
      add_link_options(${flag})
    endif()
  endforeach()
endif()
# The source's own place leaves no trace in what is built, so two checkouts
# of the same commit build the same bytes.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
