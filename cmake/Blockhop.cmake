# Shared helpers for the module CMakeLists files.
find_package(PkgConfig REQUIRED)

set(BLOCKHOP_LAYERS_FILE ${CMAKE_SOURCE_DIR}/cmake/Layers.cmake)
set(BLOCKHOP_LAYER_CHECK ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)

include(${CMAKE_SOURCE_DIR}/cmake/LayerGraph.cmake)

# blockhop_use_sdl(TARGET): SDL2 for a module's sources. The browser build links SDL's port; the desktop
# only reads its header, as the game loads the library itself (platform/system/SdlLibrary.cpp).
function(blockhop_use_sdl target)
  find_package(SDL2 CONFIG REQUIRED)
  if(EMSCRIPTEN)
    target_link_libraries(${target} PRIVATE SDL2::SDL2)
  else()
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
  endif()
endfunction()

# blockhop_library(NAME [DIR dir] [EXCLUDE file...] [PUBLIC libs...] [PRIVATE libs...] [libs...]): a static
# library from every .cpp in its folder (the calling one unless DIR says), include root at the source
# tree's top. The modules it may use come from its row in cmake/Layers.cmake and are linked by
# blockhop_link_modules(); the libraries named here are third-party ones (bare names link PUBLIC;
# module names among them are ignored, the table decides). Building it first checks its includes.
function(blockhop_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR" "EXCLUDE;PUBLIC;PRIVATE")
  get_property(layers GLOBAL PROPERTY BLOCKHOP_LAYERS)
  if(NOT name IN_LIST layers)
    message(FATAL_ERROR "module ${name} has no row in cmake/Layers.cmake: add one naming the modules it may use")
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(arg_DIR)
    set(dir ${arg_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(lib ${arg_UNPARSED_ARGUMENTS})
    if(NOT lib IN_LIST layers)
      target_link_libraries(${name} PUBLIC ${lib})
    endif()
  endforeach()
  if(arg_PUBLIC)
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC})
  endif()
  if(arg_PRIVATE)
    target_link_libraries(${name} PRIVATE ${arg_PRIVATE})
  endif()
  set_property(GLOBAL APPEND PROPERTY BLOCKHOP_MODULES ${name})

  get_property(public GLOBAL PROPERTY BLOCKHOP_PUBLIC_${name})
  get_property(private GLOBAL PROPERTY BLOCKHOP_PRIVATE_${name})
  string(REPLACE ";" "," public "${public}")
  string(REPLACE ";" "," private "${private}")
  set(files ${sources} ${headers})
  foreach(excluded ${arg_EXCLUDE})
    list(APPEND files ${dir}/${excluded})
  endforeach()
  string(REPLACE ";" "," file_list "${files}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.layers)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMODULE=${name} -DPUBLIC=${public} -DPRIVATE=${private} -DROOT=${CMAKE_SOURCE_DIR}
            -DFILES=${file_list} -DSTAMP=${stamp} -P ${BLOCKHOP_LAYER_CHECK}
    DEPENDS ${files} ${BLOCKHOP_LAYER_CHECK} ${BLOCKHOP_LAYERS_FILE}
    COMMENT "Checking the includes of ${name}"
    VERBATIM)
  add_custom_target(${name}_layers DEPENDS ${stamp})
  add_dependencies(${name} ${name}_layers)
endfunction()

# Links every module to the modules of its row, once all exist; a row may name a module whose folder
# is not there yet. Also defines blockhop_platform and blockhop_game, each linking its whole layer.
function(blockhop_link_modules)
  get_property(modules GLOBAL PROPERTY BLOCKHOP_MODULES)
  add_library(blockhop_platform INTERFACE)
  add_library(blockhop_game INTERFACE)
  foreach(module ${modules})
    foreach(scope PUBLIC PRIVATE)
      get_property(deps GLOBAL PROPERTY BLOCKHOP_${scope}_${module})
      foreach(dep ${deps})
        if(TARGET ${dep})
          target_link_libraries(${module} ${scope} ${dep})
        endif()
      endforeach()
    endforeach()
    if(module MATCHES "^platform_")
      target_link_libraries(blockhop_platform INTERFACE ${module})
    elseif(module MATCHES "^game_")
      target_link_libraries(blockhop_game INTERFACE ${module})
    endif()
  endforeach()
endfunction()

include(${BLOCKHOP_LAYERS_FILE})
blockhop_check_layer_cycles()
