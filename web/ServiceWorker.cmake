# Writes the service worker of a web build: cmake -DOUT=DIR -DIN=sw.js.in -P ServiceWorker.cmake
# Its version is a digest of the files it caches, so every change to them makes a new worker.
set(digest "")
foreach(file index.html td.js td.wasm td.data manifest.webmanifest)
  if(NOT EXISTS "${OUT}/${file}")
    message(FATAL_ERROR "${OUT}/${file} is missing: the service worker caches it")
  endif()
  file(SHA256 "${OUT}/${file}" one)
  string(APPEND digest "${one}")
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING "${digest}" 0 16 TD_WEB_VERSION)
set(TD_WEB_VERSION "vorn-${TD_WEB_VERSION}")
configure_file("${IN}" "${OUT}/sw.js" @ONLY)
