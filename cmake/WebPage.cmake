# The browser build's page: build/web/index.html with its .js, .wasm and .data (the assets at /assets).
# Included by app/CMakeLists.txt in the `web` preset.
set(BLOCKHOP_WEB_OUTPUT ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the browser build's page goes")
set(web_dir ${CMAKE_SOURCE_DIR}/web)

find_package(nlohmann_json REQUIRED)
add_executable(blockhop_web WebMain.cpp WebProbe.cpp)
# The probe writes its answers with nlohmann-json.
target_link_libraries(blockhop_web PRIVATE blockhop_app nlohmann_json::nlohmann_json)
set_target_properties(blockhop_web PROPERTIES OUTPUT_NAME index SUFFIX .html
                      RUNTIME_OUTPUT_DIRECTORY ${BLOCKHOP_WEB_OUTPUT})

file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
target_link_options(blockhop_web PRIVATE
  # GL ES 3 is WebGL2; a browser without it gets the page's message instead of a half-working game.
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  # SDL's audio calls these from its JavaScript; the test calls into the game with ccall.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library-functions.json
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -lidbfs.js
  "SHELL:--pre-js ${web_dir}/data-folder.js"
  "SHELL:--pre-js ${web_dir}/audio-output.js"
  --shell-file ${web_dir}/shell.html
  -sMINIFY_HTML=0
  --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets)
set_property(TARGET blockhop_web APPEND PROPERTY LINK_DEPENDS
             ${web_dir}/data-folder.js ${web_dir}/audio-output.js ${web_dir}/shell.html ${web_dir}/library-functions.json ${web_assets}
             ${web_dir}/app-files.mjs ${web_dir}/app-icons.mjs ${web_dir}/sw.js)
# The installable app's files beside the page: icons, manifest.webmanifest and sw.js, whose version is a
# digest of the page's files.
find_program(BLOCKHOP_NODE node REQUIRED)
add_custom_command(TARGET blockhop_web POST_BUILD
  COMMAND ${BLOCKHOP_NODE} ${web_dir}/app-files.mjs --root ${BLOCKHOP_WEB_OUTPUT}
  COMMENT "Writing the app's manifest, icons and service worker" VERBATIM)

# The verifier beside the page (verifier.js and verifier.wasm): the run's simulation alone, a module that
# a page, a worker or node loads (`BlockhopVerifier()`) to play replays again, one at a time.
add_executable(blockhop_web_verifier WebVerifier.cpp)
target_link_libraries(blockhop_web_verifier PRIVATE game_replay)
set_target_properties(blockhop_web_verifier PROPERTIES OUTPUT_NAME verifier SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${BLOCKHOP_WEB_OUTPUT})
target_link_options(blockhop_web_verifier PRIVATE
  --no-entry
  -sMODULARIZE=1 -sEXPORT_NAME=BlockhopVerifier
  -sENVIRONMENT=web,worker,node
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=ccall)
