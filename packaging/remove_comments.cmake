# Run by CPack once the package's files are staged, before it packs them: removes the compiler's
# .comment section from the programs, as Debian's own strip step does (CPack's strip keeps it).
file(GLOB_RECURSE programs LIST_DIRECTORIES false
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/kelvara"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/libexec/kelvara/*")
if(NOT programs)
  message(FATAL_ERROR "no programs staged under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program ${programs})
  execute_process(COMMAND "${CPACK_KELVARA_OBJCOPY}" --remove-section=.comment "${program}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objcopy failed on ${program}: ${result}")
  endif()
endforeach()
