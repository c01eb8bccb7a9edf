# The browser build: the program as quibblo.js + quibblo.wasm + quibblo.data (the assets), beside
# the page, its boot script, the app manifest and the offline cache in web/.
set(web_flags
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
  # SDL's audio needs these two from the JS library; a response file keeps their $ from the shell.
  "@${PROJECT_SOURCE_DIR}/web/link-settings.rsp"
  -lidbfs.js
  "--preload-file=${PROJECT_SOURCE_DIR}/assets@/assets"
  "--exclude-file=${PROJECT_SOURCE_DIR}/assets/art/README.md")
target_link_options(quibblo PRIVATE ${web_flags})
set_target_properties(quibblo PROPERTIES SUFFIX ".js")

foreach(file index.html boot.js service-worker.js manifest.webmanifest)
  configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${PROJECT_BINARY_DIR}/${file} COPYONLY)
endforeach()
