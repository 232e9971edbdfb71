# The browser build: the game compiled to WebAssembly by Debian's emscripten, drawing,
# sound, input, storage and the network through our own JS layer (oz.js). Included by the
# top-level CMakeLists when the emscripten toolchain is in use; nothing is fetched.
set(OZ_WEB_DIR "${CMAKE_SOURCE_DIR}/src/platform/web")
set(OZ_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web")

# Header-only Debian packages, seen through links so the rest of /usr/include (glibc's
# headers) stays out of the emscripten sysroot's way.
set(oz_sysinc "${CMAKE_BINARY_DIR}/sysinc")
file(MAKE_DIRECTORY "${oz_sysinc}")
foreach(dir nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  if(NOT EXISTS "${oz_sysinc}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${oz_sysinc}/${dir}" SYMBOLIC)
  endif()
endforeach()

# -O2 without debug info: as fast as -O3 here, a smaller download, a shorter build.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-O2")

set(oz_srcs)
foreach(folder engine host host/screens online tools autoplay games)
  file(GLOB s CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
  list(APPEND oz_srcs ${s})
endforeach()
# The Cairo and Pango halves of the engine; web/ has their browser counterparts.
list(REMOVE_ITEM oz_srcs
  "${CMAKE_SOURCE_DIR}/src/engine/geometry_cairo.cpp"
  "${CMAKE_SOURCE_DIR}/src/engine/render.cpp"
  "${CMAKE_SOURCE_DIR}/src/engine/text.cpp")
foreach(f session recording options files letterbox recording_audio store_json)
  list(APPEND oz_srcs "${CMAKE_SOURCE_DIR}/src/platform/${f}.cpp")
endforeach()
file(GLOB web_srcs CONFIGURE_DEPENDS "${OZ_WEB_DIR}/*.cpp")
list(APPEND oz_srcs ${web_srcs})

add_executable(ozzel-fiesta ${oz_srcs})
target_include_directories(ozzel-fiesta PRIVATE "${CMAKE_SOURCE_DIR}/src" "${OZ_WEB_DIR}/include"
                                                "${oz_sysinc}")
target_compile_definitions(ozzel-fiesta PRIVATE OZ_ASSET_DIR="/assets"
                                                OZ_VERSION="${PROJECT_VERSION}" OZ_WEB=1)
# The big headers most sources share, parsed once: the build stays short on two cores.
target_precompile_headers(ozzel-fiesta PRIVATE <nlohmann/json.hpp> <functional> <memory> <string>
                          <unordered_map> <vector>)
target_compile_options(ozzel-fiesta PRIVATE -fexceptions -include "${OZ_WEB_DIR}/include/oz_compat.h")

set(oz_exports
    "_main,_oz_pointer,_oz_key,_oz_text,_oz_where,_oz_focus,_oz_frame,_oz_fetch_done,_malloc,_free")
target_link_options(ozzel-fiesta PRIVATE
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=${oz_exports}
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,ccall
  "--preload-file=${CMAKE_SOURCE_DIR}/assets/art@/assets/art")
set_target_properties(ozzel-fiesta PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${OZ_WEB_OUT}" SUFFIX ".js"
  LINK_DEPENDS "${OZ_WEB_DIR}/web.cmake")

# The page, our JS layer, sounds, music and fonts beside the code.
add_custom_target(oz-web-files ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${OZ_WEB_OUT}/fonts"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OZ_WEB_DIR}/index.html" "${OZ_WEB_DIR}/oz.js"
          "${OZ_WEB_OUT}/"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/assets/sounds"
          "${OZ_WEB_OUT}/sounds"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/assets/music"
          "${OZ_WEB_OUT}/music"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/assets/fonts/Comfortaa-Bold.ttf"
          "${CMAKE_SOURCE_DIR}/assets/fonts/Comfortaa-Regular.ttf" "${OZ_WEB_OUT}/fonts/"
  COMMAND ${CMAKE_COMMAND} "-DFROM=${CMAKE_SOURCE_DIR}/assets/videos" "-DTO=${OZ_WEB_OUT}/videos"
          -P "${OZ_WEB_DIR}/copy-videos.cmake"
  VERBATIM)

# The CJK face cut to the characters the game uses (fonttools).
file(GLOB_RECURSE oz_text_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp"
     "${CMAKE_SOURCE_DIR}/assets/art/*.svg")
add_custom_command(
  OUTPUT "${OZ_WEB_OUT}/fonts/OzzelCJK-Bold.woff"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${OZ_WEB_OUT}/fonts"
  COMMAND "${OZ_WEB_DIR}/subset-fonts" "${OZ_WEB_OUT}/fonts/OzzelCJK-Bold.woff"
  DEPENDS "${OZ_WEB_DIR}/subset-fonts" ${oz_text_sources}
  VERBATIM)
add_custom_target(oz-web-fonts ALL DEPENDS "${OZ_WEB_OUT}/fonts/OzzelCJK-Bold.woff")
