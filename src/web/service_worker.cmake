# SPDX-License-Identifier: MIT
# Writes the service worker from its template: the version, the site's files, and a digest of them.
#   cmake -DTEMPLATE=sw.js.in -DOUTPUT=sw.js -DVERSION=1.2.3 -DSITE=dir -DNAMES=a;b;c -P service_worker.cmake
set(all "")
set(quoted "'./'")
foreach(name ${NAMES})
  file(SHA256 ${SITE}/${name} one)
  string(APPEND all "${one}")
  string(APPEND quoted ", '${name}'")
endforeach()
file(SHA256 ${SITE}/index.html one)
string(APPEND all "${one}")
string(SHA256 digest "${all}")
set(PROJECT_VERSION ${VERSION})
set(ZELVIK_WEB_DIGEST "digest ${digest}")
set(ZELVIK_WEB_CACHED "${quoted}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
