# Media: MIDI music over FluidSynth (ALSA only to quiet its messages), MP3
# decoding over libmpg123, and FFmpeg's demuxers, which look at a video file
# before Qt Multimedia's FFmpeg backend gets it. Each is loaded when it is
# first needed, on the thread that needs it: the program starts without them.
foreach(module IN ITEMS fluidsynth libmpg123 alsa libavformat)
  string(TOUPPER ${module} name)
  string(REGEX REPLACE "^LIB" "" name ${name})
  pkg_check_modules(${name} REQUIRED ${module})
  target_include_directories(pf16core PRIVATE ${${name}_INCLUDE_DIRS})
  target_compile_options(pf16core PRIVATE ${${name}_CFLAGS_OTHER})
  list(GET ${name}_LINK_LIBRARIES 0 library)
  pf16_load_at_run_time(${name} ${library})
endforeach()

# Beside the executable: the background music, so the first run has music,
# and the video player's note file.
file(GLOB PF16_MEDIA_FILES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/data/music/*.mid ${CMAKE_SOURCE_DIR}/data/music/*.rmi)
list(APPEND PF16_MEDIA_FILES ${CMAKE_SOURCE_DIR}/data/vopeupdate.txt)
set(PF16_MEDIA_OUT "")
foreach(file IN LISTS PF16_MEDIA_FILES)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${PF16_BIN_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${PF16_BIN_DIR}/${name}
      DEPENDS ${file} COMMENT "${name}")
  list(APPEND PF16_MEDIA_OUT ${PF16_BIN_DIR}/${name})
endforeach()
add_custom_target(mediafiles ALL DEPENDS ${PF16_MEDIA_OUT})
