# Shared helpers for the module CMakeLists files.
find_package(PkgConfig REQUIRED)

# blockhop_library(NAME DEPS...): a static library from every .cpp in the
# calling directory, public include root at the source tree's top.
function(blockhop_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

