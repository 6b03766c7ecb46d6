# Installs the build into a scratch prefix and checks that the program, its desktop entry, icon,
# AppStream description, manual page, copyright and changelog arrive where a desktop and a
# Debian system look for them, and the PDF helper where the program finds it.
#   cmake -DBUILD_DIR=<build> -DSCRATCH=<folder> -P install_check.cmake
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${SCRATCH}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/kelvara libexec/kelvara/kelvara-render-pdf share/applications/kelvara.desktop
             share/icons/hicolor/scalable/apps/kelvara.svg
             share/icons/hicolor/16x16/apps/kelvara.png share/icons/hicolor/22x22/apps/kelvara.png
             share/icons/hicolor/24x24/apps/kelvara.png share/icons/hicolor/32x32/apps/kelvara.png
             share/icons/hicolor/48x48/apps/kelvara.png share/icons/hicolor/64x64/apps/kelvara.png
             share/icons/hicolor/128x128/apps/kelvara.png
             share/icons/hicolor/256x256/apps/kelvara.png
             share/metainfo/org.kelvara.kelvara.metainfo.xml share/man/man1/kelvara.1.gz
             share/doc/kelvara/copyright share/doc/kelvara/changelog.gz)
  if(NOT EXISTS "${SCRATCH}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(STRINGS "${SCRATCH}/share/applications/kelvara.desktop" exec REGEX "^Exec=kelvara %f$")
if(NOT exec)
  message(FATAL_ERROR "the desktop entry does not start kelvara")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
