#!/bin/sh
# Runs the game from <build>/run on a virtual 1024 x 768 display (Xvfb) with
# the SDL backend, as a player with one profile would start it, for
# <seconds>, then ends it with SIGTERM (which it takes like a closed window).
# Extra environment, such as SDL_AUDIODRIVER=disk, passes through.
#
#   run_on_display.sh <build folder> <seconds>
set -eu
build=$(cd "$1" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A window of the display's size and a profile, so that the main menu comes
# up rather than the new-profile dialog.
mkdir -p "$home/Brevlund"
printf '%s' '<MyEngineParams><ENGINE_PARAMS><D3DINITPARAMS><WINDOW SIZE_X="1024" SIZE_Y="768"/>' \
  '<DISP_MODE RES_X="1024" RES_Y="768" FORMAT="D3DFMT_X8R8G8B8" REFRESH_RATE="60"/>' \
  '<PRESENTER_PARAMS FULLSCREEN="0" BACKBUFFER_COUNT="1" SWAP_EFFECT="1" FLAGS="0">' \
  '<AUTO_DEPTH_STENCIL ENABLE="1" FORMAT="D3DFMT_D24S8"/></PRESENTER_PARAMS>' \
  '</D3DINITPARAMS></ENGINE_PARAMS></MyEngineParams>' >"$home/Brevlund/config.cfg"
printf '<PROFILE ACTIVE_PROFIL="Postie"><PROFIL NAME="Postie"><TUTORIAL SHOW="1"/></PROFIL></PROFILE>\n' \
  >"$home/Brevlund/profile.prf"
cd "$build/run"
export XDG_DATA_HOME="$home" HOME="$home" ZELVO_BACKEND=sdl2 ZELVO_NO_DIALOGS=1 \
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" SECONDS_RUN="$2"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  ./brevlund & game=$!
  sleep "$SECONDS_RUN"
  kill -TERM $game; wait $game'
