# The UI fonts come from Debian packages (fonts-comfortaa, fonts-font-awesome; see scripts/setup).
# They are copied with their licences into the game's assets at configure time, so the game never
# reads system folders when it runs.
set(BLOCKHOP_FONT_DIR ${CMAKE_SOURCE_DIR}/assets/fonts)
set(blockhop_fonts
  "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf|Comfortaa-Bold.ttf"
  "/usr/share/doc/fonts-comfortaa/copyright|Comfortaa-LICENSE.txt"
  "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf|fontawesome-webfont.ttf"
  "/usr/share/doc/fonts-font-awesome/copyright|FontAwesome-LICENSE.txt")
file(MAKE_DIRECTORY ${BLOCKHOP_FONT_DIR})
foreach(entry ${blockhop_fonts})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 source)
  list(GET parts 1 name)
  if(EXISTS ${source})
    configure_file(${source} ${BLOCKHOP_FONT_DIR}/${name} COPYONLY)
  else()
    message(WARNING "UI font file ${source} is missing (run scripts/setup); labels will not draw")
  endif()
endforeach()
