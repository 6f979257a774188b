# One library per source folder, with include rules of its own.
#
# Headers are included by their path from the project root ("media/X.h").
# A library does not get the root as include directory: it gets a folder of
# the build tree that holds a link to its own source folder and nothing
# else. Linking a library passes its folder on, so a folder reaches exactly
# the folders it links, and an include of a folder it does not link (an
# upper one) fails to build.

# tavrix_stage_folder(<folder> <out-var>): the include directory that shows
# only <folder> (such as "video/convert"), made at configure time.
function(tavrix_stage_folder folder out)
  string(REPLACE "/" "_" key "${folder}")
  set(stage "${CMAKE_BINARY_DIR}/include/${key}")
  get_filename_component(parent "${stage}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT EXISTS "${stage}/${folder}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${stage}/${folder}" SYMBOLIC)
  endif()
  set(${out} "${stage}" PARENT_SCOPE)
endfunction()

# tavrix_folder_library(<target> <folder> <sources...>): a static library of
# the folder's sources that shows the folder to itself and its users.
function(tavrix_folder_library target folder)
  add_library(${target} STATIC ${ARGN})
  tavrix_stage_folder("${folder}" stage)
  target_include_directories(${target} PUBLIC "${stage}")
endfunction()

# tavrix_plain_code(<target>): code without Qt; Qt's generators stay away.
function(tavrix_plain_code target)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
endfunction()
