# Dear ImGui: the library from the system package, and its SDL2 and OpenGL 3 back
# ends, which the package ships as example sources, compiled into the engine.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
set(KELVANE_IMGUI_BACKEND_DIR /usr/share/doc/libimgui-dev/examples/backends)
set(KELVANE_IMGUI_BACKEND_SOURCES
    ${KELVANE_IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp
    ${KELVANE_IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp)
target_sources(kelvane_engine PRIVATE ${KELVANE_IMGUI_BACKEND_SOURCES})
# Library code: its warnings are not ours to fix.
set(KELVANE_IMGUI_BACKEND_OPTIONS -w)
if(KELVANE_SANITIZE)
    # The packaged loader fills its 54 entry points through an array declared with 53
    # (inside a union of 54, so no memory is overrun); the bounds check would stop there.
    list(APPEND KELVANE_IMGUI_BACKEND_OPTIONS -fno-sanitize=array-bounds,bounds)
endif()
set_source_files_properties(${KELVANE_IMGUI_BACKEND_SOURCES} PROPERTIES COMPILE_OPTIONS "${KELVANE_IMGUI_BACKEND_OPTIONS}")
target_include_directories(kelvane_engine PUBLIC /usr/include/imgui /usr/include/imgui/backends)
target_link_libraries(kelvane_engine PUBLIC PkgConfig::IMGUI)
