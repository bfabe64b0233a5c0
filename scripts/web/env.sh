# Shared environment of the web scripts: where the cache lives, and what
# Debian's Emscripten needs to run with a Node that is not Debian's own.
TOWERBALL_WEB_CACHE="${TOWERBALL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/towerball-web}"
export TOWERBALL_WEB_CACHE
# The JS optimiser imports acorn, which Debian installs as node-acorn.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Emscripten builds its system libraries into its cache on first use; where the
# system one is not writable, keep them with ours.
if [ -z "${EM_CACHE:-}" ] && [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE="$TOWERBALL_WEB_CACHE/emscripten"
fi
