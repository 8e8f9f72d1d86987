# The names of the game's data files, read from the one place that writes
# them, src/formats/data_files.h, for the build, the package, the fuzzers and
# the tests:
#   VELTRIBO_DATA_FILE_NAMES   all of them, in kDataFiles' order
#   VELTRIBO_IMAGE_FILE_NAMES  the image files, in kImageFiles' order
#   VELTRIBO_SHIP_FILE         kShipFile, the strip the icons are drawn from
#   VELTRIBO_SOUND_FILE        kSoundFile
# and ${CMAKE_BINARY_DIR}/data-files.txt, all of them one a line, for scripts.
set(data_files_header ${CMAKE_CURRENT_LIST_DIR}/../src/formats/data_files.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${data_files_header})
file(READ ${data_files_header} data_files_text)

# inline constexpr const char* kShipFile = "earths.ani";
string(REGEX MATCHALL "constexpr const char\\* k[A-Za-z0-9]+File = \"[^\"]+\"" data_files_named "${data_files_text}")
foreach(data_file_line IN LISTS data_files_named)
  string(REGEX REPLACE ".* (k[A-Za-z0-9]+File) = \"([^\"]+)\"" "\\1;\\2" data_file_pair "${data_file_line}")
  list(GET data_file_pair 0 constant)
  list(GET data_file_pair 1 data_file_name)
  set(data_file_${constant} ${data_file_name})
endforeach()

# inline constexpr const char* kImageFiles[] = {kShipFile, ...};
function(veltribo_data_file_array array out)
  if(NOT data_files_text MATCHES "${array}\\[\\] = {([^}]*)}")
    message(FATAL_ERROR "${data_files_header} holds no ${array}")
  endif()
  string(REGEX MATCHALL "k[A-Za-z0-9]+File" constants "${CMAKE_MATCH_1}")
  set(names "")
  foreach(constant IN LISTS constants)
    if(NOT DEFINED data_file_${constant})
      message(FATAL_ERROR "${data_files_header}: ${array} names ${constant}, which it does not define")
    endif()
    list(APPEND names ${data_file_${constant}})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

veltribo_data_file_array(kDataFiles VELTRIBO_DATA_FILE_NAMES)
veltribo_data_file_array(kImageFiles VELTRIBO_IMAGE_FILE_NAMES)
foreach(constant kShipFile kSoundFile)
  if(NOT DEFINED data_file_${constant})
    message(FATAL_ERROR "${data_files_header} does not define ${constant}")
  endif()
endforeach()
set(VELTRIBO_SHIP_FILE ${data_file_kShipFile})
set(VELTRIBO_SOUND_FILE ${data_file_kSoundFile})

list(JOIN VELTRIBO_DATA_FILE_NAMES "\n" data_file_lines)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/data-files.txt CONTENT "${data_file_lines}\n" @ONLY)
