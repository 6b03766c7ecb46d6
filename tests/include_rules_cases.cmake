# Runs include_rules.cmake over small made-up trees, so that the check is known to catch each
# kind of fault and not only to pass on the real tree.
#   cmake -DRULES=<include_rules.cmake> -DSCRATCH=<folder> -P include_rules_cases.cmake
cmake_minimum_required(VERSION 3.25)

# Every tree starts with these files, which follow the rules.
set(base_files
  "gfx/bitmap.h|#include <vector>\n#include <sys/mman.h>\n#include \"gfx/colour.h\"\n"
  "gfx/colour.h|#pragma once\n"
  "workspace/workspace.cpp|#include \"gfx/bitmap.h\"\n#include <optional>\n"
  "ui/window.cpp|#  include <QWidget>\n#include <QtGui/QImage>\n#include \"workspace/workspace.h\"\n"
  "tests/ui/window_test.cpp|#include <QTest>\n#include \"helper.h\"\n#include \"window_test.moc\"\n"
  "tests/ui/helper.h|#include <gtest/gtest.h>\n"
  "build/dev/generated.cpp|#include <zlib.h>\n"
  "build-asan/other.cpp|#include <zlib.h>\n")

# name | file added to the base tree | text the check must print, or PASS.
set(cases
  "clean tree|gfx/stretch.cpp|#include <cstdint>\n#include <unistd.h>\n|PASS"
  "lower layer includes a higher one|gfx/canvas.cpp|#include \"workspace/workspace.h\"\n|gfx/canvas.cpp: gfx/ may not include \"workspace/workspace.h\""
  "graphics layer reads files through the loader|gfx/thumbnail.cpp|#include \"loader/source.h\"\n|gfx/thumbnail.cpp: gfx/ may not include \"loader/source.h\""
  "Qt below the window|workspace/page.cpp|#include <QString>\n|workspace/page.cpp: workspace/ may not include <QString>"
  "test library in the program|ui/dialog.cpp|#include <QTest>\n|ui/dialog.cpp: ui/ may not include <QTest>"
  "unknown system header|gfx/zip.cpp|#include <zlib.h>\n|gfx/zip.cpp: gfx/ may not include <zlib.h>"
  "project header in angle brackets|ui/view.cpp|#include <gfx/bitmap.h>\n|ui/view.cpp: ui/ may not include <gfx/bitmap.h>"
  "deeper path under an allowed folder|ui/deep.cpp|#include \"gfx/x/y.h\"\n|ui/deep.cpp: ui/ may not include \"gfx/x/y.h\""
  "bare name of a missing file|tests/ui/other_test.cpp|#include \"missing.h\"\n|tests/ui/other_test.cpp: tests/ui/ may not include \"missing.h\""
  "include through a macro|gfx/macro.cpp|#include HEADER\n|gfx/macro.cpp: cannot check"
  "folder without a row|plugins/plugin.cpp|#include <vector>\n|no row for plugins/"
  "sources at the top|main.cpp|#include <vector>\n|no row for ./")

function(write_tree root extra)
  file(REMOVE_RECURSE "${root}")
  foreach(entry IN LISTS base_files extra)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 path)
    list(GET parts 1 text)
    string(REPLACE "\\n" "\n" text "${text}")
    file(WRITE "${root}/${path}" "${text}")
  endforeach()
endfunction()

set(failures)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  list(GET parts 2 text)
  list(GET parts 3 expected)
  set(root "${SCRATCH}/tree")
  write_tree("${root}" "${path}|${text}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${root} -P "${RULES}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "PASS")
    if(NOT result EQUAL 0)
      list(APPEND failures "${name}: expected to pass, got:\n${out}")
    endif()
  else()
    string(FIND "${out}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1)
      list(APPEND failures "${name}: expected a failure naming `${expected}`, got:\n${out}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH cases count)
message(STATUS "${count} cases behave")
