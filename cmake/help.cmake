# The help viewer reads compiled help files with chmlib (no pkg-config file),
# which it loads with the first file.
find_path(CHM_INCLUDE_DIR chm_lib.h REQUIRED)
find_library(CHM_LIBRARY chm REQUIRED)
target_include_directories(pf16core PRIVATE ${CHM_INCLUDE_DIR})
pf16_load_at_run_time(CHM ${CHM_LIBRARY})

# Compiles an HTML Help project with chmcmd into output. chmcmd writes into
# its working folder; the result is copied to output only when it succeeded.
find_program(PF16_CHMCMD chmcmd REQUIRED)
function(pf16_compile_chm target project output)
  get_filename_component(srcdir ${project} DIRECTORY)
  get_filename_component(outname ${output} NAME)
  set(workdir ${CMAKE_BINARY_DIR}/chm/${target})
  file(GLOB sources CONFIGURE_DEPENDS ${srcdir}/*)
  file(MAKE_DIRECTORY ${workdir})
  add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${workdir}/${outname}
      COMMAND ${PF16_CHMCMD} --verbosity 0 ${project}
      COMMAND ${CMAKE_COMMAND} -E copy ${workdir}/${outname} ${output}
      WORKING_DIRECTORY ${workdir}
      DEPENDS ${sources}
      COMMENT "${outname}"
      VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# The program's help file, beside the executable.
pf16_compile_chm(helpfile ${CMAKE_SOURCE_DIR}/data/help/tarvo.hhp ${PF16_BIN_DIR}/tarvo.chm)
# A help file that records no default topic, for the tests.
pf16_compile_chm(helpfile_nodefault ${CMAKE_SOURCE_DIR}/tests/app/tst_help_data/nodefault/nodefault.hhp
                 ${CMAKE_BINARY_DIR}/testdata/nodefault.chm)

# The help viewer: a program of its own beside the executable, so that a
# help file cannot take the program down with it.
add_executable(pf16-helpviewer ${CMAKE_SOURCE_DIR}/tools/helpviewer.cpp)
target_link_libraries(pf16-helpviewer PRIVATE pf16core)
