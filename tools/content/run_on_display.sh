#!/bin/sh
# Runs the game from <build>/run on a virtual 1024 x 768 display (Xvfb) with
# the SDL backend, as a player with one profile starts it the first time:
# full screen. Once the main menu is coming up (the game has read the menu's
# animations, its last file; at most two minutes after the start) it runs
# <seconds> more, takes a picture of the display into <picture.png> when one
# is named, and ends the game with SIGTERM (which it takes like a closed
# window). Extra environment, such as SDL_AUDIODRIVER=disk, passes through.
#
#   run_on_display.sh <build folder> <seconds> [<picture.png>]
set -eu
build=$(cd "$1" && pwd)
picture=
if [ $# -ge 3 ]; then
  picture=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A profile, so that the main menu comes up rather than the new-profile
# dialog.
mkdir -p "$home/Brevlund" "$home/logs"
printf '<PROFILE ACTIVE_PROFIL="Postie"><PROFIL NAME="Postie"><TUTORIAL SHOW="1"/></PROFIL></PROFILE>\n' \
  >"$home/Brevlund/profile.prf"
# The game runs in a working folder of its own (its logs go there) that holds
# the run folder's data as hard links (copies across file systems): the game
# reads nothing through a link that leads out of its folders.
for item in "$build/run"/*; do
  [ "$(basename "$item")" = logs ] && continue
  cp -al "$item" "$home/" 2>/dev/null || cp -a "$item" "$home/"
done
cd "$home"
export XDG_DATA_HOME="$home" HOME="$home" ZELVO_BACKEND=sdl2 ZELVO_NO_DIALOGS=1 \
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" SECONDS_RUN="$2" PICTURE="$picture"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  ./brevlund & game=$!
  waited=0
  until grep -qs "hauptmenu2.ani geladen" logs/MyXML.log; do
    if [ $waited -ge 1200 ] || ! kill -0 $game 2>/dev/null; then
      echo "run_on_display.sh: the main menu did not come up" >&2
      kill -TERM $game 2>/dev/null; wait $game; exit 1
    fi
    sleep 0.1; waited=$((waited + 1))
  done
  sleep "$SECONDS_RUN"
  status=0
  if [ -n "$PICTURE" ]; then
    ffmpeg -loglevel error -y -f x11grab -video_size 1024x768 -i "$DISPLAY" -frames:v 1 "$PICTURE" \
      || status=1
  fi
  kill -TERM $game; wait $game || status=1
  exit $status'
