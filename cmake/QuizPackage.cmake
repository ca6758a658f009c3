# The machine as one Debian package, built by CPack (./machine package):
#   /usr/lib/taproom-quizzer/       the game and its runtime tree, read only,
#                                   and the kiosk session's wrapper
#   /usr/bin/                       the credit service and the tools
#   /var/lib/taproom-quizzer/       the game's working folder: links to the
#                                   runtime tree; the maintainer scripts add
#                                   the folders the game and the credit
#                                   service write (kept across upgrades)
#   /usr/lib/systemd/, /etc/pam.d/  the units, the kiosk's PAM session and
#                                   the journal's persistence
#   /usr/share/man/, /usr/share/doc/taproom-quizzer/
# Dependencies on libraries come from the binaries (dpkg-shlibdeps).

set(QUIZ_PACKAGE_NAME taproom-quizzer)
set(QUIZ_PACKAGE_LIB lib/${QUIZ_PACKAGE_NAME})
set(QUIZ_PACKAGE_STATE /var/lib/${QUIZ_PACKAGE_NAME})
set(QUIZ_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(QUIZ_PACKAGE_OUT ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS quizzer RUNTIME DESTINATION ${QUIZ_PACKAGE_LIB})
install(DIRECTORY ${QUIZ_RUNTIME_DIR}/ DESTINATION ${QUIZ_PACKAGE_LIB}
  PATTERN quizzer EXCLUDE PATTERN data EXCLUDE PATTERN "~system" EXCLUDE)
install(PROGRAMS ${QUIZ_PACKAGING}/kiosk-start ${QUIZ_PACKAGING}/kiosk-ready ${QUIZ_PACKAGING}/kiosk-session
  ${QUIZ_PACKAGING}/kiosk-bank ${QUIZ_PACKAGING}/kiosk-stop
  DESTINATION ${QUIZ_PACKAGE_LIB})
install(TARGETS credit-service meters questions simulate RUNTIME DESTINATION bin)

# The working folder sees every entry of the runtime tree through a link.
install(CODE "
  file(GLOB entries RELATIVE \"${QUIZ_RUNTIME_DIR}\" \"${QUIZ_RUNTIME_DIR}/*\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${QUIZ_PACKAGE_STATE}\")
  foreach(e \${entries})
    if(NOT e MATCHES \"^(quizzer|data|~system)$\")
      file(CREATE_LINK \"/usr/${QUIZ_PACKAGE_LIB}/\${e}\" \"\$ENV{DESTDIR}${QUIZ_PACKAGE_STATE}/\${e}\" SYMBOLIC)
    endif()
  endforeach()")

file(GLOB quiz_units ${QUIZ_PACKAGING}/systemd/*)
install(FILES ${quiz_units} DESTINATION lib/systemd/system)
install(FILES ${QUIZ_PACKAGING}/journald.conf DESTINATION lib/systemd/journald.conf.d RENAME ${QUIZ_PACKAGE_NAME}.conf)
install(FILES ${QUIZ_PACKAGING}/pam-kiosk DESTINATION /etc/pam.d RENAME ${QUIZ_PACKAGE_NAME})
# The fleet's Prometheus recording and alerting rules, for the operator's
# server to load.
install(FILES ${QUIZ_PACKAGING}/prometheus/taproom-quizzer.rules.yml DESTINATION share/${QUIZ_PACKAGE_NAME}/prometheus)

# Manual pages and the changelog, compressed as Debian wants them.
find_program(QUIZ_GZIP gzip REQUIRED)
set(quiz_gz_files "")
function(quiz_gzip source name dest)
  set(out ${QUIZ_PACKAGE_OUT}/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${QUIZ_PACKAGE_OUT}/${name}
    COMMAND ${QUIZ_GZIP} -9nf ${QUIZ_PACKAGE_OUT}/${name}
    DEPENDS ${source} VERBATIM)
  list(APPEND quiz_gz_files ${out})
  set(quiz_gz_files ${quiz_gz_files} PARENT_SCOPE)
  install(FILES ${out} DESTINATION ${dest})
endfunction()
file(GLOB quiz_man_pages ${QUIZ_PACKAGING}/man/*.[0-9])
foreach(page ${quiz_man_pages})
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${name})
  quiz_gzip(${page} ${name} share/man/man${section})
endforeach()
set(QUIZ_VERSION ${PROJECT_VERSION})
configure_file(${QUIZ_PACKAGING}/changelog ${QUIZ_PACKAGE_OUT}/changelog.in @ONLY)
# A native package's changelog is changelog.gz.
quiz_gzip(${QUIZ_PACKAGE_OUT}/changelog.in changelog share/doc/${QUIZ_PACKAGE_NAME})
quiz_gzip(${QUIZ_PACKAGING}/README.Debian README.Debian share/doc/${QUIZ_PACKAGE_NAME})

# The copyright file: ours, then the fonts' licences as the fonts carry them.
add_custom_command(OUTPUT ${QUIZ_PACKAGE_OUT}/copyright
  COMMAND ${CMAKE_COMMAND} -DOUT=${QUIZ_PACKAGE_OUT}/copyright -DHEAD=${QUIZ_PACKAGING}/copyright.head
    -DRUN=${QUIZ_RUNTIME_DIR} -DLIB=/usr/${QUIZ_PACKAGE_LIB} -P ${QUIZ_PACKAGING}/make_copyright.cmake
  DEPENDS ${QUIZ_PACKAGING}/copyright.head ${QUIZ_PACKAGING}/make_copyright.cmake runtime_tree VERBATIM)
install(FILES ${QUIZ_PACKAGE_OUT}/copyright DESTINATION share/doc/${QUIZ_PACKAGE_NAME})
add_custom_target(package_files ALL DEPENDS ${quiz_gz_files} ${QUIZ_PACKAGE_OUT}/copyright)

file(WRITE ${QUIZ_PACKAGE_OUT}/conffiles "/etc/pam.d/${QUIZ_PACKAGE_NAME}\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QUIZ_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Taproom Quizzer team <quizzer@taproom.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Taproom Quizzer, the tug-of-war pub quiz machine")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The game program of a coin-operated pub quiz machine with an 800 x 600
touch screen, as a kiosk: the game runs full screen under the cage
compositor on the first seat, started at boot and again whenever it ends;
its credit service keeps credit and bank as a hardened system service; the
meters are written for Prometheus's node exporter after every game and
every minute.")
# Not "games": that section is for packages with a program in /usr/games,
# and the machine is a kiosk whose game runs only from its working folder.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the binaries do not show: the users of the maintainer scripts, the
# kiosk's compositor (which will not start without Xwayland), the OpenGL
# drivers through which SDL draws on Wayland, logind's PAM module for the
# kiosk's session, and polkitd, without which logind lets no user but root
# activate a session (and the compositor gets no screen).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, cage, xwayland, libegl-mesa0 | libegl-vendor, libgl1-mesa-dri, libpam-systemd, polkitd")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "prometheus-node-exporter")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${QUIZ_PACKAGING}/debian/postinst ${QUIZ_PACKAGING}/debian/prerm ${QUIZ_PACKAGING}/debian/postrm
  ${QUIZ_PACKAGE_OUT}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Absolute destinations (/etc, /var) go into the package, not the build host.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/deb)
include(CPack)
