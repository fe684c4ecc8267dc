# Layers the build holds. A library's public include folder is not the source root but
# a folder of its own under the build tree that holds one link, named after the source
# folder the library lives in: build/include/store/store -> <source>/store. Code keeps
# writing "store/x.h", and a target finds that header only when it links, directly or
# through another library, a target of store/. Which folder may use which is the table
# in ARCHITECTURE.md, checked by tests/architecture/include_check.py.

# tavi_layer_include_root(<out-var>): the include root that holds only the folder the
# calling list file is in (its top folder: tools/play gives tools).
function(tavi_layer_include_root out)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${relative}")
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# tavi_public_headers(<target> [INTERFACE]): the headers of the folder <target> is
# declared in become <target>'s public headers (its users' include path).
function(tavi_public_headers target)
  tavi_layer_include_root(root)
  if(ARGN STREQUAL "INTERFACE")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
