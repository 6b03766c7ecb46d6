# Checks every #include of every source folder against one table of what each folder may
# include, so that the layers (gfx < scan < pdf/client < loader < workspace < ui < app) hold by
# test and not only by habit. The window's side of PDF import (pdf/client) and the helper
# program (pdf/helper) share only pdf/protocol, which needs neither. A folder that holds sources
# but has no row fails, so a new folder is placed in the layering when it appears.
#   cmake -DSOURCE_DIR=<tree> [-DEXCLUDE=<folder>] -P include_rules.cmake
#
# A row names groups (upper case, defined below) and project folders (lower case): a project
# folder allows "folder/name.h" in quotes, with no deeper path. Every folder may also include
# its own files by bare name in quotes ("modal_answerer.h"), and the "name.moc" of its own
# name.cpp.

cmake_minimum_required(VERSION 3.25)

# The C++20 standard library, including the C library under its <cxxx> names.
set(group_STD
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
  coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
  cwctype deque exception execution filesystem format forward_list fstream functional future
  initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
  memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio
  regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
  stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version)
# The POSIX calls the program makes for files, memory and processes.
set(group_POSIX
  fcntl.h unistd.h sys/mman.h sys/stat.h sys/types.h sys/resource.h sys/wait.h sys/select.h
  poll.h signal.h dirent.h)
# Starting, limiting and confining the PDF render helper.
set(group_PROCESS spawn.h sched.h sys/syscall.h sys/prctl.h linux/audit.h linux/filter.h
  linux/seccomp.h sanitizer/lsan_interface.h)
# The PDF library, only ever in the helper's process (and in the benchmark's floor), and the
# font set-up it uses.
set(group_POPPLER fontconfig/fontconfig.h REGEX "^poppler/cpp/[A-Za-z0-9_.-]+$")
# The picture libraries behind the loader (libdeflate inflates PNG image data), and the jump
# buffer libjpeg's error exit needs.
set(group_IMAGE spng.h libdeflate.h jpeglib.h jerror.h turbojpeg.h tiffio.h tiff.h setjmp.h)
set(group_GTEST REGEX "^(gtest|gmock)/[A-Za-z0-9_./-]+$")
set(group_BENCH REGEX "^benchmark/[A-Za-z0-9_./-]+$")
set(group_QTEST QTest QSignalSpy QAbstractItemModelTester REGEX "^QtTest/[A-Za-z0-9_.]+$")
# Qt's class headers (<QWidget>) and module headers (<QtGui/QImage>), less its test library.
set(group_QT REGEX "^(Q[A-Za-z0-9]*|Qt(Core|Gui|Widgets|Concurrent)/[A-Za-z0-9_.]+)$")

# Pixels, drawing and memory, and the page file's writer; every file read is the loader's, whose
# decoders (BMP among them) and byte source live in loader/.
set(rule_gfx STD POSIX gfx)
set(rule_scan STD gfx scan)
set(rule_pdf/protocol STD POSIX pdf/protocol)
set(rule_pdf/client STD POSIX PROCESS gfx pdf/protocol pdf/client)
set(rule_pdf/helper STD POSIX PROCESS POPPLER pdf/protocol pdf/helper)
set(rule_loader STD POSIX IMAGE gfx pdf/client loader)
set(rule_workspace STD gfx scan loader workspace)
set(rule_ui STD POSIX QT gfx scan loader workspace ui)
set(rule_app STD POSIX QT gfx scan loader workspace ui app)
set(rule_fuzz STD POSIX gfx loader pdf/protocol pdf/client pdf/helper tests/support fuzz)
# The PNG, JPEG and TIFF test writers use the picture libraries' own encoders.
set(rule_tests/support STD POSIX GTEST IMAGE gfx loader pdf/client workspace tests/support)
set(rule_tests/gfx STD POSIX GTEST gfx tests/support tests/gfx)
set(rule_tests/scan STD GTEST gfx scan tests/support tests/scan)
# Fixtures are written with the picture libraries' own encoders.
set(rule_tests/loader STD POSIX GTEST IMAGE gfx loader tests/support tests/loader)
set(rule_tests/pdf STD POSIX GTEST gfx pdf/protocol pdf/client tests/support tests/pdf)
set(rule_tests/workspace STD POSIX GTEST gfx scan loader workspace tests/support tests/workspace)
set(rule_tests/ui STD POSIX GTEST QT QTEST gfx scan loader workspace ui tests/support tests/ui)
# The loader's benchmarks measure the picture libraries alone as their floor, and the PDF
# benchmark poppler in its own process beside the helper and pdftoppm.
set(rule_bench STD POSIX PROCESS QT BENCH IMAGE POPPLER gfx scan pdf/protocol pdf/client loader workspace ui
  tests/support bench)
set(rule_bench/accuracy STD POSIX QT gfx scan workspace tests/support bench/accuracy)
set(rule_docs/screenshot STD QT gfx tests/support bench/accuracy docs/screenshot)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> [-DEXCLUDE=<folder>] -P include_rules.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(EXCLUDE)
  get_filename_component(EXCLUDE "${EXCLUDE}" ABSOLUTE)
endif()

# Whether `header` (without its brackets) belongs to group `group`; Qt leaves out its test library.
function(in_group group header result)
  if(group STREQUAL "QT")
    in_group(QTEST "${header}" test_library)
    if(test_library)
      set(${result} FALSE PARENT_SCOPE)
      return()
    endif()
  endif()
  set(names ${group_${group}})
  set(found FALSE)
  list(FIND names REGEX regex_at)
  if(regex_at GREATER -1)
    math(EXPR pattern_at "${regex_at} + 1")
    list(GET names ${pattern_at} pattern)
    list(SUBLIST names 0 ${regex_at} names)
    if(header MATCHES "${pattern}")
      set(found TRUE)
    endif()
  endif()
  if(header IN_LIST names)
    set(found TRUE)
  endif()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Whether folder `folder` (relative to SOURCE_DIR) may include `spelling` (with its brackets).
function(allowed folder spelling result)
  set(${result} FALSE PARENT_SCOPE)
  string(SUBSTRING "${spelling}" 0 1 open)
  string(LENGTH "${spelling}" length)
  math(EXPR inner_length "${length} - 2")
  string(SUBSTRING "${spelling}" 1 ${inner_length} header)
  if(open STREQUAL "\"")
    if(header MATCHES "^[^/]+$")
      get_filename_component(stem "${header}" NAME_WE)
      if(EXISTS "${SOURCE_DIR}/${folder}/${header}"
         OR (header MATCHES "\\.moc$" AND EXISTS "${SOURCE_DIR}/${folder}/${stem}.cpp"))
        set(${result} TRUE PARENT_SCOPE)
      endif()
      return()
    endif()
    string(REGEX REPLACE "/[^/]+$" "" header_folder "${header}")
    if(header_folder IN_LIST rule_${folder} AND NOT header_folder MATCHES "[A-Z]")
      set(${result} TRUE PARENT_SCOPE)
    endif()
    return()
  endif()
  foreach(entry IN LISTS rule_${folder})
    if(entry MATCHES "^[A-Z]+$")
      in_group(${entry} "${header}" found)
      if(found)
        set(${result} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

# Every folder holding sources, less hidden folders and build folders.
file(GLOB top_entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(sources)
foreach(entry IN LISTS top_entries)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${entry}" OR entry MATCHES "^(\\.|build$|build-)")
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${entry}/*.cpp" "${SOURCE_DIR}/${entry}/*.cc" "${SOURCE_DIR}/${entry}/*.cxx"
       "${SOURCE_DIR}/${entry}/*.h" "${SOURCE_DIR}/${entry}/*.hpp" "${SOURCE_DIR}/${entry}/*.hxx")
  list(APPEND sources ${found})
endforeach()
file(GLOB top_sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(APPEND sources ${top_sources})
list(SORT sources)

set(faults)
set(checked 0)
foreach(source IN LISTS sources)
  if(EXCLUDE)
    string(FIND "${SOURCE_DIR}/${source}" "${EXCLUDE}/" at)
    if(at EQUAL 0)
      continue()
    endif()
  endif()
  get_filename_component(folder "${source}" DIRECTORY)
  if(folder STREQUAL "")
    set(folder ".")
  endif()
  if(NOT DEFINED rule_${folder})
    if(NOT "no row for ${folder}/" IN_LIST faults)
      list(APPEND faults "no row for ${folder}/")
    endif()
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*(<[^>]+>|\"[^\"]+\")")
      list(APPEND faults "${source}: cannot check `${line}`")
      continue()
    endif()
    set(spelling "${CMAKE_MATCH_1}")
    allowed("${folder}" "${spelling}" ok)
    if(NOT ok)
      list(APPEND faults "${source}: ${folder}/ may not include ${spelling}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${count} include rule faults:\n  ${text}")
endif()
message(STATUS "includes of ${checked} files follow the layer rules")
