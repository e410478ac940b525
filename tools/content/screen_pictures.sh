#!/bin/sh
# Pictures of the screens around the levels for the README: the real program
# runs from <build>/run without a window system (the headless backend) with
# three profiles; its event script opens each screen from the main menu by a
# click on its button, captures the frame once the screen has blended in,
# and goes back with Esc. The frames become <folder>/options.png, profiles.png,
# help.png, credits.png, trophies.png and highscores.png. A second run, with
# a profile that skips the tutorials, walks into the story: the town map
# becomes level-selection.png, the first day's story scene story.png (a key
# goes on), and Level 1 a few seconds into play (its game time held still for
# the capture) level.png.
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
# The program from the run folder with the save folder and script in <home>.
play() {
  (cd "$build/run" && XDG_DATA_HOME="$1" HOME="$1" ZELVO_BACKEND=null ZELVO_NO_DIALOGS=1 \
    ZELVO_EVENT_SCRIPT="$1/events.txt" timeout 900 ./brevlund)
}
play "$home"

story="$home/story"
mkdir -p "$story/Brevlund"
printf '<PROFILE ACTIVE_PROFIL="Postie"><PROFIL NAME="Postie"><TUTORIAL SHOW="0"/><STORY/></PROFIL></PROFILE>\n' \
  >"$story/Brevlund/profile.prf"
# 50 ms a step: Level 1's first letter and stamp ride in from 5 s on. Level
# 1's building on the town map lies at (240, 500).
cat >"$story/events.txt" <<EOF
1 fixedstep 50
1 wait HAUPTMENU
20 click H_Start
25 wait SPIELARTMENU
45 click SP_Story
50 wait LEVELAUSWAHLMENU
60 move 1000 740
110 capture $home/level-selection.ppm
120 click 240 500
130 wait STORYMENU
140 move 1000 740
190 capture $home/story.ppm
200 keydown 57
202 keyup 57
210 wait INGAMEMENU
220 move 1000 740
380 hold
390 capture $home/level.ppm
400 close
EOF
play "$story"

for picture in options profiles help credits trophies highscores level-selection story level; do
  ffmpeg -loglevel error -y -i "$home/$picture.ppm" "$folder/$picture.png"
done
