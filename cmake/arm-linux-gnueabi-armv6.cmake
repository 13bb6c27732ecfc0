# Cross-compiles for 32-bit ARM Linux from ARMv6 up, the Raspberry Pi 1 and
# Zero included, with Debian's GNU toolchain for armel (package
# g++-arm-linux-gnueabi), whose C and C++ libraries are built for ARMv5TE.
# Every program is static, tuned for ARMv6 with VFP and called with the
# armel conventions (softfp), so it needs nothing of the system it runs on:
# on Raspberry Pi OS 32-bit, which calls its architecture armhf on every
# model, and on any other 32-bit ARM Linux. Its programs, tests included,
# run under qemu-user as on the oldest of those processors, the Pi 1's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv6)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The top-level CMakeLists adds these to every target: a preset's own
# CMAKE_CXX_FLAGS would replace flags given here as CMAKE_CXX_FLAGS_INIT.
set(TICTACTOE_TARGET_COMPILE_OPTIONS -march=armv6 -mfpu=vfp -mfloat-abi=softfp)
set(TICTACTOE_TARGET_LINK_OPTIONS -static)

find_program(QEMU_ARM_EXECUTABLE qemu-arm)
if(QEMU_ARM_EXECUTABLE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_ARM_EXECUTABLE} -cpu arm1176)
endif()
