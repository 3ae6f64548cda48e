# Media: MIDI music over FluidSynth (ALSA only to quiet its messages), MP3
# decoding over libmpg123.
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(pf16core PUBLIC PkgConfig::FLUIDSYNTH PkgConfig::MPG123 PkgConfig::ALSA)

# The background music beside the executable, so the first run has music.
file(GLOB PF16_MUSIC CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/data/music/*.mid ${CMAKE_SOURCE_DIR}/data/music/*.rmi)
set(PF16_MUSIC_OUT "")
foreach(piece IN LISTS PF16_MUSIC)
  get_filename_component(name ${piece} NAME)
  add_custom_command(OUTPUT ${PF16_BIN_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${piece} ${PF16_BIN_DIR}/${name}
      DEPENDS ${piece} COMMENT "${name}")
  list(APPEND PF16_MUSIC_OUT ${PF16_BIN_DIR}/${name})
endforeach()
add_custom_target(music ALL DEPENDS ${PF16_MUSIC_OUT})
