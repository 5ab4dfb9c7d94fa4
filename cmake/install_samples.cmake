# Installs the sample installation's tables and files (CFG/ and USERDATA/ of
# `samples_source`) where the installation has none of that name yet, and
# says so for each one it keeps. Run by `cmake --install` (through an
# install(CODE) that sets `samples_source`), so that an installation over an
# existing one keeps its refreshed tables and the user's own files.
#
# Names are matched in either case, as the converters find them: a table
# `cfg/obscodes.dis` is kept, and a missing table goes into that `cfg/`.

# The entry of `folder` named `name` in either case (the exact name first),
# or `name` itself when there is none; in `result`.
function(entry_in_any_case folder name result)
  set(found ${name})
  if(NOT EXISTS "${folder}/${name}" AND IS_DIRECTORY "${folder}")
    file(GLOB entries LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
    string(TOUPPER "${name}" wanted)
    foreach(entry IN LISTS entries)
      string(TOUPPER "${entry}" upper)
      if(upper STREQUAL wanted)
        set(found ${entry})
        break()
      endif()
    endforeach()
  endif()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Where the files land: below DESTDIR when it is set, as file(INSTALL) puts
# them. A relative prefix (cmake --install --prefix DIR) is taken from the
# current directory, as file(INSTALL) takes it.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(root "$ENV{DESTDIR}${prefix}")

file(GLOB_RECURSE samples RELATIVE "${samples_source}"
     "${samples_source}/CFG/*" "${samples_source}/USERDATA/*")
list(SORT samples)
foreach(sample IN LISTS samples)
  # Each part of the path as the installation spells it.
  string(REPLACE "/" ";" parts "${sample}")
  set(path "")
  foreach(part IN LISTS parts)
    if(path STREQUAL "")
      entry_in_any_case("${root}" "${part}" part)
      set(path "${part}")
    else()
      entry_in_any_case("${root}/${path}" "${part}" part)
      set(path "${path}/${part}")
    endif()
  endforeach()
  if(EXISTS "${root}/${path}")
    message(STATUS "Kept: ${root}/${path} (there already; the sample is not put over it)")
  else()
    get_filename_component(folder "${path}" DIRECTORY)
    file(INSTALL "${samples_source}/${sample}" DESTINATION "${prefix}/${folder}")
  endif()
endforeach()
