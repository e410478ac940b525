#!/bin/sh
# Takes a picture of the real program's main menu: the game runs from
# <build>/run without a window system (the headless backend) as a player
# with one profile would start it; its event script captures the frame shown
# after <step> update steps of the main loop and then closes the window.
#
#   screenshot.sh <build folder> <step> <picture.png>
set -eu
build=$(cd "$1" && pwd)
step=$2
picture=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
tools=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A profile, so that the main menu comes up rather than the new-profile dialog.
mkdir -p "$home/Brevlund"
printf '<PROFILE ACTIVE_PROFIL="Postie"><PROFIL NAME="Postie"><TUTORIAL SHOW="1"/></PROFIL></PROFILE>\n' \
  >"$home/Brevlund/profile.prf"
printf '%s capture %s\n%s close\n' "$step" "$home/frame.ppm" "$((step + 10))" >"$home/events.txt"
cd "$build/run"
XDG_DATA_HOME="$home" HOME="$home" ZELVO_BACKEND=null ZELVO_NO_DIALOGS=1 \
  ZELVO_EVENT_SCRIPT="$home/events.txt" ./brevlund
python3 "$tools/ppm_to_png.py" "$home/frame.ppm" "$picture"
