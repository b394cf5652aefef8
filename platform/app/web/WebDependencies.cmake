# The browser build's libraries: each one built by tools/web/build.sh into a folder of its own (with
# lib/ and include/), the folders listed in STEPSTONE_WEB_DEPS.
set(STEPSTONE_WEB_DEPS "" CACHE STRING "folders holding the libraries built for the browser")
if(NOT STEPSTONE_WEB_DEPS)
  message(FATAL_ERROR "the browser build is made by tools/web/build.sh, which names its libraries")
endif()

# Every library and header of those folders. Only these are searched: nothing of the host system.
set(STEPSTONE_WEB_INCLUDES "")
set(STEPSTONE_WEB_LIBS "")
foreach(dep IN LISTS STEPSTONE_WEB_DEPS)
  list(APPEND STEPSTONE_WEB_INCLUDES ${dep}/include)
  foreach(sub imgui stb SDL2 bullet)
    if(IS_DIRECTORY ${dep}/include/${sub})
      list(APPEND STEPSTONE_WEB_INCLUDES ${dep}/include/${sub})
    endif()
  endforeach()
  file(GLOB libs ${dep}/lib/*.a)
  list(APPEND STEPSTONE_WEB_LIBS ${libs})
endforeach()
list(FILTER STEPSTONE_WEB_LIBS EXCLUDE REGEX "SDL2main|SDL2_test")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${STEPSTONE_WEB_INCLUDES})

# Exceptions are on: the data readers catch the JSON parser's.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# include/ fills the gaps of the toolchain's C++ library (libc++ 13); its compiler warns that the
# std::experimental coroutines it maps to are on their way out.
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(stepstone_web_libraries target)
  target_include_directories(${target} SYSTEM PRIVATE ${STEPSTONE_WEB_INCLUDES})
  target_link_libraries(${target} PRIVATE ${STEPSTONE_WEB_LIBS})
endfunction()

# The page: the executable as stepstone.js and .wasm, the game data (and the UI's font) preloaded as
# stepstone.data, saves in IndexedDB, and index.html beside them.
function(stepstone_web_page target)
  set(web ${CMAKE_SOURCE_DIR}/platform/app/web)
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${web}/Browser.js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal -lidbfs.js
    -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0
    "SHELL:--pre-js ${web}/Browser.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${font}@${font}")
  file(GLOB_RECURSE data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${data})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html DEPENDS ${web}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${web}/index.html ${CMAKE_BINARY_DIR}/index.html)
  add_custom_target(${target}_page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html)
endfunction()
