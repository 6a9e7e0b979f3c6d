# Read by cpack for each generator. A Debian package lives under /usr; built from a tree configured
# for /usr/local, its units and manual pages would name a program the package does not install.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR "The Debian package installs under /usr, this build under "
                        "${CPACK_PACKAGING_INSTALL_PREFIX}: configure it with -DCMAKE_INSTALL_PREFIX=/usr.")
endif()
