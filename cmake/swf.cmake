# Banner movie: zlib for compressed movies and lossless bitmaps; the build
# writes gg.swf beside the executable from the banner's description.
find_package(ZLIB REQUIRED)
target_link_libraries(pf16core PUBLIC ZLIB::ZLIB)

add_executable(pf16-swfbanner ${CMAKE_SOURCE_DIR}/tools/swfbanner.cpp)
target_link_libraries(pf16-swfbanner PRIVATE pf16core)
set(PF16_BANNER_SOURCE ${CMAKE_SOURCE_DIR}/data/banner/gg.banner)
add_custom_command(OUTPUT ${PF16_BIN_DIR}/gg.swf
    COMMAND pf16-swfbanner ${PF16_BANNER_SOURCE} ${PF16_BIN_DIR}/gg.swf
    DEPENDS pf16-swfbanner ${PF16_BANNER_SOURCE}
    COMMENT "gg.swf")
add_custom_target(banner ALL DEPENDS ${PF16_BIN_DIR}/gg.swf)
