# The install layout and the Debian package.
#
# DUDAZ_INSTALL_LAYOUT=tree (the default): `cmake --install` lays out an
# installation root: <root>/common/bin/dudaz and dudazcli, the sample
# installation at <root> itself, <root>/share/man/man1/dudazcli.1.
#
# DUDAZ_INSTALL_LAYOUT=system: a program installed for the machine under
# <prefix> (/usr): bin/dudaz and bin/dudazcli, compressed manual pages, the
# desktop entry, the icon in the hicolor theme, the AppStream metainfo, bash
# completion for dudazcli, copyright and changelog in share/doc/dudaz, and
# the sample installation in share/dudaz/sample. `cpack` in such a build makes
# the Debian package dudaz_<version>_<arch>.deb of exactly these files.
#
# This file sets DUDAZ_BIN_DIR, DUDAZ_SAMPLE_DIR and DUDAZ_MAN_DIR before the
# layers are added; dudaz_packaging_files(), called after them, adds the
# files and the package settings of the system layout.

if(NOT DUDAZ_INSTALL_LAYOUT MATCHES "^(tree|system)$")
  message(FATAL_ERROR "DUDAZ_INSTALL_LAYOUT is \"${DUDAZ_INSTALL_LAYOUT}\"; it takes tree or system")
endif()

# The application's id: desktop entry, icon and metainfo carry it.
set(DUDAZ_APP_ID org.dudaz.Dudaz)
# The day the version of project() was released: the metainfo's release and
# the changelog's entry.
set(DUDAZ_RELEASE_DATE 2026-12-15)
set(DUDAZ_HOMEPAGE https://dudaz.org/)
set(DUDAZ_MAINTAINER "dudaz developers <maintainers@dudaz.org>")

set(DUDAZ_MAN_DIR share/man/man1)
if(DUDAZ_INSTALL_LAYOUT STREQUAL "tree")
  set(DUDAZ_BIN_DIR common/bin)
  set(DUDAZ_SAMPLE_DIR .)
else()
  if(DUDAZ_BASE_ONLY OR NOT DUDAZ_BUILD_GUI)
    message(FATAL_ERROR "DUDAZ_INSTALL_LAYOUT=system installs both programs: it needs DUDAZ_BUILD_GUI=ON "
                        "and DUDAZ_BASE_ONLY=OFF")
  endif()
  set(DUDAZ_BIN_DIR bin)
  set(DUDAZ_SAMPLE_DIR share/dudaz/sample)
  if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix" FORCE)
  endif()
  # Installed programs find their libraries in the system's folders only.
  set(CMAKE_SKIP_INSTALL_RPATH ON)
  # Folders the install step makes on its own way are 0755 as well.
  set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

# The files of the system layout and the package settings; nothing in the
# tree layout.
macro(dudaz_packaging_files)
  if(DUDAZ_INSTALL_LAYOUT STREQUAL "system")
    _dudaz_system_files()
    _dudaz_debian_package()
  endif()
  # The completion script is checked against the dudazcli of the build.
  if(DUDAZ_BUILD_TESTS AND NOT DUDAZ_BASE_ONLY)
    add_test(NAME packaging_bash_completion
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/completion_test.sh $<TARGET_FILE:dudazcli>
                     ${PROJECT_SOURCE_DIR}/packaging/dudazcli.bash-completion)
    set_tests_properties(packaging_bash_completion PROPERTIES LABELS packaging)
  endif()
endmacro()

function(_dudaz_system_files)
  set(src ${PROJECT_SOURCE_DIR}/packaging)
  set(out ${PROJECT_BINARY_DIR}/packaging)
  file(MAKE_DIRECTORY ${out})
  find_program(GZIP gzip REQUIRED)
  find_program(HELP2MAN help2man REQUIRED)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)

  # Manual pages, compressed as Debian keeps them (gzip -9n: no name, no
  # time stamp). dudaz's comes from its --help as dudazcli's does.
  add_custom_command(
    OUTPUT ${out}/dudaz.1
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1
            "--name=configuration manager for chains of converter ini files"
            --include=${src}/dudaz.h2m --output=${out}/dudaz.1
            "sh ${src}/dudaz-man-help.sh $<TARGET_FILE:dudaz>"
    DEPENDS dudaz ${src}/dudaz.h2m ${src}/dudaz-man-help.sh
    COMMENT "Writing the dudaz manual page"
    VERBATIM)
  set(pages ${out}/dudaz.1 ${PROJECT_BINARY_DIR}/cli/dudazcli.1)
  set(compressed)
  foreach(page ${pages})
    get_filename_component(name ${page} NAME)
    add_custom_command(
      OUTPUT ${out}/${name}.gz
      COMMAND sh -c "${GZIP} -9n -c \"$1\" > \"$2\"" gzip ${page} ${out}/${name}.gz
      DEPENDS ${page}
      COMMENT "Compressing ${name}"
      VERBATIM)
    list(APPEND compressed ${out}/${name}.gz)
  endforeach()

  # The changelog of the package, compressed as well; its latest entry is the
  # version of project(), dated DUDAZ_RELEASE_DATE.
  execute_process(COMMAND date -u -R -d "${DUDAZ_RELEASE_DATE} 22:00:00"
                  OUTPUT_VARIABLE DUDAZ_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  configure_file(${src}/changelog.in ${out}/changelog @ONLY)
  add_custom_command(
    OUTPUT ${out}/changelog.gz
    COMMAND sh -c "${GZIP} -9n -c \"$1\" > \"$2\"" gzip ${out}/changelog ${out}/changelog.gz
    DEPENDS ${out}/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
  configure_file(${src}/${DUDAZ_APP_ID}.metainfo.xml.in ${out}/${DUDAZ_APP_ID}.metainfo.xml @ONLY)

  # The icon, drawn once as SVG and rendered at the sizes of the theme.
  set(icon_sizes 16 22 24 32 48 64 128 256)
  set(icons)
  foreach(size ${icon_sizes})
    set(png ${out}/icons/${size}x${size}/${DUDAZ_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --format=png --output=${png}
              ${src}/${DUDAZ_APP_ID}.svg
      DEPENDS ${src}/${DUDAZ_APP_ID}.svg
      COMMENT "Rendering the ${size}x${size} icon"
      VERBATIM)
    list(APPEND icons ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(dudaz_packaging_files ALL DEPENDS ${compressed} ${out}/changelog.gz ${icons})
  # dudazcli's page is made by a target of cli/: a file of another folder's
  # rule is only waited for through its target.
  add_dependencies(dudaz_packaging_files dudazcli_man)

  install(FILES ${compressed} DESTINATION ${DUDAZ_MAN_DIR})
  install(FILES ${src}/${DUDAZ_APP_ID}.desktop DESTINATION share/applications)
  install(FILES ${src}/${DUDAZ_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)
  install(FILES ${out}/${DUDAZ_APP_ID}.metainfo.xml DESTINATION share/metainfo)
  install(FILES ${src}/dudazcli.bash-completion DESTINATION share/bash-completion/completions
          RENAME dudazcli)
  install(FILES ${src}/copyright ${out}/changelog.gz DESTINATION share/doc/dudaz)
endfunction()

macro(_dudaz_debian_package)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME dudaz)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "dudaz developers")
  set(CPACK_PACKAGE_CONTACT "${DUDAZ_MAINTAINER}")
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration manager for chains of converter ini files")
  file(READ ${PROJECT_SOURCE_DIR}/packaging/description.txt CPACK_PACKAGE_DESCRIPTION)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DUDAZ_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DUDAZ_HOMEPAGE})
  # Depends is computed by dpkg-shlibdeps from the libraries the programs
  # load; nothing is listed by hand.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_STRIP_FILES ON)
  # Only what the install rules name: the two programs and the files above.
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
  include(CPack)
endmacro()
