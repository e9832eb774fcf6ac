# Shared by the MinGW-w64 toolchain files: the POSIX-threads compilers of one target
# triplet, programs run under Wine when the build or the tests execute them, and the C++
# runtime linked in so that each .exe runs alone.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${CELL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CELL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CELL_MINGW_TRIPLET}-windres)
# Prefixes given in CMAKE_PREFIX_PATH hold libraries built for the target (libpng from
# scripts/windows-libpng.sh): as roots too, they are searched as they are, not only under
# MinGW's own.
set(CMAKE_FIND_ROOT_PATH /usr/${CELL_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs the build or CTest runs go through Wine. The project's own build replaces this
# with tests/windows/wine-run.sh, which gives each build a private prefix and the tests'
# display.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
