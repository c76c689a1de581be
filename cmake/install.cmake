# Installing the game as a desktop game: the executable, its content, the
# menu entry, the icon drawn by the build at every size, the manual page;
# and its Debian package (cpack -G DEB in the build folder).

include(GNUInstallDirs)

# The installed game finds its content from where it is: this path, from the
# executable's folder to the content's (the build's own content otherwise).
file(RELATIVE_PATH VANTREL_INSTALLED_CONTENT "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/vantrel")
target_compile_definitions(vantrel PRIVATE VANTREL_INSTALLED_CONTENT="${VANTREL_INSTALLED_CONTENT}")
target_compile_definitions(vantrel-media PRIVATE VANTREL_INSTALLED_CONTENT="${VANTREL_INSTALLED_CONTENT}")

add_executable(vantrel-make-icon "${CMAKE_SOURCE_DIR}/packaging/make_icon.cpp")
target_link_libraries(vantrel-make-icon PRIVATE PkgConfig::STB)
# the stb header's own code is not ours to warn about
target_compile_options(vantrel-make-icon PRIVATE -Wno-missing-field-initializers -Wno-unused-function)
set(VANTREL_ICON_SIZES 16 24 32 48 64 128 256 512)
set(VANTREL_ICONS)
foreach(s ${VANTREL_ICON_SIZES})
  list(APPEND VANTREL_ICONS "${CMAKE_BINARY_DIR}/icons/${s}.png")
endforeach()
add_custom_command(OUTPUT ${VANTREL_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons"
  COMMAND vantrel-make-icon "${CMAKE_BINARY_DIR}/icons" ${VANTREL_ICON_SIZES}
  DEPENDS vantrel-make-icon
  COMMENT "Drawing the icon")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/vantrel.6.gz"
  # (no VERBATIM: the redirection is the shell's)
  COMMAND gzip -9n -c "${CMAKE_SOURCE_DIR}/packaging/vantrel.6" > "${CMAKE_BINARY_DIR}/vantrel.6.gz"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/vantrel.6")
add_custom_target(vantrel-desktop-files ALL DEPENDS ${VANTREL_ICONS} "${CMAKE_BINARY_DIR}/vantrel.6.gz")

install(TARGETS vantrel vantrel-media RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/" DESTINATION "${CMAKE_INSTALL_DATADIR}/vantrel")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/vantrel.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(s ${VANTREL_ICON_SIZES})
  install(FILES "${CMAKE_BINARY_DIR}/icons/${s}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps" RENAME vantrel.png)
endforeach()
install(FILES "${CMAKE_BINARY_DIR}/vantrel.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# The .deb: its Depends are the library packages dpkg-shlibdeps finds the
# executable linked against, plus what it opens at run time (the GL and EGL
# dispatch libraries libepoxy loads, the DejaVu fonts).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR "Vantrel")
set(CPACK_PACKAGE_CONTACT "Vantrel maintainers <maintainers@vantrel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D one-tap runner: time one press to get through moving obstacles")
set(CPACK_PACKAGE_DESCRIPTION "A level is a straight road with moving obstacles. One press starts the run,\n\
the character runs by itself, the game slows to a tenth near every obstacle,\n\
and the moment of the press decides whether it gets through. Two worlds of 30\n\
and 20 levels; keys, mouse, touch and game controllers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libgl1, libegl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
include(CPack)
