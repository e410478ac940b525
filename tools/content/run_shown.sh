#!/bin/sh
# Runs the game from <build>/run on a virtual 1024 x 768 display, as a player
# with one profile would start it, lets it run <seconds>, then closes its
# window; what the display showed then is written to <screenshot.png>.
# Extra environment (SDL_AUDIODRIVER=disk ...) passes through.
#
#   run_shown.sh <build folder> <seconds> <screenshot.png>
set -eu
build=$(cd "$1" && pwd)
seconds=$2
shot=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A profile, so that the main menu comes up rather than the new-profile dialog.
mkdir -p "$home/Brevlund"
printf '<PROFILE ACTIVE_PROFIL="Postie"><PROFIL NAME="Postie"><TUTORIAL SHOW="1"/></PROFIL></PROFILE>\n' \
  >"$home/Brevlund/profile.prf"
cd "$build/run"
XDG_DATA_HOME=$home HOME=$home ZELVO_BACKEND=sdl2 ZELVO_NO_DIALOGS=1 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/tests/e2e/e2e_close_window" --wait "$seconds" --screenshot "$shot" ./brevlund
