# Cross-compiles for 32-bit ARM Linux with hardware floating point, as
# Debian's armhf and Raspberry Pi OS 32-bit are (ARMv7), with Debian's GNU
# toolchain (package g++-arm-linux-gnueabihf). Its programs, tests
# included, run under qemu-user with the target's own C and C++ libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QEMU_ARM_EXECUTABLE qemu-arm)
if(QEMU_ARM_EXECUTABLE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_ARM_EXECUTABLE} -L /usr/arm-linux-gnueabihf)
endif()
