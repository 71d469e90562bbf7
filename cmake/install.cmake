# The library, its headers, a CMake package and a pkg-config file. Both pass on the flags that raising needs.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/duzevu)
target_compile_options(duzevu INTERFACE $<INSTALL_INTERFACE:${DUZEVU_FRAME_FLAGS}>)
install(TARGETS duzevu EXPORT duzevu INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/duzevu TYPE INCLUDE)
install(EXPORT duzevu NAMESPACE duzevu:: FILE duzevuConfig.cmake DESTINATION ${package_folder})
write_basic_package_version_file(duzevuConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/duzevuConfigVersion.cmake DESTINATION ${package_folder})

list(JOIN DUZEVU_FRAME_FLAGS " " frame_flags)
file(RELATIVE_PATH prefix_from_pkgconfig ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/duzevu.pc.in duzevu.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/duzevu.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
