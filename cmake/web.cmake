# The browser build: the program as quibblo.js + quibblo.wasm + quibblo.data (the assets it needs
# before its first frame), the sounds in packs beside it (the page fetches them while the game
# already plays), the page, its boot script, the app manifest and the offline cache.
set(web_flags
  -fwasm-exceptions
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  -sENVIRONMENT=web
  # SDL's renderer needs no WebGL extension; enabling every one the browser has costs a phone's
  # CPU about 15 ms at start.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
  # SDL's audio needs these two from the JS library; a response file keeps their $ from the shell.
  "@${PROJECT_SOURCE_DIR}/web/link-settings.rsp"
  -lidbfs.js)
target_link_options(quibblo PRIVATE ${web_flags})
set_target_properties(quibblo PROPERTIES SUFFIX ".js")

foreach(file index.html boot.js manifest.webmanifest)
  configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${PROJECT_BINARY_DIR}/${file} COPYONLY)
endforeach()

# The preloaded package: the page fetches it at once and writes its files into /assets.
find_program(QUIBBLO_NODE node REQUIRED NO_CMAKE_FIND_ROOT_PATH)
file(GLOB_RECURSE preloaded_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/quibblo.data
  COMMAND ${QUIBBLO_NODE} ${PROJECT_SOURCE_DIR}/web/pack-assets.mjs ${PROJECT_SOURCE_DIR}/assets
          ${PROJECT_BINARY_DIR}/quibblo.data
  DEPENDS ${preloaded_assets} ${PROJECT_SOURCE_DIR}/web/pack-assets.mjs
  COMMENT "The preloaded package")
add_custom_target(quibblo_web_package ALL DEPENDS ${PROJECT_BINARY_DIR}/quibblo.data)

# The sound packs beside the page and the offline cache's list of every file, versioned by their
# contents; runs on every build, since it is cheap and a changed file must change the version.
add_custom_target(quibblo_web_files ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${PROJECT_BINARY_DIR} -DNODE=${QUIBBLO_NODE}
          -P ${PROJECT_SOURCE_DIR}/cmake/web_files.cmake
  DEPENDS quibblo quibblo_web_package
  COMMENT "Sounds, the offline cache's list and the compressed files")
