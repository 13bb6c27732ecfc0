# One interface target carries the warning flags; every target of the
# project links it. Warnings become errors when TICTACTOE_WARNINGS_AS_ERRORS
# is on, which it is by default when the CI variable is set.
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "false")
  set(tictactoe_werror_default ON)
else()
  set(tictactoe_werror_default OFF)
endif()
option(TICTACTOE_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ${tictactoe_werror_default})

add_library(tictactoe_warnings INTERFACE)

if(MSVC)
  target_compile_options(tictactoe_warnings INTERFACE /W4 $<$<BOOL:${TICTACTOE_WARNINGS_AS_ERRORS}>:/WX>)
else()
  target_compile_options(
    tictactoe_warnings
    INTERFACE -Wall
              -Wextra
              -Wpedantic
              -Wshadow
              -Wconversion
              -Wsign-conversion
              -Wold-style-cast
              -Wcast-align
              -Wnon-virtual-dtor
              -Woverloaded-virtual
              -Wnull-dereference
              -Wdouble-promotion
              -Wformat=2
              -Wimplicit-fallthrough
              $<$<BOOL:${TICTACTOE_WARNINGS_AS_ERRORS}>:-Werror>)
endif()
