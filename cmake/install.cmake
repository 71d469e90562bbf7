# The library, its headers, the class catalogue, a CMake package and a pkg-config file. Both pass on the flags that
# raising needs, and say where the catalogue is.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/duzevu)
target_compile_options(duzevu INTERFACE $<INSTALL_INTERFACE:${DUZEVU_FRAME_FLAGS}>)
install(TARGETS duzevu EXPORT duzevu INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/duzevu TYPE INCLUDE)
# The class catalogue: the header beside the others, the data file in the library's data folder.
install(FILES ${catalog_folder}/duzevu/catalog.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/duzevu)
install(FILES ${catalog_folder}/catalog.json DESTINATION ${CMAKE_INSTALL_DATADIR}/duzevu)
install(EXPORT duzevu NAMESPACE duzevu:: FILE duzevuTargets.cmake DESTINATION ${package_folder})
configure_package_config_file(cmake/duzevuConfig.cmake.in duzevuConfig.cmake INSTALL_DESTINATION ${package_folder}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_DATADIR)
write_basic_package_version_file(duzevuConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/duzevuConfig.cmake ${PROJECT_BINARY_DIR}/duzevuConfigVersion.cmake
  DESTINATION ${package_folder})

list(JOIN DUZEVU_FRAME_FLAGS " " frame_flags)
file(RELATIVE_PATH prefix_from_pkgconfig ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/duzevu.pc.in duzevu.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/duzevu.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
