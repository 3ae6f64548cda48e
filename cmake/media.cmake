# Media: MIDI music over FluidSynth (ALSA only to quiet its messages), MP3
# decoding over libmpg123.
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
# FFmpeg's own log, silenced under Qt Multimedia's FFmpeg backend; its
# demuxers look at a video file before the player gets it.
pkg_check_modules(AVUTIL REQUIRED IMPORTED_TARGET libavutil)
pkg_check_modules(AVFORMAT REQUIRED IMPORTED_TARGET libavformat)
target_link_libraries(pf16core PUBLIC PkgConfig::FLUIDSYNTH PkgConfig::MPG123 PkgConfig::ALSA
                      PkgConfig::AVUTIL PkgConfig::AVFORMAT)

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
