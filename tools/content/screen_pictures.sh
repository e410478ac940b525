#!/bin/sh
# Pictures of the screens around the levels for the README: the real program
# runs from <build>/run without a window system (the headless backend) with
# three profiles; its event script opens each screen from the main menu by a
# click on its button, captures the frame once the screen has blended in,
# and goes back with Esc. The frames become <folder>/options.png, profiles.png,
# help.png, credits.png, trophies.png and highscores.png.
#
#   screen_pictures.sh <build folder> <folder>
set -eu
build=$(cd "$1" && pwd)
folder=$(cd "$2" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Brevlund"
printf '<PROFILE ACTIVE_PROFIL="Postie"><PROFIL NAME="Postie"><TUTORIAL SHOW="1"/></PROFIL>%s%s</PROFILE>\n' \
  '<PROFIL NAME="Anna"><TUTORIAL SHOW="1"/></PROFIL>' '<PROFIL NAME="Ole"><TUTORIAL SHOW="0"/></PROFIL>' \
  >"$home/Brevlund/profile.prf"
# Each screen: the buttons that lead to it from the main menu (separated by
# commas), its menu, its picture.
escape=1
step=1
printf '%s wait HAUPTMENU\n' $step >"$home/events.txt"
for screen in "H_Optionen OPTIONENMENU options" "H_Profil PROFILMENU profiles" "H_Hilfe HILFEMENU help" \
  "H_Credits CREDITSMENU credits" "H_Trophy TROPHYMENU trophies" "H_Trophy,TH_Highscores HIGHSCOREMENU highscores"; do
  set -- $screen
  for button in $(echo "$1" | tr ',' ' '); do
    printf '%s click %s\n' $((step + 20)) "$button" >>"$home/events.txt"
    step=$((step + 20))
  done
  printf '%s wait %s\n%s capture %s\n%s keydown %s\n%s keyup %s\n%s wait HAUPTMENU\n' \
    $((step + 10)) "$2" $((step + 70)) "$home/$3.ppm" $((step + 80)) $escape \
    $((step + 82)) $escape $((step + 90)) >>"$home/events.txt"
  step=$((step + 100))
done
printf '%s close\n' $((step + 10)) >>"$home/events.txt"
cd "$build/run"
XDG_DATA_HOME="$home" HOME="$home" ZELVO_BACKEND=null ZELVO_NO_DIALOGS=1 \
  ZELVO_EVENT_SCRIPT="$home/events.txt" timeout 900 ./brevlund
for picture in options profiles help credits trophies highscores; do
  ffmpeg -loglevel error -y -i "$home/$picture.ppm" "$folder/$picture.png"
done
