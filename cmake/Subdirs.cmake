# tazzo_add_subdirs(): adds every subfolder of the current folder that has a CMakeLists.txt, in
# name order, so that each area can be added without editing a shared list.
macro(tazzo_add_subdirs)
  file(GLOB _tazzo_subdirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _tazzo_subdirs)
  foreach(_dir IN LISTS _tazzo_subdirs)
    if(IS_DIRECTORY ${_dir} AND EXISTS ${_dir}/CMakeLists.txt)
      add_subdirectory(${_dir})
    endif()
  endforeach()
endmacro()
