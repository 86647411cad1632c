# Sets `out` to every source file in and below `folder`.
function(kvcg_sources out folder)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Builds the sources of `folder`, less its main.cpp, as the static library `name`, which uses the
# libraries that follow.
function(kvcg_folder_library name folder)
  kvcg_sources(files ${folder})
  list(FILTER files EXCLUDE REGEX "/main\\.cpp$")
  if(files)
    add_library(${name} STATIC ${files})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()
