# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build folder makes zelvik_<version>_<arch>.deb from the
# install rules, with the library dependencies worked out by dpkg-shlibdeps (package dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelvik)
set(CPACK_PACKAGE_VENDOR "Zelvik developers")
set(CPACK_PACKAGE_CONTACT "Zelvik developers <zelvik@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "generative toy: an invisible pen draws a mirrored trail")
# Lines of at most 80 characters, as Debian's checker wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Zelvik opens one black window in which an invisible pen wanders and leaves a\n\
trail of coloured pixels, mirrored at three positions. The ink drifts at\n\
random, paint drips, and the picture can blur, fade to black or be wiped clear\n\
at a period; a right-click menu holds every setting. The package also holds\n\
zelvik-render, which runs the same drawing without a display and writes\n\
pictures, animations and videos, and zelvik-saver, a screensaver module.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without it the app can only reach a Wayland desktop through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/zelvik/zelvik)
include(CPack)
