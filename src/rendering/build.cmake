# Dear ImGui: the library from the system package, and its SDL2 and OpenGL 3 back
# ends, which the package ships as example sources, compiled into the engine.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
set(KELVANE_IMGUI_BACKEND_DIR /usr/share/doc/libimgui-dev/examples/backends)
set(KELVANE_IMGUI_BACKEND_SOURCES
    ${KELVANE_IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp
    ${KELVANE_IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp)
target_sources(kelvane_engine PRIVATE ${KELVANE_IMGUI_BACKEND_SOURCES})
# Library code: its warnings are not ours to fix.
set_source_files_properties(${KELVANE_IMGUI_BACKEND_SOURCES} PROPERTIES COMPILE_OPTIONS "-w")
target_include_directories(kelvane_engine PUBLIC /usr/include/imgui /usr/include/imgui/backends)
target_link_libraries(kelvane_engine PUBLIC PkgConfig::IMGUI)
