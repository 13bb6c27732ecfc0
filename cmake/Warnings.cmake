# One interface target carries the warning flags; every target of the
# project links it. Warnings become errors when TICTACTOE_WARNINGS_AS_ERRORS
# is on.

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
