# The libraries the engine links, gathered into one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(LZO2 REQUIRED IMPORTED_TARGET lzo2)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)

add_library(kelvane_deps INTERFACE)
target_include_directories(kelvane_deps INTERFACE /usr/include/stb)
target_link_libraries(kelvane_deps INTERFACE
    PkgConfig::SDL2 PkgConfig::GLEW OpenGL::OpenGL PkgConfig::LZO2 PNG::PNG ZLIB::ZLIB
    PkgConfig::OPENAL PkgConfig::SNDFILE Threads::Threads ${CMAKE_DL_LIBS})
# The engine opens FFmpeg itself when the first movie plays (see FFmpeg.h): only its
# headers are part of the engine's build. Code that calls FFmpeg directly (the test and
# benchmark writers of movie files) links it through this target.
target_include_directories(kelvane_deps INTERFACE ${FFMPEG_INCLUDE_DIRS})
add_library(kelvane_ffmpeg INTERFACE)
target_link_libraries(kelvane_ffmpeg INTERFACE PkgConfig::FFMPEG)
