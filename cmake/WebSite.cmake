# Run after the web link: puts the page and the licences of everything packed beside the game.
file(COPY ${SOURCE}/web/index.html DESTINATION ${SITE})
file(MAKE_DIRECTORY ${SITE}/licenses)
file(GLOB dep_licenses ${PREFIX}/licenses/*)
file(COPY ${dep_licenses} DESTINATION ${SITE}/licenses)
foreach(pkg fonts-comfortaa fonts-dejavu-core)
  configure_file(/usr/share/doc/${pkg}/copyright ${SITE}/licenses/${pkg}.copyright COPYONLY)
endforeach()
