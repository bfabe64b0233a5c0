# Debian source packages the web build compiles to WebAssembly, at the versions
# the native build links (bookworm). Sourced by the web scripts; the cache folder
# is keyed by this list, so changing a version rebuilds.
web_sources=(
  libsdl2=2.26.5+dfsg-1
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-mixer=2.6.2+dfsg-2
  libsdl2-image=2.6.3+dfsg-1
  bullet=3.24+dfsg-2
  sqlite3=3.40.1-2+deb12u2
  freetype=2.12.1+dfsg-5+deb12u4
)
